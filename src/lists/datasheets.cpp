/*
 * Draws two forms from the member table: a sheet per member with labelled fields at fixed heights,
 * and a wide list with two lines per member. Both read the letterhead first and give up the header
 * if that fails, then walk the members in the table's opening order and skip those of other clubs
 * when limited to one. A CountedList decides where each member goes: the sheet uses it only to
 * move from member to member, the list takes its row position and running number from it. The
 * heads, rows and footers are tied together only by matching coordinates.
 */
#include "lists/datasheets.h"

#include "data/membertables.h"
#include "data/records.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"
#include "print/countedlist.h"
#include "print/listframe.h"
#include "print/recordwalk.h"

namespace lists {

namespace {

const QString kArial = QStringLiteral("Arial");

QString dateText(DBSERVER &record, const char *name)
{
    return rt::DTOC(data::date(record, name));
}

} // namespace

// Only the pointer to the name is kept, so it must stay valid as long as the form; the derived
// classes pass string literals.
DataSheets::DataSheets(const char *name, bool oneClub, bool frameOnly, ListChoice choice)
    : m_name(name), m_oneClub(oneClub), m_frameOnly(frameOnly), m_choice(std::move(choice))
{
}

bool DataSheets::DEFINIEREKOPFZEILE()
{
    STANDARDPAPIER::DEFINIEREKOPFZEILE();
    Letterhead letterhead;
    if (!print::readLetterhead(*this, letterhead))
        return false;
    WAEHLE_SCHRIFT(kArial, 45, 48, 0);
    TXT_ABSOLUT(100, 0, letterheadLine(letterhead));
    GDI_LINE(100, 60, 1700, 60);
    WAEHLE_SCHRIFT(kArial, 60, 48, 1);
    TXT_ABSOLUT(100, 90, QStringLiteral("Mitglied-Stammdatenblatt"));
    GDI_LINE(100, 180, 1700, 180);
    return true;
}

bool DataSheets::DEFINIEREFUSSZEILE()
{
    STANDARDPAPIER::DEFINIEREFUSSZEILE();
    WAEHLE_SCHRIFT(kArial, 50, 48, 8);
    GDI_LINE(100, 2450, 1700, 2450);
    TXT_ABSOLUT(100, 2480, print::asOfText());
    // The %s and %g are left in the text for PageText to fill in; they are not printf formats.
    TXT_ABSOLUT(1400, 2480, PageText(QStringLiteral("Seite: %s von %g")));
    return true;
}

// Places everything at absolute heights from 210 to 1850, between the header line at 180 and the
// footer line at 2450. It therefore relies on being alone on its page and takes no row position.
void DataSheets::drawSheet(DBSERVER &m)
{
    WAEHLE_SCHRIFT(kArial, 40, 48, 0);
    TXT_ABSOLUT(100, 210, QStringLiteral("Verein:"));
    WAEHLE_SCHRIFT(kArial, 40, 48, 1);
    TXT_ABSOLUT(300, 210, fieldRTrimmed(m, "VEREIN"));
    WAEHLE_SCHRIFT(kArial, 40, 48, 0);
    TXT_ABSOLUT(700, 210, QStringLiteral("Mitglied:"));
    WAEHLE_SCHRIFT(kArial, 40, 48, 1);
    // The parts are trimmed on the right so that each comma follows its text directly instead of
    // the padding of the field.
    TXT_ABSOLUT(860, 210,
                fieldRTrimmed(m, "MITNUMMER") + QStringLiteral(",  ") + fieldRTrimmed(m, "NAME") +
                    QStringLiteral(", ") + fieldRTrimmed(m, "VORNAME"));
    GDI_LINE(100, 280, 1700, 280);

    struct Line
    {
        int y;
        const char *label;
        QString value;
        bool heading; // a section heading: label only, in its own font
    };
    const rt::Decimal dues = m.FIELDGET(rt::Value(rt::Symbol("BEITEURO"))).toNumber();
    // Lines within a section are 60 apart. The address block ends at 870 and the next heading
    // stands at 1070, so two more lines would fit at 930 and 990 without moving anything. All
    // values are read here, before the first line is drawn.
    const Line lines[] = {
        {410, "Adressdaten:", {}, true},
        {510, "Anrede", fieldText(m, "ANREDE"), false},
        {570, "Vorname", fieldText(m, "VORNAME"), false},
        {630, "Nachname", fieldText(m, "NAME"), false},
        {690, "Straße", fieldText(m, "STRASSE"), false},
        {750, "Plz/Ort", fieldText(m, "PLZ") + QLatin1Char(' ') + fieldText(m, "ORT"), false},
        {810, "Telefon", fieldText(m, "TELEFON"), false},
        {870, "Geburtstag", dateText(m, "GEBDAT"), false},
        {1070, "Vereins-Daten:", {}, true},
        {1190, "Eintritt", dateText(m, "EINTR"), false},
        {1250, "Funktion", fieldText(m, "FUNKTION"), false},
        {1450, "Beitragsdaten:", {}, true},
        {1550, "Beitrag", rt::strDisplay(dues, -1, 2) + QStringLiteral(" EUR"), false},
        {1610, "Kassierung", fieldText(m, "KASSIERER"), false},
        {1670, "Zahlweise", fieldText(m, "ZAHLWEISE") + QStringLiteral("x  jährlich"), false},
        {1730, "BLZ", fieldText(m, "BLZ"), false},
        {1790, "Kontonummer", fieldText(m, "KONTONR"), false},
        {1850, "Bank/Kasse", fieldText(m, "KASSE"), false},
    };
    for (const Line &line : lines) {
        if (line.heading) {
            WAEHLE_SCHRIFT(kArial, 50, 48, 1);
            WAEHLE_SCHRIFT(kArial, 50, 48, 4);
            TXT_ABSOLUT(100, line.y, QString::fromUtf8(line.label));
            // A heading has no value; leaving here also keeps the label font of the ordinary lines
            // from being applied to it.
            continue;
        }
        WAEHLE_SCHRIFT(kArial, 40, 48, 0);
        TXT_ABSOLUT(100, line.y, QString::fromUtf8(line.label));
        WAEHLE_SCHRIFT(kArial, 40, 48, 1);
        TXT_ABSOLUT(500, line.y, line.value);
    }
}

bool DataSheets::DEFINIERESEITEN()
{
    STANDARDPAPIER::DEFINIERESEITEN();
    // The frame-only form ends before the member table is created, so it needs no member data and
    // consists of header and footer alone.
    if (m_frameOnly)
        return true;
    MITGLIED members;
    print::CountedListLayout layout = print::onePerPage();
    layout.setUpPage = [](STANDARDPAPIER &form) {
        form.SEITE_WAEHLE_PAPIERFORMAT(9, 1);
        form.SEITE_SETZE_RAENDER(100, 200, 0, 0);
    };
    print::CountedList sheets(*this, layout);
    // The empty order name leaves the table in its opening order. The club test comes before
    // beginRow, so a skipped member does not use up a page.
    return print::walkRecords(*this, members, QString(), [&](DBSERVER &member) {
        if (m_oneClub && !sameClub(member, m_choice.club))
            return;
        // Called for its page handling alone: the returned y is ignored because drawSheet has its
        // own fixed heights. It must come before drawSheet, or the member would be drawn onto the
        // previous sheet.
        sheets.beginRow(1);
        drawSheet(member);
    });
}

FullDataList::FullDataList(const char *name, bool oneClub, ListChoice choice)
    : m_name(name), m_oneClub(oneClub), m_choice(std::move(choice))
{
}

bool FullDataList::DEFINIEREKOPFZEILE()
{
    STANDARDPAPIER::DEFINIEREKOPFZEILE();
    Letterhead letterhead;
    if (!print::readLetterhead(*this, letterhead))
        return false;
    WAEHLE_SCHRIFT(kArial, 45, 48, 0);
    TXT_ABSOLUT(0, 0, letterheadLine(letterhead));
    GDI_LINE(0, 60, 2680, 60);
    WAEHLE_SCHRIFT(kArial, 50, 48, 1);
    TXT_ABSOLUT(0, 70, m_choice.title);
    GDI_LINE(0, 130, 2680, 130);
    WAEHLE_SCHRIFT(kArial, 35, 48, 0);
    // Two rows of column heads, 40 apart like the two lines of a member. Each x is repeated as a
    // literal in DEFINIERESEITEN: "Bank" at 1750 in the lower row, for example, stands over KASSE
    // in the second line.
    const struct
    {
        int x, y;
        const char *text;
    } heads[] = {
        {0, 140, "Nr."},         {70, 140, "Name, Vorname"},  {520, 140, "Strasse"},
        {900, 140, "Plz/Ort"},   {1300, 140, "geboren"},      {1470, 140, "Geburtsort"},
        {1750, 140, "Geschl."},  {1940, 140, "Anrede"},       {2200, 140, "Eintritt"},
        {70, 180, "Funktion"},   {520, 180, "Beitrag"},       {720, 180, "Kassierer"},
        {900, 180, "Zahlweise"}, {1300, 180, "Kontonr."},     {1470, 180, "BLZ"},
        {1750, 180, "Bank"},     {2200, 180, "Kontoinhaber"},
    };
    for (const auto &h : heads)
        TXT_ABSOLUT(h.x, h.y, QString::fromUtf8(h.text));
    GDI_LINE(0, 220, 2680, 220);
    return true;
}

bool FullDataList::DEFINIEREFUSSZEILE()
{
    STANDARDPAPIER::DEFINIEREFUSSZEILE();
    WAEHLE_SCHRIFT(kArial, 50, 48, 8);
    // The second line of the last row on a page lies at 1720, so the footer from 1800 on stays
    // clear of it.
    GDI_LINE(0, 1800, 2680, 1800);
    TXT_GERICHTET(1810, 1, print::asOfText());
    TXT_GERICHTET(1810, 2, PageText(QStringLiteral("Seite: %s von %g")));
    return true;
}

bool FullDataList::DEFINIERESEITEN()
{
    STANDARDPAPIER::DEFINIERESEITEN();
    MITGLIED members;
    // Neither captions nor a finish call are used here, the means by which CountedAddressList
    // prints its closing counts.
    print::CountedListLayout layout;
    layout.firstRow = 240;
    // With rows 90 high the 17th starts at 240 + 16 * 90 = 1680 and an 18th would start at 1770,
    // past this limit. Changing the row height or the first row changes the 17 members per page.
    layout.pageLimit = 1720;
    layout.setUpPage = [](STANDARDPAPIER &form) {
        // The second argument differs from the data sheet's 1 and goes with the wider layout:
        // lines here run to x 2680 instead of 1700.
        form.SEITE_WAEHLE_PAPIERFORMAT(9, 2);
        form.SEITE_SETZE_RAENDER(100, 200, 100, 100);
    };
    print::CountedList rows(*this, layout);
    return print::walkRecords(*this, members, QString(), [&](DBSERVER &m) {
        if (m_oneClub && !sameClub(m, m_choice.club))
            return;
        const int y = rows.beginRow(90);
        const int y2 = y + 40;
        WAEHLE_SCHRIFT(kArial, 30, 48, 0);
        // listRows is read after beginRow, so it already includes this member and the first one
        // gets 1. It counts printed rows, not records, so a club list has no gaps. Numbers are
        // padded to three places, 7 becoming "  7"; longer ones are printed in full.
        TXT_ABSOLUT(0, y, QString::number(rows.listRows()).rightJustified(3, QLatin1Char(' ')));
        TXT_ABSOLUT(70, y, fieldRTrimmed(m, "NAME") + QStringLiteral(", ") + fieldRTrimmed(m, "VORNAME"));
        TXT_ABSOLUT(520, y, fieldText(m, "STRASSE"));
        TXT_ABSOLUT(900, y, fieldText(m, "PLZ") + QLatin1Char(' ') + fieldText(m, "ORT"));
        TXT_ABSOLUT(1300, y, dateText(m, "GEBDAT"));
        TXT_ABSOLUT(1470, y, fieldText(m, "GEBORT"));
        const QString sex = rt::UPPER(fieldText(m, "SEX"));
        // Upper and lower case are treated alike; a value other than M or W, including an empty
        // one, leaves the column blank.
        TXT_ABSOLUT(1750, y,
                    sex == QStringLiteral("M")   ? QStringLiteral("Männlich")
                    : sex == QStringLiteral("W") ? QStringLiteral("Weiblich")
                                                 : QString());
        TXT_ABSOLUT(1940, y, fieldText(m, "ANREDE"));
        TXT_ABSOLUT(2200, y, dateText(m, "EINTR"));
        TXT_ABSOLUT(70, y2, fieldText(m, "FUNKTION"));
        TXT_ABSOLUT(520, y2, print::amountText(m, "BEITEURO", 5));
        TXT_ABSOLUT(720, y2, fieldText(m, "KASSIERER"));
        TXT_ABSOLUT(900, y2, fieldText(m, "ZAHLWEISE") + QStringLiteral(" x jährlich"));
        TXT_ABSOLUT(1300, y2, fieldText(m, "KONTONR"));
        TXT_ABSOLUT(1470, y2, fieldText(m, "BLZ"));
        TXT_ABSOLUT(1750, y2, fieldText(m, "KASSE"));
        TXT_ABSOLUT(2200, y2, fieldText(m, "INHABER"));
    });
}

} // namespace lists
