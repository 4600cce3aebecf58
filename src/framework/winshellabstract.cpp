/*
 * Keeps the shell's lists of child windows, toolbar controls and status bar controls, and passes
 * calls on to their members. The lists hold plain pointers in order of registration and own
 * nothing, so a window or control has to be unregistered before it is destroyed. The class table
 * makes many of the methods callable by name, with SHELLWINDOW's table as its parent. QUERYCLOSE
 * refuses while the shell is busy; CLOSE empties the lists and quits the application. The
 * background methods pass text and bitmaps to the client area as messages.
 */
#include "framework/winshellabstract.h"

#include "framework/busyguard.h"
#include "framework/sendhelpers.h"
#include "framework/shellbackground.h"
#include "platform/gui/app.h"
#include "platform/gui/datawindow.h"

#include <QApplication>

namespace {

template <class T> void removeFirst(std::vector<T *> &list, const T *item)
{
    // Takes out one entry only, so a pointer registered twice needs two removals; one that is not
    // listed changes nothing.
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

void processWaitingEvents()
{
    // Without an APP object, Qt's own event queue is worked off instead.
    if (APP *app = APP::instance())
        app->EXEC(EXECWHILEEVENT);
    else
        QApplication::processEvents();
}

} // namespace

WINSHELLABSTRACT::WINSHELLABSTRACT(WINDOW *owner) : SHELLWINDOW(owner) {}

const gui::HandlerTable &WINSHELLABSTRACT::classHandlers()
{
    static const gui::HandlerTable table(
        &SHELLWINDOW::classHandlers(),
        {
            {"REGISTERCHILD", framework::onSelf(&WINSHELLABSTRACT::REGISTERCHILD)},
            {"UNREGISTERCHILD", framework::onSelf(&WINSHELLABSTRACT::UNREGISTERCHILD)},
            {"SETCHILD", framework::onSelf(&WINSHELLABSTRACT::SETCHILD)},
            {"CLOSECHILDREN", gui::on(&WINSHELLABSTRACT::CLOSECHILDREN)},
            {"COUNTCHILD", gui::on(&WINSHELLABSTRACT::COUNTCHILD)},
            {"SENDTOCHILDREN", framework::onSelf(&WINSHELLABSTRACT::SENDTOCHILDREN)},
            {"UPDATECHILDREN", framework::onSelf(&WINSHELLABSTRACT::UPDATECHILDREN)},
            {"ENABLETOOLBARCONTROLS", framework::onSelf(&WINSHELLABSTRACT::ENABLETOOLBARCONTROLS)},
            {"DISABLETOOLBARCONTROLS", framework::onSelf(&WINSHELLABSTRACT::DISABLETOOLBARCONTROLS)},
            {"ENABLESTATUSBARCONTROLS", framework::onSelf(&WINSHELLABSTRACT::ENABLESTATUSBARCONTROLS)},
            {"DISABLESTATUSBARCONTROLS", framework::onSelf(&WINSHELLABSTRACT::DISABLESTATUSBARCONTROLS)},
        });
    return table;
}

WINSHELLABSTRACT &WINSHELLABSTRACT::REGISTERCHILD(WINDOW *window)
{
    if (window)
        m_children.push_back(window);
    return *this;
}

WINSHELLABSTRACT &WINSHELLABSTRACT::UNREGISTERCHILD(WINDOW *window)
{
    removeFirst(m_children, window);
    // A window that leaves the list must not stay behind as the current one.
    if (m_current == window)
        m_current = nullptr;
    return *this;
}

WINSHELLABSTRACT &WINSHELLABSTRACT::SETCHILD(WINDOW *window)
{
    // Null, or a window that is no DATAWINDOW, clears m_current.
    m_current = dynamic_cast<DATAWINDOW *>(window);
    return *this;
}

bool WINSHELLABSTRACT::CLOSECHILDREN()
{
    size_t i = 0;
    // With children A, B and C where B refuses, A goes and B moves to index 0, B stays and i
    // becomes 1, then C goes and the answer is false. The size is read anew each round because the
    // list shrinks.
    while (i < m_children.size()) {
        WINDOW *child = m_children[i];
        child->ENDWINDOW(true);
        // A child may leave the list only while its events are handled, so they run before the
        // list is looked at again.
        processWaitingEvents();
        // A child that closed has left the list; one that refused is passed over.
        if (i < m_children.size() && m_children[i] == child)
            ++i;
    }
    return m_children.empty();
}

int WINSHELLABSTRACT::COUNTCHILD(rt::Symbol className) const
{
    if (className.isEmpty())
        return int(m_children.size());
    const QString name = QString::fromStdString(className.name());
    // Compares the class name itself, so a window of a derived class with its own name is not
    // counted under its base.
    return int(std::count_if(m_children.begin(), m_children.end(),
                             [&](const WINDOW *w) { return w->className().compare(name, Qt::CaseInsensitive) == 0; }));
}

WINDOW *WINSHELLABSTRACT::FIRSTCHILD(rt::Symbol className) const
{
    // An empty name finds nothing here, while LASTCHILD answers the child registered last for it.
    if (className.isEmpty())
        return nullptr;
    const QString name = QString::fromStdString(className.name());
    for (WINDOW *w : m_children)
        if (w->className().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

WINDOW *WINSHELLABSTRACT::LASTCHILD(rt::Symbol className) const
{
    if (className.isEmpty())
        return m_children.empty() ? nullptr : m_children.back();
    const QString name = QString::fromStdString(className.name());
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if ((*it)->className().compare(name, Qt::CaseInsensitive) == 0)
            return *it;
    return nullptr;
}

WINSHELLABSTRACT &WINSHELLABSTRACT::SENDTOCHILDREN(rt::Symbol method)
{
    // A called method may close windows and so change m_children. The loop therefore runs over a
    // copy, and isLiveWindow is asked before each pointer is used.
    const std::vector<WINDOW *> snapshot = m_children;
    for (WINDOW *w : snapshot)
        if (gui::isLiveWindow(w) && w->respondsTo(method))
            w->send(method, {});
    return *this;
}

WINSHELLABSTRACT &WINSHELLABSTRACT::UPDATECHILDREN(WINDOW *savingWindow)
{
    // Taken before the commit, which may open or close windows. With 3 children before and 5
    // after, only the first 3 are considered; with 2 after, std::min keeps the copy within the
    // list.
    const size_t n = m_children.size();
    bool committed;
    if (auto *dw = dynamic_cast<DATAWINDOW *>(savingWindow))
        committed = dw->COMMIT();
    else
        committed = savingWindow && savingWindow->send(rt::Symbol("COMMIT"), {}).toLogic();
    if (!committed)
        return *this;
    const std::vector<WINDOW *> snapshot(m_children.begin(), m_children.begin() + std::min(n, m_children.size()));
    for (WINDOW *w : snapshot)
        if (w != savingWindow && dynamic_cast<DATAWINDOW *>(w) && w->respondsTo(rt::Symbol("REFRESH")))
            w->send(rt::Symbol("REFRESH"), {rt::Value(savingWindow->ref())});
    return *this;
}

WINSHELLABSTRACT &WINSHELLABSTRACT::REGISTERTOOLBARCONTROL(CONTROL *control)
{
    if (control)
        m_toolBarControls.push_back(control);
    return *this;
}

WINSHELLABSTRACT &WINSHELLABSTRACT::UNREGISTERTOOLBARCONTROL(CONTROL *control)
{
    removeFirst(m_toolBarControls, control);
    return *this;
}

WINSHELLABSTRACT &WINSHELLABSTRACT::ENABLETOOLBARCONTROLS()
{
    // Null never enters the list, as REGISTERTOOLBARCONTROL drops it, but each control must still
    // exist when this runs.
    for (CONTROL *c : m_toolBarControls)
        c->ENABLE();
    return *this;
}

WINSHELLABSTRACT &WINSHELLABSTRACT::DISABLETOOLBARCONTROLS()
{
    for (CONTROL *c : m_toolBarControls)
        c->DISABLE();
    return *this;
}

WINSHELLABSTRACT &WINSHELLABSTRACT::REGISTERSTATUSBARCONTROL(CONTROL *control)
{
    if (control)
        m_statusBarControls.push_back(control);
    return *this;
}

WINSHELLABSTRACT &WINSHELLABSTRACT::UNREGISTERSTATUSBARCONTROL(CONTROL *control)
{
    removeFirst(m_statusBarControls, control);
    return *this;
}

WINSHELLABSTRACT &WINSHELLABSTRACT::ENABLESTATUSBARCONTROLS()
{
    for (CONTROL *c : m_statusBarControls)
        c->ENABLE();
    return *this;
}

WINSHELLABSTRACT &WINSHELLABSTRACT::DISABLESTATUSBARCONTROLS()
{
    for (CONTROL *c : m_statusBarControls)
        c->DISABLE();
    return *this;
}

WINSHELLABSTRACT &WINSHELLABSTRACT::SHELLWITHGRADIENT(const QString &text)
{
    framework::SUBCLASSWINDOW(mdiArea());
    framework::sendClientMessage(framework::kMsgGradientText, text);
    // A QMdiArea is a scroll area and draws its background on the viewport, so the repaint is
    // asked of that.
    if (mdiArea())
        mdiArea()->viewport()->update();
    return *this;
}

WINSHELLABSTRACT &WINSHELLABSTRACT::SHELLWITHTEXTUREDBITMAP(const QString &text)
{
    framework::SUBCLASSWINDOW(mdiArea());
    // The member keeps the bitmap alive after this call, until another bitmap background replaces
    // it or CLOSE releases it.
    m_bitmap = std::make_shared<BITMAP>(QStringLiteral("bmpBackground"));
    framework::sendClientMessage(framework::kMsgTiledBitmap, {}, m_bitmap->toQPixmap());
    framework::sendClientMessage(framework::kMsgTiledText, text);
    if (mdiArea())
        mdiArea()->viewport()->update();
    return *this;
}

WINSHELLABSTRACT &WINSHELLABSTRACT::SHELLWITHCENTREDBITMAP()
{
    framework::SUBCLASSWINDOW(mdiArea());
    m_bitmap = std::make_shared<BITMAP>(QStringLiteral("bmpBackground"));
    framework::sendClientMessage(framework::kMsgCentredBitmap, {}, m_bitmap->toQPixmap());
    if (mdiArea())
        mdiArea()->viewport()->update();
    return *this;
}

bool WINSHELLABSTRACT::QUERYCLOSE(EVENT &event)
{
    // Both must agree; when the base class refuses, isBusy is not asked.
    return SHELLWINDOW::QUERYCLOSE(event) && !framework::isBusy(this);
}

void WINSHELLABSTRACT::CLOSE(EVENT &event)
{
    // The lists are emptied before the base class closes, so an unregister call that comes later
    // finds no entry and does nothing.
    m_bitmap.reset();
    m_current = nullptr;
    m_children.clear();
    m_toolBarControls.clear();
    m_statusBarControls.clear();
    if (APP *app = APP::instance())
        app->QUIT();
    SHELLWINDOW::CLOSE(event);
}
