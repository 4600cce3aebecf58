#include "donors/prnquitlist01.h"

#include "core/globalstore.h"
#include "data/donationtables.h"
#include "donors/listframe.h"
#include "platform/runtime/strings.h"

namespace donors {

namespace {

QString rtrimmed(DBSERVER &s, const char *name)
{
    return rt::RTRIM(s.FIELDGET(rt::Value(rt::Symbol(name))).toString());
}

constexpr int kFirstRow = 200;
constexpr int kPageLimit = 2300;
constexpr int kTotalRow = 2400;

} // namespace

bool ReceiptList::DEFINIEREKOPFZEILE()
{
    STANDARDPAPIER::DEFINIEREKOPFZEILE();
    drawListHeader(*this, listLetterhead(false), GETGLOBAL(rt::Symbol("LISTENTITEL")).toString(),
                   {{0, QStringLiteral("Name, Vorname, Adresse")}, {1300, QStringLiteral("Spende Nr.")}},
                   QStringLiteral("Betrag"));
    return true;
}

bool ReceiptList::DEFINIEREFUSSZEILE()
{
    STANDARDPAPIER::DEFINIEREFUSSZEILE();
    drawListFooter(*this);
    return true;
}

bool ReceiptList::DEFINIERESEITEN()
{
    STANDARDPAPIER::DEFINIERESEITEN();
    startListPage(*this);
    const QString year = rt::ALLTRIM(GETGLOBAL(rt::Symbol("QUITLISTJAHR")).toString());
    const QString club = rt::ALLTRIM(GETGLOBAL(rt::Symbol("DRUCKAUSWAHL")).toString());
    SPENDENQUITTUNG receipts;
    const auto fail = [&] {
        const QString error = receipts.ERRORMESSAGE();
        static_cast<void>(receipts.CLOSE()); // only read
        DOC_FEHLER(0, error);
        return false;
    };
    if (!receipts.USED())
        return fail();
    // Without the tag (a bag not yet built) the list comes in record order.
    if (!receipts.SETORDER(rt::Value(QStringLiteral("Quitjahr"))) && !receipts.STATUS().isOk())
        return fail();

    int y = kFirstRow;
    rt::Decimal pageSum, total;
    const auto sumBlock = [&] {
        y += 50;
        WAEHLE_SCHRIFT(QStringLiteral("Arial"), 35, 48, 0);
        TXT_ABSOLUT(0, y, QStringLiteral("Seitensumme:"));
        TXT_GERICHTET(y, 2, listAmount(pageSum, 8));
        total += pageSum;
        if (total > pageSum) {
            TXT_ABSOLUT(0, kTotalRow, QStringLiteral("Gesamtsumme:"));
            TXT_GERICHTET(kTotalRow, 2, listAmount(total, 8));
        }
    };
    for (bool more = receipts.GOTOP(); !receipts.EOF_();) {
        if (!more)
            return fail();
        const bool listed = rt::ALLTRIM(rtrimmed(receipts, "SPEJAHR")) == year &&
                            (!m_oneClub || rt::ALLTRIM(rtrimmed(receipts, "VEREIN")) == club);
        if (listed) {
            WAEHLE_SCHRIFT(QStringLiteral("Arial"), 35, 48, 0);
            const QString who = rtrimmed(receipts, "NAME") + QStringLiteral(", ") + rtrimmed(receipts, "VORNAME") +
                                QStringLiteral(" ") + rtrimmed(receipts, "STRASSE") + QStringLiteral(", ") +
                                rtrimmed(receipts, "PLZ") + QStringLiteral(" ") + rtrimmed(receipts, "ORT");
            TXT_ABSOLUT(0, y, rt::LEFT(who, 70));
            TXT_ABSOLUT(1300, y, rt::ALLTRIM(rtrimmed(receipts, "SPENUM")));
            const rt::Decimal amount = receipts.FIELDGET(rt::Value(rt::Symbol("SPEBETRAG"))).toNumber();
            TXT_GERICHTET(y, 2, listAmount(amount, 7));
            pageSum += amount;
            y += 50;
        }
        more = receipts.SKIP(1);
        if (y >= kPageLimit && more && !receipts.EOF_()) {
            sumBlock();
            pageSum = rt::Decimal();
            SEITE_NEUE_SEITE();
            y = kFirstRow;
        }
    }
    sumBlock();
    static_cast<void>(receipts.CLOSE()); // only read
    return true;
}

} // namespace donors
