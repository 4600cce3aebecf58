// The report windows for a span of ages (ALTVONBISWINDOW) and of years of membership
// (MITVONBISWINDOW) on the form _ALTVONBISWINDOW; see altabwindow.h.
#pragma once

#include "forms/altvonbiswindow.h"
#include "lists/altabwindow.h"

class ALTVONBISWINDOW : public lists::SpanReportWindow<form::ALTVONBISWINDOW>
{
public:
    explicit ALTVONBISWINDOW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("ALTVONBISWINDOW"); }
};

class MITVONBISWINDOW : public lists::SpanReportWindow<form::ALTVONBISWINDOW>
{
public:
    explicit MITVONBISWINDOW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("MITVONBISWINDOW"); }
};
