// The counter tables: the membership-number counter (MitNr.dbf, field Zahl) and the SEPA
// file counter (SepaNum.dbf, field Ziffer). Each holds one record; opening an empty table
// gives it that record, so a counter written after opening is never lost on the phantom
// record. The server stands on the record after opening.
#pragma once

#include "data/dbshellserver.h"

class MITNR : public DBSHELLSERVER
{
public:
    MITNR();
    QString className() const override { return QStringLiteral("MITNR"); }
};

class SEPANUM : public DBSHELLSERVER
{
public:
    SEPANUM();
    QString className() const override { return QStringLiteral("SEPANUM"); }
};
