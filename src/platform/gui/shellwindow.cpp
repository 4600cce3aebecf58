// The MDI shell and plain MDI children.
#include "platform/gui/shellwindow.h"

#include "platform/gui/menu.h"
#include "platform/gui/windowclasses.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace gui {

namespace {
// Paints the MDI client's viewport through the shell's painter.
class ClientPaintFilter : public QObject
{
public:
    ClientPaintFilter(std::function<void(QPainter &, const QRect &)> *painter, QObject *parent)
        : QObject(parent), m_painter(painter)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && *m_painter) {
            auto *w = static_cast<QWidget *>(watched);
            QPainter p(w);
            (*m_painter)(p, w->rect());
            return true;
        }
        return false;
    }

private:
    std::function<void(QPainter &, const QRect &)> *m_painter;
};
} // namespace

bool PlaceOnShow::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::ShowToParent)
        keepInside(qobject_cast<QMdiSubWindow *>(watched));
    return false;
}

void keepInside(QMdiSubWindow *sub)
{
    if (!sub || !sub->mdiArea() || sub->isMaximized() || sub->isMinimized())
        return;
    const QSize client = sub->mdiArea()->viewport()->size();
    if (client.isEmpty())
        return;
    // Larger than the area: a sizable child shrinks to it, a fixed one keeps its size.
    const QSize fitted = sub->size().boundedTo(client).expandedTo(sub->minimumSize());
    if (fitted != sub->size())
        sub->resize(fitted);
    const int x = std::clamp(sub->x(), 0, std::max(0, client.width() - sub->width()));
    const int y = std::clamp(sub->y(), 0, std::max(0, client.height() - sub->height()));
    if (QPoint(x, y) != sub->pos())
        sub->move(x, y);
}

WINDOW *windowOf(const QWidget *frame)
{
    if (!frame)
        return nullptr;
    auto *w = reinterpret_cast<WINDOW *>(frame->property("gui_window").value<quintptr>());
    return isLiveWindow(w) ? w : nullptr;
}

void setSystemMenuCloseEnabled(QMdiSubWindow *sub, bool on)
{
    if (!sub || !sub->systemMenu())
        return;
    // The Close item is the last one of the child's system menu.
    const auto actions = sub->systemMenu()->actions();
    for (auto it = actions.rbegin(); it != actions.rend(); ++it)
        if (!(*it)->isSeparator()) {
            (*it)->setEnabled(on);
            break;
        }
}

} // namespace gui

namespace {

constexpr const char *kMenuTextProperty = "gui_menuText";

// Checked once the menu has closed for good (not while one popup hands over to the next)
// and after the chosen item has run: what the item or its window wrote stays, the menu's
// own description goes.
void menuClosed(QWidget *main)
{
    QTimer::singleShot(0, main, [main] {
        if (QApplication::activePopupWidget())
            return;
        const QVariant text = main->property(kMenuTextProperty);
        main->setProperty(kMenuTextProperty, QVariant());
        WINDOW *shellWindow = gui::windowOf(main);
        auto *shell = dynamic_cast<SHELLWINDOW *>(shellWindow);
        if (!text.isValid() || !shell || !shell->STATUSBAR())
            return;
        if (shell->STATUSBAR()->MESSAGE() == text.toString())
            shell->STATUSBAR()->SETMESSAGE(QString());
    });
}

} // namespace

SHELLWINDOW::SHELLWINDOW(WINDOW *owner) : WINDOW(owner)
{
    auto *main = new QMainWindow;
    main->setObjectName(QStringLiteral("SHELLWINDOW"));
    m_area = new QMdiArea(main);
    m_area->setObjectName(QStringLiteral("MDICLIENT"));
    main->setCentralWidget(m_area);
    // The children never make the main window grow (tiling windows wider than their cells
    // would, through the area's minimum size), and a maximised child does not make every
    // later one open maximised: windows open at their own size.
    m_area->setMinimumSize(1, 1);
    m_area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // When a child closes, the one active before it comes back (a dialog's opener), not
    // the next one in the order the children were made.
    m_area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    main->resize(1024, 768);
    main->setProperty("gui_window", quintptr(static_cast<WINDOW *>(this)));
    QObject::connect(m_area, &QMdiArea::subWindowActivated, main,
                     [this](QMdiSubWindow *sub) { onSubWindowActivated(sub); });
    setWidgets(main, m_area);
}

SHELLWINDOW::~SHELLWINDOW()
{
    // The children go while the shell is whole; the area must not report their going.
    if (m_area)
        QObject::disconnect(m_area, nullptr, widget(), nullptr);
    m_lastActive = nullptr;
    gui::releaseOwnedBy(this);
}

const gui::HandlerTable &SHELLWINDOW::classHandlers()
{
    static const gui::HandlerTable table(&WINDOW::classHandlers(),
                                         {
                                             {"CASCADE", gui::on(&SHELLWINDOW::CASCADE)},
                                             {"TILE", gui::on(&SHELLWINDOW::TILE)},
                                             {"ARRANGEICONS", gui::on(&SHELLWINDOW::ARRANGEICONS)},
                                             {"CLOSEALL", gui::on(&SHELLWINDOW::CLOSEALL)},
                                         });
    return table;
}

QMainWindow *SHELLWINDOW::mainWindow() const
{
    return static_cast<QMainWindow *>(widget());
}

void SHELLWINDOW::ENABLESTATUSBAR(bool on)
{
    if (!on) {
        m_statusBar.reset();
        mainWindow()->setStatusBar(nullptr);
        return;
    }
    if (m_statusBar)
        return;
    auto *bar = new QStatusBar(mainWindow());
    bar->setObjectName(QStringLiteral("STATUSBAR"));
    mainWindow()->setStatusBar(bar);
    m_statusBar = std::make_unique<::STATUSBAR>(bar);
}

void SHELLWINDOW::ENABLETOOLBAR(bool on)
{
    m_toolBarWanted = on;
    rebuildToolBar(shownMenu());
}

void SHELLWINDOW::rebuildToolBar(::MENU *menu)
{
    if (m_toolBar) {
        delete m_toolBar->widget();
        m_toolBar.reset();
    }
    const bool own = menu && menu != MENU() && !menu->toolBarEntries().empty();
    if (!menu || menu->toolBarEntries().empty() || (!m_toolBarWanted && !own))
        return;
    auto *bar = new QToolBar(mainWindow());
    bar->setObjectName(QStringLiteral("TOOLBAR"));
    bar->setMovable(false);
    mainWindow()->addToolBar(bar);
    m_toolBar = std::make_unique<::TOOLBAR>(bar, *menu, [this, menu](int id) { dispatchMenuItem(menu, id); });
}

namespace {
// The children tile and cascade arrange: shown, not minimised, in creation order.
std::vector<QMdiSubWindow *> arrangedChildren(QMdiArea *area)
{
    std::vector<QMdiSubWindow *> out;
    for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::CreationOrder))
        if (sub->isVisible() && !sub->isMinimized())
            out.push_back(sub);
    return out;
}
} // namespace

void SHELLWINDOW::CASCADE()
{
    // Each child a title bar's height further down and right, at its own size; one that
    // would leave the client area starts again at the top left.
    const QRect client = m_area->viewport()->rect();
    int step = 0;
    QPoint at(0, 0);
    for (QMdiSubWindow *sub : arrangedChildren(m_area)) {
        if (sub->isMaximized())
            sub->showNormal();
        if (step == 0)
            step = std::max(16, sub->height() - sub->contentsRect().height());
        if (at.x() + sub->width() > client.width() || at.y() + sub->height() > client.height())
            at = QPoint(0, 0);
        sub->move(at);
        gui::keepInside(sub);
        at += QPoint(step, step);
    }
}

void SHELLWINDOW::TILE()
{
    // A grid of equal cells over the client area; a sizable child fills its cell, a fixed
    // one keeps its size at the cell's corner. All stay inside the client area.
    const std::vector<QMdiSubWindow *> subs = arrangedChildren(m_area);
    if (subs.empty())
        return;
    const QRect client = m_area->viewport()->rect();
    const int n = int(subs.size());
    int columns = 1;
    while (columns * columns < n)
        ++columns;
    const int rows = (n + columns - 1) / columns;
    const int cellWidth = std::max(1, client.width() / columns);
    const int cellHeight = std::max(1, client.height() / rows);
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *sub = subs[size_t(i)];
        if (sub->isMaximized())
            sub->showNormal();
        sub->resize(QSize(cellWidth, cellHeight).expandedTo(sub->minimumSize()).boundedTo(sub->maximumSize()));
        sub->move((i % columns) * cellWidth, (i / columns) * cellHeight);
        gui::keepInside(sub);
    }
}

void SHELLWINDOW::ARRANGEICONS()
{
    // Minimised children in a row along the bottom of the client area.
    int x = 0;
    for (QMdiSubWindow *sub : m_area->subWindowList(QMdiArea::CreationOrder))
        if (sub->isMinimized()) {
            sub->move(x, m_area->viewport()->height() - sub->height());
            x += sub->width();
        }
}

void SHELLWINDOW::setClientPainter(std::function<void(QPainter &, const QRect &)> painter)
{
    m_clientPainter = std::move(painter);
    if (!m_clientFilter) {
        m_clientFilter = new gui::ClientPaintFilter(&m_clientPainter, m_area->viewport());
        m_area->viewport()->installEventFilter(m_clientFilter);
    }
    m_area->viewport()->update();
}

void SHELLWINDOW::ARRANGE(int style)
{
    if (style == 1)
        CASCADE();
    else if (style == 2)
        TILE();
    else
        ARRANGEICONS();
}

void SHELLWINDOW::CLOSEALL()
{
    for (WINDOW *w : mdiChildren())
        w->ENDWINDOW();
}

std::vector<WINDOW *> SHELLWINDOW::mdiChildren() const
{
    std::vector<WINDOW *> out;
    for (QMdiSubWindow *sub : m_area->subWindowList(QMdiArea::CreationOrder))
        if (WINDOW *w = gui::windowOf(sub); w && !w->isClosed())
            out.push_back(w);
    return out;
}

WINDOW *SHELLWINDOW::activeChild() const
{
    // The last one activated, as reported by the area or by activate() (offscreen there
    // is no window activation to rely on).
    if (WINDOW *w = gui::windowOf(m_lastActive); w && !w->isClosed() && m_lastActive->isVisible())
        return w;
    QMdiSubWindow *sub = m_area->activeSubWindow();
    if (!sub)
        sub = m_area->currentSubWindow();
    return gui::windowOf(sub);
}

void SHELLWINDOW::activate(WINDOW *child)
{
    for (QMdiSubWindow *sub : m_area->subWindowList())
        if (gui::windowOf(sub) == child) {
            m_area->setActiveSubWindow(sub);
            // Offscreen there is no window activation; report it all the same.
            if (m_lastActive != sub)
                onSubWindowActivated(sub);
        }
}

QMdiSubWindow *SHELLWINDOW::addSubWindow(WINDOW *child, QWidget *surface)
{
    QMdiSubWindow *sub = m_area->addSubWindow(surface);
    // Hidden until its window's SHOW: a shell that is shown or maximised meanwhile (a
    // dialog's CENTER does so) must not show a window still setting itself up, nor one
    // that is refused during its set-up.
    sub->hide();
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setProperty("gui_window", quintptr(child));
    // The area places a child when it is added, before its window has its size.
    sub->installEventFilter(new gui::PlaceOnShow(sub));
    return sub;
}

void SHELLWINDOW::onSubWindowActivated(QMdiSubWindow *sub)
{
    if (sub == m_lastActive)
        return;
    if (WINDOW *old = gui::windowOf(m_lastActive); old && !old->isClosed()) {
        EVENT ev(rt::Symbol("DEACTIVATE"));
        ev.setWindow(old);
        old->DEACTIVATE(ev);
    }
    m_lastActive = sub;
    if (WINDOW *w = gui::windowOf(sub); w && !w->isClosed()) {
        EVENT ev(rt::Symbol("ACTIVATE"));
        ev.setWindow(w);
        w->ACTIVATE(ev);
    }
    rebuildMenuBar();
}

::MENU *SHELLWINDOW::shownMenu() const
{
    if (WINDOW *c = activeChild(); c && c->MENU())
        return c->MENU();
    return MENU();
}

void SHELLWINDOW::installMenu()
{
    rebuildMenuBar();
}
void SHELLWINDOW::childMenuChanged()
{
    rebuildMenuBar();
}

void SHELLWINDOW::rebuildMenuBar()
{
    ::MENU *menu = shownMenu();
    if (menu == m_shownMenu && menu)
        return;
    m_shownMenu = menu;
    QMenuBar *bar = mainWindow()->menuBar();
    if (!menu) {
        bar->clear();
        rebuildToolBar(nullptr);
        return;
    }
    gui::MenuCallbacks cb;
    cb.triggered = [this, menu](int id) { dispatchMenuItem(menu, id); };
    cb.highlighted = [this, menu](int id) { highlight(menu, id); };
    cb.windowList = [this](QMenu *list) {
        int n = 1;
        for (WINDOW *w : mdiChildren()) {
            QAction *a = list->addAction(QStringLiteral("&%1 %2").arg(n++).arg(w->CAPTION()));
            a->setCheckable(true);
            a->setChecked(w == activeChild());
            QObject::connect(a, &QAction::triggered, a, [this, w] {
                if (gui::isLiveWindow(w))
                    activate(w);
            });
        }
    };
    menu->buildInto(bar, cb);
    for (QAction *top : bar->actions())
        if (QMenu *popup = top->menu())
            QObject::connect(popup, &QMenu::aboutToHide, bar, [this] { menuClosed(widget()); });
    rebuildToolBar(menu);
}

void SHELLWINDOW::highlight(::MENU *menu, int id)
{
    if (!m_statusBar)
        return;
    const auto label = menu->HYPERLABEL(id);
    const QString text = label ? label->DESCRIPTION() : QString();
    // Remembered for menuClosed: the description the open menu put into the status bar.
    widget()->setProperty(kMenuTextProperty, text);
    m_statusBar->SETMESSAGE(text);
}

void SHELLWINDOW::dispatchMenuItem(::MENU *menu, int id)
{
    if (!menu || !menu->ISENABLED(id))
        return;
    const rt::Symbol name = menu->NAMESYM(id);
    auto event = std::make_shared<MENUCOMMANDEVENT>(id, name, menu);
    WINDOW *start = activeChild();
    if (!start)
        start = this;
    event->setWindow(start);
    if (!name.isEmpty()) {
        for (WINDOW *w = start; w; w = w->OWNER())
            if (w->sendIfAnswered(name))
                return;
        if (this != start && sendIfAnswered(name))
            return;
        if (gui::createWindowOfClass(name, this))
            return;
    }
    // A child that brings its own menu and answers MENUCOMMAND takes what nothing answered.
    static const rt::Symbol menuCommand("MENUCOMMAND");
    if (start != this && start->MENU() == menu && start->respondsTo(menuCommand)) {
        start->send(menuCommand, {rt::Value(std::static_pointer_cast<rt::Object>(event))});
        return;
    }
    MENUCOMMAND(*event);
}

void SHELLWINDOW::setCloseEnabled(bool on)
{
    WINDOW::setCloseEnabled(on);
}

CHILDAPPWINDOW::CHILDAPPWINDOW(WINDOW *owner) : WINDOW(owner)
{
    auto *surface = new QWidget;
    if (auto *shell = dynamic_cast<SHELLWINDOW *>(owner)) {
        QMdiSubWindow *sub = shell->addSubWindow(this, surface);
        setWidgets(sub, surface);
    } else {
        surface->setProperty("gui_window", quintptr(static_cast<WINDOW *>(this)));
        setWidgets(surface, surface);
    }
}

QMdiSubWindow *CHILDAPPWINDOW::subWindow() const
{
    return qobject_cast<QMdiSubWindow *>(widget());
}

void CHILDAPPWINDOW::setCloseEnabled(bool on)
{
    WINDOW::setCloseEnabled(on);
    gui::setSystemMenuCloseEnabled(subWindow(), on);
}
