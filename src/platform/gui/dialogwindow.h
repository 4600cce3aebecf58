// DIALOGWINDOW: a modal or modeless dialog (QDialog) built from a template. SHOW runs a
// modal dialog until ENDDIALOG; in tests the modal seam runs it instead. The Esc key and
// the close box reach CANCELCOMMAND, which a dialog class overrides for its cancel rule.
#pragma once

#include "platform/gui/window.h"

#include <QDialog>

class DIALOGWINDOW : public WINDOW
{
public:
    DIALOGWINDOW(WINDOW *owner, const QString &templateName = {}, bool modal = true);
    ~DIALOGWINDOW() override;
    QString className() const override { return QStringLiteral("DIALOGWINDOW"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    const gui::DialogTemplate *formTemplate() const { return m_template ? &*m_template : nullptr; }
    QStringList buildProblems() const { return m_problems; }

    // Modal: runs until ENDDIALOG and returns afterwards; modeless: shows and returns.
    void SHOW(int showState = SHOWNORMAL) override;
    // Ends the dialog with a result; SHOW then returns.
    virtual void ENDDIALOG(int result = 0);
    int RESULT() const { return m_result; }
    bool ISMODAL() const { return m_modal; }
    bool isRunning() const { return m_running; }
    bool hasEnded() const { return m_ended; }
    // The cancel command (Esc, close box). The library's handling does nothing; the
    // dialog bases decide (a PSHCANCEL handler, ENDDIALOG(2)).
    void CANCELCOMMAND() override;
    QDialog *dialog() const;

protected:
    void systemClose() override { CANCELCOMMAND(); }

private:
    void finish();

    std::optional<gui::DialogTemplate> m_template;
    QStringList m_problems;
    bool m_modal;
    bool m_running = false;
    bool m_ended = false;
    int m_result = 0;
};
