// The yearly receipt list: every stored receipt of the year in QUITLISTJAHR (and, in
// PRNQUITLIST01V, of the club in DRUCKAUSWAHL) with name and address, receipt number and
// amount, 42 rows a page, page sums and the running total.
#pragma once

#include "print/standardpapier.h"

namespace donors {

class ReceiptList : public STANDARDPAPIER
{
public:
    explicit ReceiptList(bool oneClub) : m_oneClub(oneClub) {}
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    // A table that cannot be read is a form error: nothing is output.
    bool DEFINIERESEITEN() override;

private:
    bool m_oneClub;
};

} // namespace donors

class PRNQUITLIST01 : public donors::ReceiptList
{
public:
    PRNQUITLIST01() : ReceiptList(false) {}
    QString className() const override { return QStringLiteral("PRNQUITLIST01"); }
};

class PRNQUITLIST01V : public donors::ReceiptList
{
public:
    PRNQUITLIST01V() : ReceiptList(true) {}
    QString className() const override { return QStringLiteral("PRNQUITLIST01V"); }
};
