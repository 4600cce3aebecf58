// Menus from menu resources, and their Qt menu bars and pop-ups.
#include "platform/gui/menu.h"

#include "platform/gui/event.h"
#include "platform/gui/window.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace gui {

namespace {

// Appends the array's entries to out and calls itself for nested "items". It stops at the first
// entry that is not a separator and has no caption; entries read before that stay in out, so the
// caller must discard them. An array element that is not an object reads as an empty one and fails
// the same way.
bool readItems(const QJsonArray &array, std::vector<MenuItem> &out, const QString &origin, QString &error)
{
    for (const auto &v : array) {
        const QJsonObject o = v.toObject();
        MenuItem item;
        item.id = o.value(QStringLiteral("id")).toInt(0);
        item.separator = o.value(QStringLiteral("separator")).toBool(false);
        item.caption = o.value(QStringLiteral("caption")).toString();
        item.checked = o.value(QStringLiteral("checked")).toBool(false);
        item.enabled = o.value(QStringLiteral("enabled")).toBool(true);
        if (!item.separator && item.caption.isEmpty()) {
            error = origin + QStringLiteral(", item ") + QString::number(item.id) + QStringLiteral(": no caption");
            return false;
        }
        // A label is made only when the entry has an event, description or help context; otherwise
        // it stays null, which callers must check. Its caption is cut at the tab, so
        // "Save\tCtrl+S" gives "Save", while the item keeps the full caption.
        if (!item.separator) {
            const QString event = o.value(QStringLiteral("event")).toString();
            const QString description = o.value(QStringLiteral("description")).toString();
            const QString help = o.value(QStringLiteral("helpContext")).toString();
            if (!event.isEmpty() || !description.isEmpty() || !help.isEmpty())
                item.label = std::make_shared<HYPERLABEL>(
                    rt::Symbol(event.toStdString()), item.caption.section(QLatin1Char('\t'), 0, 0), description, help);
        }
        if (o.contains(QStringLiteral("items")) &&
            !readItems(o.value(QStringLiteral("items")).toArray(), item.children, origin, error))
            return false;
        out.push_back(std::move(item));
    }
    return true;
}

// Visits a parent before its children and cannot stop early, so callers looking for the first
// match must guard against later ones. Items is deduced, which lets the same code walk const and
// non-const trees. The function object is passed on as an lvalue because it is called again for
// the following entries.
template <class Items, class Fn> void walk(Items &items, Fn &&fn)
{
    for (auto &i : items) {
        fn(i);
        walk(i.children, fn);
    }
}

} // namespace

bool parseMenu(const QByteArray &json, const QString &origin, std::vector<MenuItem> &items,
               std::vector<Accelerator> &accelerators, std::vector<ToolBarEntry> &toolBar, int &autoUpdate,
               QString &error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        error = origin + QStringLiteral(": ") + pe.errorString();
        return false;
    }
    const QJsonObject o = doc.object();
    // Items come first, so when they fail the accelerators, tool bar and autoUpdate are left
    // untouched. A missing "items" reads as an empty array and gives an empty menu, not an error.
    if (!readItems(o.value(QStringLiteral("items")).toArray(), items, origin, error))
        return false;
    // This is a position among the top-level entries, counted from 0. The default of -1 matches no
    // position in buildInto, so no popup then gets a window list.
    autoUpdate = o.value(QStringLiteral("autoUpdate")).toInt(-1);
    for (const auto &v : o.value(QStringLiteral("accelerators")).toArray()) {
        const QJsonObject a = v.toObject();
        accelerators.push_back({a.value(QStringLiteral("key")).toString(), a.value(QStringLiteral("id")).toInt()});
    }
    for (const auto &v : o.value(QStringLiteral("toolbar")).toArray()) {
        const QJsonObject t = v.toObject();
        ToolBarEntry e;
        e.id = t.value(QStringLiteral("id")).toInt();
        e.separator = t.value(QStringLiteral("separator")).toBool(false);
        e.stockImage = t.value(QStringLiteral("stockImage")).toInt(0);
        e.image = t.value(QStringLiteral("image")).toString();
        e.tooltip = t.value(QStringLiteral("tooltip")).toString();
        toolBar.push_back(e);
    }
    return true;
}

QIcon stockImage(int number)
{
    // The few standard images with an obvious Qt counterpart; the rest are drawn as a
    // numbered tile so that every button stays recognisable.
    QStyle *s = QApplication::style();
    switch (number) {
    case 2:
        return s->standardIcon(QStyle::SP_DialogCloseButton);
    case 3:
        return s->standardIcon(QStyle::SP_DialogSaveButton);
    case 27:
        return s->standardIcon(QStyle::SP_MessageBoxQuestion);
    case 31:
        return s->standardIcon(QStyle::SP_FileDialogDetailedView);
    case 101:
        return s->standardIcon(QStyle::SP_FileIcon);
    case 102:
        return s->standardIcon(QStyle::SP_DirOpenIcon);
    case 120:
        return s->standardIcon(QStyle::SP_DialogOkButton);
    case 127:
        return s->standardIcon(QStyle::SP_ArrowLeft);
    case 128:
        return s->standardIcon(QStyle::SP_ArrowRight);
    case 129:
        return s->standardIcon(QStyle::SP_MediaSkipBackward);
    case 130:
        return s->standardIcon(QStyle::SP_MediaSkipForward);
    case 131:
        return s->standardIcon(QStyle::SP_ArrowUp);
    case 132:
        return s->standardIcon(QStyle::SP_ArrowDown);
    default:
        break;
    }
    QPixmap pm(16, 16);
    // A new pixmap has undefined contents, and it must be filled before the painter is active on
    // it.
    pm.fill(QColor(192, 192, 192));
    QPainter p(&pm);
    p.setPen(Qt::black);
    // A one-pixel outline covers one pixel more than the given size, so 15 by 15 reaches pixels 0
    // to 15, the edge of the 16-pixel tile.
    p.drawRect(0, 0, 15, 15);
    QFont f = p.font();
    f.setPixelSize(8);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QString::number(number));
    return QIcon(pm);
}

} // namespace gui

// A name with a slash is taken as a path; any other is looked up in the Qt resources, so "MAIN"
// becomes ":/menus/MAIN.json". Failure does not throw: m_error holds the reason and the menu has
// no items.
MENU::MENU(const QString &resourceName) : m_name(resourceName)
{
    const QString path = resourceName.contains(QLatin1Char('/'))
                             ? resourceName
                             : QStringLiteral(":/menus/") + resourceName + QStringLiteral(".json");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = path + QStringLiteral(": ") + f.errorString();
        return;
    }
    // Parsing appends as it goes, so a failure deep in the tree would otherwise leave half a menu.
    if (!gui::parseMenu(f.readAll(), path, m_items, m_accelerators, m_toolBar, m_autoUpdate, m_error))
        m_items.clear();
}

MENU::~MENU() = default;

// With duplicate ids the first item in parent-before-child order wins. Separators are passed over
// because theirs is 0 unless the resource gives one, which would otherwise match a search for 0.
// The pointer refers into m_items and is valid only while that tree is not restructured.
gui::MenuItem *MENU::findItem(int id)
{
    gui::MenuItem *found = nullptr;
    gui::walk(m_items, [&](gui::MenuItem &i) {
        if (!found && i.id == id && !i.separator)
            found = &i;
    });
    return found;
}

const gui::MenuItem *MENU::item(int id) const
{
    // The cast lets both forms share one search; findItem changes nothing, and the result is const
    // again for the caller.
    return const_cast<MENU *>(this)->findItem(id);
}

// Replaces the label the resource gave, and a null one removes it. An unknown id is ignored.
// Pop-ups from SHOWASPOPUP look the name up when an entry is chosen, so a new label takes effect
// without rebuilding them.
void MENU::REGISTERITEM(int id, HyperLabelRef label)
{
    if (auto *i = findItem(id))
        i->label = std::move(label);
}

// A null answer means either that the id is unknown or that the item has no label.
HyperLabelRef MENU::HYPERLABEL(int id) const
{
    const auto *i = item(id);
    return i ? i->label : HyperLabelRef();
}

rt::Symbol MENU::NAMESYM(int id) const
{
    const auto l = HYPERLABEL(id);
    return l ? l->NAMESYM() : rt::Symbol();
}

// The reverse of NAMESYM: the first item with that event name wins, and entries that open a popup
// are skipped. 0 means not found, so an item whose own id is 0 cannot be told from a miss.
int MENU::itemIdOf(rt::Symbol eventName) const
{
    int id = 0;
    gui::walk(m_items, [&](const gui::MenuItem &i) {
        if (!id && !i.isPopup() && i.label && i.label->NAMESYM() == eventName)
            id = i.id;
    });
    return id;
}

// The item tree is changed first and holds the state from which later menus are built; the action
// of the present menu bar, if there is one, is then brought into line. An open pop-up is not
// updated, since its actions are not recorded in m_actions.
void MENU::CHECKITEM(int id, bool checked)
{
    if (auto *i = findItem(id)) {
        i->checked = checked;
        if (QAction *a = action(id)) {
            // Qt ignores setChecked on an action that is not checkable, so this must come first.
            a->setCheckable(true);
            a->setChecked(checked);
        }
    }
}

// Answers from the item tree, so it works before a menu bar has been built. An unknown id counts
// as unchecked.
bool MENU::ISCHECKED(int id) const
{
    const auto *i = item(id);
    return i && i->checked;
}

void MENU::ENABLEITEM(int id, bool enabled)
{
    if (auto *i = findItem(id)) {
        i->enabled = enabled;
        if (QAction *a = action(id))
            a->setEnabled(enabled);
    }
}

bool MENU::ISENABLED(int id) const
{
    const auto *i = item(id);
    return i && i->enabled;
}

QAction *MENU::action(int id) const
{
    auto it = m_actions.find(id);
    // The map holds QPointers, so an action that was deleted, for instance with its menu bar,
    // comes back as null instead of dangling.
    return it == m_actions.end() ? nullptr : it->second.data();
}

// Builds the entries of one popup and calls itself for nested ones. The callbacks and ids are
// captured by value because the handlers run long after this call has returned. When actions is
// not null, each entry that is not a separator is recorded there by id, and with duplicate ids the
// last one built stays.
void MENU::fillMenu(QMenu *menu, const gui::MenuItem &popup, const gui::MenuCallbacks &cb, bool autoUpdate,
                    std::map<int, QPointer<QAction>> *actions) const
{
    for (const auto &child : popup.children) {
        if (child.separator) {
            menu->addSeparator();
            continue;
        }
        if (child.isPopup()) {
            QMenu *sub = menu->addMenu(child.caption);
            sub->menuAction()->setData(child.id);
            sub->menuAction()->setEnabled(child.enabled);
            const int id = child.id;
            QObject::connect(sub->menuAction(), &QAction::hovered, menu, [cb, id] {
                if (cb.highlighted)
                    cb.highlighted(id);
            });
            if (actions)
                (*actions)[child.id] = sub->menuAction();
            // Passing false keeps the window list out of nested popups.
            fillMenu(sub, child, cb, false, actions);
            continue;
        }
        QAction *a = menu->addAction(child.caption);
        a->setData(child.id);
        a->setEnabled(child.enabled);
        // Only checked entries are made checkable here; for others CHECKITEM does it when needed.
        if (child.checked) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        const int id = child.id;
        QObject::connect(a, &QAction::triggered, menu, [cb, id] {
            if (cb.triggered)
                cb.triggered(id);
        });
        QObject::connect(a, &QAction::hovered, menu, [cb, id] {
            if (cb.highlighted)
                cb.highlighted(id);
        });
        // setShortcut replaces the earlier shortcut, so when several accelerators name the same id
        // the last one counts.
        for (const auto &acc : m_accelerators)
            if (acc.id == child.id)
                a->setShortcut(QKeySequence(acc.key));
        if (actions)
            (*actions)[child.id] = a;
    }
    if (autoUpdate && cb.windowList) {
        // The open child windows are listed at the end each time the popup opens.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, cb] {
            // Entries from the previous opening carry the property and are removed first, or the
            // list would grow each time. Deleting an action takes it out of the menu, and
            // actions() returns a copy of the list, so the loop is not disturbed.
            for (QAction *a : menu->actions())
                if (a->property("gui_windowList").toBool())
                    delete a;
            // The callback fills a temporary menu so that its entries can be counted and marked
            // before they move. With none, the popup gets no separator either.
            QMenu scratch;
            cb.windowList(&scratch);
            if (scratch.actions().isEmpty())
                return;
            QAction *sep = menu->addSeparator();
            sep->setProperty("gui_windowList", true);
            for (QAction *a : scratch.actions()) {
                scratch.removeAction(a);
                // An action that is a child of scratch would be deleted with it at the end of this
                // handler, so the popup becomes its parent.
                a->setParent(menu);
                a->setProperty("gui_windowList", true);
                menu->addAction(a);
            }
        });
    }
}

void MENU::buildInto(QMenuBar *bar, const gui::MenuCallbacks &callbacks)
{
    bar->clear();
    // Ids must now lead to the actions about to be built, not to those of an earlier bar.
    m_actions.clear();
    int position = 0;
    for (const auto &top : m_items) {
        if (top.separator) {
            bar->addSeparator();
        } else if (top.isPopup()) {
            QMenu *m = bar->addMenu(top.caption);
            m->menuAction()->setData(top.id);
            m->menuAction()->setEnabled(top.enabled);
            m_actions[top.id] = m->menuAction();
            const int id = top.id;
            QObject::connect(m->menuAction(), &QAction::hovered, bar, [callbacks, id] {
                if (callbacks.highlighted)
                    callbacks.highlighted(id);
            });
            // Only a popup at exactly this position gets the window list.
            fillMenu(m, top, callbacks, position == m_autoUpdate, &m_actions);
        } else {
            QAction *a = bar->addAction(top.caption);
            a->setData(top.id);
            a->setEnabled(top.enabled);
            const int id = top.id;
            QObject::connect(a, &QAction::triggered, bar, [callbacks, id] {
                if (callbacks.triggered)
                    callbacks.triggered(id);
            });
            m_actions[top.id] = a;
        }
        // Separators and plain entries count too: with a popup, a separator and a second popup,
        // the second popup is at position 2.
        ++position;
    }
}

// The position counts from 0 in the same way as in buildInto. Outside the range the result is an
// empty menu, not null. Passing null for the actions leaves those of the menu bar in place, so
// CHECKITEM and ENABLEITEM keep acting on the bar.
std::unique_ptr<QMenu> MENU::buildPopup(int position, const gui::MenuCallbacks &callbacks) const
{
    auto menu = std::make_unique<QMenu>();
    if (position >= 0 && position < int(m_items.size()))
        fillMenu(menu.get(), m_items[position], callbacks, false, nullptr);
    return menu;
}

QMenu *MENU::SHOWASPOPUP(WINDOW *owner, QPoint globalPos, int position)
{
    gui::MenuCallbacks cb;
    cb.triggered = [this, owner](int id) {
        // popup() returns at once and the choice comes later, when the owner may already be gone.
        // The pointer is therefore checked before use, and without a live owner the command is
        // dropped.
        if (!owner || !gui::isLiveWindow(owner))
            return;
        MENUCOMMANDEVENT ev(id, NAMESYM(id), this);
        ev.setWindow(owner);
        owner->MENUCOMMAND(ev);
    };
    if (position >= 0) {
        m_popup = buildPopup(position, cb);
    } else {
        // A negative position shows the whole menu. fillMenu expects one parent item, so a
        // temporary one holds a copy of the top-level entries, which then appear side by side in
        // one pop-up. It may go out of scope afterwards because the handlers keep only ids and
        // callbacks.
        gui::MenuItem all;
        all.children = m_items;
        m_popup = std::make_unique<QMenu>();
        fillMenu(m_popup.get(), all, cb, false, nullptr);
    }
    m_popup->popup(globalPos);
    // The menu object keeps ownership. The pointer is valid until the next SHOWASPOPUP, which
    // replaces the pop-up, or until this object is destroyed.
    return m_popup.get();
}
