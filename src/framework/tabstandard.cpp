#include "framework/tabstandard.h"

#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>

#include <map>

namespace framework {

namespace {
std::map<rt::Symbol, TabPageFactory> &pageClasses()
{
    // Built on first use, so page classes can be registered from static initialisers of other
    // files.
    static std::map<rt::Symbol, TabPageFactory> classes;
    return classes;
}
} // namespace

void registerTabPageClass(rt::Symbol name, TabPageFactory factory)
{
    pageClasses()[name] = std::move(factory);
}

int searchTab(int direction, int count, int current, const std::function<bool(int)> &enabled)
{
    auto search = [&](int from, int to) -> int {
        const int step = to >= from ? 1 : -1;
        // Both ends are tested: search(3, 1) tries 3, 2 and 1, then answers 0. The range check
        // stands before enabled(n), so the search never asks about a number outside 1 to count.
        for (int n = from;; n += step) {
            if (n >= 1 && n <= count && enabled(n))
                return n;
            if (n == to)
                return 0;
        }
    };
    int result = 0;
    switch (direction) {
    case 1:
        result = enabled(1) ? 1 : search(1, count);
        break;
    case 4:
        result = enabled(count) ? count : search(count, 1);
        break;
    case 2:
        // With 4 tabs, current 2 and tab 3 disabled, this tries 3 and 4 and answers 4. On the last
        // tab the clamp leaves only that tab to try, so there is no wrap to the front.
        result = search(std::min(current + 1, count), count);
        break;
    case 3:
        result = search(std::max(current - 1, 1), 1);
        break;
    default:
        break;
    }
    // 0 can mean "none found" because tab numbers start at 1; an unknown direction ends here too
    // and keeps the current tab.
    return result > 0 ? result : current;
}

} // namespace framework

namespace {

class NavigationFilter : public QObject
{
public:
    explicit NavigationFilter(TABSTANDARD *tab) : m_tab(tab) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        // Answering true stops the event, so Qt's own arrow handling does not move the selection a
        // second time.
        return m_tab->handleNavigationKey(gui::virtualKey(static_cast<QKeyEvent *>(e)->key()));
    }

private:
    TABSTANDARD *m_tab;
};

} // namespace

TABSTANDARD::TABSTANDARD(WINDOW *owner, int id) : TABCONTROL(owner, id)
{
    m_keyFilter = new NavigationFilter(this);
    // The tab widget owns the filter as its Qt parent, so nothing here deletes it.
    m_keyFilter->setParent(tabWidget());
    tabWidget()->tabBar()->installEventFilter(m_keyFilter);
    tabWidget()->installEventFilter(m_keyFilter);
}

TABSTANDARD::~TABSTANDARD()
{
    // The filter belongs to the tab widget and calls back into this object, so it is taken off
    // both widgets before the object goes.
    if (tabWidget() && m_keyFilter) {
        tabWidget()->tabBar()->removeEventFilter(m_keyFilter);
        tabWidget()->removeEventFilter(m_keyFilter);
    }
}

int TABSTANDARD::indexOf(rt::Symbol name) const
{
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].name == name)
            return int(i);
    return -1;
}

TABSTANDARD &TABSTANDARD::APPENDTAB(rt::Symbol name, const QString &caption, std::unique_ptr<WINDOW> page, int image)
{
    // A plain WINDOW marks a page not made yet; it has no window of its own.
    if (!page)
        page = std::make_unique<WINDOW>(OWNER());
    // Read before the move below empties `page`. A page without a widget gets a blank one, so that
    // each list entry has a tab at the same index.
    QWidget *shown = page->widget() ? page->widget() : new QWidget;
    m_tabs.push_back(Tab{name, std::move(page), image});
    // The first tab added becomes current at once; the blocker keeps the tab widget from emitting
    // currentChanged for it.
    const QSignalBlocker block(tabWidget());
    tabWidget()->addTab(shown, caption);
    return *this;
}

TABSTANDARD &TABSTANDARD::CHECKPAGE(rt::Symbol name)
{
    const int i = indexOf(name);
    if (i < 0)
        return *this;
    const WINDOW *page = m_tabs[size_t(i)].page.get();
    if (!page || page->className() == QLatin1String("WINDOW"))
        CREATEPAGE(name, OWNER());
    return *this;
}

TABSTANDARD &TABSTANDARD::CREATEPAGE(rt::Symbol name, WINDOW *owner)
{
    const int i = indexOf(name);
    if (i < 0)
        return *this;
    auto it = framework::pageClasses().find(name);
    if (it == framework::pageClasses().end())
        return *this;
    // The factory runs before the tab widget is touched, so a null answer leaves the old page in
    // place.
    std::unique_ptr<WINDOW> page = it->second(owner, 0);
    if (!page)
        return *this;
    QWidget *w = page->widget() ? page->widget() : new QWidget;
    const QSignalBlocker block(tabWidget());
    // removeTab loses the text, the enabled state and the selection, so they are read first and
    // put back on the new tab.
    const QString caption = tabWidget()->tabText(i);
    const bool enabled = tabWidget()->isTabEnabled(i);
    const bool current = tabWidget()->currentIndex() == i;
    QWidget *old = tabWidget()->widget(i);
    tabWidget()->removeTab(i);
    tabWidget()->insertTab(i, w, caption);
    tabWidget()->setTabEnabled(i, enabled);
    if (current)
        tabWidget()->setCurrentIndex(i);
    // removeTab does not delete the widget. A blank one belongs to no WINDOW and is deleted here;
    // the test needs the old page, so it must come before the assignment below.
    if (!m_tabs[size_t(i)].page || !m_tabs[size_t(i)].page->widget())
        delete old;
    m_tabs[size_t(i)].page = std::move(page);
    return *this;
}

TABSTANDARD &TABSTANDARD::SELECTTAB(rt::Symbol name)
{
    // Must come first: it may replace both the widget at this index and the page that
    // m_currentPage is set to.
    CHECKPAGE(name);
    const int i = indexOf(name);
    if (i >= 0) {
        tabWidget()->setCurrentIndex(i);
        m_currentPage = m_tabs[size_t(i)].page.get();
    }
    return *this;
}

rt::Symbol TABSTANDARD::SELECTEDTAB() const
{
    const int i = tabWidget() ? tabWidget()->currentIndex() : -1;
    return i >= 0 && i < int(m_tabs.size()) ? m_tabs[size_t(i)].name : rt::Symbol();
}

WINDOW *TABSTANDARD::GETPAGESYM(rt::Symbol name) const
{
    const int i = indexOf(name);
    return i >= 0 ? m_tabs[size_t(i)].page.get() : nullptr;
}

WINDOW *TABSTANDARD::GETPAGENUM(int number) const
{
    // Numbers count from 1 here, so GETPAGENUM(3) reads m_tabs[2]; GETSYMBOLFROMINDEX counts from
    // 0.
    return number >= 1 && number <= TABCOUNT() ? m_tabs[size_t(number - 1)].page.get() : nullptr;
}

rt::Symbol TABSTANDARD::GETSYMBOLFROMINDEX(int index) const
{
    return index >= 0 && index < TABCOUNT() ? m_tabs[size_t(index)].name : rt::Symbol();
}

void TABSTANDARD::SETTABIMAGE(rt::Symbol name, int image)
{
    if (const int i = indexOf(name); i >= 0)
        m_tabs[size_t(i)].image = image;
}

int TABSTANDARD::tabImage(rt::Symbol name) const
{
    const int i = indexOf(name);
    return i >= 0 ? m_tabs[size_t(i)].image : 0;
}

void TABSTANDARD::ADDTIPTEXT(rt::Symbol name, const QString &text)
{
    if (const int i = indexOf(name); i >= 0)
        tabWidget()->setTabToolTip(i, text);
}

void TABSTANDARD::updateTabBar(rt::Symbol name)
{
    const int i = indexOf(name);
    if (i < 0)
        return;
    // Qt draws a disabled tab grey and lets neither mouse nor keys select it.
    tabWidget()->setTabEnabled(i, ISENABLED(name));
    tabWidget()->tabBar()->update(tabWidget()->tabBar()->tabRect(i));
}

TABSTANDARD &TABSTANDARD::DISABLE(rt::Symbol name)
{
    if (name.isEmpty() || std::find(m_disabled.begin(), m_disabled.end(), name) != m_disabled.end())
        return *this;
    m_disabled.push_back(name);
    // The name is already in m_disabled, so SEARCHTAB(1) passes over it and finds the first
    // enabled tab, or answers the current one when none is left. Qt picks a neighbour itself when
    // the current tab is disabled, so updateTabBar comes afterwards.
    if (name == SELECTEDTAB())
        SELECTTAB(SEARCHTAB(1));
    updateTabBar(name);
    return *this;
}

TABSTANDARD &TABSTANDARD::ENABLE(rt::Symbol name)
{
    if (name.isEmpty())
        return *this;
    m_disabled.erase(std::remove(m_disabled.begin(), m_disabled.end(), name), m_disabled.end());
    updateTabBar(name);
    return *this;
}

bool TABSTANDARD::ISENABLED(rt::Symbol name) const
{
    return std::find(m_disabled.begin(), m_disabled.end(), name) == m_disabled.end();
}

TABSTANDARD &TABSTANDARD::DISABLEALLEX(rt::Symbol keep)
{
    // Settled before the loop, because DISABLE can move the selection while it runs.
    if (keep.isEmpty())
        keep = SELECTEDTAB();
    std::vector<rt::Symbol> names;
    for (const Tab &t : m_tabs)
        names.push_back(t.name);
    for (rt::Symbol n : names)
        if (n != keep)
            DISABLE(n);
    return *this;
}

TABSTANDARD &TABSTANDARD::ENABLEALLEX(rt::Symbol keep)
{
    if (keep.isEmpty())
        keep = SELECTEDTAB();
    std::vector<rt::Symbol> names;
    for (const Tab &t : m_tabs)
        names.push_back(t.name);
    // The kept tab is left as it is, so it stays disabled if it was.
    for (rt::Symbol n : names)
        if (n != keep)
            ENABLE(n);
    return *this;
}

bool TABSTANDARD::DELETETAB(rt::Symbol name)
{
    const int i = indexOf(name);
    if (name.isEmpty() || i < 0)
        return false;
    QWidget *w = tabWidget()->widget(i);
    // Tells a page's own widget from a blank one that has no WINDOW behind it; only the blank one
    // is deleted below.
    const bool ownWidget = m_tabs[size_t(i)].page && m_tabs[size_t(i)].page->widget() == w;
    tabWidget()->removeTab(i);
    if (!ownWidget)
        delete w;
    // Compared while the entry still holds the page, since erasing it destroys the page and would
    // leave this pointer dangling.
    if (m_currentPage == m_tabs[size_t(i)].page.get())
        m_currentPage = nullptr;
    m_tabs.erase(m_tabs.begin() + i);
    m_disabled.erase(std::remove(m_disabled.begin(), m_disabled.end(), name), m_disabled.end());
    return true;
}

bool TABSTANDARD::DELETEALLTABS()
{
    while (!m_tabs.empty())
        DELETETAB(m_tabs.back().name);
    // DISABLE also accepts names that have no tab; DELETETAB does not reach those, so they are
    // dropped here.
    m_disabled.clear();
    return true;
}

rt::Symbol TABSTANDARD::SEARCHTAB(int direction) const
{
    if (m_tabs.empty())
        return SELECTEDTAB();
    // indexOf counts from 0 and searchTab from 1. Without a selection, -1 + 1 gives 0, which is
    // raised to 1 so that n - 1 below stays a valid index.
    const int current = std::max(indexOf(SELECTEDTAB()) + 1, 1);
    const int n = framework::searchTab(direction, TABCOUNT(), current,
                                       [this](int number) { return ISENABLED(m_tabs[size_t(number - 1)].name); });
    return m_tabs[size_t(n - 1)].name;
}

rt::Symbol TABSTANDARD::GETSYMITEMFROMPOS(QPoint point) const
{
    QTabBar *bar = tabWidget()->tabBar();
    // tabAt expects the bar's own coordinates and answers -1 beside the tabs.
    const int i = bar->tabAt(bar->mapFrom(tabWidget(), point));
    return i >= 0 && i < TABCOUNT() ? m_tabs[size_t(i)].name : rt::Symbol();
}

QString TABSTANDARD::GETTABTEXT(rt::Symbol name) const
{
    const int i = indexOf(name);
    return i >= 0 ? tabWidget()->tabText(i).left(127) : QString();
}

bool TABSTANDARD::CHANGETABTEXT(rt::Symbol name, const QString &text)
{
    const int i = indexOf(name);
    if (i < 0 || text.isEmpty())
        return false;
    tabWidget()->setTabText(i, text.left(127));
    return true;
}

TABSTANDARD &TABSTANDARD::PADTABS(int x, int y)
{
    // A style sheet names the vertical padding first, so PADTABS(12, 4) gives "padding: 4px 12px".
    tabWidget()->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: %1px %2px; }").arg(y).arg(x));
    for (const Tab &t : m_tabs)
        CHANGETABTEXT(t.name, GETTABTEXT(t.name));
    SELECTTAB(SELECTEDTAB());
    return *this;
}

bool TABSTANDARD::handleNavigationKey(int virtualKey)
{
    int direction = 0;
    switch (virtualKey) {
    case 0x24:
        direction = 1;
        break; // Home
    case 0x23:
        direction = 4;
        break; // End
    case 0x27:
        direction = 2;
        break; // Right
    case 0x25:
        direction = 3;
        break; // Left
    default:
        return false;
    }
    if (indexOf(SELECTEDTAB()) < 0)
        return false;
    const rt::Symbol next = SEARCHTAB(direction);
    if (next != SELECTEDTAB())
        SELECTTAB(next);
    // Puts the focus on the bar, where the filter sees the next key. The key counts as handled
    // even when the selection did not move.
    tabWidget()->tabBar()->setFocus();
    return true;
}
