#include "donors/prnspenderliste01.h"

#include "core/globalstore.h"
#include "data/donortables.h"
#include "donors/listframe.h"
#include "platform/runtime/strings.h"

namespace {

rt::Value get(DBSERVER &s, const char *name)
{
    return s.FIELDGET(rt::Value(rt::Symbol(name)));
}

QString trimmed(DBSERVER &s, const char *name)
{
    return rt::ALLTRIM(get(s, name).toString());
}

} // namespace

bool PRNSPENDERLISTE01::DEFINIEREKOPFZEILE()
{
    const QString title = GETGLOBAL(rt::Symbol("LISTENTITEL")).toString();
    STANDARDPAPIER::DEFINIEREKOPFZEILE();
    donors::drawListHeader(
        *this, donors::listLetterhead(false), title,
        {{0, QStringLiteral("Name, Vorname")}, {600, QStringLiteral("Strasse")}, {1100, QStringLiteral("Ort")}},
        QString());
    return true;
}

bool PRNSPENDERLISTE01::DEFINIEREFUSSZEILE()
{
    STANDARDPAPIER::DEFINIEREFUSSZEILE();
    donors::drawListFooter(*this);
    return true;
}

bool PRNSPENDERLISTE01::DEFINIERESEITEN()
{
    STANDARDPAPIER::DEFINIERESEITEN();
    donors::startListPage(*this);
    SPENDERHILF work;
    const auto fail = [&] {
        const QString error = work.ERRORMESSAGE();
        static_cast<void>(work.CLOSE()); // only read
        DOC_FEHLER(0, error);
        return false;
    };
    if (!work.USED())
        return fail();
    donors::SummedLines lines(*this);
    for (bool more = work.GOTOP(); !work.EOF_();) {
        if (!more)
            return fail();
        WAEHLE_SCHRIFT(QStringLiteral("Arial"), 35, 48, 0);
        const int y = lines.y();
        TXT_ABSOLUT(0, y, trimmed(work, "NAME") + QStringLiteral(", ") + trimmed(work, "VORNAME"));
        TXT_ABSOLUT(600, y, get(work, "STRASSE").toString());
        TXT_ABSOLUT(1100, y, rt::LEFT(trimmed(work, "PLZ") + QStringLiteral(" ") + trimmed(work, "ORT"), 25));
        const rt::Decimal amount = get(work, "BEITRAG").toNumber();
        TXT_GERICHTET(y, 2, donors::listAmount(amount));
        lines.add(amount);
        more = work.SKIP(1);
        lines.breakIfFull(more && !work.EOF_());
    }
    static_cast<void>(work.CLOSE()); // only read
    lines.finish();
    return true;
}
