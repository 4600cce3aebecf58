/*
 * Keeps four shared drawing objects in the global store and moves the keyboard focus between tab
 * stops. START fills the store, and the accessors look their entry up at each call, so a replaced
 * object is found by the next caller. nextDialogControl gathers the tab stops anew each time, so
 * controls enabled or hidden meanwhile are respected; postNextDialogControl queues the same step.
 */
#include "framework/editresources.h"

#include "core/globalstore.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace framework {

namespace {

// An entry of another type gives null, not a wrongly typed pointer.
template <class T> std::shared_ptr<T> stored(const char *key)
{
    return std::dynamic_pointer_cast<T>(GETGLOBAL(rt::Symbol(key)).toObject());
}

bool isTabStop(const QWidget *w, const QWidget *surface)
{
    // isVisibleTo also accepts controls on a surface that is not shown itself yet. A widget with a
    // focus proxy is left out because it passes the focus on.
    return w && w != surface && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(surface) &&
           surface->isAncestorOf(w) && !w->focusProxy();
}

} // namespace

void START()
{
    ADDGLOBAL(rt::Symbol("EDITFONT"),
              rt::Value(rt::ObjectRef(std::make_shared<FONT>(QStringLiteral("Courier New"), 9))));
    ADDGLOBAL(rt::Symbol("BRUSHFOCUS"), rt::Value(rt::ObjectRef(std::make_shared<BRUSH>(COLOR(255, 165, 0)))));
    ADDGLOBAL(rt::Symbol("BRUSHNOTFOCUS"), rt::Value(rt::ObjectRef(std::make_shared<BRUSH>(COLOR(192, 192, 192)))));
    ADDGLOBAL(rt::Symbol("BRUSHWINDOW"), rt::Value(rt::ObjectRef(std::make_shared<BRUSH>(COLOR(192, 192, 192)))));
}

FontRef editFont()
{
    return stored<FONT>("EDITFONT");
}
BrushRef brushFocus()
{
    return stored<BRUSH>("BRUSHFOCUS");
}
BrushRef brushNotFocus()
{
    return stored<BRUSH>("BRUSHNOTFOCUS");
}
BrushRef brushWindow()
{
    return stored<BRUSH>("BRUSHWINDOW");
}

QWidget *nextDialogControl(QWidget *surface, bool previous)
{
    if (!surface)
        return nullptr;
    // The tab stops in focus-chain order (the template's creation order).
    std::vector<QWidget *> stops;
    for (QWidget *w = surface->nextInFocusChain(); w && w != surface; w = w->nextInFocusChain()) {
        // Meeting a listed stop again ends the walk even if the chain does not lead back to
        // `surface`.
        if (std::find(stops.begin(), stops.end(), w) != stops.end())
            break;
        if (isTabStop(w, surface))
            stops.push_back(w);
    }
    if (stops.empty())
        return nullptr;
    QWidget *focus = QApplication::focusWidget();
    // Follows proxies to the real focus holder, since only widgets without a proxy are listed.
    while (focus && focus->focusProxy())
        focus = focus->focusProxy();
    // The ancestor test finds a compound control when the focus sits in an inner part, such as a
    // combo box's edit.
    auto it =
        std::find_if(stops.begin(), stops.end(), [&](QWidget *w) { return w == focus || w->isAncestorOf(focus); });
    QWidget *target;
    // With stops A, B, C: forward from C goes to A, backward from A to C. If the focus is on none
    // of them, forward starts at A and backward at C.
    if (it == stops.end())
        target = previous ? stops.back() : stops.front();
    else if (previous)
        target = it == stops.begin() ? stops.back() : *(it - 1);
    else
        target = it + 1 == stops.end() ? stops.front() : *(it + 1);
    target->setFocus(previous ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return target;
}

void postNextDialogControl(QWidget *surface, bool previous)
{
    if (!surface)
        return;
    // The surface may be destroyed before the timer fires; the guarded pointer is null then.
    QPointer<QWidget> s(surface);
    QTimer::singleShot(0, surface, [s, previous] {
        if (s)
            nextDialogControl(s, previous);
    });
}

} // namespace framework
