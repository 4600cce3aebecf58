// WINSHELLABSTRACT: the base of the main window. Over the library's MDI shell it keeps
// the child list that the task windows enter and leave themselves, with the child active
// last; operations over that list (close all, count, find by class, send to all, refresh
// after a save); registries of tool-bar and status-bar controls; three painted
// backgrounds for the MDI client; and closing the shell ends the application.
#pragma once

#include "platform/gui/shellwindow.h"

#include <memory>
#include <vector>

class DATAWINDOW;

class WINSHELLABSTRACT : public SHELLWINDOW
{
public:
    explicit WINSHELLABSTRACT(WINDOW *owner = nullptr);
    QString className() const override { return QStringLiteral("WINSHELLABSTRACT"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    WINSHELLABSTRACT &REGISTERCHILD(WINDOW *window);
    // Removes the first entry that is this window; nothing when it is not listed.
    WINSHELLABSTRACT &UNREGISTERCHILD(WINDOW *window);
    // The current child: a data window, or none.
    WINSHELLABSTRACT &SETCHILD(WINDOW *window = nullptr);
    DATAWINDOW *CURRENTCHILD() const { return m_current; }
    const std::vector<WINDOW *> &children() const { return m_children; }

    // Asks every child to close; TRUE when none is left (children that refuse stay).
    bool CLOSECHILDREN();
    // With no class (the empty symbol): all children; else those of exactly that class.
    int COUNTCHILD(rt::Symbol className = {}) const;
    WINDOW *FIRSTCHILD(rt::Symbol className) const;
    // With no class: the last registered child.
    WINDOW *LASTCHILD(rt::Symbol className = {}) const;
    // Sends the method (no arguments) to each child that has it, in registration order.
    WINSHELLABSTRACT &SENDTOCHILDREN(rt::Symbol method);
    // COMMIT of the saving window; when it succeeded, REFRESH(saving window) to the other
    // data windows among the children.
    WINSHELLABSTRACT &UPDATECHILDREN(WINDOW *savingWindow);

    WINSHELLABSTRACT &REGISTERTOOLBARCONTROL(CONTROL *control);
    WINSHELLABSTRACT &UNREGISTERTOOLBARCONTROL(CONTROL *control);
    WINSHELLABSTRACT &ENABLETOOLBARCONTROLS();
    WINSHELLABSTRACT &DISABLETOOLBARCONTROLS();
    WINSHELLABSTRACT &REGISTERSTATUSBARCONTROL(CONTROL *control);
    WINSHELLABSTRACT &UNREGISTERSTATUSBARCONTROL(CONTROL *control);
    WINSHELLABSTRACT &ENABLESTATUSBARCONTROLS();
    WINSHELLABSTRACT &DISABLESTATUSBARCONTROLS();
    const std::vector<CONTROL *> &toolBarControls() const { return m_toolBarControls; }
    const std::vector<CONTROL *> &statusBarControls() const { return m_statusBarControls; }

    WINSHELLABSTRACT &SHELLWITHGRADIENT(const QString &text = QStringLiteral("Gradient Fill"));
    WINSHELLABSTRACT &SHELLWITHTEXTUREDBITMAP(const QString &text = QStringLiteral("Textured Bitmaps"));
    WINSHELLABSTRACT &SHELLWITHCENTREDBITMAP();
    std::shared_ptr<BITMAP> backgroundBitmap() const { return m_bitmap; }

    // Refuses while a progress dialog runs a job of the shell.
    bool QUERYCLOSE(EVENT &event) override;
    // Frees the bitmap, drops the lists, asks the application to quit, then closes.
    void CLOSE(EVENT &event) override;

private:
    std::vector<WINDOW *> m_children;
    DATAWINDOW *m_current = nullptr;
    std::vector<CONTROL *> m_toolBarControls;
    std::vector<CONTROL *> m_statusBarControls;
    std::shared_ptr<BITMAP> m_bitmap;
};
