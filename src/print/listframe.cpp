/*
 * Reads the organisation record and draws the fixed parts of list pages: headers, footers and
 * address rows. readLetterhead fills what the header functions print, and addressListLayout gives
 * a CountedList the row start that fits under drawPageHeader. The form's selected font carries
 * over between calls, so each drawing function selects its own before printing text.
 */
#include "print/listframe.h"

#include "data/records.h"
#include "data/wir.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"
#include "print/recordwalk.h"
#include "print/standardpapier.h"

namespace print {

namespace {

const QString kArial = QStringLiteral("Arial");

using data::text;

} // namespace

// When the table is not open, letterhead stays unchanged and failRead's answer is returned. The
// texts are taken out before closeRead ends the reading.
bool readLetterhead(STANDARDPAPIER &form, Letterhead &letterhead)
{
    WIR wir;
    if (!wir.USED())
        return failRead(form, wir);
    letterhead.LIZ1 = text(wir, "LIZ1");
    letterhead.LIZ2 = text(wir, "LIZ2");
    letterhead.LIZ3 = text(wir, "LIZ3");
    letterhead.LIZ4 = text(wir, "LIZ4");
    letterhead.LIZ6 = text(wir, "LIZ6");
    data::closeRead(wir); // only read: nothing to write
    return true;
}

bool readLabelSender(STANDARDPAPIER &form, LabelSender &out)
{
    WIR wir;
    if (!wir.USED())
        return failRead(form, wir);
    out.sender = text(wir, "LIZ6");
    out.rows = wir.FIELDGET(rt::Value(rt::Symbol("LIZ34"))).toNumber().toLongLong();
    data::closeRead(wir); // only read: nothing to write
    return true;
}

// These x positions match those in drawAddressRow; change both together or the heads no longer
// stand over their columns. The last head covers postcode and town, printed as one text at 1100.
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

QString asOfText()
{
    return QStringLiteral("Stand: ") + rt::DTOC(rt::TODAY());
}

// Title and date share the band between the rules at 60 and 130, column heads the one between 130
// and 190. The rules are drawn even when a part is left out, so the header's height stays the
// same.
void drawPageHeader(STANDARDPAPIER &form, const Letterhead &letterhead, const QString &title, const PageHeader &header)
{
    const int w = header.width;
    form.WAEHLE_SCHRIFT(kArial, 45, 48, 0);
    form.TXT_ABSOLUT(0, 0, header.withName ? letterheadLineWithName(letterhead) : letterheadLine(letterhead));
    form.GDI_LINE(0, 60, w, 60);
    form.WAEHLE_SCHRIFT(kArial, 50, 48, 1);
    if (header.withTitle)
        form.TXT_GERICHTET(60, 1, title);
    if (header.withDate)
        form.TXT_GERICHTET(60, 2, asOfText());
    form.GDI_LINE(0, 130, w, 130);
    form.WAEHLE_SCHRIFT(kArial, 35, 48, 0);
    for (const ColumnHead &s : header.columns)
        form.TXT_ABSOLUT(s.x, 140, s.text);
    if (!header.rightColumn.isEmpty())
        form.TXT_GERICHTET(140, 2, header.rightColumn);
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

void drawCountedListHeader(STANDARDPAPIER &form, const Letterhead &letterhead, const QString &title,
                           const std::vector<ColumnHead> &columns, const CountedListFrame &frame)
{
    form.WAEHLE_SCHRIFT(kArial, 45, 48, 1);
    form.TXT_ABSOLUT(100, 0,
                     trimTrailingBlanks(letterhead.LIZ1) + QStringLiteral(", ") + trimTrailingBlanks(letterhead.LIZ2));
    form.GDI_LINE(frame.left, 60, frame.right, 60);
    form.WAEHLE_SCHRIFT(kArial, 45, 48, 1);
    form.TXT_ABSOLUT(frame.titleX, 70, title);
    form.GDI_LINE(frame.left, 130, frame.right, 130);
    form.WAEHLE_SCHRIFT(kArial, 45, 48, 0);
    for (const ColumnHead &column : columns)
        form.TXT_ABSOLUT(column.x, 150, column.text);
    form.GDI_LINE(frame.left, 210, frame.right, 210);
}

void drawCountedListFooter(STANDARDPAPIER &form, const CountedListFrame &frame)
{
    form.WAEHLE_SCHRIFT(kArial, frame.footerSize, 48, 8);
    // Lies below the list count, which RowCounts puts at 2480 by default; a listY moved further
    // down could run into this rule.
    form.GDI_LINE(frame.left, 2550, frame.right, 2550);
    form.TXT_ABSOLUT(100, 2580, asOfText());
    form.TXT_ABSOLUT(1420, 2580, PageText(QStringLiteral("Seite: %s von %g")));
}

void drawAddressRow(STANDARDPAPIER &form, int y, DBSERVER &record)
{
    // Selected for every row, because a page break just before it can leave a header or footer
    // font selected.
    form.WAEHLE_SCHRIFT(kArial, 35, 48, 0);
    form.TXT_ABSOLUT(0, y, text(record, "NAME"));
    form.TXT_ABSOLUT(300, y, text(record, "VORNAME"));
    form.TXT_ABSOLUT(600, y, text(record, "STRASSE"));
    form.TXT_ABSOLUT(1100, y, text(record, "PLZ") + QLatin1Char(' ') + text(record, "ORT"));
}

// Sets neither counts nor hooks; a caller that wants them adds them to the result. The first row
// at 210 clears the page header's last rule at 190.
CountedListLayout addressListLayout(int pageEnd)
{
    CountedListLayout layout;
    layout.firstRow = 210;
    layout.pageLimit = pageEnd;
    return layout;
}

// The result can be longer than width: at width 10, an amount needing 11 characters comes back
// whole and may reach beyond its column.
QString amountText(const rt::Decimal &amount, int width)
{
    const QString fitted = rt::strDisplay(amount, width, 2);
    // An amount that outgrows its column is printed whole: stars would hide it.
    return fitted.contains(QLatin1Char('*')) ? rt::ntrimDisplay(amount, 2) : fitted;
}

QString amountText(DBSERVER &record, const char *name, int width)
{
    return amountText(record.FIELDGET(rt::Value(rt::Symbol(name))).toNumber(), width);
}

// The width of 10 only causes padding, which ALLTRIM removes; longer amounts still come back whole
// from amountText.
QString trimmedAmount(const rt::Decimal &amount)
{
    return rt::ALLTRIM(amountText(amount, 10));
}

} // namespace print
