// TABSTANDARD: the framework's tab control. Pages are made when their tab is first
// selected (from a page class named like the tab), tabs can be disabled one by one (grey,
// not clickable, skipped by Home, End, Left and Right), and tab texts are read and set
// directly. The tab list is kept here; the library's tab widget shows it.
#pragma once

#include "platform/gui/listcontrols.h"
#include "platform/gui/window.h"

#include <functional>
#include <memory>
#include <vector>

namespace framework {
// Page classes by name: CREATEPAGE makes the page of a tab from the class named like it.
using TabPageFactory = std::function<std::unique_ptr<WINDOW>(WINDOW *owner, int id)>;
void registerTabPageClass(rt::Symbol name, TabPageFactory factory);

// The tab a navigation key leads to (directions 1 first, 2 next, 3 previous, 4 last),
// skipping disabled tabs without wrapping around; the current tab when none is found.
// `enabled` answers for a tab number (from 1); `current` is the selected tab's number.
int searchTab(int direction, int count, int current, const std::function<bool(int)> &enabled);
} // namespace framework

class TABSTANDARD : public TABCONTROL
{
public:
    TABSTANDARD(WINDOW *owner, int id);
    ~TABSTANDARD() override;
    QString className() const override { return QStringLiteral("TABSTANDARD"); }

    // Appends a tab; without a page a plain WINDOW stands in until the tab is selected.
    TABSTANDARD &APPENDTAB(rt::Symbol name, const QString &caption, std::unique_ptr<WINDOW> page = {}, int image = 0);
    TABSTANDARD &CHECKPAGE(rt::Symbol name);
    TABSTANDARD &CREATEPAGE(rt::Symbol name, WINDOW *owner);
    TABSTANDARD &SELECTTAB(rt::Symbol name);
    rt::Symbol SELECTEDTAB() const;
    int TABCOUNT() const { return int(m_tabs.size()); }
    WINDOW *GETPAGESYM(rt::Symbol name) const;
    WINDOW *GETPAGENUM(int number) const;
    // The tab's name at an index counted from 0; empty when there is none.
    rt::Symbol GETSYMBOLFROMINDEX(int index) const;
    WINDOW *CURRENTPAGE() const { return m_currentPage; }
    TABSTANDARD &CURRENTPAGE(WINDOW *page)
    {
        m_currentPage = page;
        return *this;
    }
    rt::Symbol CURRENTTAB() const { return m_currentTab; }
    void CURRENTTAB(rt::Symbol s) { m_currentTab = s; }
    void SETTABIMAGE(rt::Symbol name, int image);
    int tabImage(rt::Symbol name) const;
    void ADDTIPTEXT(rt::Symbol name, const QString &text);

    TABSTANDARD &DISABLE(rt::Symbol name);
    TABSTANDARD &ENABLE(rt::Symbol name);
    bool ISENABLED(rt::Symbol name) const;
    TABSTANDARD &DISABLEALLEX(rt::Symbol keep = {});
    TABSTANDARD &ENABLEALLEX(rt::Symbol keep = {});
    bool DELETETAB(rt::Symbol name);
    bool DELETEALLTABS();
    rt::Symbol SEARCHTAB(int direction = 1) const;
    // The tab under a point of the control (y down from its top); empty symbol beside all tabs.
    rt::Symbol GETSYMITEMFROMPOS(QPoint point) const;
    // At most 127 characters; "" for an unknown tab.
    QString GETTABTEXT(rt::Symbol name) const;
    bool CHANGETABTEXT(rt::Symbol name, const QString &text);
    TABSTANDARD &PADTABS(int x, int y);
    const std::vector<rt::Symbol> &disabledTabs() const { return m_disabled; }

    // Home, End, Left and Right on the tab bar.
    bool handleNavigationKey(int virtualKey);

private:
    struct Tab
    {
        rt::Symbol name;
        std::unique_ptr<WINDOW> page;
        int image = 0;
    };
    int indexOf(rt::Symbol name) const;
    void updateTabBar(rt::Symbol name);

    std::vector<Tab> m_tabs;
    std::vector<rt::Symbol> m_disabled;
    rt::Symbol m_currentTab;
    WINDOW *m_currentPage = nullptr;
    QObject *m_keyFilter = nullptr;
};
