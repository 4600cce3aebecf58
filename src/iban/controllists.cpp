/*
 * Prints control lists of members or donors, with the differences between the forms held as data
 * in a constant table. At start-up each table row is registered under its name with a factory for
 * the class that carries its index. When a form is printed, the page pass opens the person table,
 * walks it in the variant's order, drops the records that fail the variant's test and prints the
 * rest with one of two row bodies. The kind steers the order, the column heads, the frame, the
 * page limit and the body together, so a change to one kind usually touches several of these
 * methods.
 */
#include "iban/controllists.h"

#include "data/bankdata.h"
#include "data/donortables.h"
#include "data/membertables.h"
#include "data/records.h"
#include "framework/listdialog.h"
#include "platform/runtime/strings.h"
#include "print/countedlist.h"
#include "print/listframe.h"
#include "print/recordwalk.h"

#include <array>
#include <memory>
#include <utility>

namespace iban {

using Source = ControlListVariant::Source;
using Kind = ControlListVariant::Kind;
using Test = ControlListVariant::Test;
using Column = ControlListVariant::Column;

namespace {

// Plain character pointers, not QString, so that the table below can be constexpr and is complete
// before kRegistered reads it at start-up.
constexpr const char *kIbanDocument = "Ibankontrollliste";
constexpr const char *kBicDocument = "Bickontrollliste";

// clang-format off
constexpr std::array<ControlListVariant, 24> kControlLists{{
    {"PRNIBANLIST01",      Source::Members, Kind::ByName,        Test::NoIban,    Column::None,       kIbanDocument},
    {"PRNIBANLIST02",      Source::Members, Kind::ByAccount,     Test::NoIban,    Column::None,       kIbanDocument},
    {"PRNIBANLIST03",      Source::Members, Kind::ByBankCode,    Test::NoIban,    Column::None,       kIbanDocument},
    {"PRNIBANLIST04",      Source::Members, Kind::ByNameToCheck, Test::NoIban,    Column::None,       kIbanDocument},
    {"PRNIBANLIST05",      Source::Members, Kind::Numbered,      Test::NoIban,    Column::Iban,       kIbanDocument},
    {"PRNIBANLIST15",      Source::Members, Kind::NumberedAll,   Test::All,       Column::Iban,       kIbanDocument},
    {"PRNBICLIST01",       Source::Members, Kind::ByName,        Test::NoBic,     Column::None,       kBicDocument},
    {"PRNBICLIST02",       Source::Members, Kind::ByAccount,     Test::NoBic,     Column::None,       kBicDocument},
    {"PRNBICLIST03",       Source::Members, Kind::ByBankCode,    Test::NoBic,     Column::None,       kBicDocument},
    {"PRNBICLIST04",       Source::Members, Kind::ByNameToCheck, Test::NoBic,     Column::None,       kBicDocument},
    {"PRNBICLIST05",       Source::Members, Kind::Numbered,      Test::NoBic,     Column::BicGrouped, kBicDocument},
    {"PRNBICLIST15",       Source::Members, Kind::NumberedAll,   Test::All,       Column::BicPlain,   kBicDocument},
    {"PRNSPENDIBANLIST01", Source::Donors,  Kind::ByName,        Test::NoIban,    Column::None,       kIbanDocument},
    {"PRNSPENDIBANLIST02", Source::Donors,  Kind::ByAccount,     Test::NoIban,    Column::None,       kIbanDocument},
    {"PRNSPENDIBANLIST03", Source::Donors,  Kind::ByBankCode,    Test::NoIban,    Column::None,       kIbanDocument},
    {"PRNSPENDIBANLIST04", Source::Donors,  Kind::ByNameToCheck, Test::BankDebit, Column::None,       kIbanDocument},
    {"PRNSPENDIBANLIST05", Source::Donors,  Kind::Numbered,      Test::BankDebit, Column::Iban,       kIbanDocument},
    {"PRNSPENDIBANLIST15", Source::Donors,  Kind::NumberedAll,   Test::All,       Column::Iban,       kIbanDocument},
    {"PRNSPENDBICLIST01",  Source::Donors,  Kind::ByName,        Test::NoBic,     Column::None,       kBicDocument},
    {"PRNSPENDBICLIST02",  Source::Donors,  Kind::ByAccount,     Test::NoBic,     Column::None,       kBicDocument},
    {"PRNSPENDBICLIST03",  Source::Donors,  Kind::ByBankCode,    Test::NoBic,     Column::None,       kBicDocument},
    {"PRNSPENDBICLIST04",  Source::Donors,  Kind::ByNameToCheck, Test::NoBic,     Column::None,       kBicDocument},
    {"PRNSPENDBICLIST05",  Source::Donors,  Kind::Numbered,      Test::NoBic,     Column::BicGrouped, kBicDocument},
    {"PRNSPENDBICLIST15",  Source::Donors,  Kind::NumberedAll,   Test::All,       Column::BicPlain,   kBicDocument},
}};
// clang-format on

const QString kArial = QStringLiteral("Arial");

// The order of each kind; "" keeps the name order the table opens with.
QString orderOf(Source source, Kind kind)
{
    // The tags differ by table, so the source has to match the table DEFINIERESEITEN opens: by
    // account the members go through "MiKonto", the donors through "SpKonto".
    const bool members = source == Source::Members;
    switch (kind) {
    case Kind::ByName:
        return {};
    case Kind::ByAccount:
        return members ? QStringLiteral("MiKonto") : QStringLiteral("SpKonto");
    case Kind::ByBankCode:
        return members ? QStringLiteral("MiBLZ") : QStringLiteral("SpBlz");
    case Kind::ByNameToCheck:
    case Kind::Numbered:
    case Kind::NumberedAll:
        break;
    }
    // The kinds that leave the switch by break select the name order explicitly, where ByName
    // selects none: a numbered donor list gets "Spname".
    return members ? QStringLiteral("Miname") : QStringLiteral("Spname");
}

// The first number of each head is its horizontal position. The row bodies repeat these positions
// as literals, so a column moved here has to be moved in countedRow or numberedRow too, or the
// head no longer stands over its text.
std::vector<print::ColumnHead> columnsOf(const ControlListVariant &v)
{
    switch (v.kind) {
    case Kind::ByName:
        return {
            {100, QStringLiteral("Vorname, Name")}, {600, QStringLiteral("Straße")}, {1200, QStringLiteral("Plz/Ort")}};
    case Kind::ByAccount:
        return {{100, QStringLiteral("Vorname, Name")},
                {600, QStringLiteral("Straße")},
                {1200, QStringLiteral("Kontonummer")}};
    // These two kinds share the default branch of countedRow: same columns, different order of the
    // records.
    case Kind::ByBankCode:
    case Kind::ByNameToCheck:
        return {{100, QStringLiteral("Vorname, Name")},
                {500, QStringLiteral("Straße")},
                {1000, QStringLiteral("BLZ")},
                {1200, QStringLiteral("Kontonr")},
                {1500, QStringLiteral("Prüfziffer")}};
    case Kind::Numbered:
    case Kind::NumberedAll:
        break;
    }
    // Both numbered kinds end in one value column at 1350. Its head depends on the column alone,
    // so the grouped and the plain BIC lists are both headed "BIC".
    return {{100, QStringLiteral("Vorname, Name")},
            {450, QStringLiteral("Straße")},
            {850, QStringLiteral("BLZ")},
            {1050, QStringLiteral("Kontonr")},
            {1350, v.column == Column::Iban ? QStringLiteral("IBAN") : QStringLiteral("BIC")}};
}

// Takes the blanks off both ends, so that a padded field can be joined with others without gaps:
// "Muster   " and "Eva   " become "Muster, Eva" in nameText.
QString trimmed(DBSERVER &record, const char *name)
{
    return rt::ALLTRIM(data::text(record, name));
}

// Surname first, as the column head "Vorname, Name" stands over it.
QString nameText(DBSERVER &record)
{
    return trimmed(record, "NAME") + QStringLiteral(", ") + trimmed(record, "VORNAME");
}

// Kinds 05 and 15 rule the whole width and print a smaller footer.
print::CountedListFrame frameOf(bool numbered)
{
    // Header and footer both take their frame from here and have to pass the same flag, otherwise
    // the two would be drawn for different layouts.
    return numbered ? print::CountedListFrame{0, 1850, 0, 45} : print::CountedListFrame{};
}

} // namespace

// The span looks into a constant array that lives as long as the program, which is why a
// ControlList may keep just a reference to its variant.
std::span<const ControlListVariant> controlLists()
{
    return kControlLists;
}

const ControlListVariant *controlList(const QString &name)
{
    // Upper and lower case make no difference, so "prniblist01" would still need the right
    // letters, but "prnibanlist01" finds PRNIBANLIST01. The pointer returned is into the constant
    // table and must not be deleted.
    for (const ControlListVariant &v : kControlLists)
        if (name.compare(QLatin1String(v.name), Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

bool ControlList::numbered() const
{
    // This one answer selects the row body, the frame and the page limit. A new kind that is not
    // named here is treated as a counted list everywhere.
    return m_variant.kind == Kind::Numbered || m_variant.kind == Kind::NumberedAll;
}

bool ControlList::DEFINIEREKOPFZEILE()
{
    // The base class runs first. Without a letterhead the method gives up before it draws any of
    // the list's own header.
    STANDARDPAPIER::DEFINIEREKOPFZEILE();
    Letterhead letterhead;
    if (!print::readLetterhead(*this, letterhead))
        return false;
    // The title is handed over by the caller under "LISTENTITEL"; heads and frame come from the
    // variant, as the rows do.
    print::drawCountedListHeader(*this, letterhead, framework::handedOver("LISTENTITEL").toString(),
                                 columnsOf(m_variant), frameOf(numbered()));
    return true;
}

bool ControlList::DEFINIEREFUSSZEILE()
{
    STANDARDPAPIER::DEFINIEREFUSSZEILE();
    print::drawCountedListFooter(*this, frameOf(numbered()));
    return true;
}

// Decides by the stored text alone; no IBAN or BIC is checked or computed here.
bool ControlList::passes(DBSERVER &record) const
{
    // The stored value's first characters in upper case: a placeholder in lower case is
    // found, a value shorter than the text never.
    const auto begins = [&](const char *field, const char *text) {
        // The length compared is that of the text, four characters for "DEXX" and three for "BLA".
        // A stored "dexx00" is cut to "dexx" and matches, while "DE" stays "DE" and does not.
        const QString head = QString::fromLatin1(text);
        return rt::UPPER(data::text(record, field).left(head.size())) == head;
    };
    switch (m_variant.test) {
    case Test::NoIban:
        return begins("IBAN", "DEXX");
    case Test::NoBic:
        return begins("BIC", "XXXX");
    case Test::BankDebit:
        return begins("KASSIERER", "BLA");
    case Test::All:
        return true;
    }
    // Reached only by a value outside the enumeration; such a list would show no records.
    return false;
}

// Prints one row of a list with page counts at the height y that the caller got from beginRow. The
// horizontal positions are those of columnsOf for the same kind.
void ControlList::countedRow(DBSERVER &record, int y)
{
    WAEHLE_SCHRIFT(kArial, 35, 48, 0);
    TXT_ABSOLUT(100, y, nameText(record));
    switch (m_variant.kind) {
    case Kind::ByName:
        TXT_ABSOLUT(600, y, trimmed(record, "STRASSE"));
        TXT_ABSOLUT(1200, y, trimmed(record, "PLZ") + QStringLiteral("  ") + trimmed(record, "ORT"));
        break;
    case Kind::ByAccount:
        TXT_ABSOLUT(600, y, trimmed(record, "STRASSE"));
        TXT_ABSOLUT(1200, y, trimmed(record, "KONTONR"));
        break;
    // Serves ByBankCode and ByNameToCheck. The numbered kinds do not come here, because
    // DEFINIERESEITEN sends them to numberedRow.
    default:
        TXT_ABSOLUT(500, y, trimmed(record, "STRASSE"));
        TXT_ABSOLUT(1000, y, trimmed(record, "BLZ"));
        TXT_ABSOLUT(1200, y, trimmed(record, "KONTONR"));
        TXT_ABSOLUT(1500, y, QStringLiteral("__________")); // the check digits are written in by hand
        break;
    }
}

void ControlList::numberedRow(DBSERVER &record, int y, long long number)
{
    WAEHLE_SCHRIFT(kArial, 30, 48, 0);
    TXT_ABSOLUT(0, y + 5, print::CountedList::countText(number, 4));
    // Cut to 20 characters to keep a long name out of the column at 450: "Mustermann, Maximilian"
    // prints as "Mustermann, Maximili". The street is cut likewise before the column at 850.
    TXT_ABSOLUT(100, y + 5, nameText(record).left(20));
    WAEHLE_SCHRIFT(kArial, 30, 48, 0);
    TXT_ABSOLUT(450, y + 5, trimmed(record, "STRASSE").left(20));
    TXT_ABSOLUT(850, y + 5, trimmed(record, "BLZ"));
    TXT_ABSOLUT(1050, y + 5, trimmed(record, "KONTONR"));
    WAEHLE_SCHRIFT(kArial, 35, 48, 0);
    // The numbered rows of kControlLists each name a column, so anything other than Iban means one
    // of the two BIC forms here.
    const bool bic = m_variant.column != Column::Iban;
    // Read untrimmed, so the plain list prints the field with its padding. For the others the
    // blanks left after grouping are cut off: a German IBAN of 22 characters gives five groups of
    // four and one of two.
    const QString stored = data::text(record, bic ? "BIC" : "IBAN");
    // Printed in groups of four as the stored field stands; only the plain BIC list shows it
    // unchanged.
    TXT_ABSOLUT(1350, y, m_variant.column == Column::BicPlain ? stored : rt::RTRIM(data::groupedInFours(stored)));
}

bool ControlList::DEFINIERESEITEN()
{
    STANDARDPAPIER::DEFINIERESEITEN();
    std::unique_ptr<DBSERVER> table;
    // The form opens its own server for the pass; the unique_ptr destroys it on every way out.
    if (m_variant.source == Source::Members)
        table = std::make_unique<MITGLIED>();
    else
        table = std::make_unique<SPENDER>();

    const bool members = m_variant.source == Source::Members;
    print::CountedListLayout layout;
    layout.firstRow = 230;
    layout.setUpPage = [](STANDARDPAPIER &form) {
        form.SEITE_WAEHLE_PAPIERFORMAT(9, 1);
        form.SEITE_SETZE_RAENDER(100, 200, 0, 0);
    };
    if (numbered()) {
        // No count captions are set for the numbered lists, since the running number in front of
        // each row already tells the count.
        layout.pageLimit = 2500;
    } else {
        layout.pageLimit = 2360;
        const QString onPage =
            members ? QStringLiteral("Mitglieder auf dieser Seite:") : QStringLiteral("Spender auf dieser Seite:");
        // The first two captions are the same text; only the third speaks of the whole list.
        layout.counts = print::RowCounts{onPage, onPage,
                                         members ? QStringLiteral("Mitglieder in dieser Liste:")
                                                 : QStringLiteral("Spender in dieser Liste:")};
    }
    print::CountedList rows(*this, layout);
    // Counts printed rows, not records read: if the first record fails the test and the next two
    // pass, those two are numbered 1 and 2.
    long long number = 0;
    const bool read =
        print::walkRecords(*this, *table, orderOf(m_variant.source, m_variant.kind), [&](DBSERVER &record) {
            // The test has to come before beginRow, so that a record left out takes no row on the
            // page.
            if (!passes(record))
                return;
            if (numbered())
                numberedRow(record, rows.beginRow(45), ++number);
            else
                countedRow(record, rows.beginRow(50));
        });
    // The list is closed only after a complete walk. A failed one returns false without finishing,
    // so a partial list is not passed off as whole.
    if (read)
        rows.finish();
    return read;
}

namespace {

// The index is a template argument because the factory needs a type of its own for each form; the
// lambda therefore captures nothing and stays valid after this call.
template <int Index> bool enter()
{
    framework::registerPrintForm(
        QString::fromLatin1(kControlLists[Index].name),
        [](const QString &document, WINDOW *owner, int) { return printForm<ControlListOf<Index>>(document, owner); });
    // The constant result exists only so that the calls can be chained in enterAll.
    return true;
}

// The fold runs from left to right and would stop at the first false; as enter returns true, every
// index is registered in table order.
template <int... I> bool enterAll(std::integer_sequence<int, I...>)
{
    return (enter<I>() && ...);
}

// Initialising this constant does the registration, before any code asks for a form by name in the
// running program. The 24 has to match the size of kControlLists, and the row order has to match
// the indexes of the class aliases in the header: index 5 is PRNIBANLIST15, not a list 06.
const bool kRegistered = enterAll(std::make_integer_sequence<int, 24>());

} // namespace

} // namespace iban
