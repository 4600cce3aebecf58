// The organisation record: the association's own master data in one record.
// Each class is created without arguments and is then an open server on its table in the
// data directory (#DBF); its field and index lists are those of data::tableInfo().
#pragma once

#include "data/dbshellserver.h"

class WIR : public DBSHELLSERVER
{
public:
    WIR();
    QString className() const override { return QStringLiteral("WIR"); }
};
