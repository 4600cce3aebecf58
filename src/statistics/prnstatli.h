// The one-page statistics sheets: the band figures (PRNSTATLI01), the averages of age
// (PRNSTATLI02) and of years (PRNSTATLI03), the membership changes (PRNSTATLI04), and the
// dues-stamp demand (PRNMARKLI01, which lays out nothing). A sheet prints the figures it
// is given by the window that asked, never what another run left in STATWERT1 ...
#pragma once

#include "platform/runtime/decimal.h"
#include "print/standardpapier.h"

#include <array>
#include <optional>

namespace statistics {

// The twelve figures of a sheet in the order of STATWERT1 ... STATWERT12; a figure a
// sheet does not print stays unset.
using SheetFigures = std::array<std::optional<rt::Decimal>, 12>;

// Right-aligned in ten characters with `decimals` (decimal comma); blank when unset.
QString sheetNumber(const std::optional<rt::Decimal> &value, int decimals);

} // namespace statistics

// The head every statistics sheet shares, the changes sheet too: "Ausdruck aus der
// Mitgliederstatistik " and the print date, the organisation's lines between rules and the
// title centred at y 630. False (the form's error) when the organisation record cannot be
// read.
class StatisticsSheet : public STANDARDPAPIER
{
public:
    explicit StatisticsSheet(statistics::SheetFigures figures) : m_figures(std::move(figures)) {}

protected:
    bool drawHead();
    const statistics::SheetFigures &figures() const { return m_figures; }

private:
    statistics::SheetFigures m_figures;
};

// Men, women, the band and the base total with counts and percentages.
class PRNSTATLI01 : public StatisticsSheet
{
public:
    using StatisticsSheet::StatisticsSheet;
    QString className() const override { return QStringLiteral("PRNSTATLI01"); }
    bool DEFINIERESEITEN() override;
};

// Average, highest, lowest and count of men, women and all.
class PRNSTATLI02 : public StatisticsSheet
{
public:
    using StatisticsSheet::StatisticsSheet;
    QString className() const override { return QStringLiteral("PRNSTATLI02"); }
    bool DEFINIERESEITEN() override;

protected:
    // The heads of the highest and the lowest column (" Höchstes" / " Höchste" ...).
    virtual QString highestHead() const { return QStringLiteral(" Höchstes"); }
    virtual QString lowestHead() const { return QStringLiteral(" Niedriegstes"); }
};

// PRNSTATLI02 with the heads of years: " Höchste", " Niedriegste".
class PRNSTATLI03 : public PRNSTATLI02
{
public:
    using PRNSTATLI02::PRNSTATLI02;
    QString className() const override { return QStringLiteral("PRNSTATLI03"); }

protected:
    QString highestHead() const override { return QStringLiteral(" Höchste"); }
    QString lowestHead() const override { return QStringLiteral(" Niedriegste"); }
};

// The membership changes of a period: stock, entries, the four exit reasons, final stock
// (the first seven figures).
class PRNSTATLI04 : public StatisticsSheet
{
public:
    using StatisticsSheet::StatisticsSheet;
    QString className() const override { return QStringLiteral("PRNSTATLI04"); }
    bool DEFINIERESEITEN() override;
};

// The dues-stamp demand list: the document under its title, without pages.
class PRNMARKLI01 : public STANDARDPAPIER
{
public:
    QString className() const override { return QStringLiteral("PRNMARKLI01"); }
};
