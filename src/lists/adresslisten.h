// The frame that the address lists share: the page header (letterhead, list title, date,
// column heads between rules), the page footer with the page count, the address row and
// the paging of 50-unit rows from y 210 on the counted-list paginator. Each list form calls
// these from its DEFINIERE methods; coordinates are tenths of a millimetre.
#pragma once

#include "print/countedlist.h"
#include "print/letterhead.h"

#include <QString>

#include <vector>

class DBSERVER;
class STANDARDPAPIER;

namespace lists {

struct ColumnHead
{
    int x;
    QString text;
};

// The address lists' column heads: Name, Vorname, Strasse, Ort.
const std::vector<ColumnHead> &addressColumns();

struct PageHeader
{
    int width = 1700;      // width of the rules
    bool withTitle = true; // the list title flush left at height 60
    bool withDate = true;  // "Stand: " and today's date flush right at height 60
    std::vector<ColumnHead> columns;
};

// The letterhead of the organisation record: the record current after opening WIR.
Letterhead letterheadFromWir();
// The same for a form's header: false, with the table's message as the form's error, when
// the organisation table cannot be read, so no list goes out under an empty letterhead.
bool readLetterhead(STANDARDPAPIER &form, Letterhead &letterhead);
// "Stand: " followed by today's date (dd.mm.yyyy).
QString asOfText();

// Draws the page header: letterhead at (0, 0) in Arial 45, rules at 60, 130 and 190, title
// and date in Arial 50 bold, the column heads in Arial 35 at y 140.
void drawPageHeader(STANDARDPAPIER &form, const Letterhead &letterhead, const QString &title, const PageHeader &header);

// Draws the page footer: a rule at height `y` over `width`, and "Seite: %s von %g" flush
// right 30 below it, in the footer font; with `asOf` also "Stand: " and the date flush left.
void drawPageFooter(STANDARDPAPIER &form, int y = 2450, int width = 1700, bool asOf = false);

// The address row at height y: NAME at 0, VORNAME at 300, STRASSE at 600 and PLZ, a blank
// and ORT at 1100, each as stored (trailing blanks included), in Arial 35.
void drawAddressRow(STANDARDPAPIER &form, int y, DBSERVER &record);

// The address lists' paging: rows 50 apart from y 210, a new page for the row that would
// stand at or below `pageEnd`.
inline constexpr int kAddressRowPitch = 50;
print::CountedListLayout addressListLayout(int pageEnd = 2400);

} // namespace lists
