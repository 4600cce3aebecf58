// The report windows up to an age (ALTBISWINDOW) and up to years of membership
// (MITBISWINDOW) on the form _ALTBISWINDOW; see altabwindow.h.
#pragma once

#include "forms/altbiswindow.h"
#include "lists/altabwindow.h"

class ALTBISWINDOW : public lists::SpanReportWindow<form::ALTBISWINDOW>
{
public:
    explicit ALTBISWINDOW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("ALTBISWINDOW"); }
};

class MITBISWINDOW : public lists::SpanReportWindow<form::ALTBISWINDOW>
{
public:
    explicit MITBISWINDOW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("MITBISWINDOW"); }
};
