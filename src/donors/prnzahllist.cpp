#include "donors/prnzahllist.h"

#include "core/globalstore.h"
#include "data/donationtables.h"
#include "data/donortables.h"
#include "donors/listframe.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"

namespace donors {

namespace {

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

rt::Value get(DBSERVER &s, const char *name)
{
    return s.FIELDGET(rt::Value(rt::Symbol(name)));
}

} // namespace

bool PaymentList::DEFINIEREKOPFZEILE()
{
    STANDARDPAPIER::DEFINIEREKOPFZEILE();
    std::vector<Caption> captions = {
        {0, QStringLiteral("lfd.Nr.")}, {200, QStringLiteral("Tag")}, {500, QStringLiteral("Vorname Name")}};
    if (m_selection == PaymentSelection::Day)
        captions.push_back({1300, QStringLiteral("für")});
    drawListHeader(*this, listLetterhead(true), GETGLOBAL(rt::Symbol("LISTENTITEL")).toString(), captions,
                   QStringLiteral("Betrag"));
    return true;
}

bool PaymentList::DEFINIEREFUSSZEILE()
{
    STANDARDPAPIER::DEFINIEREFUSSZEILE();
    drawListFooter(*this);
    return true;
}

bool PaymentList::DEFINIERESEITEN()
{
    STANDARDPAPIER::DEFINIERESEITEN();
    startListPage(*this);
    const bool byDay = m_selection == PaymentSelection::Day;
    const rt::Date day = GETGLOBAL(rt::Symbol("LISTDATUM")).toDate();
    const QString period = GETGLOBAL(rt::Symbol("LISTZEITRAUM")).toString();
    const QString club = rt::ALLTRIM(GETGLOBAL(rt::Symbol("DRUCKAUSWAHL")).toString());

    SPENDER donorTable;
    SPENDEN donations;
    const auto fail = [&](DBSERVER &broken) {
        const QString error = broken.ERRORMESSAGE();
        static_cast<void>(donations.CLOSE());  // only read
        static_cast<void>(donorTable.CLOSE()); // only read
        DOC_FEHLER(0, error);
        return false;
    };
    if (!donorTable.USED())
        return fail(donorTable);
    if (!donations.USED())
        return fail(donations);
    // The period lists come in booking-day order; the day lists in the table's own.
    if (!byDay && !donations.SETORDER(rt::Value(QStringLiteral("SpDatum"))))
        return fail(donations);
    if (!donorTable.SETORDER(rt::Value(QStringLiteral("SpPerNum"))))
        return fail(donorTable);

    const char *selecting = selectingField(m_selection);
    SummedLines lines(*this);
    long long counter = 0;
    for (bool more = donations.GOTOP(); !donations.EOF_();) {
        if (!more)
            return fail(donations);
        const bool ofClub = !m_oneClub || rt::ALLTRIM(get(donations, "VEREIN").toString()) == club;
        const bool selected = ofClub && (byDay ? get(donations, "SPENDTAG").toDate() == day
                                               : get(donations, selecting).toString() == period);
        if (selected) {
            // A donation whose donor is gone shows no name rather than another donor's.
            QString name;
            if (donorTable.SEEK(get(donations, "LFD_NR_PER")))
                name = rt::ALLTRIM(get(donorTable, "VORNAME").toString()) + QStringLiteral(" ") +
                       rt::ALLTRIM(get(donorTable, "NAME").toString());
            else if (!donorTable.STATUS().isOk())
                return fail(donorTable);
            WAEHLE_SCHRIFT(QStringLiteral("Arial"), 35, 48, 0);
            ++counter;
            const int y = lines.y();
            TXT_ABSOLUT(0, y, rt::STRZERO(counter, 3));
            TXT_ABSOLUT(200, y, rt::DTOC(get(donations, "SPENDTAG").toDate()));
            TXT_ABSOLUT(500, y, name);
            if (byDay)
                for (const char *f : {"MONAT", "VIERTEL", "HALB", "JAHR"}) {
                    const QString p = get(donations, f).toString();
                    if (!rt::ALLTRIM(p).isEmpty())
                        TXT_ABSOLUT(1300, y, p);
                }
            const rt::Decimal amount = get(donations, "BETRAG").toNumber();
            TXT_GERICHTET(y, 2, listAmount(amount));
            lines.add(amount);
        }
        more = donations.SKIP(1);
        lines.breakIfFull(more && !donations.EOF_());
    }
    lines.finish();
    static_cast<void>(donations.CLOSE());  // only read
    static_cast<void>(donorTable.CLOSE()); // only read
    return true;
}

} // namespace donors
