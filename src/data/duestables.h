// The dues tables: the ledger, its work copy and the work table of one debit run.
// Each class is created without arguments and is then an open server on its table in the
// data directory (#DBF); its field and index lists are those of data::tableInfo().
#pragma once

#include "data/dbshellserver.h"

class BEITRAG : public DBSHELLSERVER
{
public:
    BEITRAG();
    QString className() const override { return QStringLiteral("BEITRAG"); }
};

class BEITHILF : public DBSHELLSERVER
{
public:
    BEITHILF();
    QString className() const override { return QStringLiteral("BEITHILF"); }
};

class BEITKASS : public DBSHELLSERVER
{
public:
    BEITKASS();
    QString className() const override { return QStringLiteral("BEITKASS"); }
};
