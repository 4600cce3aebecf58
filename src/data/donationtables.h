// The donation tables: donations and donation receipts.
// Each class is created without arguments and is then an open server on its table in the
// data directory (#DBF); its field and index lists are those of data::tableInfo().
#pragma once

#include "data/dbshellserver.h"

class SPENDEN : public DBSHELLSERVER
{
public:
    SPENDEN();
    QString className() const override { return QStringLiteral("SPENDEN"); }
};

class SPENDENQUITTUNG : public DBSHELLSERVER
{
public:
    SPENDENQUITTUNG();
    QString className() const override { return QStringLiteral("SPENDENQUITTUNG"); }
};
