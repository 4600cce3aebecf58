/*
 * Prints the address lists from a table of definitions: the one class AddressList takes source
 * table, order, filter, columns and row layout from the definition it was built with. Header,
 * footer and pages are separate overrides, and each runs the STANDARDPAPIER version first. In the
 * pages step the table is walked record by record; passes decides, and for a record it takes, a
 * new row begins and drawRow fills it. The header columns and the positions in drawRow are set
 * apart and have to be changed together.
 */
#include "lists/prnadressen.h"

#include "data/donortables.h"
#include "data/membertables.h"
#include "platform/runtime/strings.h"
#include "print/countedlist.h"
#include "print/listframe.h"
#include "print/recordwalk.h"

#include <memory>

namespace lists {

using Source = AddressListDefinition::Source;
using Selection = AddressListDefinition::Selection;
using Row = AddressListDefinition::Row;

// clang-format off
const AddressListDefinition kPrnAdressen    {"PRNADRESSEN",     Source::Members, "",         false, Selection::All,             Row::Address};
// The values are positional: the first bool is oneClub, the one after the row kind is wideFrame,
// the last number memberNumberDigits. Values left out keep the defaults of the struct, the narrow
// frame and 8 digits.
const AddressListDefinition kPrnAdressenV   {"PRNADRESSENV",    Source::Members, "",         true,  Selection::All,             Row::Address};
const AddressListDefinition kPrnAdressen1   {"PRNADRESSEN1",    Source::Members, "",         false, Selection::DuesKind,        Row::DuesAmount};
const AddressListDefinition kPrnAdressen1V  {"PRNADRESSEN1V",   Source::Members, "",         true,  Selection::DuesKind,        Row::DuesAmount};
const AddressListDefinition kPrnAdressen4   {"PRNADRESSEN4",    Source::None,    "",         false, Selection::All,             Row::Address};
const AddressListDefinition kPrnAdressen5   {"PRNADRESSEN5",    Source::Members, "MIVALNUM", false, Selection::All,             Row::MemberNumber, true, 8};
const AddressListDefinition kPrnAdressen5V  {"PRNADRESSEN5V",   Source::Members, "MIVALNUM", true,  Selection::All,             Row::MemberNumber, true, 7};
const AddressListDefinition kPrnAdressen6   {"PRNADRESSEN6",    Source::None,    "",         false, Selection::All,             Row::Address,      true};
const AddressListDefinition kPrnAdressenSp1 {"PRNADRESSENSP1",  Source::Donors,  "",         false, Selection::PaymentInterval, Row::DonationAmount};
const AddressListDefinition kPrnAdressenSp1V{"PRNADRESSENSP1V", Source::Donors,  "",         true,  Selection::PaymentInterval, Row::DonationAmount};
// clang-format on

namespace {

const QString kArial = QStringLiteral("Arial");

bool wide(const AddressListDefinition &definition)
{
    return definition.wideFrame;
}

} // namespace

// The definition is held by reference and must outlive the form; the constants above do, being
// static.
AddressList::AddressList(const AddressListDefinition &definition, ListChoice choice)
    : m_definition(definition), m_choice(std::move(choice))
{
}

bool AddressList::DEFINIEREKOPFZEILE()
{
    STANDARDPAPIER::DEFINIEREKOPFZEILE();
    // A footer-only form has no header to draw, which counts as success, so the letterhead is not
    // even read.
    if (m_definition.source == Source::None)
        return true;
    print::PageHeader header;
    switch (m_definition.row) {
    case Row::Address:
        header.columns = print::addressColumns();
        break;
    case Row::DuesAmount:
    case Row::DonationAmount:
        header.columns = print::addressColumns();
        // The amount gets a head of its own behind the shared address columns. It stands at 1600,
        // while drawRow starts the amount text at 1550.
        header.columns.push_back(
            {1600, m_definition.row == Row::DuesAmount ? QStringLiteral("Beitrag") : QStringLiteral("Betrag")});
        header.withDate = m_definition.row == Row::DuesAmount; // the donor list has its date in the footer
        break;
    case Row::MemberNumber:
        // The width equals the 1900 of the wide footer, since both definitions with this row kind
        // set wideFrame. "Kassierung" covers two values of drawRow, the cashier code at 600 and
        // the payments a year at 700.
        header.width = 1900;
        header.withTitle = false;
        header.columns = {{0, QStringLiteral("Nmr.")},
                          {120, QStringLiteral("Name, Vorname")},
                          {600, QStringLiteral("Kassierung")},
                          {900, QStringLiteral("Strasse")},
                          {1400, QStringLiteral("Ort")}};
        break;
    }
    Letterhead letterhead;
    if (!print::readLetterhead(*this, letterhead))
        return false;
    print::drawPageHeader(*this, letterhead, m_choice.title, header);
    return true;
}

bool AddressList::DEFINIEREFUSSZEILE()
{
    STANDARDPAPIER::DEFINIEREFUSSZEILE();
    // The footer lies 50 below the row limit that DEFINIERESEITEN gives the layout: 2550 under
    // 2500 in the wide frame, 2450 under 2400 in the narrow one.
    if (wide(m_definition))
        print::drawPageFooter(*this, 2550, 1900);
    else
        print::drawPageFooter(*this, 2450, 1700, m_definition.row == Row::DonationAmount);
    return true;
}

// Club and selection must both hold. The club test trims and minds case; the selection tests
// ignore case but do not trim, so the chosen text must be as wide as the stored field to match.
bool AddressList::passes(DBSERVER &record) const
{
    if (m_definition.oneClub && !sameClub(record, m_choice.club))
        return false;
    switch (m_definition.selection) {
    case Selection::All:
        return true;
    case Selection::DuesKind:
        return rt::UPPER(fieldText(record, "BEITFRIS")) == rt::UPPER(m_choice.selection);
    case Selection::PaymentInterval:
        return rt::UPPER(fieldText(record, "ZAHLWEISE")) == rt::UPPER(m_choice.selection);
    }
    // No enumerator gets here; a value outside the enum would take no record.
    return false;
}

void AddressList::drawRow(int y, DBSERVER &record)
{
    switch (m_definition.row) {
    case Row::Address:
        print::drawAddressRow(*this, y, record);
        break;
    case Row::DuesAmount:
    case Row::DonationAmount:
        print::drawAddressRow(*this, y, record);
        TXT_ABSOLUT(1550, y,
                    print::amountText(record, m_definition.row == Row::DuesAmount ? "BEITEURO" : "BEITRAG", 6) +
                        QStringLiteral(" €"));
        break;
    case Row::MemberNumber: {
        WAEHLE_SCHRIFT(kArial, 35, 48, 0);
        // Four zeros go in front and the surplus is cut from the left: "12345" becomes
        // "000012345", printed as "00012345" with 8 digits and as "0012345" with 7.
        const QString number = QStringLiteral("0000") + fieldTrimmed(record, "MITNUMMER");
        TXT_ABSOLUT(0, y, rt::RIGHT(number, m_definition.memberNumberDigits));
        // Trimmed, because the padding of NAME would otherwise stand between the name and the
        // comma.
        TXT_ABSOLUT(120, y, fieldTrimmed(record, "NAME") + QStringLiteral(", ") + fieldTrimmed(record, "VORNAME"));
        TXT_ABSOLUT(600, y, fieldText(record, "KASSIERER"));
        TXT_ABSOLUT(700, y, fieldText(record, "ZAHLWEISE") + QStringLiteral("x jährlich"));
        TXT_ABSOLUT(900, y, fieldText(record, "STRASSE"));
        TXT_ABSOLUT(1400, y, fieldText(record, "PLZ") + QLatin1Char(' ') + fieldText(record, "ORT"));
        break;
    }
    }
}

bool AddressList::DEFINIERESEITEN()
{
    STANDARDPAPIER::DEFINIERESEITEN();
    if (m_definition.source == Source::None)
        return true; // a footer only: no page
    std::unique_ptr<DBSERVER> table;
    if (m_definition.source == Source::Members)
        table = std::make_unique<MITGLIED>();
    else
        table = std::make_unique<SPENDER>();
    print::CountedListLayout layout = print::addressListLayout(wide(m_definition) ? 2500 : 2400);
    // The wide frame needs its own paper format and margins, set through this hook; it has to be
    // in the layout before CountedList receives it.
    if (wide(m_definition))
        layout.setUpPage = [](STANDARDPAPIER &form) {
            form.SEITE_WAEHLE_PAPIERFORMAT(9, 1);
            form.SEITE_SETZE_RAENDER(100, 100, 100, 100);
        };
    print::CountedList rows(*this, layout);
    return print::walkRecords(*this, *table, QString::fromLatin1(m_definition.order), [&](DBSERVER &record) {
        // The row begins after the test, so a record left out uses up no line and cannot start a
        // page.
        if (passes(record))
            drawRow(rows.beginRow(print::kAddressRowPitch), record);
    });
}

} // namespace lists
