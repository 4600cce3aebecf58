/*
 * Prints the rows of BEITKASS as a paged list. DEFINIERESEITEN opens the table, walks it and draws
 * each row at the height that print::CountedList returns, while the other two overrides draw the
 * head and foot of a page. Head and rows share the column starts 0, 500 and 800, so these must be
 * changed together.
 */
#include "admin/prntransliste.h"

#include "core/globalstore.h"
#include "data/duestables.h"
#include "data/records.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/strings.h"
#include "print/countedlist.h"
#include "print/recordwalk.h"

namespace admin {

QString transferListName(const QString &name, const QString &firstName)
{
    // The cut comes after the joining, so a long surname uses up the room of the first name: 28
    // characters plus ", " fill all 30. "Muster  " and "Eva " give "Muster, Eva".
    return (rt::RTRIM(name) + QStringLiteral(", ") + rt::RTRIM(firstName)).left(30);
}

} // namespace admin

namespace {

// Row 46 starts at 145 + 45 * 50 = 2395, still within the limit of 2400. Row 47 would start at
// 2445, right above the foot line drawn at 2450.
constexpr int kFirstRowY = 145;
constexpr int kRowHeight = 50;
constexpr int kLastRowLimit = 2400;

} // namespace

bool PRNTRANSLISTE::DEFINIEREKOPFZEILE()
{
    const QString title = GETGLOBAL(rt::Symbol("LISTENTITEL")).toString();
    STANDARDPAPIER::DEFINIEREKOPFZEILE();
    WAEHLE_SCHRIFT(QStringLiteral("Arial"), 50, 48, 1);
    TXT_GERICHTET(0, 1, title);
    TXT_GERICHTET(0, 2, QStringLiteral("Stand: ") + rt::DTOC(rt::TODAY()));
    GDI_LINE(0, 65, 1800, 65);
    WAEHLE_SCHRIFT(QStringLiteral("Arial"), 40, 48, 0);
    TXT_ABSOLUT(0, 75, QStringLiteral("Name, Vorname"));
    TXT_ABSOLUT(500, 75, QStringLiteral("BIC"));
    TXT_ABSOLUT(800, 75, QStringLiteral("IBAN"));
    TXT_GERICHTET(75, 2, QStringLiteral("GläubigerID"));
    GDI_LINE(0, 135, 1800, 135);
    return false;
}

bool PRNTRANSLISTE::DEFINIEREFUSSZEILE()
{
    STANDARDPAPIER::DEFINIEREFUSSZEILE();
    GDI_LINE(0, 2450, 1800, 2450);
    WAEHLE_SCHRIFT(QStringLiteral("Arial"), 35, 48, 0);
    TXT_GERICHTET(2620, 2, PageText(QStringLiteral("Seite: %s von %g")));
    return false;
}

bool PRNTRANSLISTE::DEFINIERESEITEN()
{
    STANDARDPAPIER::DEFINIERESEITEN();
    BEITKASS work;
    if (!work.USED()) {
        DOC_FEHLER(0, work.ERRORMESSAGE());
        return false;
    }
    print::CountedListLayout layout;
    layout.firstRow = kFirstRowY;
    layout.pageLimit = kLastRowLimit;
    layout.setUpPage = [](STANDARDPAPIER &form) {
        form.SEITE_WAEHLE_PAPIERFORMAT(9, 1);
        form.SEITE_SETZE_RAENDER(200, 100, 100, 100);
    };
    print::CountedList list(*this, layout);
    // Record order: the rows as the search wrote them.
    const bool read = print::walkRecords(*this, work, QString(), [&](DBSERVER &row) {
        // beginRow comes first because it yields the height of the row. The font is chosen again
        // for each row, since the page head selects other sizes and leaves 40 behind.
        const int y = list.beginRow(kRowHeight);
        WAEHLE_SCHRIFT(QStringLiteral("Arial"), 35, 48, 0);
        TXT_ABSOLUT(0, y, admin::transferListName(data::text(row, "NAME"), data::text(row, "VORNAME")));
        TXT_ABSOLUT(500, y, data::text(row, "BIC"));
        TXT_ABSOLUT(800, y, data::text(row, "IBAN").left(22));
        TXT_GERICHTET(y, 2, rt::ALLTRIM(data::text(row, "GLAEUID")));
    });
    // The list is finished only after a complete walk; a failed one is passed on as false.
    if (read)
        list.finish();
    return read;
}
