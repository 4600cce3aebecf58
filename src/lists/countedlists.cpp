/*
 * Prints address lists whose differences sit in a table of constants: source table, record order,
 * club filter, field test and count captions. CountedAddressList draws the letterhead and column
 * heads, then walks the chosen table once, skips the records its test rejects and hands the others
 * to a CountedList, which gives each its y position and keeps the counts. The head and the rows
 * share their x positions 100, 600 and 1200. The walk must succeed before the closing counts are
 * printed, and its result is the form's result.
 */
#include "lists/countedlists.h"

#include "data/donortables.h"
#include "data/membertables.h"
#include "platform/runtime/strings.h"
#include "print/countedlist.h"
#include "print/listframe.h"
#include "print/recordwalk.h"

#include <memory>

namespace lists {

using Source = CountedListDefinition::Source;
using Test = CountedListDefinition::Test;

namespace {

constexpr const char *kMembersOnPage = "Mitglieder auf dieser Seite:";
// The singular serves only as the page-break caption of the two lists in MiFon order; at their end
// they take the plural like the other member lists.
constexpr const char *kMemberOnPage = "Mitglied auf dieser Seite:";
constexpr const char *kMembersInList = "Mitglieder in dieser Liste:";
constexpr const char *kDonorsOnPage = "Spender auf dieser Seite:";
constexpr const char *kDonorsInList = "Spender in dieser Liste:";

} // namespace

// clang-format off
const CountedListDefinition kPrnKundList01  {"PRNKUNDLIST01",   Source::Members, nullptr,  false, Test::All,         kMembersOnPage, kMembersOnPage, kMembersInList};
const CountedListDefinition kPrnKundList01V {"PRNKUNDLIST01V",  Source::Members, nullptr,  true,  Test::All,         kMembersOnPage, kMembersOnPage, kMembersInList};
// With an order named here the sort text in the ListChoice is not consulted. The V twin of a list
// differs only in its name and in oneClub.
const CountedListDefinition kPrnTelefon01   {"PRNTELEFON01",    Source::Members, "MiName", false, Test::Telephone,   kMembersOnPage, kMembersOnPage, kMembersInList};
const CountedListDefinition kPrnTelefon02   {"PRNTELEFON02",    Source::Members, "MiFon",  false, Test::Telephone,   kMemberOnPage,  kMembersOnPage, kMembersInList};
const CountedListDefinition kPrnTelefon01V  {"PRNTELEFON01V",   Source::Members, "MiName", true,  Test::Telephone,   kMembersOnPage, kMembersOnPage, kMembersInList};
const CountedListDefinition kPrnTelefon02V  {"PRNTELEFON02V",   Source::Members, "MiFon",  true,  Test::Telephone,   kMemberOnPage,  kMembersOnPage, kMembersInList};
// The empty string is not the same as nullptr: it skips sortOrderName and leaves the table in its
// opening order, whatever sort text was chosen.
const CountedListDefinition kPrnBankList01  {"PRNBANKLIST01",   Source::Members, "",       false, Test::BankDebit,   kMembersOnPage, kMembersOnPage, kMembersInList};
const CountedListDefinition kPrnBankList02  {"PRNBANKLIST02",   Source::Members, "",       false, Test::NoBankDebit, kMembersOnPage, kMembersOnPage, kMembersInList};
const CountedListDefinition kPrnBankList01V {"PRNBANKLIST01V",  Source::Members, "",       true,  Test::BankDebit,   kMembersOnPage, kMembersOnPage, kMembersInList};
const CountedListDefinition kPrnBankList02V {"PRNBANKLIST02V",  Source::Members, "",       true,  Test::NoBankDebit, kMembersOnPage, kMembersOnPage, kMembersInList};
const CountedListDefinition kPrnSpendList01 {"PRNSPENDLIST01",  Source::Donors,  nullptr,  false, Test::All,         kDonorsOnPage,  kDonorsOnPage,  kDonorsInList};
const CountedListDefinition kPrnSpendList01V{"PRNSPENDLIST01V", Source::Donors,  nullptr,  true,  Test::All,         kDonorsOnPage,  kDonorsOnPage,  kDonorsInList};
// clang-format on

namespace {

const QString kArial = QStringLiteral("Arial");
constexpr int kRowPitch = 50;
constexpr int kTelephonePitch = 70; // below the name line of a telephone entry

} // namespace

// Compares the trimmed text exactly, case included, with the table below and picks the member or
// donor column. " Telefon " gives KUFON for members and SPFON for donors, while "telefon" matches
// nothing and gives the empty name. "Tour" gives KUTOUR for both sources.
QString sortOrderName(Source source, const QString &sortText)
{
    struct Entry
    {
        const char *text;
        const char *member;
        const char *donor;
    };
    // Texts the dialogs never pass still name their orders; one the table lacks keeps the
    // order the table opens with.
    static const Entry entries[] = {
        {"Name", "MINAME", "SPNAME"},
        {"Straße", "MISTRASS", "SPSTRASS"},
        {"Ort", "MIORT", "SPORT"},
        {"Kundennummer", "KUNUMMER", "SPNUMMER"},
        {"Kontonummer", "KUKONTO", "SPKONTO"},
        {"Telefon", "KUFON", "SPFON"},
        {"Tour", "KUTOUR", "KUTOUR"},
    };
    const QString text = rt::ALLTRIM(sortText);
    for (const Entry &e : entries)
        if (text == QString::fromUtf8(e.text))
            return QString::fromLatin1(source == Source::Members ? e.member : e.donor);
    return {};
}

// The definition is held by reference, so it must outlive the form; the namespace-scope constants
// above do.
CountedAddressList::CountedAddressList(const CountedListDefinition &definition, ListChoice choice)
    : m_definition(definition), m_choice(std::move(choice))
{
}

bool CountedAddressList::DEFINIEREKOPFZEILE()
{
    STANDARDPAPIER::DEFINIEREKOPFZEILE();
    Letterhead letterhead;
    // Without a letterhead the header reports failure before this class has drawn anything of its
    // own.
    if (!print::readLetterhead(*this, letterhead))
        return false;
    // These x positions are repeated as literals in DEFINIERESEITEN; move a column in both places
    // or its heading no longer stands over its text.
    print::drawCountedListHeader(
        *this, letterhead, m_choice.title,
        {{100, QStringLiteral("Vorname, Name")}, {600, QStringLiteral("Straße")}, {1200, QStringLiteral("Plz/Ort")}});
    return true;
}

bool CountedAddressList::DEFINIEREFUSSZEILE()
{
    STANDARDPAPIER::DEFINIEREFUSSZEILE();
    print::drawCountedListFooter(*this);
    return true;
}

// Both conditions must hold: the club, if the list is for one club, and then the field test.
// Rejected records never reach beginRow, so they take no space.
bool CountedAddressList::passes(DBSERVER &record) const
{
    if (m_definition.oneClub && !sameClub(record, m_choice.club))
        return false;
    switch (m_definition.test) {
    case Test::All:
        return true;
    case Test::Telephone:
        return !fieldTrimmed(record, "TELEFON").isEmpty();
    case Test::BankDebit:
        return rt::UPPER(fieldText(record, "KASSIERER")) == QStringLiteral("BLA");
    // The exact opposite of BankDebit, so a member falls into one of the two bank lists and never
    // both. "bla" is raised to "BLA" and counts as debit; an empty KASSIERER lands here.
    case Test::NoBankDebit:
        return rt::UPPER(fieldText(record, "KASSIERER")) != QStringLiteral("BLA");
    }
    // Reached only by a value without a case above: a new Test that is not handled in the switch
    // would print an empty list.
    return false;
}

bool CountedAddressList::DEFINIERESEITEN()
{
    STANDARDPAPIER::DEFINIERESEITEN();
    std::unique_ptr<DBSERVER> table;
    if (m_definition.source == Source::Members)
        table = std::make_unique<MITGLIED>();
    else
        table = std::make_unique<SPENDER>();
    const QString order = m_definition.order ? QString::fromLatin1(m_definition.order)
                                             : sortOrderName(m_definition.source, m_choice.sort);

    print::CountedListLayout layout;
    layout.firstRow = 230;
    layout.pageLimit = 2360;
    layout.counts =
        print::RowCounts{QString::fromUtf8(m_definition.pageCaption), QString::fromUtf8(m_definition.lastPageCaption),
                         QString::fromUtf8(m_definition.listCaption)};
    // Paper and margins are passed as a callback that works on the form it is given, so it
    // captures nothing from this method.
    layout.setUpPage = [](STANDARDPAPIER &form) {
        form.SEITE_WAEHLE_PAPIERFORMAT(9, 1);
        form.SEITE_SETZE_RAENDER(100, 200, 0, 0);
    };
    print::CountedList rows(*this, layout);
    const bool telephone = m_definition.test == Test::Telephone;
    const bool read = print::walkRecords(*this, *table, order, [&](DBSERVER &record) {
        if (!passes(record))
            return;
        // A telephone entry reserves 50 + 70 = 120 for its two lines, others 50. With y at 230 the
        // number is printed at 230 and the name and address at 280, which leaves 70 below them.
        int y = rows.beginRow(telephone ? kRowPitch + kTelephonePitch : kRowPitch);
        if (telephone) {
            WAEHLE_SCHRIFT(kArial, 40, 48, 1);
            TXT_ABSOLUT(100, y, fieldTrimmed(record, "TELEFON"));
            y += kRowPitch;
        }
        WAEHLE_SCHRIFT(kArial, 40, 48, 0);
        TXT_ABSOLUT(100, y, fieldTrimmed(record, "VORNAME") + QLatin1Char(' ') + fieldTrimmed(record, "NAME"));
        if (!telephone)
            WAEHLE_SCHRIFT(kArial, 40, 48, 0);
        TXT_ABSOLUT(600, y, fieldTrimmed(record, "STRASSE"));
        TXT_ABSOLUT(1200, y, fieldTrimmed(record, "PLZ") + QStringLiteral("  ") + fieldTrimmed(record, "ORT"));
    });
    // The closing counts are printed only after a complete walk; after a failed read they would
    // present a partial list as the whole.
    if (read)
        rows.finish();
    return read;
}

} // namespace lists
