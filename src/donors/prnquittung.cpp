/*
 * Prints donation receipts by drawing a fixed form of frames and texts and filling in one receipt
 * record per page. ReceiptForm::DEFINIERESEITEN opens the receipt table, reads the issuer into
 * m_issuer and hands over to layOutReceipts, by which the three form classes at the end choose
 * their records. Two of them filter the whole table through layOutEvery, the third goes straight
 * to one record; both ways lead to drawReceiptPage, which finishes with drawAmountWords. The
 * issuer must be read before the first page, because each page takes its data from m_issuer.
 */
#include "donors/prnquittung.h"

#include "core/globalstore.h"
#include "data/donationtables.h"
#include "data/records.h"
#include "data/wir.h"
#include "donors/receiptamount.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/strings.h"
#include "print/recordwalk.h"

namespace donors {

namespace {

// Trimmed on both sides, so that joined texts such as PLZ and ORT have a single blank between them
// and not the padding of the fields.
QString field(DBSERVER &s, const char *name)
{
    return rt::ALLTRIM(data::text(s, name));
}

// A rectangle given by two opposite corners, passed to GDI_RECT in this order.
struct Frame
{
    int x1, y1, x2, y2;
};

// The frames in drawing order; the pen is chosen again before the groups starting at
// these heights.
constexpr Frame kFrames[] = {
    {0, 10, 850, 300},        {1030, 10, 1780, 90},     {1030, 90, 1780, 180},    {1030, 180, 1780, 270},
    {0, 880, 1780, 970},      {610, 900, 660, 950},     {1050, 900, 1100, 950},   {0, 970, 350, 1060},
    {350, 970, 1520, 1060},   {1520, 970, 1780, 1060},  {250, 1110, 290, 1150},   {250, 1190, 290, 1230},
    {0, 1330, 1780, 1420},    {0, 1440, 40, 1480},      {790, 1440, 1110, 1480},  {0, 1510, 40, 1550},
    {1340, 1510, 1780, 1550}, {0, 1630, 720, 1720},     {720, 1630, 1250, 1720},  {1250, 1630, 1780, 1720},
    {0, 1810, 40, 1850},      {0, 1870, 40, 1910},      {0, 1950, 1780, 2040},    {0, 2070, 40, 2110},
    {1430, 2070, 1470, 2110}, {1540, 2070, 1580, 2110}, {1680, 2070, 1780, 2110}, {0, 2130, 40, 2170},
    {400, 2130, 440, 2170},   {800, 2130, 840, 2170},   {0, 2270, 40, 2310},      {0, 2400, 780, 2700},
};
// Each value is the y1 of the first frame of its group, in the order in which kFrames reaches
// them. Whoever moves such a frame must change the value here too.
constexpr int kPenGroups[] = {880, 1330, 1630, 1950, 2400};

// One text of the form with its font height, font style and position. The text is held by value,
// so joined temporary strings live as long as the entry.
struct Text
{
    int height;
    int style;
    int x;
    int y;
    QString text;
};

} // namespace

// Two cases must be kept apart: a table that cannot be opened gives nullopt, while an open table
// without a record gives an issuer whose texts are all empty, and the receipt is then printed with
// blank issuer fields.
std::optional<ReceiptIssuer> readReceiptIssuer(QString *problem)
{
    ReceiptIssuer issuer;
    WIR wir;
    if (!wir.USED()) {
        // A receipt without its issuer is no receipt: the job fails rather than print it.
        if (problem)
            *problem = wir.ERRORMESSAGE();
        return std::nullopt;
    }
    // No record is searched for: the data comes from the one the server stands on after opening.
    if (!wir.EOF_()) {
        issuer.name = field(wir, "LIZ1");
        issuer.street = field(wir, "LIZ3");
        issuer.town = field(wir, "LIZ4");
        issuer.taxOffice = field(wir, "LIZ13");
        issuer.taxNumber = field(wir, "LIZ14");
        issuer.clerk = field(wir, "LIZ15");
        issuer.room = field(wir, "LIZ16");
        issuer.phone = field(wir, "LIZ17");
        issuer.fax = field(wir, "LIZ18");
        issuer.noticeDate = field(wir, "LIZ19");
    }
    data::closeRead(wir);
    return issuer;
}

bool ReceiptForm::DEFINIEREKOPFZEILE()
{
    return STANDARDPAPIER::DEFINIEREKOPFZEILE();
}

bool ReceiptForm::DEFINIEREFUSSZEILE()
{
    return STANDARDPAPIER::DEFINIEREFUSSZEILE();
}

// Both tables are opened before the first page is begun, so a failure in either ends the job with
// an error and without a page. Once the receipt table is open, each way out closes it, also the
// one taken when the issuer cannot be read.
bool ReceiptForm::DEFINIERESEITEN()
{
    SPENDENQUITTUNG receipts;
    if (!receipts.USED()) {
        DOC_FEHLER(0, receipts.ERRORMESSAGE());
        return false;
    }
    QString problem;
    const std::optional<ReceiptIssuer> issuer = readReceiptIssuer(&problem);
    if (!issuer) {
        data::closeRead(receipts);
        DOC_FEHLER(0, problem);
        return false;
    }
    // Has to be set before layOutReceipts runs, since drawReceiptPage reads it for every receipt.
    m_issuer = *issuer;
    STANDARDPAPIER::DEFINIERESEITEN();
    // The result is kept so that the table can be closed before returning, whether the layout
    // succeeded or not.
    const bool ok = layOutReceipts(receipts);
    data::closeRead(receipts);
    return ok;
}

// Returns false in every case, so that a caller can report the error and leave in one statement.
bool ReceiptForm::readFailed(DBSERVER &receipts)
{
    DOC_FEHLER(0, receipts.ERRORMESSAGE());
    return false;
}

// The template is defined in this source file and not in the header, so the classes that call it
// have to be implemented here as well; elsewhere the compiler could not instantiate it. `wanted`
// is asked once per record delivered and must leave the server on that record, because the page is
// drawn from it right afterwards.
template <class Wanted> bool ReceiptForm::layOutEvery(DBSERVER &receipts, Wanted wanted)
{
    // Table order: the receipts come as they were stored.
    static_cast<void>(receipts.SETORDER(rt::Value(0)));
    return print::walkRecords(*this, receipts, QString(), [&](DBSERVER &r) {
        if (wanted(r))
            drawReceiptPage(r);
    });
}

// Draws from the current record without moving the server, so the walk that called it can go on.
// Paper format and margins are set anew after each page start, and all positions are absolute: a
// text that grows does not push the others down.
void ReceiptForm::drawReceiptPage(DBSERVER &r)
{
    SEITE_NEUE_SEITE();
    SEITE_WAEHLE_PAPIERFORMAT(9, 1);
    SEITE_SETZE_RAENDER(180, 100, 100, 100);

    WAEHLE_STIFT(0, 1);
    // Walks through kPenGroups in step with the frames. An entry is used up by its first match, so
    // the three frames at height 1630 choose the pen once. An entry that matches no frame would
    // block all entries after it.
    const int *nextGroup = std::begin(kPenGroups);
    for (const Frame &f : kFrames) {
        if (nextGroup != std::end(kPenGroups) && f.y1 == *nextGroup) {
            WAEHLE_STIFT(0, 1);
            ++nextGroup;
        }
        GDI_RECT(f.x1, f.y1, f.x2, f.y2);
    }

    // Figures and words both come from this one value, so the two statements of the amount on the
    // receipt cannot stem from different fields.
    const rt::Decimal amount = r.FIELDGET(rt::Value(rt::Symbol("SPEBETRAG"))).toNumber();
    const QString figures = receiptFigures(amount);
    const auto dateText = [&r](const char *name) { return rt::DTOC(data::date(r, name)); };
    // A short name for the issuer's data in the table below; it refers to m_issuer and copies
    // nothing.
    const ReceiptIssuer &w = m_issuer;
    // The table is built anew for each receipt, because fixed wording and the values of the record
    // stand side by side in it. Entries with the same height and style are best kept together, as
    // each change between neighbours costs a font call.
    const Text texts[] = {
        {20, 0, 20, 20, QStringLiteral("Aussteller (Bezeichnung und Anschrift der Körperschaft o.ä.)")},
        {35, 0, 20, 50, w.name},
        {35, 0, 20, 90, w.street},
        {35, 0, 20, 150, w.town},
        {35, 0, 20, 230, QStringLiteral("Spendenquittung: ") + field(r, "SPENUM")},
        {20, 0, 1040, 20, QStringLiteral("Geschäftszeichen")},
        {35, 0, 1040, 40, QStringLiteral("Fördermitgliedsbeitrag Nr.:") + field(r, "MITNUMMER")},
        {20, 0, 1040, 100, QStringLiteral("Sachbearbeiter")},
        {20, 0, 1440, 100, QStringLiteral("Zimmer-Nr.")},
        {35, 0, 1040, 130, w.clerk},
        {35, 0, 1440, 130, w.room},
        {20, 0, 1040, 190, QStringLiteral("Telefon")},
        {20, 0, 1440, 190, QStringLiteral("Telefax")},
        {35, 0, 1040, 220, w.phone},
        {35, 0, 1440, 220, w.fax},
        {20, 0, 20, 390, QStringLiteral("Name und Anschrift des Zuwendenden")},
        {35, 0, 20, 490, field(r, "VORNAME") + QStringLiteral(" ") + field(r, "NAME")},
        {35, 0, 20, 540, field(r, "STRASSE")},
        {35, 0, 20, 590, field(r, "PLZ") + QStringLiteral(" ") + field(r, "ORT")},
        {50, 1, 1050, 460, QStringLiteral("Bestätigung")},
        {35, 0, 1050, 540, QStringLiteral("über Zuwendungen im Sinne des § 10 b des")},
        {35, 0, 1050, 580, QStringLiteral("Einkommensteuergesetzes an eine der in")},
        {35, 0, 1050, 620, QStringLiteral("§ 5 Abs.1 Nr. 9 des Körperschaftsteuergesetzes")},
        {35, 0, 1050, 660, QStringLiteral("bezeichneten Körperschaften, Personenver-")},
        {35, 0, 1050, 700, QStringLiteral("einigungen oder Vermögensmassen")},
        {20, 0, 20, 890, QStringLiteral("Art der Zuwendung")},
        {20, 0, 20, 980, QStringLiteral("Betrag der Zuwendung in Ziffern")},
        {20, 0, 630, 980, QStringLiteral("in Buchstaben")},
        {20, 0, 1440, 980, QStringLiteral("Tag der Zuwendung")},
        {35, 0, 20, 1010, figures},
        {35, 0, 1540, 1010, dateText("ZUDATUM")},
        {40, 1, 620, 900, QStringLiteral("X   Mitgliedsbeitrag")},
        {40, 1, 1120, 900, QStringLiteral("Geldzuwendung")},
        {30, 0, 20, 1110, QStringLiteral("Es handelt sich")},
        {30, 0, 310, 1110, QStringLiteral("um den Verzicht auf Erstattung von Aufwendungen")},
        {30, 0, 260, 1190, QStringLiteral("X   nicht um den Verzicht auf Erstattung von Aufwendungen.")},
        {30, 1, 20, 1280, QStringLiteral("Wir sind wegen Förderung")},
        {20, 0, 20, 1340, QStringLiteral("(begünstigter Zweck)")},
        {30, 0, 70, 1440, QStringLiteral("durch Bescheinigung des Finanzamtes vorläufig ab")},
        {30, 0, 1130, 1440, QStringLiteral("als gemeinnützig anerkannt.")},
        {30, 0, 10, 1510,
         QStringLiteral("x     nach dem letzten uns zugegangenen Freistellungsbescheid des Finanzamtes für die Jahre")},
        {30, 0, 70, 1560,
         QStringLiteral("nach § 5 Abs. 1 Nr. 9 des Körperschaftsteuergesetzes von der Körperschaftsteuer befreit.")},
        {20, 0, 20, 1640, QStringLiteral("Bezeichnung des Finanzamtes")},
        {20, 0, 730, 1640, QStringLiteral("Steuernummer")},
        {20, 0, 1270, 1640, QStringLiteral("Datum des Bescheides")},
        {35, 0, 20, 1670, QStringLiteral("Finanzamt ") + w.taxOffice},
        {35, 0, 730, 1670, w.taxNumber},
        {35, 0, 1270, 1670, w.noticeDate},
        {30, 1, 20, 1760, QStringLiteral("Es wird bestätigt, dass")},
        {30, 1, 60, 1820,
         QStringLiteral("es sich nicht um Mitgliedsbeiträge, sonstige Mitgliedsumlagen oder Aufnahmegebühren handelt")},
        {30, 1, 60, 1880, QStringLiteral("die Zuwendung nur zur Förderung")},
        {20, 0, 20, 1960, QStringLiteral("(begünstigter Zweck)")},
        {30, 1, 60, 2070,
         QStringLiteral("im Sinne d. Anlage 1 - zu § 48 Abs. 2 Einkommensteuer-Durchführungsverordnung - Abschnitt")},
        {30, 0, 1440, 2070, QStringLiteral("X")},
        {30, 1, 1480, 2070, QStringLiteral("A /")},
        {30, 1, 1600, 2070, QStringLiteral("B Nr.")},
        {30, 0, 1700, 2070, QStringLiteral("6")},
        {30, 1, 60, 2130, QStringLiteral("im Ausland")},
        {30, 1, 460, 2130, QStringLiteral("auch im Ausland")},
        {30, 1, 860, 2130, QStringLiteral("ggf. auch im Ausland")},
        {30, 1, 20, 2190, QStringLiteral("verwendet wird.")},
        {30, 0, 60, 2260,
         QStringLiteral("Diese Zuwendungsbestätigung berechtigt nicht zum Spendenabzug im Rahmen des erhöhten "
                        "Vonhundertsatzes nach § 10 b")},
        {30, 0, 60, 2290,
         QStringLiteral("Abs. 1 Satz 2 EStG / § 9 Abs. 1 Nr. 2 Satz KStG oder zum Spendenrücktrag bzw. -vortrag "
                        "nach § 1o b Abs. 1 Satz 3 EStG /")},
        {30, 0, 60, 2320,
         QStringLiteral("§ 9 Abs. 1 Nr. 2 Satz 3 KStG. Entsprechendes gilt auch für den Spendenabzug bei der "
                        "Gewerbesteuer (§ 9 Nr. 5 GewStG).")},
        {20, 0, 20, 2410, QStringLiteral("Ort, Datum und Unterschrift des Zuwendungsempfängers")},
        {35, 0, 20, 2450, QStringLiteral("Quirnsfelde, ") + dateText("SPEDATUM")},
        {35, 0, 20, 2610, field(r, "UNTERSCHR")},
        {20, 1, 860, 2410, QStringLiteral("Hinweis:")},
        {20, 0, 860, 2435,
         QStringLiteral("Wer vorsätzlich oder grob fahrlässig eine unrichtige Zuwendungsbestätigung erstellt")},
        {20, 0, 860, 2460,
         QStringLiteral("oder wer veranlasst, dass Zuwendungen nicht zu den in der Zuwendungsbestätigung")},
        {20, 0, 860, 2485,
         QStringLiteral("angegebenen steuerbegünstigen Zwecken verwendet werden, haftet für die Steuer,")},
        {20, 0, 860, 2510,
         QStringLiteral("die dem Fiskus durch einen etwaigen Abzug der Zuwendungen beim Zuwendenden")},
        {20, 0, 860, 2535, QStringLiteral("entgeht (§ 10 b Abs. 4 EStG, § 9 Abs. 3 KStG, § 9 Nr. 5 GewStG).")},
        {20, 0, 860, 2560,
         QStringLiteral("Diese Bestätigung wird nicht als Nachweis für die steuerliche Berücksichtigung der Zu-")},
        {20, 0, 860, 2585,
         QStringLiteral("wendung anerkannt, wenn das Datum des Freistellungsbescheides länger als 5 Jahre ")},
        {20, 0, 860, 2610,
         QStringLiteral("bzw. das Datum der vorläufigen Bescheinigung länger als 3 Jahre seit Ausstellung der")},
        {20, 0, 860, 2635, QStringLiteral("Bestätigung zurückliegt (BMF vom 15.12.1994 - BStBl I S. 884).")},
    };
    // No entry has height -1, so the first text is sure to choose its font. After that only a
    // change does: the opening caption in 20 chooses once, the four texts in 35 that follow choose
    // once together, and the next caption goes back to 20.
    int height = -1, style = -1;
    for (const Text &t : texts) {
        if (t.height != height || t.style != style) {
            WAEHLE_SCHRIFT(QStringLiteral("Arial"), t.height, 48, t.style);
            height = t.height;
            style = t.style;
        }
        TXT_ABSOLUT(t.x, t.y, t.text);
    }
    // Comes after the loop because it chooses fonts of its own; between the texts it would make
    // the remembered height and style wrong.
    drawAmountWords(amount);
}

// Leaves the breaking and the size of the words to fitReceiptWords and places the lines it
// returns. The form itself serves as the measuring device, through widthAt.
void ReceiptForm::drawAmountWords(const rt::Decimal &amount)
{
    // The box "in Buchstaben" runs from x 350 to 1520; its caption ends at y 1000, the box
    // at 1060.
    constexpr int kX = 370, kRight = 1510, kOneLineY = 1010, kTwoLinesY = 1001, kBottom = 1059;
    // The lines get a width of 1510 - 370 = 1140 and a height of 1059 - 1001 = 58. Two lines at
    // the full height of 35 would need 70, so two lines have to shrink to 29 or less.
    constexpr int kFullHeight = 35, kMinHeight = 14;
    // Measuring has a side effect: TXT_BREITE works with the font in force, so each trial height
    // is really selected on the form.
    const auto widthAt = [this](const QString &text, int height) {
        WAEHLE_SCHRIFT(QStringLiteral("Arial"), height, 48, 0);
        return TXT_BREITE(text);
    };
    const ReceiptWordsLayout words =
        fitReceiptWords(amount, kRight - kX, kFullHeight, kBottom - kTwoLinesY, kMinHeight, widthAt);
    // The last height tried need not be the one returned, so the font is chosen again before
    // drawing.
    WAEHLE_SCHRIFT(QStringLiteral("Arial"), words.height, 48, 0);
    // A single line stands at 1010, level with the amount in figures and the day of the donation;
    // only several lines begin higher, at 1001.
    if (words.lines.size() == 1) {
        TXT_ABSOLUT(kX, kOneLineY, words.lines.front());
        return;
    }
    // Lines follow each other at exactly the font height. Two lines at 29 stand at 1001 and 1030
    // and end at 1059, which is kBottom.
    for (int i = 0; i < int(words.lines.size()); ++i)
        TXT_ABSOLUT(kX, kTwoLinesY + i * words.height, words.lines[i]);
}

} // namespace donors

bool PRNQUITTUNG01::layOutReceipts(DBSERVER &receipts)
{
    // In this form DRUCKAUSWAHL holds the year, whereas the receipt list reads the club from it.
    // Neither side is trimmed, so the value must equal the text of SPEJAHR exactly.
    const QString year = GETGLOBAL(rt::Symbol("DRUCKAUSWAHL")).toString();
    return layOutEvery(
        receipts, [&year](DBSERVER &r) { return r.FIELDGET(rt::Value(rt::Symbol("SPEJAHR"))).toString() == year; });
}

bool PRNQUITTUNG01V::layOutReceipts(DBSERVER &receipts)
{
    const QString year = GETGLOBAL(rt::Symbol("DRUCKAUSWAHL")).toString();
    const QString club = rt::ALLTRIM(GETGLOBAL(rt::Symbol("QUITVEREIN")).toString());
    // The club is compared trimmed, the year as it stands. Capturing by reference is enough
    // because layOutEvery has finished the walk when it returns.
    return layOutEvery(receipts, [&year, &club](DBSERVER &r) {
        return rt::ALLTRIM(r.FIELDGET(rt::Value(rt::Symbol("VEREIN"))).toString()) == club &&
               r.FIELDGET(rt::Value(rt::Symbol("SPEJAHR"))).toString() == year;
    });
}

bool PRNQUITTUNG02::layOutReceipts(DBSERVER &receipts)
{
    // Record numbers begin at 1. With 11 records, a value of 0 or 12 ends here with success and no
    // page, before GOTO is tried.
    const long long recno = GETGLOBAL(rt::Symbol("STATWERT8")).toNumber().toLongLong();
    if (recno < 1 || recno > receipts.LASTREC())
        return true; // no receipt chosen: nothing to print
    // A failed move is an error of the table and fails the job, unlike a number that names no
    // receipt.
    if (!receipts.GOTO(recno))
        return readFailed(receipts);
    // A receipt deleted since it was chosen gives no page, yet the job counts as successful.
    if (receipts.EOF_() || receipts.DELETED())
        return true;
    drawReceiptPage(receipts);
    return true;
}
