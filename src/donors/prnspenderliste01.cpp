/*
 * Draws one list page by page: each override runs its STANDARDPAPIER version first and then adds
 * its own part. The body walks the work table once, and its row callback both prints a record and
 * adds its amount to the sums that the list layout was built with.
 */
#include "donors/prnspenderliste01.h"

#include "core/globalstore.h"
#include "data/donortables.h"
#include "data/records.h"
#include "donors/pagesums.h"
#include "platform/runtime/strings.h"
#include "print/listframe.h"
#include "print/recordwalk.h"

namespace {

using data::value;

QString trimmed(DBSERVER &s, const char *name)
{
    return rt::ALLTRIM(value(s, name).toString());
}

} // namespace

bool PRNSPENDERLISTE01::DEFINIEREKOPFZEILE()
{
    const QString title = GETGLOBAL(rt::Symbol("LISTENTITEL")).toString();
    STANDARDPAPIER::DEFINIEREKOPFZEILE();
    // Without a readable letterhead the method ends here with false and drawPageHeader is not
    // reached.
    Letterhead letterhead;
    if (!print::readLetterhead(*this, letterhead))
        return false;
    const print::PageHeader header{.withDate = false,
                                   .columns = {{0, QStringLiteral("Name, Vorname")},
                                               {600, QStringLiteral("Strasse")},
                                               {1100, QStringLiteral("Ort")}},
                                   .rightColumn = {}};
    print::drawPageHeader(*this, letterhead, title, header);
    return true;
}

bool PRNSPENDERLISTE01::DEFINIEREFUSSZEILE()
{
    STANDARDPAPIER::DEFINIEREFUSSZEILE();
    print::drawPageFooter(*this, 2450, 1700, true);
    return true;
}

bool PRNSPENDERLISTE01::DEFINIERESEITEN()
{
    STANDARDPAPIER::DEFINIERESEITEN();
    // The layout takes sums, so sums is declared before list and outlives it.
    donors::PageSums sums;
    print::CountedList list(*this, donors::summedListLayout(sums));
    SPENDERHILF work;
    const bool read = print::walkRecords(*this, work, QString(), [&](DBSERVER &) {
        const int y = list.beginRow(50);
        WAEHLE_SCHRIFT(QStringLiteral("Arial"), 35, 48, 0);
        TXT_ABSOLUT(0, y, trimmed(work, "NAME") + QStringLiteral(", ") + trimmed(work, "VORNAME"));
        TXT_ABSOLUT(600, y, value(work, "STRASSE").toString());
        // Postcode, blank and town share 25 characters: a five-digit postcode leaves 19 for the
        // town.
        TXT_ABSOLUT(1100, y, rt::LEFT(trimmed(work, "PLZ") + QStringLiteral(" ") + trimmed(work, "ORT"), 25));
        const rt::Decimal amount = value(work, "BEITRAG").toNumber();
        TXT_GERICHTET(y, 2, print::amountText(amount, 10));
        sums.add(amount);
    });
    // A failed walk returns before finish, which runs only after a complete one.
    if (!read)
        return false;
    list.finish();
    return true;
}
