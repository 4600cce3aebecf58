// The task log: one entry per login.
// Each class is created without arguments and is then an open server on its table in the
// data directory (#DBF); its field and index lists are those of data::tableInfo().
#pragma once

#include "data/dbshellserver.h"

class TASKLIST : public DBSHELLSERVER
{
public:
    TASKLIST();
    QString className() const override { return QStringLiteral("TASKLIST"); }
};
