// SHELLWINDOW: the MDI shell (QMainWindow with a QMdiArea) with its menu bar, tool bar and
// status bar; CHILDAPPWINDOW: a plain MDI child with a canvas. Menu items are dispatched
// by event name: a method of the active child or its owners, else a window class of that
// name, else the shell's MENUCOMMAND.
#pragma once

#include "platform/gui/statusbar.h"
#include "platform/gui/window.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>

class SHELLWINDOW : public WINDOW
{
public:
    explicit SHELLWINDOW(WINDOW *owner = nullptr);
    ~SHELLWINDOW() override;
    QString className() const override { return QStringLiteral("SHELLWINDOW"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    QMainWindow *mainWindow() const;
    QMdiArea *mdiArea() const { return m_area; }

    ::STATUSBAR *STATUSBAR() const { return m_statusBar.get(); }
    // Creates the status bar (message area, keyboard state, clock).
    void ENABLESTATUSBAR(bool on = true);
    ::TOOLBAR *TOOLBAR() const { return m_toolBar.get(); }
    // Shows the tool bar of the shown menu (the active child's, else the shell's); a
    // child menu with tool-bar entries brings its tool bar even without this.
    void ENABLETOOLBAR(bool on = true);

    void CASCADE();
    void TILE();
    void ARRANGEICONS();
    // The library's arrangement styles: 1 cascade, 2 tile, 0 the icons of minimised children.
    void ARRANGE(int style);
    // Paints the MDI client area's background (null: the standard one).
    void setClientPainter(std::function<void(QPainter &, const QRect &)> painter);
    std::shared_ptr<::HELPDISPLAY> HELPDISPLAY() const { return m_help; }
    void HELPDISPLAY(std::shared_ptr<::HELPDISPLAY> help) { m_help = std::move(help); }
    void CLOSEALL();

    // The MDI children (data windows, child windows) in creation order, and the active one.
    std::vector<WINDOW *> mdiChildren() const;
    WINDOW *activeChild() const;
    void activate(WINDOW *child);

    // Dispatches a menu item of `menu` as the user's choice would (tests press items by id).
    void dispatchMenuItem(::MENU *menu, int id);
    // The menu whose bar is shown: the active child's own menu, else the shell's.
    ::MENU *shownMenu() const;
    // Installs a child's frame into the MDI area (used by the MDI child classes).
    QMdiSubWindow *addSubWindow(WINDOW *child, QWidget *surface);
    void childMenuChanged();

    void setCloseEnabled(bool on) override;

protected:
    void installMenu() override;

private:
    void onSubWindowActivated(QMdiSubWindow *sub);
    void rebuildMenuBar();
    void highlight(::MENU *menu, int id);
    void rebuildToolBar(::MENU *menu);

    QMdiArea *m_area = nullptr;
    std::unique_ptr<::STATUSBAR> m_statusBar;
    std::unique_ptr<::TOOLBAR> m_toolBar;
    std::shared_ptr<::HELPDISPLAY> m_help;
    std::function<void(QPainter &, const QRect &)> m_clientPainter;
    QObject *m_clientFilter = nullptr;
    QPointer<QMdiSubWindow> m_lastActive;
    bool m_toolBarWanted = false;
    ::MENU *m_shownMenu = nullptr;
};

class CHILDAPPWINDOW : public WINDOW
{
public:
    // An MDI child of the shell `owner`; a top-level window when the owner is no shell.
    explicit CHILDAPPWINDOW(WINDOW *owner);
    QString className() const override { return QStringLiteral("CHILDAPPWINDOW"); }
    void setCloseEnabled(bool on) override;
    QMdiSubWindow *subWindow() const;
};

namespace gui {
// The library's window behind a Qt MDI sub-window; null for a foreign one.
WINDOW *windowOf(const QWidget *frame);
// Greys or enables the Close item of an MDI child's system menu.
void setSystemMenuCloseEnabled(QMdiSubWindow *sub, bool on);
// Moves an MDI child into its area's client rectangle (a sizable one larger than the area
// shrinks to it first); a maximised or minimised child stays as it is.
void keepInside(QMdiSubWindow *sub);
// Keeps a child inside the client area each time it is shown.
class PlaceOnShow : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
};
} // namespace gui
