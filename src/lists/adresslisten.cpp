/*
 * Draws the parts that address lists share: letterhead and column heads at the top of a page, the
 * footer, and one row per record. A form first gets the letterhead from the organisation record,
 * then hands it to the header drawing. The drawing functions keep no state of their own and work
 * only through the form passed in.
 */
#include "lists/adresslisten.h"

#include "data/records.h"
#include "data/wir.h"
#include "platform/runtime/datefunctions.h"
#include "print/recordwalk.h"
#include "print/standardpapier.h"

namespace lists {

namespace {

const QString kArial = QStringLiteral("Arial");

using data::text;

} // namespace

const std::vector<ColumnHead> &addressColumns()
{
    static const std::vector<ColumnHead> columns = {
        {0, QStringLiteral("Name")},
        {300, QStringLiteral("Vorname")},
        {600, QStringLiteral("Strasse")},
        {1100, QStringLiteral("Ort")},
    };
    return columns;
}

namespace {

Letterhead letterheadOf(DBSERVER &wir)
{
    Letterhead letterhead;
    letterhead.LIZ1 = text(wir, "LIZ1");
    letterhead.LIZ2 = text(wir, "LIZ2");
    letterhead.LIZ3 = text(wir, "LIZ3");
    letterhead.LIZ4 = text(wir, "LIZ4");
    letterhead.LIZ6 = text(wir, "LIZ6");
    return letterhead;
}

} // namespace

// An unreadable table gives a letterhead with nothing filled in and no error; a caller that must
// not print without one needs readLetterhead instead.
Letterhead letterheadFromWir()
{
    Letterhead letterhead;
    WIR wir;
    if (wir.USED())
        letterhead = letterheadOf(wir);
    data::closeRead(wir);
    return letterhead;
}

bool readLetterhead(STANDARDPAPIER &form, Letterhead &letterhead)
{
    WIR wir;
    if (!wir.USED())
        return print::failRead(form, wir);
    letterhead = letterheadOf(wir);
    data::closeRead(wir);
    return true;
}

QString asOfText()
{
    return QStringLiteral("Stand: ") + rt::DTOC(rt::TODAY());
}

void drawPageHeader(STANDARDPAPIER &form, const Letterhead &letterhead, const QString &title, const PageHeader &header)
{
    const int w = header.width;
    form.WAEHLE_SCHRIFT(kArial, 45, 48, 0);
    form.TXT_ABSOLUT(0, 0, letterheadLine(letterhead));
    form.GDI_LINE(0, 60, w, 60);
    form.WAEHLE_SCHRIFT(kArial, 50, 48, 1);
    // Title and date share height 60 at opposite edges; leaving one out moves nothing else, so the
    // rows below keep their place.
    if (header.withTitle)
        form.TXT_GERICHTET(60, 1, title);
    if (header.withDate)
        form.TXT_GERICHTET(60, 2, asOfText());
    form.GDI_LINE(0, 130, w, 130);
    form.WAEHLE_SCHRIFT(kArial, 35, 48, 0);
    for (const ColumnHead &s : header.columns)
        form.TXT_ABSOLUT(s.x, 140, s.text);
    form.GDI_LINE(0, 190, w, 190);
}

void drawPageFooter(STANDARDPAPIER &form, int y, int width, bool asOf)
{
    form.WAEHLE_SCHRIFT(kArial, 50, 48, 8);
    form.GDI_LINE(0, y, width, y);
    form.TXT_GERICHTET(y + 30, 2, PageText(QStringLiteral("Seite: %s von %g")));
    if (asOf)
        form.TXT_GERICHTET(y + 30, 1, asOfText());
}

void drawAddressRow(STANDARDPAPIER &form, int y, DBSERVER &record)
{
    // The font is selected for each row, so a row does not depend on what the header or footer
    // drew before it.
    form.WAEHLE_SCHRIFT(kArial, 35, 48, 0);
    form.TXT_ABSOLUT(0, y, text(record, "NAME"));
    form.TXT_ABSOLUT(300, y, text(record, "VORNAME"));
    form.TXT_ABSOLUT(600, y, text(record, "STRASSE"));
    form.TXT_ABSOLUT(1100, y, text(record, "PLZ") + QLatin1Char(' ') + text(record, "ORT"));
}

print::CountedListLayout addressListLayout(int pageEnd)
{
    print::CountedListLayout layout;
    // This is 20 below the rule at 190. With rows 50 apart and the limit 2400, they stand at 210
    // to 2360, which makes 44 to a page.
    layout.firstRow = 210;
    layout.pageLimit = pageEnd;
    return layout;
}

} // namespace lists
