// The label forms of the jubilee list and the single-column address form: PRNRUNDZW3490
// puts the rows of GEBLIST by day and month (GebList3) on Zweckform 3490 sheets, eight rows
// of three, each under the organisation's sender line; PRNETIKET prints them one below the
// other, three a page, without sender (no window starts it). Birthday labels are
// PRNGEBZW3490 (src/lists).
#pragma once

#include "print/standardpapier.h"

class PRNRUNDZW3490 final : public STANDARDPAPIER
{
public:
    QString className() const override { return QStringLiteral("PRNRUNDZW3490"); }
    // Every label of GEBLIST; a table that cannot be read is a form error.
    bool DEFINIERESEITEN() override;
};

class PRNETIKET final : public STANDARDPAPIER
{
public:
    QString className() const override { return QStringLiteral("PRNETIKET"); }
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    bool DEFINIERESEITEN() override;
};
