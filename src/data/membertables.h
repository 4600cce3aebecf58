// The member tables: active members, former members and the member work table.
// Each class is created without arguments and is then an open server on its table in the
// data directory (#DBF); its field and index lists are those of data::tableInfo().
#pragma once

#include "data/dbshellserver.h"

class MITGLIED : public DBSHELLSERVER
{
public:
    MITGLIED();
    QString className() const override { return QStringLiteral("MITGLIED"); }
};

class AUST : public DBSHELLSERVER
{
public:
    AUST();
    QString className() const override { return QStringLiteral("AUST"); }
};

class MITHILF : public DBSHELLSERVER
{
public:
    MITHILF();
    QString className() const override { return QStringLiteral("MITHILF"); }
};
