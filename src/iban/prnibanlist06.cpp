/*
 * Lays out the SEPA information letter for every bank-debit payer of the member or donor table,
 * each starting on a new page. DEFINIERESEITEN first reads the sender data and the letter date,
 * which are the same for all letters, then walks the table by name and places each text at a fixed
 * position. The body comes from constant line tables, with the payer's own data set between them.
 * At the end both forms are registered by name, so that the letter windows can start them.
 */
#include "iban/prnibanlist06.h"

#include "core/globalstore.h"
#include "data/bankdata.h"
#include "data/donortables.h"
#include "data/membertables.h"
#include "data/records.h"
#include "data/wir.h"
#include "framework/listdialog.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/strings.h"
#include "print/listframe.h"
#include "print/recordwalk.h"

#include <memory>

namespace iban {

namespace {

const QString kArial = QStringLiteral("Arial");

// Read once before the walk and put on each letter; the fields are already trimmed.
struct Sender
{
    QString sender;   // LIZ6
    QString place;    // LIZ4
    QString creditor; // GLAEUID
};

// Trims both ends, so that parts joined by one blank, such as first name and surname, show no
// wider gap.
QString trimmed(DBSERVER &record, const char *name)
{
    return rt::ALLTRIM(data::text(record, name));
}

struct BodyLine
{
    // Lines of a paragraph are 40 apart and paragraphs 80, as from 1070 to 1150. The tables, the
    // single line at 1550 and the data rows share this one column, so moving or adding a line
    // means shifting what follows.
    int y;
    // UTF-8 text, converted when it is printed.
    const char *text;
};

// clang-format off
constexpr BodyLine kIntroduction[] = {
    {1030, "in Kürze stellen wir unsere Adressverwaltung und den damit verbundenen Betragseinzug auf das neue"},
    {1070, "europäische Zahlungsverkehrssystem SEPA um."},
    {1150, "Damit wir dieses neue System anwenden können, müssen wir Sie, gemäß der diesem System zugrunde"},
    {1190, "liegenden Bedingungen, über einige Neuerungen bzw. Änderungen zeitnah informieren."},
    {1270, "1. Für die Abbuchung der Beiträge haben Sie uns bislang eine Einzugsermächtigung erteilt, die auch"},
    {1310, "weiterhin ihre Gültigkeit behält. Sie wird lediglich um die Bedingungen gemäß dem neuen europäischen"},
    {1350, "Zahlungsberkehrssystem SEPA ergänzt, welche wir Ihnen nachfolgend mitteilen. Die bisherige"},
    {1390, "Einzugsermächtigung heisst dann SEPA-Lastschriftmandat."},
    {1470, "2. Die Abbuchung der Beiträge erfolgt zukünftig nicht mehr mittels der Konto-Nr. bzw. der Bankleitzahl sondern"},
    {1510, "über Ihre internationale Kontonummer (IBAN) und Bankleitzahl (BIC). Neben diesen Daten ist zukünftig eine"},
};
// Continues the sentence of the line at 1550, which DEFINIERESEITEN prints itself because its
// wording differs for members and donors.
constexpr BodyLine kBeforeData[] = {
    {1590, "Lastschriftabbuchungen unsere Gläubiger-ID angegeben. Folgende Daten werden Ihnen zukünftig "},
    {1630, "bei den Lastschrifteinzügen übermittelt:"},
};
// Starts 80 below the last data row at 1830.
constexpr BodyLine kClosing[] = {
    {1910, "3. Den nächsten Beitrag werden wir Ihnen bereits mit dem neuen Zahlungssystem abbuchen."},
    {1990, "Sofern Sie mit den vorgenannten Angaben einverstanden sind, brauchen Sie nichts weiter zu unternehmen."},
    {2030, "Prüfen Sie lediglich, ob die von unserem Programm errechnete IBAN und BIC identisch ist mit den Angaben"},
    {2070, "auf Ihrem Kontoauszug oder auf Ihrer Scheckkarte. Sollte dies nicht der Fall sein, bitten wir Sie, umgehend"},
    {2110, "mit uns Kontakt aufzunehmen."},
    {2190, "Mit freundlichen Grüßen"},
};
// clang-format on

bool readSender(STANDARDPAPIER &form, Sender &out)
{
    Letterhead letterhead;
    // Either read can fail and end the form with false; out is filled only after both have
    // succeeded.
    if (!print::readLetterhead(form, letterhead))
        return false;
    WIR wir;
    if (!wir.USED())
        return print::failRead(form, wir);
    out.sender = rt::ALLTRIM(letterhead.LIZ6);
    out.place = rt::ALLTRIM(letterhead.LIZ4);
    // Must be read before closeRead, while the record is still at hand.
    out.creditor = trimmed(wir, "GLAEUID");
    data::closeRead(wir);
    return true;
}

} // namespace

bool InformationLetter::DEFINIEREKOPFZEILE()
{
    return STANDARDPAPIER::DEFINIEREKOPFZEILE();
}

bool InformationLetter::DEFINIEREFUSSZEILE()
{
    return STANDARDPAPIER::DEFINIEREFUSSZEILE();
}

bool InformationLetter::DEFINIERESEITEN()
{
    std::unique_ptr<DBSERVER> table;
    if (m_donors)
        table = std::make_unique<SPENDER>();
    else
        table = std::make_unique<MITGLIED>();
    Sender sender;
    // Comes before any page is set up, so a failed read ends the form without a letter begun.
    if (!readSender(*this, sender))
        return false;
    // Stored by LetterWindow::PSHLISTE. Reading it once gives all letters of a run the same date.
    const rt::Date date = GETGLOBAL(rt::Symbol("DRUCKDATUM")).toDate();
    STANDARDPAPIER::DEFINIERESEITEN();
    // Opens the page of the first letter; the walk opens one only from the second payer on.
    SEITE_NEUE_SEITE();
    SEITE_WAEHLE_PAPIERFORMAT(9, 1);
    SEITE_SETZE_RAENDER(150, 100, 0, 0);

    const auto regular = [this] { WAEHLE_SCHRIFT(kArial, 35, 48, 0); };
    const auto bold = [this] { WAEHLE_SCHRIFT(kArial, 35, 48, 1); };
    // Chooses the regular font itself, so a table of lines prints the same whatever font was set
    // before.
    const auto lines = [&](std::span<const BodyLine> body) {
        regular();
        for (const BodyLine &line : body)
            TXT_ABSOLUT(100, line.y, QString::fromUtf8(line.text));
    };
    // Tells the first payer from the later ones. With three payers the page break comes before the
    // second and the third, so no empty page is left at the start or the end.
    bool laidOut = false;
    const QString order = m_donors ? QStringLiteral("SpName") : QStringLiteral("MiName");
    return print::walkRecords(*this, *table, order, [&](DBSERVER &record) {
        // Only the first three characters count, in either case: "bla" passes as "BLA" does. Other
        // records are left before the page break, so they use up no page.
        if (rt::UPPER(data::text(record, "KASSIERER").left(3)) != QLatin1String("BLA"))
            return;
        if (laidOut)
            SEITE_NEUE_SEITE();
        laidOut = true;
        // A value other than M or W, also an empty one, sets neither flag. The letter then has no
        // "Herrn" or "Frau" and no salutation; the other texts keep their places, as the positions
        // are absolute.
        const QString sex = rt::UPPER(trimmed(record, "SEX"));
        const bool male = sex == QLatin1String("M");
        const bool female = sex == QLatin1String("W");
        const QString surname = trimmed(record, "NAME");
        WAEHLE_SCHRIFT(kArial, 25, 48, 4);
        TXT_ABSOLUT(100, 470, sender.sender);
        regular();
        if (male || female)
            TXT_ABSOLUT(100, 550, male ? QStringLiteral("Herrn") : QStringLiteral("Frau"));
        TXT_ABSOLUT(100, 590, trimmed(record, "VORNAME") + QLatin1Char(' ') + surname);
        TXT_ABSOLUT(100, 630, trimmed(record, "STRASSE"));
        TXT_ABSOLUT(100, 670, trimmed(record, "PLZ") + QLatin1Char(' ') + trimmed(record, "ORT"));
        bold();
        TXT_ABSOLUT(100, 870, QStringLiteral("Neues Einzugsverfahren"));
        regular();
        TXT_ABSOLUT(1000, 870, sender.place + QStringLiteral(", den ") + rt::DTOC(date));
        if (male)
            TXT_ABSOLUT(100, 950, QStringLiteral("Sehr geehrter Herr ") + surname + QLatin1Char(','));
        else if (female)
            TXT_ABSOLUT(100, 950, QStringLiteral("Sehr geehrte Frau ") + surname + QLatin1Char(','));
        lines(kIntroduction);
        // The line between kIntroduction, which ends at 1510, and kBeforeData, which starts at
        // 1590.
        TXT_ABSOLUT(
            100, 1550,
            m_donors
                ? QStringLiteral("eindeutige Mandatsreferenz zwischen Ihnen als Spender und uns festzulegen. Ferner "
                                 "wird bei den")
                : QStringLiteral("eindeutige Mandatsreferenz zwischen Ihnen als Mitglied und uns festzulegen. Ferner "
                                 "wird bei den"));
        lines(kBeforeData);
        const struct
        {
            int y;
            QString label;
            QString value;
        } fields[] = {
            // The IBAN in groups of four, as the debtor finds it on his statement.
            {1710, QStringLiteral("IBAN"), data::groupedInFours(trimmed(record, "IBAN"))},
            {1750, QStringLiteral("BIC"), trimmed(record, "BIC")},
            {1790, QStringLiteral("Mandatsreferenz"), trimmed(record, "MANDATSID")},
            {1830, QStringLiteral("Gläubiger-ID"), sender.creditor},
        };
        // The font is switched twice in each row, for a bold label and a regular value. An empty
        // field still prints its label, so the rows stay in place.
        for (const auto &d : fields) {
            bold();
            TXT_ABSOLUT(100, d.y, d.label);
            regular();
            TXT_ABSOLUT(600, d.y, d.value);
        }
        lines(kClosing);
    });
}

namespace {

// Enters a form under its class name with a function that prints it. The result is always true and
// serves only to let the call initialise a constant, which runs it at program start.
template <class Form> bool enter(const char *name)
{
    framework::registerPrintForm(QString::fromLatin1(name), [](const QString &document, WINDOW *owner, int) {
        return printForm<Form>(document, owner);
    });
    return true;
}

// The names must be the ones LetterWindow::printLetters passes to runPrintForm, since the form is
// found by this text.
const bool kRegistered = enter<PRNIBANLIST06>("PRNIBANLIST06") && enter<PRNSPENDIBANLIST06>("PRNSPENDIBANLIST06");

} // namespace

} // namespace iban
