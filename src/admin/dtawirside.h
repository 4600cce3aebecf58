// The two side dialogs of the organisation record: meal prices (DTAWIRPREISE: delivery
// days and eleven dishes with their selling prices) and the delivery firm (DTAWIRFIRMA).
// Both edit further fields of the existing organisation record under its lock; with no
// record in Wir.dbf there is nothing to edit and they store nothing.
#pragma once

#include "forms/dtawirfirma.h"
#include "forms/dtawirpreise.h"
#include "framework/formbinding.h"

namespace admin {
const framework::FormBinding &wirPricesBinding();
const framework::FormBinding &wirFirmBinding();
} // namespace admin

class DTAWIRPREISE : public form::DTAWIRPREISE
{
public:
    explicit DTAWIRPREISE(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value &extra = {});
    QString className() const override { return QStringLiteral("DTAWIRPREISE"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Shows the fields of the organisation record.
    void SETUP();
    // Stores them and closes; a refused save is reported and the dialog stays.
    void PSHOK();
    void PSHCANCEL();
};

class DTAWIRFIRMA : public form::DTAWIRFIRMA
{
public:
    explicit DTAWIRFIRMA(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value &extra = {});
    QString className() const override { return QStringLiteral("DTAWIRFIRMA"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void SETUP();
    void PSHOK();
    void PSHCANCEL();
};
