// Notes, at every message box, whether the window it stands over is free: no input block
// of a running step, no hourglass over it, enabled, no override cursor. The boxes are
// answered by the responder installed before it (a ScriptedReplies, which then checks
// its script as usual).
#pragma once

#include "framework/busyguard.h"
#include "platform/gui/modalseam.h"
#include "platform/gui/window.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

namespace testsupport {

class BoxWatch : public gui::ModalResponder
{
public:
    explicit BoxWatch(WINDOW &window) : m_window(window), m_previous(gui::setModalResponder(this)) {}
    ~BoxWatch() override { gui::setModalResponder(m_previous); }
    BoxWatch(const BoxWatch &) = delete;
    BoxWatch &operator=(const BoxWatch &) = delete;

    int answerBox(const gui::BoxCall &call) override
    {
        shown << call.text;
        const QWidget *w = m_window.widget();
        const bool free = !framework::isBusy(&m_window) && w && w->isEnabled() &&
                          w->cursor().shape() != Qt::WaitCursor && !QApplication::overrideCursor();
        if (!free)
            overBusyWindow << call.text + QStringLiteral(" [%1%2%3%4]")
                                              .arg(framework::isBusy(&m_window) ? "block " : "")
                                              .arg(w && !w->isEnabled() ? "disabled " : "")
                                              .arg(w && w->cursor().shape() == Qt::WaitCursor ? "hourglass " : "")
                                              .arg(QApplication::overrideCursor() ? "override" : "");
        return m_previous ? m_previous->answerBox(call) : 1;
    }
    void runDialog(DIALOGWINDOW &dialog) override
    {
        if (m_previous)
            m_previous->runDialog(dialog);
    }
    QString answerFileDialog(const gui::FileDialogCall &call) override
    {
        return m_previous ? m_previous->answerFileDialog(call) : QString();
    }

    QStringList shown;          // every box's text
    QStringList overBusyWindow; // the texts of the boxes that came while the window was busy

private:
    WINDOW &m_window;
    gui::ModalResponder *m_previous;
};

} // namespace testsupport
