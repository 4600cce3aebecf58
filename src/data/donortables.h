// The donor tables: donors, former donors and the work table of donors without a donation.
// Each class is created without arguments and is then an open server on its table in the
// data directory (#DBF); its field and index lists are those of data::tableInfo().
#pragma once

#include "data/dbshellserver.h"

class SPENDER : public DBSHELLSERVER
{
public:
    SPENDER();
    QString className() const override { return QStringLiteral("SPENDER"); }
};

class EXSPENDE : public DBSHELLSERVER
{
public:
    EXSPENDE();
    QString className() const override { return QStringLiteral("EXSPENDE"); }
};

class SPENDERHILF : public DBSHELLSERVER
{
public:
    SPENDERHILF();
    QString className() const override { return QStringLiteral("SPENDERHILF"); }
};
