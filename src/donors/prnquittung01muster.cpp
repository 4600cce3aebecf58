/*
 * Prints a single donation confirmation whose donor, amount and dates come from global values and
 * not from a table. DEFINIERESEITEN first turns the globals into texts, then puts them with the
 * fixed wording into a list of lines, and finally draws the list from top to bottom. Each line
 * carries the distance to its successor, so the position of a line follows from all those before
 * it. The globals must be filled before the form runs.
 */
#include "donors/prnquittung01muster.h"

#include "core/globalstore.h"
#include "donors/receiptamount.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"
#include "shell/numbertowords.h"

namespace {

rt::Value global(const char *name)
{
    return GETGLOBAL(rt::Symbol(name));
}

// A global that is nil gives an empty text and is not converted.
QString trimmedGlobal(const char *name)
{
    const rt::Value v = global(name);
    return v.isNil() ? QString() : rt::ALLTRIM(v.toString());
}

// Negative, so it cannot be mistaken for one of the real x positions in the list.
constexpr int kCentred = -1;

// A line of the page; it has no height of its own, only the `step` down to the line after it.
struct Line
{
    int height;
    int style;
    int x; // kCentred: centred between the margins
    QString text;
    int step;
    // When true, the font of the line before stays in force and this line's height and style have
    // no effect. The first line must therefore leave it false.
    bool keepsFont = false;
};

} // namespace

bool PRNQUITTUNG01MUSTER::DEFINIEREKOPFZEILE()
{
    return STANDARDPAPIER::DEFINIEREKOPFZEILE();
}

bool PRNQUITTUNG01MUSTER::DEFINIEREFUSSZEILE()
{
    return STANDARDPAPIER::DEFINIEREFUSSZEILE();
}

bool PRNQUITTUNG01MUSTER::DEFINIERESEITEN()
{
    STANDARDPAPIER::DEFINIERESEITEN();
    SEITE_NEUE_SEITE();
    SEITE_WAEHLE_PAPIERFORMAT(9, 1);
    SEITE_SETZE_RAENDER(180, 100, 100, 100);

    // QUITLISTJAHR carries the amount in this form, although the receipt list reads a year from
    // it. A caller has to fill it anew for each of the two.
    const rt::Decimal amount = global("QUITLISTJAHR").toNumber();
    // The euros are printed in words and the cents as a fraction of 100, so the amount is split
    // once for both.
    const donors::EuroCents parts = donors::euroCents(amount);
    // Width 7 holds amounts below 10 000; a larger one is printed whole, never as stars.
    QString figures = rt::ALLTRIM(rt::strDisplay(amount, 7, 2));
    // 9999.99 just fills the seven places; 10000.00 needs eight, comes back as stars and is
    // formatted again with twelve, enough for 999999999.99.
    if (figures.contains(QLatin1Char('*')))
        figures = rt::ALLTRIM(rt::strDisplay(amount, 12, 2));
    // The replacement puts right the spelling of sixty, also inside longer number words. It is
    // case-sensitive and relies on CWHOLE giving capitals.
    const QString words = CWHOLE(parts.euros).replace(QStringLiteral("SECHSZIG"), QStringLiteral("SECHZIG"));
    // Always two digits: 5 cents become "05" and print as "05/100".
    const QString cents = QStringLiteral("%1").arg(parts.cents, 2, 10, QLatin1Char('0'));
    // Name and address are joined from six globals. The commas and blanks are fixed, so an empty
    // global leaves its separators standing.
    const QString donor = QStringLiteral("1. ") + trimmedGlobal("LISTZEITRAUM") + QStringLiteral(" ") +
                          trimmedGlobal("MUSTERVORNAME") + QStringLiteral(", ") + trimmedGlobal("LISTJAHR") +
                          QStringLiteral(", ") + trimmedGlobal("DRUCKVEREIN") + QStringLiteral(" ") +
                          trimmedGlobal("DRUCKAUSWAHL");
    const QString donationDay = rt::DTOC(global("MUSTERZUDATUM").toDate());
    const QString issueDay = rt::DTOC(global("LISTDATUM").toDate());

    // The order of the entries is the order on the page. An added line or a larger step moves
    // everything below it down, and nothing here begins a second page.
    const Line lines[] = {
        {60, 1, kCentred, QStringLiteral("Bestätigung"), 100},
        {40, 0, kCentred,
         QStringLiteral("über eine Zuwendung im Sinne des § 10 b des Einkommenssteuergesetzes an eine der"), 50},
        {40, 0, kCentred, QStringLiteral("in § 5 Abs.1 Nr. 9 des Körperschaftsgesetzes bezeichneten Körperschaften,"),
         50},
        {40, 0, kCentred, QStringLiteral("Personenvereinigungen oder Vermögensmassen."), 130},
        {50, 1, kCentred, QStringLiteral("Geldzuwendung"), 100},
        {40, 4, kCentred, donor, 50},
        {30, 0, kCentred, QStringLiteral("(Name und Anschrift des Spenders)"), 80},
        {40, 0, kCentred, QStringLiteral("hat am ") + donationDay + QStringLiteral(" dem FORUM DRELO e.V."), 100},
        {40, 0, kCentred, QStringLiteral("den Betrag von ") + figures + QStringLiteral(" EUR"), 100},
        {40, 0, kCentred,
         QStringLiteral("in Worten:  ") + words + QStringLiteral("   ") + cents +
             QStringLiteral("/100  EUR zugewendet."),
         100},
        {40, 0, 100, QStringLiteral("Es handelt sich nicht um den Verzicht auf Erstattung von Aufwendungen."), 100},
        {40, 0, 100,
         QStringLiteral("2. Wir sind wegen Förderung (begünstigter Zweck) durch Bescheinigung des Finanzamtes Drelo"),
         100},
        {40, 1, kCentred, QStringLiteral("Steuer-Nr. 217/4408/9152 VST 6 vom 16.02.2005"), 100},
        {40, 0, 100,
         QStringLiteral(
             "als gemeinnützig anerkannt und nach § 5 Abs. 1 Nr. 9 KStG von der Körperschaftssteuer befreit."),
         100},
        {40, 0, 100,
         QStringLiteral("3. Wir bestätigen, daß es sich nicht um Mitgliedsbeiträge, sonstige Mitgliedsumlagen"), 50},
        {40, 0, 100, QStringLiteral("oder Aufnahmegebühren handelt und"), 50},
        {40, 0, 100, QStringLiteral("die Zuwendung nur zur           im Sinne der Anlage 1 zu § 48 Abs. 2"), 50},
        {40, 0, 100, QStringLiteral("der Einkommensteuerdurchführungsverordnung Abschnitt A Nr. 6 verwendet wird."),
         200},
        {40, 0, 1200, QStringLiteral("FORUM DRELO e.V."), 100},
        {40, 0, 100, QStringLiteral("38517 Drelo, den ") + issueDay, 100},
        {40, 0, 1000, QString(60, QLatin1Char('.')), 50, true},
        {40, 0, 1000, QStringLiteral("Unterschrift d. Empfängers der Zuwendung"), 110},
        {40, 0, 100, QStringLiteral("Hinweis:"), 50},
        {28, 0, 100,
         QStringLiteral("Wer vorsätzlich oder grob fahrlässig eine unrichtige Zuwendungsbestätigung erstellt oder wer "
                        "veranlasst, dass Zuwendungen"),
         35},
        {28, 0, 100,
         QStringLiteral("nicht zu den in der Zuwendungsbestätigung angegebenen steuerbegünstigten Zwecken verwendet "
                        "werden, haftet für die Steuer, "),
         35},
        {28, 0, 100,
         QStringLiteral(
             "die dem Fiskus durch einen etwaigen Abzug der Zuwendungen beim Zuwendenden entgeht (§10 b Abs. "
             "4 EStG, §9 Abs. 3 KStG,"),
         35},
        {28, 0, 100, QStringLiteral("§9 Nr. 5 GewStG)."), 35},
        {28, 0, 100,
         QStringLiteral(
             "Diese Bestätigung wird nicht als Nachweis für die steuerliche Berücksichtigung der Zuwendungen "
             "anerkannt, wenn das Datum des"),
         35},
        {28, 0, 100,
         QStringLiteral("Freistellungsbescheides länger als fünf Jahre zurückliegt (BMF vom 15.12.1994 - BStBl I S. "
                        "(884)."),
         0},
    };
    // The title stands at 430, the next three lines at 530, 580 and 630, and "Geldzuwendung" at
    // 760. With the present steps the last line comes to 2625.
    int y = 430;
    for (const Line &line : lines) {
        if (!line.keepsFont)
            WAEHLE_SCHRIFT(QStringLiteral("Arial"), line.height, 48, line.style);
        // A centred line is given only its height, since TXT_GERICHTET works out the horizontal
        // place; the others start at their own x.
        if (line.x == kCentred)
            TXT_GERICHTET(y, 3, line.text);
        else
            TXT_ABSOLUT(line.x, y, line.text);
        // Added after drawing, so a step acts on the next line only; the last entry can have 0.
        y += line.step;
    }
    return true;
}
