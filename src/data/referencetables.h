// The reference tables: clubs, cashiers, helpers, places, banks and the bank-code directory.
// Each class is created without arguments and is then an open server on its table in the
// data directory (#DBF); its field and index lists are those of data::tableInfo().
#pragma once

#include "data/dbshellserver.h"

class VEREINE : public DBSHELLSERVER
{
public:
    VEREINE();
    QString className() const override { return QStringLiteral("VEREINE"); }
};

class KASSIERER : public DBSHELLSERVER
{
public:
    KASSIERER();
    QString className() const override { return QStringLiteral("KASSIERER"); }
};

class HELFER : public DBSHELLSERVER
{
public:
    HELFER();
    QString className() const override { return QStringLiteral("HELFER"); }
};

class ORTE : public DBSHELLSERVER
{
public:
    ORTE();
    QString className() const override { return QStringLiteral("ORTE"); }
};

class BANKEN : public DBSHELLSERVER
{
public:
    BANKEN();
    QString className() const override { return QStringLiteral("BANKEN"); }
};

class BLZ : public DBSHELLSERVER
{
public:
    BLZ();
    QString className() const override { return QStringLiteral("BLZ"); }
};
