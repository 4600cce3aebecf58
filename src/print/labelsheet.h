// The label-sheet layouter: address labels three across on A4 sheets, row by row, from a
// start place on the first sheet. A stock is a row of data (columns, first row, pitch,
// margins); a label is a sender line above name, street and postcode-and-town lines at
// the offsets 0, 60, 110 and 210 below its row. A sheet is begun only for a label that is
// placed, so the last sheet is never empty (no labels at all: one empty sheet).
// Positions are tenths of a millimetre inside the sheet's margins.
#pragma once

#include <QString>

#include <array>
#include <optional>

class STANDARDPAPIER;

namespace print {

struct LabelStock
{
    QString name;
    std::array<int, 3> columnX;
    int firstRowY;
    int rowPitch;
    std::array<int, 4> margins; // left, top, right, bottom
    int defaultRows = 7;

    // The top of row `row` (1-based).
    int rowY(int row) const { return firstRowY + (row - 1) * rowPitch; }
    // The rows whose labels lie wholly on the A4 portrait page (8 on every stock here).
    int maxRows() const;
};

// Zweckform 3490: columns 50, 700, 1400, first row 80, pitch 360, margins 50, 0, 0, 0.
const LabelStock &zweckform3490();
// Herma SuperPrint No. 4615: columns 50, 700, 1400, first row 40, pitch 380.
const LabelStock &herma4615();
// The association's own sheet (Kemsa Drelo): columns 50, 750, 1450, first row 90, pitch
// 360, no margins.
const LabelStock &kemsaDrelo();

inline constexpr int kLabelColumns = 3;
inline constexpr int kNameLineOffset = 60;
inline constexpr int kStreetLineOffset = 110;
inline constexpr int kTownLineOffset = 210;
inline constexpr int kLabelTextHeight = 40; // the address font's height

// Rows a sheet: the organisation record's row count; 0 or less gives the stock's default,
// more rows than fit on the page give the rows that fit (the rest go to the next sheet).
int labelRows(const LabelStock &stock, long long rowCount);
// The start place 1 .. rows × 3 as chosen, 1 for an empty text (no choice made); nothing
// for a text that names no place on the sheet (not a number, 0, beyond its last place):
// a label moved elsewhere would print over a used one.
std::optional<int> labelStartPlace(const QString &place, int rows);
// What a form or place dialog says of such a place.
QString labelPlaceOffSheetText(const QString &place, int rows);

struct LabelPlace
{
    int row;    // 1-based
    int column; // 1-based
    int x;
    int y; // top of the row: the sender line
};
// Place n (1-based) counted row by row, three to a row.
LabelPlace labelPlace(const LabelStock &stock, int place);

struct Label
{
    QString sender;
    QString name;
    QString street;
    QString town;
    // The sender line prints only above a label whose name line is not blank, unless set.
    bool senderAlways = false;
};

struct LabelFonts
{
    QString senderFace = QStringLiteral("ARIAL");  // size 20, style 4
    QString addressFace = QStringLiteral("Arial"); // size 40, style 0
};

class LabelSheet
{
public:
    // Begins the first sheet (page, A4 portrait, the stock's margins); the first label
    // goes to `startPlace` (see labelStartPlace), the places before it stay empty. `rows`
    // goes through labelRows, so no row lies below the paper whatever a caller passes.
    LabelSheet(STANDARDPAPIER &form, const LabelStock &stock, int rows, int startPlace = 1, LabelFonts fonts = {});
    LabelSheet(const LabelSheet &) = delete;
    LabelSheet &operator=(const LabelSheet &) = delete;

    // Places the label at the next place; after a sheet's last place a new sheet is begun.
    void add(const Label &label);
    // Prints the row still held (once; later calls do nothing).
    void finish();

    int sheets() const { return m_sheets; }
    int labels() const { return m_labels; }
    int rows() const { return m_rows; }

private:
    void beginSheet();
    void printRow();

    STANDARDPAPIER &m_form;
    const LabelStock &m_stock;
    LabelFonts m_fonts;
    int m_rows;
    int m_next;                                            // 0-based place on the current sheet of the next label
    std::array<std::optional<Label>, kLabelColumns> m_row; // the row being filled
    int m_rowY = 0;
    int m_sheets = 0;
    int m_labels = 0;
    bool m_finished = false;
};

} // namespace print
