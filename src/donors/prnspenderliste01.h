// PRNSPENDERLISTE01: the list of donors without payment, every record of the work table
// SPENDERHILF with name, street, place and amount, page sums and the running total,
// under the title in LISTENTITEL.
#pragma once

#include "print/standardpapier.h"

class PRNSPENDERLISTE01 : public STANDARDPAPIER
{
public:
    QString className() const override { return QStringLiteral("PRNSPENDERLISTE01"); }
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    // A work table that cannot be read is a form error: nothing is output.
    bool DEFINIERESEITEN() override;
};
