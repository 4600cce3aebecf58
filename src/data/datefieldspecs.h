// Two field specs of fixed layout: DATUM1 (day and month, "@99.99") and DATUM2 (the
// member's booking mark Bezahlt, C 4). Nothing creates them at present; they are kept for
// forms that bind such values.
#pragma once

#include "platform/dbf/fieldspec.h"

class DATUM1 : public FIELDSPEC
{
public:
    DATUM1();
    QString className() const override { return QStringLiteral("DATUM1"); }
    // The second label, whose description is "5".
    rt::ObjectRef secondLabel() const { return m_secondLabel; }

private:
    rt::ObjectRef m_secondLabel;
};

class DATUM2 : public FIELDSPEC
{
public:
    DATUM2();
    QString className() const override { return QStringLiteral("DATUM2"); }
};
