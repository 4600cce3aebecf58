// The frame every list and label form shares: the organisation record's letterhead and
// label sender (a damaged Wir.dbf is a form error, never a blank letterhead), the page
// header (letterhead, title, date, column heads between rules), the page footer with the
// page count, the address row and its paging, and the amount text of a column.
// Coordinates are tenths of a millimetre.
#pragma once

#include "platform/runtime/decimal.h"
#include "print/countedlist.h"
#include "print/letterhead.h"

#include <QString>

#include <vector>

class DBSERVER;
class STANDARDPAPIER;

namespace print {

// The organisation record: the record current after opening WIR (blank fields for an
// empty table). False, with the table's message as the form's error, when the table
// cannot be read, so no list goes out under an empty letterhead.
bool readLetterhead(STANDARDPAPIER &form, Letterhead &letterhead);

// The organisation record's sender line (LIZ6) and label rows a sheet (LIZ34).
struct LabelSender
{
    QString sender;
    long long rows = 0;
};
// As readLetterhead: labels on rows a sheet the record does not say would miss the stock.
bool readLabelSender(STANDARDPAPIER &form, LabelSender &out);

struct ColumnHead
{
    int x;
    QString text;
};

// The address lists' column heads: Name, Vorname, Strasse, Ort.
const std::vector<ColumnHead> &addressColumns();

struct PageHeader
{
    int width = 1700;                // width of the rules
    bool withName = false;           // LIZ1 and two blanks before the letterhead line
    bool withTitle = true;           // the list title flush left at height 60
    bool withDate = true;            // "Stand: " and today's date flush right at height 60
    std::vector<ColumnHead> columns; // at y 140
    QString rightColumn;             // a column head flush right at y 140 ("Betrag")
};

// "Stand: " followed by today's date (dd.mm.yyyy).
QString asOfText();

// Draws the page header: letterhead at (0, 0) in Arial 45, rules at 60, 130 and 190, title
// and date in Arial 50 bold, the column heads in Arial 35 at y 140.
void drawPageHeader(STANDARDPAPIER &form, const Letterhead &letterhead, const QString &title, const PageHeader &header);

// Draws the page footer: a rule at height `y` over `width`, and "Seite: %s von %g" flush
// right 30 below it, in the footer font; with `asOf` also "Stand: " and the date flush left.
void drawPageFooter(STANDARDPAPIER &form, int y = 2450, int width = 1700, bool asOf = false);

// The counted lists' frame (address lists by order, IBAN and BIC control lists): the
// letterhead LIZ1, ", ", LIZ2 at (100, 0), rules at 60, 130 and 210 from `left` to
// `right`, the title at (titleX, 70), both in Arial 45 bold, the column heads in Arial 45 at
// y 150; the footer a rule at 2550, "Stand: " and the date at (100, 2580) and the page line
// at (1420, 2580) in Arial `footerSize` of style 8.
struct CountedListFrame
{
    int left = 100;
    int right = 1800;
    int titleX = 100;
    int footerSize = 50;
};
void drawCountedListHeader(STANDARDPAPIER &form, const Letterhead &letterhead, const QString &title,
                           const std::vector<ColumnHead> &columns, const CountedListFrame &frame = {});
void drawCountedListFooter(STANDARDPAPIER &form, const CountedListFrame &frame = {});

// The address row at height y: NAME at 0, VORNAME at 300, STRASSE at 600 and PLZ, a blank
// and ORT at 1100, each as stored (trailing blanks included), in Arial 35.
void drawAddressRow(STANDARDPAPIER &form, int y, DBSERVER &record);

// The address lists' paging: rows 50 apart from y 210, a new page for the row that would
// stand at or below `pageEnd`.
inline constexpr int kAddressRowPitch = 50;
CountedListLayout addressListLayout(int pageEnd = 2400);

// An amount `width` characters wide with two decimals and the decimal comma (STR with the
// display separator); one too wide for its column is given whole, never as stars.
QString amountText(const rt::Decimal &amount, int width);
// The same for an amount field of `record`.
QString amountText(DBSERVER &record, const char *name, int width);
// An amount without leading blanks, as in a caption or a text line: "12,50".
QString trimmedAmount(const rt::Decimal &amount);

} // namespace print
