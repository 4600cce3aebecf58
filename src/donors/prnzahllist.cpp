/*
 * Prints donations as numbered lines, with one class serving all selections through m_selection
 * and m_oneClub. The body walks the donations once, filters each record by day or period and by
 * club, and looks up the donor's name in a second table. Printed amounts go into the sums that the
 * list layout was built with. What to select is read from global variables, so these must be set
 * before the body runs.
 */
#include "donors/prnzahllist.h"

#include "core/globalstore.h"
#include "data/donationtables.h"
#include "data/donortables.h"
#include "data/records.h"
#include "donors/pagesums.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"
#include "print/listframe.h"
#include "print/recordwalk.h"

namespace donors {

namespace {

// Names the donation field whose text a period list compares with LISTZEITRAUM; the day lists
// compare SPENDTAG as a date instead. A value outside the enumeration falls back to JAHR.
const char *selectingField(PaymentSelection s)
{
    switch (s) {
    case PaymentSelection::Day:
        return "SPENDTAG";
    case PaymentSelection::Month:
        return "MONAT";
    case PaymentSelection::Quarter:
        return "VIERTEL";
    case PaymentSelection::HalfYear:
        return "HALB";
    case PaymentSelection::Year:
        return "JAHR";
    }
    return "JAHR";
}

using data::value;

} // namespace

bool PaymentList::DEFINIEREKOPFZEILE()
{
    STANDARDPAPIER::DEFINIEREKOPFZEILE();
    Letterhead letterhead;
    if (!print::readLetterhead(*this, letterhead))
        return false;
    print::PageHeader header{.withName = true,
                             .withDate = false,
                             .columns = {{0, QStringLiteral("lfd.Nr.")},
                                         {200, QStringLiteral("Tag")},
                                         {500, QStringLiteral("Vorname Name")}},
                             .rightColumn = QStringLiteral("Betrag")};
    // Only the day lists mix donations for different periods, so only they get this column; its
    // 1300 must match the x used in DEFINIERESEITEN.
    if (m_selection == PaymentSelection::Day)
        header.columns.push_back({1300, QStringLiteral("für")});
    print::drawPageHeader(*this, letterhead, GETGLOBAL(rt::Symbol("LISTENTITEL")).toString(), header);
    return true;
}

bool PaymentList::DEFINIEREFUSSZEILE()
{
    STANDARDPAPIER::DEFINIEREFUSSZEILE();
    print::drawPageFooter(*this, 2450, 1700, true);
    return true;
}

bool PaymentList::DEFINIERESEITEN()
{
    STANDARDPAPIER::DEFINIERESEITEN();
    const bool byDay = m_selection == PaymentSelection::Day;
    const rt::Date day = GETGLOBAL(rt::Symbol("LISTDATUM")).toDate();
    const QString period = GETGLOBAL(rt::Symbol("LISTZEITRAUM")).toString();
    const QString club = rt::ALLTRIM(GETGLOBAL(rt::Symbol("DRUCKAUSWAHL")).toString());

    PageSums sums;
    print::CountedList list(*this, summedListLayout(sums));
    SPENDER donorTable;
    SPENDEN donations;
    // The names come from the donor seeked by number: without that order no list.
    if (!donorTable.USED() || !donorTable.SETORDER(rt::Value(QStringLiteral("SpPerNum")))) {
        // The walk is not reached on this path, so donations is closed here before the donor
        // table's failure is reported.
        data::closeRead(donations);
        return print::failRead(*this, donorTable);
    }
    // The row callback returns no value, so this flag carries a failed donor lookup out of it;
    // once it is set, the remaining records are passed over.
    bool donorsFailed = false;
    const char *selecting = selectingField(m_selection);
    long long counter = 0;
    // The period lists come in booking-day order; the day lists in the table's own.
    const QString order = byDay ? QString() : QStringLiteral("SpDatum");
    const bool read = print::walkRecords(*this, donations, order, [&](DBSERVER &) {
        if (donorsFailed)
            return;
        // The club is compared trimmed on both sides, but the period is not: a blank more or less
        // in LISTZEITRAUM selects nothing.
        const bool ofClub = !m_oneClub || rt::ALLTRIM(value(donations, "VEREIN").toString()) == club;
        const bool selected = ofClub && (byDay ? value(donations, "SPENDTAG").toDate() == day
                                               : value(donations, selecting).toString() == period);
        if (!selected)
            return;
        // A donation whose donor is gone shows no name rather than another donor's.
        QString name;
        if (donorTable.SEEK(value(donations, "LFD_NR_PER"))) {
            name = rt::ALLTRIM(value(donorTable, "VORNAME").toString()) + QStringLiteral(" ") +
                   rt::ALLTRIM(value(donorTable, "NAME").toString());
        } else if (!donorTable.STATUS().isOk()) {
            // A seek that finds nothing leaves the status ok and the line is printed without a
            // name; only a bad status ends the list.
            donorsFailed = true;
            return;
        }
        const int y = list.beginRow(50);
        WAEHLE_SCHRIFT(QStringLiteral("Arial"), 35, 48, 0);
        // Counted after the selection, so the printed numbers run 1, 2, 3 without gaps whatever
        // was filtered out.
        ++counter;
        TXT_ABSOLUT(0, y, listLineNumber(counter));
        TXT_ABSOLUT(200, y, rt::DTOC(value(donations, "SPENDTAG").toDate()));
        TXT_ABSOLUT(500, y, name);
        if (byDay)
            for (const char *f : {"MONAT", "VIERTEL", "HALB", "JAHR"}) {
                // Blank period fields draw nothing: a donation with only VIERTEL filled shows just
                // that text.
                const QString p = value(donations, f).toString();
                if (!rt::ALLTRIM(p).isEmpty())
                    TXT_ABSOLUT(1300, y, p);
            }
        const rt::Decimal amount = value(donations, "BETRAG").toNumber();
        TXT_GERICHTET(y, 2, print::amountText(amount, 10));
        sums.add(amount);
    });
    if (!read) {
        data::closeRead(donorTable);
        return false;
    }
    // The walk itself can succeed although a donor lookup failed, so this needs its own check
    // before finish.
    if (donorsFailed)
        return print::failRead(*this, donorTable);
    list.finish();
    data::closeRead(donorTable);
    return true;
}

} // namespace donors
