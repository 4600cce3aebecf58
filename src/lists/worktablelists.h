// The lists the report windows print from the work tables they filled, where no list of the
// address forms fits: the members of an age or membership span (GEBLIST, with their years)
// and the dues in arrears (BEITHILF, with the amount and what is open). Both stand on the
// address-list frame under LISTENTITEL.
#pragma once

#include "print/standardpapier.h"

namespace lists {

// Letterhead, LISTENTITEL and date; the heads Name, Vorname, Strasse, Ort and "Jahre"; one
// address row a row of GEBLIST in name order (GebList2) with ALTER1 at x 1600.
class YearsList : public STANDARDPAPIER
{
public:
    QString className() const override { return QStringLiteral("YearsList"); }
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    bool DEFINIERESEITEN() override;
};

// Letterhead, LISTENTITEL and date; the heads Name, Vorname, "Beitrag", "Offen"; one row a
// row of BEITHILF in name order with BEITEURO and BEITOFFEN (two decimals, decimal comma)
// and the total of what is open on the last page.
class ArrearsList : public STANDARDPAPIER
{
public:
    QString className() const override { return QStringLiteral("ArrearsList"); }
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    bool DEFINIERESEITEN() override;
};

} // namespace lists
