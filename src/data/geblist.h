// The work table of the birthday, jubilee and label lists.
// Each class is created without arguments and is then an open server on its table in the
// data directory (#DBF); its field and index lists are those of data::tableInfo().
#pragma once

#include "data/dbshellserver.h"

class GEBLIST : public DBSHELLSERVER
{
public:
    GEBLIST();
    QString className() const override { return QStringLiteral("GEBLIST"); }
};
