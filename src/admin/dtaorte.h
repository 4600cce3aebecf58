// The single-record place and helper dialogs: DTAORTE and DTAHELFER edit the current
// record of a places or helpers server (bound by field name) with an incremental search;
// DTAORTENEW and DTAHELFERNEW add one record. Each write takes the record's lock first.
// VALIDATECONTROLS checks a list of controls before a save.
#pragma once

#include "forms/dtahelfer.h"
#include "forms/dtahelfernew.h"
#include "forms/dtaorte.h"
#include "forms/dtaortenew.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CONTROLEVENT;

namespace admin {

// One control and its own check: the German text of what is wrong, empty when it passes.
struct ControlCheck
{
    CONTROL *control;
    std::function<QString(const CONTROL &)> check;
};

// Runs the checks in order; at the first that fails: a beep, its text in the window's
// status bar, the focus on that control, FALSE. TRUE when all pass (also for none).
bool VALIDATECONTROLS(WINDOW &window, const std::vector<ControlCheck> &controls);

// The postcode check of the place dialogs: digits only.
QString postcodeProblem(const CONTROL &control);

// The record dialogs' save: the window's bound edits into the current record under its
// lock, committed. Reports a refusal itself; TRUE when stored.
bool commitUnderLock(DTAWINDOW &window);

} // namespace admin

class DTAORTE : public form::DTAORTE
{
public:
    // `server`: the places server whose current record the dialog edits (not owned);
    // without one the dialog opens its own.
    explicit DTAORTE(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    ~DTAORTE() override;
    QString className() const override { return QStringLiteral("DTAORTE"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void EDITCHANGE(CONTROLEVENT &event);
    void PSHOK();
    void PSHCANCEL();
    // Deletes the current record after the question; the record before it becomes current.
    void PSHDELETE();

protected:
    void destroyed() override;

private:
    std::unique_ptr<DBSERVER> m_own;
};

class DTAORTENEW : public form::DTAORTENEW
{
public:
    explicit DTAORTENEW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    ~DTAORTENEW() override;
    QString className() const override { return QStringLiteral("DTAORTENEW"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Checks the input, appends the place to the bound server, broadcasts and closes.
    void PSHOK();
    void PSHCANCEL();

protected:
    void destroyed() override;

private:
    std::unique_ptr<DBSERVER> m_own;
};

class DTAHELFER : public form::DTAHELFER
{
public:
    explicit DTAHELFER(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    ~DTAHELFER() override;
    QString className() const override { return QStringLiteral("DTAHELFER"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void EDITCHANGE(CONTROLEVENT &event);
    void PSHOK();
    // The third button, captioned like "Zurück", closes as that one does.
    void PSHDELETE() { PSHCANCEL(); }
    void PSHCANCEL();

protected:
    void destroyed() override;

private:
    std::unique_ptr<DBSERVER> m_own;
};

class DTAHELFERNEW : public form::DTAHELFERNEW
{
public:
    explicit DTAHELFERNEW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTAHELFERNEW"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Appends the helper; the dialog stays open with its values.
    void PSHOK();
    // Rebuilds the helper table's orders (when nobody else has it open), then closes.
    void PSHCANCEL();
};
