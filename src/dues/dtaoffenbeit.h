// DTAOFFENBEIT: the open-dues window ("offene Beträge"): the bookings of a quarter, cashier
// and club with more than 0.10 open, and the payment dialog OFFENBEITBUCHWINDOW for one.
// DTASTORNO: the payment-change window ("Beträge ändern"): every booking of a quarter and
// cashier, of all clubs or of one, and the dialog STORNOBUCHWINDOW. Both are
// dues::DuesSearchWindowOf on their generated forms.
#pragma once

#include "dues/duessearchwindow.h"
#include "forms/dtaoffenbeit_rz.h"
#include "forms/dtastorno.h"

class DTAOFFENBEIT : public dues::DuesSearchWindowOf<form::DTAOFFENBEIT_RZ>
{
public:
    explicit DTAOFFENBEIT(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTAOFFENBEIT"); }
};

class DTASTORNO : public dues::DuesSearchWindowOf<form::DTASTORNO>
{
public:
    explicit DTASTORNO(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTASTORNO"); }
};
