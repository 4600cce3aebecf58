/*
 * Fills label sheets place by place and prints them a row at a time. add stores a label in m_row,
 * and printRow draws it only when a label for another row or sheet arrives, so finish must be
 * called or the last row is lost. m_next, the next free place, drives row, column and sheet
 * changes, while m_rowY keeps the height of the held row.
 */
#include "print/labelsheet.h"

#include "print/standardpapier.h"

#include <algorithm>

namespace print {

namespace {

constexpr int kA4Height = 2970;
constexpr unsigned kPaperA4 = 9;
constexpr unsigned kPortrait = 1;
constexpr int kSenderSize = 20;
constexpr int kSenderStyle = 4;
constexpr int kAddressSize = 40;

} // namespace

// Counts up while the bottom of a row's town line still fits between the margins; rowPitch must be
// positive for the loop to end. For herma4615, row 8 ends at 40 + 7 × 380 + 210 + 40 = 2950,
// within 2970, and row 9 would end at 3330.
int LabelStock::maxRows() const
{
    const int usable = kA4Height - margins[1] - margins[3];
    int rows = 0;
    while (rowY(rows + 1) + kTownLineOffset + kLabelTextHeight <= usable)
        ++rows;
    return rows;
}

const LabelStock &zweckform3490()
{
    static const LabelStock stock{QStringLiteral("Zweckform 3490"), {50, 700, 1400}, 80, 360, {50, 0, 0, 0}};
    return stock;
}

const LabelStock &herma4615()
{
    static const LabelStock stock{QStringLiteral("Herma SuperPrint No. 4615"), {50, 700, 1400}, 40, 380, {50, 0, 0, 0}};
    return stock;
}

const LabelStock &kemsaDrelo()
{
    static const LabelStock stock{QStringLiteral("Kemsa Drelo"), {50, 750, 1450}, 90, 360, {0, 0, 0, 0}};
    return stock;
}

int labelRows(const LabelStock &stock, long long rowCount)
{
    if (rowCount <= 0)
        return stock.defaultRows;
    // The minimum is taken as long long, so a huge count is cut to the page before the cast to
    // int.
    return static_cast<int>(std::min<long long>(rowCount, stock.maxRows()));
}

std::optional<int> labelStartPlace(const QString &place, int rows)
{
    if (place.trimmed().isEmpty())
        return 1;
    bool ok = false;
    const int n = place.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > rows * kLabelColumns)
        return std::nullopt;
    return n;
}

QString labelPlaceOffSheetText(const QString &place, int rows)
{
    return QStringLiteral("Die Position „%1“ liegt nicht auf dem Etikettenbogen, der %2 Reihen und damit die "
                          "Positionen 1 bis %3 hat. Bitte eine dieser Positionen wählen.")
        .arg(place.trimmed())
        .arg(rows)
        .arg(rows * kLabelColumns);
}

// Place 5 on zweckform3490: 4 / 3 + 1 gives row 2 and 4 % 3 + 1 gives column 2, hence x 700 and y
// 80 + 360 = 440.
LabelPlace labelPlace(const LabelStock &stock, int place)
{
    const int row = (place - 1) / kLabelColumns + 1;
    const int column = (place - 1) % kLabelColumns + 1;
    return {row, column, stock.columnX[column - 1], stock.rowY(row)};
}

LabelSheet::LabelSheet(STANDARDPAPIER &form, const LabelStock &stock, int rows, int startPlace, LabelFonts fonts)
    : m_form(form), m_stock(stock), m_fonts(std::move(fonts)), m_rows(labelRows(stock, rows))
{
    // A caller's place beyond the sheet starts at its first place; never a loop.
    m_next = startPlace >= 1 && startPlace <= m_rows * kLabelColumns ? startPlace - 1 : 0;
    // Set to the start place's row, so the first add finds no row change.
    m_rowY = labelPlace(m_stock, m_next + 1).y;
    beginSheet();
}

void LabelSheet::beginSheet()
{
    m_form.SEITE_NEUE_SEITE();
    m_form.SEITE_WAEHLE_PAPIERFORMAT(kPaperA4, kPortrait);
    m_form.SEITE_SETZE_RAENDER(m_stock.margins[0], m_stock.margins[1], m_stock.margins[2], m_stock.margins[3]);
    ++m_sheets;
}

void LabelSheet::add(const Label &label)
{
    if (m_next >= m_rows * kLabelColumns) {
        // The held row belongs to the full sheet and must be printed before the new page begins.
        printRow();
        beginSheet();
        m_next = 0;
    }
    const LabelPlace place = labelPlace(m_stock, m_next + 1);
    if (place.y != m_rowY) {
        printRow();
        m_rowY = place.y;
    }
    m_row[place.column - 1] = label;
    ++m_next;
    ++m_labels;
}

void LabelSheet::printRow()
{
    bool any = false;
    for (const auto &label : m_row)
        any = any || label.has_value();
    if (!any)
        return;
    const int y = m_rowY;
    // All sender lines come before the address lines, so a row needs just two font selections.
    m_form.WAEHLE_SCHRIFT(m_fonts.senderFace, kSenderSize, 48, kSenderStyle);
    for (int c = 0; c < kLabelColumns; ++c) {
        const auto &label = m_row[c];
        if (label && (label->senderAlways || !label->name.trimmed().isEmpty()))
            m_form.TXT_ABSOLUT(m_stock.columnX[c], y, label->sender);
    }
    m_form.WAEHLE_SCHRIFT(m_fonts.addressFace, kAddressSize, 48, 0);
    const std::pair<int, QString Label::*> lines[] = {
        {kNameLineOffset, &Label::name}, {kStreetLineOffset, &Label::street}, {kTownLineOffset, &Label::town}};
    for (const auto &[offset, text] : lines)
        for (int c = 0; c < kLabelColumns; ++c)
            if (m_row[c])
                m_form.TXT_ABSOLUT(m_stock.columnX[c], y + offset, (*m_row[c]).*text);
    // Emptied so that old labels don't print again in columns the next row leaves free.
    m_row = {};
}

void LabelSheet::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    printRow();
}

} // namespace print
