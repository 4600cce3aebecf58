// MENU: a menu tree read from a menu resource (resources/menus/<name>.json), whose items
// carry ids, captions ("&" mnemonics, tab and accelerator text), hyper labels with the
// event name, description and help context, separators and check marks; its accelerators
// and its tool bar come from the same resource. Qt menus are built from it on demand.
#pragma once

#include "platform/gui/hyperlabel.h"
#include "platform/runtime/value.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QMenu;
class QMenuBar;
class QAction;
class QToolBar;
class QWidget;
class TOOLBAR;
class WINDOW;

namespace gui {

struct MenuItem
{
    int id = 0;
    QString caption; // with "&" and an optional tab and accelerator text
    bool separator = false;
    bool checked = false;
    bool enabled = true;
    HyperLabelRef label; // event name, caption, description, help context
    std::vector<MenuItem> children;
    bool isPopup() const { return !children.empty(); }
};

struct Accelerator
{
    QString key; // Qt key sequence text ("Ctrl+S", "F5")
    int id = 0;
};

struct ToolBarEntry
{
    int id = 0; // the menu item the button stands for; 0 with separator
    bool separator = false;
    int stockImage = 0; // the library's standard tool-bar image number
    QString image;      // or a resource image (":/icons/<image>.png")
    QString tooltip;
};

// Called with the item id when a command item or a tool-bar button is chosen, and when an
// item is highlighted (for the status bar).
struct MenuCallbacks
{
    std::function<void(int id)> triggered;
    std::function<void(int id)> highlighted;
    std::function<void(QMenu *windowMenu)> windowList; // fills the auto-update popup's list
};

} // namespace gui

class MENU : public rt::Object
{
public:
    MENU() = default;
    // Reads ":/menus/<resourceName>.json" (or a path); an unreadable resource gives an
    // empty menu and loadError() says why.
    explicit MENU(const QString &resourceName);
    ~MENU() override;
    QString className() const override { return QStringLiteral("MENU"); }
    QString loadError() const { return m_error; }
    QString resourceName() const { return m_name; }

    // Labels: the item's hyper label (name = event name); REGISTERITEM replaces it.
    void REGISTERITEM(int id, HyperLabelRef label);
    HyperLabelRef HYPERLABEL(int id) const;
    rt::Symbol NAMESYM(int id) const;
    // The id of the first command item with that event name; 0 when none.
    int itemIdOf(rt::Symbol eventName) const;

    void CHECKITEM(int id, bool checked = true);
    void UNCHECKITEM(int id) { CHECKITEM(id, false); }
    bool ISCHECKED(int id) const;
    void ENABLEITEM(int id, bool enabled = true);
    void DISABLEITEM(int id) { ENABLEITEM(id, false); }
    bool ISENABLED(int id) const;
    // Position (from 0) of the top-level popup at whose end the open child windows are listed.
    void SETAUTOUPDATE(int popupIndex) { m_autoUpdate = popupIndex; }
    int AUTOUPDATE() const { return m_autoUpdate; }

    const std::vector<gui::MenuItem> &ITEMS() const { return m_items; }
    std::vector<gui::MenuItem> &items() { return m_items; }
    const gui::MenuItem *item(int id) const;
    const std::vector<gui::Accelerator> &accelerators() const { return m_accelerators; }
    const std::vector<gui::ToolBarEntry> &toolBarEntries() const { return m_toolBar; }

    // Builds the menu bar (with accelerators as shortcuts) into `bar`, replacing its contents.
    void buildInto(QMenuBar *bar, const gui::MenuCallbacks &callbacks);
    // Builds the popup at a top-level position as a stand-alone menu (pop-up menus).
    std::unique_ptr<QMenu> buildPopup(int position, const gui::MenuCallbacks &callbacks) const;
    // The Qt action of an item in the last built menu bar; null when not built.
    QAction *action(int id) const;
    // Shows the menu (or its top-level popup at `position`, from 0) as a pop-up at a
    // point of the screen; a chosen item reaches the owner's MENUCOMMAND. Returns the
    // shown menu, which lives until the next pop-up of this menu (tests trigger its items).
    QMenu *SHOWASPOPUP(WINDOW *owner, QPoint globalPos, int position = -1);

private:
    void fillMenu(QMenu *menu, const gui::MenuItem &popup, const gui::MenuCallbacks &cb, bool autoUpdate,
                  std::map<int, QPointer<QAction>> *actions) const;
    gui::MenuItem *findItem(int id);

    QString m_name;
    QString m_error;
    std::vector<gui::MenuItem> m_items;
    std::vector<gui::Accelerator> m_accelerators;
    std::vector<gui::ToolBarEntry> m_toolBar;
    int m_autoUpdate = -1;
    std::map<int, QPointer<QAction>> m_actions;
    std::unique_ptr<QMenu> m_popup;
};
using MenuRef = std::shared_ptr<MENU>;

namespace gui {
// Parses menu resource JSON; errors name the item.
bool parseMenu(const QByteArray &json, const QString &origin, std::vector<MenuItem> &items,
               std::vector<Accelerator> &accelerators, std::vector<ToolBarEntry> &toolBar, int &autoUpdate,
               QString &error);
// The icon of a standard tool-bar image number.
QIcon stockImage(int number);
} // namespace gui
