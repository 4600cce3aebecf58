// Combo boxes, list boxes, tabs, list and tree views, spinners and sliders.
#include "platform/gui/listcontrols.h"

#include "platform/gui/binding.h"
#include "platform/gui/window.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTreeWidget>

// Keeps m_items and the widget in step: the entry goes into m_items first, then a row into the
// widget at the same index. A sorted list ignores `position`. Otherwise position 2 in a list of
// three gives index 1 and returns 2, while 0, a negative number or one beyond the count appends
// and returns 4.
int LISTCONTROL::ADDITEM(const QString &text, int position, const rt::Value &value)
{
    int index = int(m_items.size());
    if (m_sorted) {
        index = 0;
        // Passes over equal texts too, so a new duplicate lands behind those already there. The
        // scan expects the existing items to be in order; switching SORTED on does not rearrange
        // them.
        while (index < int(m_items.size()) && QString::localeAwareCompare(m_items[index].text, text) <= 0)
            ++index;
    } else if (position > 0 && position <= int(m_items.size())) {
        index = position - 1;
    }
    m_items.insert(m_items.begin() + index, gui::ListItem{text, value});
    insertWidgetItem(index, text);
    return index + 1;
}

void LISTCONTROL::DELETEITEM(int itemNo)
{
    if (itemNo < 1 || itemNo > int(m_items.size()))
        return;
    // m_items shrinks before the widget does, because removing a row can move the selection, and a
    // combo box reports that to code that may read the items.
    m_items.erase(m_items.begin() + (itemNo - 1));
    removeWidgetItem(itemNo - 1);
}

void LISTCONTROL::DELETEALL()
{
    m_items.clear();
    clearWidget();
}

QString LISTCONTROL::GETITEM(int itemNo) const
{
    return itemNo >= 1 && itemNo <= int(m_items.size()) ? m_items[itemNo - 1].text : QString();
}

rt::Value LISTCONTROL::GETITEMVALUE(int itemNo) const
{
    if (itemNo < 1 || itemNo > int(m_items.size()))
        return rt::Value();
    const auto &i = m_items[itemNo - 1];
    return i.value.isNil() ? rt::Value(i.text) : i.value;
}

int LISTCONTROL::FINDITEM(const QString &text) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].text == text)
            return int(i) + 1;
    return 0;
}

// An item without a value is compared by its text, the same substitution GETITEMVALUE makes, so
// what VALUE returns can be passed back to select the item. Both comparisons run on each item
// before the next one is looked at: with "AB " as item 1 and "AB" as item 2, searching for "AB"
// gives 1.
int LISTCONTROL::FINDITEMVALUE(const rt::Value &value) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        const rt::Value v = m_items[i].value.isNil() ? rt::Value(m_items[i].text) : m_items[i].value;
        if (v == value)
            return int(i) + 1;
        // Texts from a table come with trailing blanks.
        if (v.isString() && value.isString() && v.toString().trimmed() == value.toString().trimmed())
            return int(i) + 1;
    }
    return 0;
}

rt::Value LISTCONTROL::VALUE() const
{
    return GETITEMVALUE(CURRENTITEMNO());
}

void LISTCONTROL::VALUE(const rt::Value &v)
{
    CURRENTITEMNO(FINDITEMVALUE(v));
}

void LISTCONTROL::FILLUSING(const std::vector<gui::ListItem> &items)
{
    // While this is set the selection and edit handlers of the widgets return early, so the owner
    // gets no notification for the replacement of the items.
    m_filling = true;
    DELETEALL();
    for (const auto &i : items)
        ADDITEM(i.text, 0, i.value);
    m_filling = false;
}

void LISTCONTROL::FILLUSING(
    const std::function<void(const std::function<void(const QString &, const rt::Value &)> &add)> &rows)
{
    m_filling = true;
    DELETEALL();
    // The list is already empty when the source starts, and its rows are added one by one, so a
    // sorted list still puts each in its place.
    rows([this](const QString &text, const rt::Value &value) { ADDITEM(text, 0, value); });
    m_filling = false;
}

// Walks the server itself and does not return it to the record it was on; a caller that needs the
// old position has to keep it.
void LISTCONTROL::FILLUSING(gui::DataServer &server, rt::Symbol shown, rt::Symbol value)
{
    FILLUSING([&server, shown, value](const std::function<void(const QString &, const rt::Value &)> &add) {
        // The list was cleared before this runs, so a server that cannot go to the top leaves it
        // empty.
        if (!server.goTop())
            return;
        while (!server.eof()) {
            // Text values lose their surrounding blanks here, so VALUE gives back the trimmed
            // form; values of other types are stored as read.
            rt::Value v = server.fieldGet(value);
            if (v.isString())
                v = rt::Value(v.toString().trimmed());
            add(server.fieldGet(shown).toString().trimmed(), v);
            // A failed skip ends the walk as well, otherwise a server that stays on its record
            // without reaching eof would loop forever.
            if (!server.skip(1))
                break;
        }
    });
}

void LISTCONTROL::FILLUSING(::DBSERVER &server, rt::Symbol shown, rt::Symbol value)
{
    // The adapter lives for this call alone, which is enough because the fill is finished before
    // the call returns.
    gui::DbServerSource source(server);
    FILLUSING(static_cast<gui::DataServer &>(source), shown, value);
}

COMBOBOX::COMBOBOX(WINDOW *owner, int id, bool editable) : LISTCONTROL(owner, id, new QComboBox)
{
    comboBox()->setEditable(editable);
    // By default QComboBox adds a typed text as an item of its own when Enter is pressed; the
    // widget would then have a row that m_items does not know.
    comboBox()->setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(comboBox(), &QComboBox::currentIndexChanged, comboBox(), [this](int) {
        if (m_filling)
            return;
        // Marked before the owner is told, so that its LISTBOXSELECT handler already finds the
        // value changed.
        VALUECHANGED(true);
        notifyOwner(rt::Symbol("LISTBOXSELECT"));
    });
    if (editable) {
        // editTextChanged also follows a text set by code or by choosing an item, so EDITCHANGE is
        // sent for these too, except during a fill.
        QObject::connect(comboBox(), &QComboBox::editTextChanged, comboBox(), [this](const QString &) {
            if (!m_filling)
                notifyOwner(rt::Symbol("EDITCHANGE"));
        });
        // A text typed into the edit part is a change of the value, as a chosen item is
        // (a bound combo writes it back).
        QObject::connect(comboBox()->lineEdit(), &QLineEdit::textEdited, comboBox(), [this](const QString &) {
            // textEdited comes from the user's typing and not from setEditText, so a value set by
            // code does not mark the control as modified here.
            VALUECHANGED(true);
            MODIFIED(true);
        });
    }
}

QComboBox *COMBOBOX::comboBox() const
{
    // A static cast is enough because the constructor hands CONTROL a QComboBox. Several callers
    // test the result for null before using it.
    return static_cast<QComboBox *>(widget());
}
bool COMBOBOX::EDITABLE() const
{
    return comboBox() && comboBox()->isEditable();
}
int COMBOBOX::CURRENTITEMNO() const
{
    return comboBox() ? comboBox()->currentIndex() + 1 : 0;
}
void COMBOBOX::CURRENTITEMNO(int itemNo)
{
    // Item numbers count from 1 and Qt's indexes from 0, so item 3 is index 2. A number out of
    // range, 0 included, becomes -1, which clears the selection.
    if (comboBox())
        comboBox()->setCurrentIndex(itemNo >= 1 && itemNo <= ITEMCOUNT() ? itemNo - 1 : -1);
}

QString COMBOBOX::TEXTVALUE() const
{
    if (!comboBox())
        return {};
    return EDITABLE() ? comboBox()->currentText() : CURRENTITEM();
}

void COMBOBOX::TEXTVALUE(const QString &text)
{
    if (!comboBox())
        return;
    // Without an item of exactly this text, an edit part takes the text as typed, but a plain
    // drop-down list keeps its selection. VALUE differs: there an unknown value clears the
    // selection of a drop-down list.
    const int n = FINDITEM(text);
    if (n)
        CURRENTITEMNO(n);
    else if (EDITABLE())
        comboBox()->setEditText(text);
}

rt::Value COMBOBOX::VALUE() const
{
    // An edit part with a text that is no item gives the text.
    if (EDITABLE()) {
        // The widget can keep its current index while the user types something else, so the index
        // alone does not tell the value. With "Berlin" chosen as item 2 and the text changed to
        // "Bern", the texts differ and "Bern" is returned; while they agree, the item's own value
        // is.
        const int n = CURRENTITEMNO();
        if (n == 0 || GETITEM(n) != comboBox()->currentText())
            return rt::Value(comboBox()->currentText());
    }
    return LISTCONTROL::VALUE();
}

void COMBOBOX::VALUE(const rt::Value &v)
{
    const int n = FINDITEMVALUE(v);
    // An unknown value goes into the edit part only when it is a string; any other type empties
    // it. The current index may stay behind, which the comparison of texts in the reading VALUE
    // allows for.
    if (n || !EDITABLE())
        CURRENTITEMNO(n);
    else
        comboBox()->setEditText(v.isString() ? v.toString() : QString());
}

void COMBOBOX::EDITHEIGHT(int pixels)
{
    if (comboBox()) {
        const QPoint topLeft = comboBox()->pos();
        // Fixing the height also sets the widget's minimum height, and SIZE takes a minimum above
        // 0 as the sign that an edit height was chosen.
        comboBox()->setFixedHeight(pixels);
        comboBox()->move(topLeft);
    }
}

// Reports the height last given to SIZE, not the visible one: a closed box 24 high that was sized
// to 200 answers 200. Before any SIZE call m_dropHeight is 0 and the widget's own height is the
// result.
DIMENSION COMBOBOX::SIZE() const
{
    const DIMENSION d = CONTROL::SIZE();
    return DIMENSION(d.WIDTH(), std::max(m_dropHeight, d.HEIGHT()));
}

void COMBOBOX::SIZE(DIMENSION d)
{
    if (!comboBox())
        return;
    // Remembered in full, since the widget below takes on only the height of the closed box and
    // the requested height could not be read back from it.
    m_dropHeight = d.HEIGHT();
    // The closed box keeps the height of its edit part; its top stays where it was.
    const int edit = comboBox()->minimumHeight() > 0 ? comboBox()->height() : comboBox()->sizeHint().height();
    const QPoint topLeft = comboBox()->pos();
    // With an edit height of 24, a requested 200 asks for 24, a requested 18 asks for 18, and 0 or
    // less falls back to 24.
    comboBox()->resize(d.WIDTH(), d.HEIGHT() > 0 ? std::min(edit, d.HEIGHT()) : edit);
    comboBox()->move(topLeft);
}

void COMBOBOX::insertWidgetItem(int index, const QString &text)
{
    // The old flag is put back afterwards instead of being cleared, because during FILLUSING it is
    // already set and has to stay so for the following rows.
    const bool f = m_filling;
    m_filling = true;
    comboBox()->insertItem(index, text);
    // A drop-down list starts without a selection, as the Windows control does.
    if (!EDITABLE() && comboBox()->count() == 1)
        comboBox()->setCurrentIndex(-1);
    m_filling = f;
}
void COMBOBOX::removeWidgetItem(int index)
{
    // m_filling is left alone here, so a removal that changes the current index is reported to the
    // owner as a selection.
    comboBox()->removeItem(index);
}
void COMBOBOX::clearWidget()
{
    const bool f = m_filling;
    // Emptying the box drops its current index; that is no choice by the user and is kept from the
    // owner.
    m_filling = true;
    comboBox()->clear();
    m_filling = f;
}

LISTBOX::LISTBOX(WINDOW *owner, int id) : LISTCONTROL(owner, id, new QListWidget)
{
    QObject::connect(listWidget(), &QListWidget::currentRowChanged, listWidget(), [this](int) {
        if (m_filling)
            return;
        VALUECHANGED(true);
        notifyOwner(rt::Symbol("LISTBOXSELECT"));
    });
    // A double click is reported under a name of its own and does not mark the value as changed;
    // the selection it may cause goes through the handler above.
    QObject::connect(listWidget(), &QListWidget::itemDoubleClicked, listWidget(),
                     [this](QListWidgetItem *) { notifyOwner(rt::Symbol("LISTBOXCLICK")); });
}

QListWidget *LISTBOX::listWidget() const
{
    return static_cast<QListWidget *>(widget());
}
int LISTBOX::CURRENTITEMNO() const
{
    return listWidget() ? listWidget()->currentRow() + 1 : 0;
}
void LISTBOX::CURRENTITEMNO(int itemNo)
{
    if (listWidget())
        listWidget()->setCurrentRow(itemNo >= 1 && itemNo <= ITEMCOUNT() ? itemNo - 1 : -1);
}
void LISTBOX::insertWidgetItem(int index, const QString &text)
{
    const bool f = m_filling;
    m_filling = true;
    listWidget()->insertItem(index, text);
    m_filling = f;
}
void LISTBOX::removeWidgetItem(int index)
{
    // takeItem detaches the row and hands its ownership to the caller, so it has to be deleted
    // here.
    delete listWidget()->takeItem(index);
}
void LISTBOX::clearWidget()
{
    const bool f = m_filling;
    m_filling = true;
    listWidget()->clear();
    m_filling = f;
}

// An empty frame stands in as the widget when the caller supplies none.
CUSTOMCONTROL::CUSTOMCONTROL(WINDOW *owner, int id) : CONTROL(owner, id, new QFrame) {}

TABCONTROL::TABCONTROL(WINDOW *owner, int id) : CONTROL(owner, id, new QTabWidget)
{
    QObject::connect(tabWidget(), &QTabWidget::currentChanged, tabWidget(),
                     [this](int) { notifyOwner(rt::Symbol("TABSELECT")); });
}

QTabWidget *TABCONTROL::tabWidget() const
{
    return static_cast<QTabWidget *>(widget());
}

// Gives the index shared by m_names, m_images and the widget's tabs; the three must stay in the
// same order. With a duplicate name the first tab is found, and -1 means there is none.
int TABCONTROL::indexOf(rt::Symbol name) const
{
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i] == name)
            return int(i);
    return -1;
}

void TABCONTROL::APPENDTAB(rt::Symbol name, const QString &caption, QWidget *page, int image)
{
    // Name and image are stored before the tab is added: the first tab becomes current at once and
    // sends TABSELECT, and a handler asking for SELECTEDTAB must already find its name.
    m_names.push_back(name);
    m_images.push_back(image);
    // A tab without a page gets an empty widget, so that each name has a tab at its index; setPage
    // can put the real page in later.
    tabWidget()->addTab(page ? page : new QWidget, caption);
}

void TABCONTROL::SELECTTAB(rt::Symbol name)
{
    const int i = indexOf(name);
    // A disabled tab cannot be selected from code either, and an unknown name changes nothing.
    if (i >= 0 && tabWidget()->isTabEnabled(i))
        tabWidget()->setCurrentIndex(i);
}

rt::Symbol TABCONTROL::SELECTEDTAB() const
{
    const int i = tabWidget() ? tabWidget()->currentIndex() : -1;
    // With no current tab the index is -1, and the empty symbol is returned.
    return i >= 0 && i < int(m_names.size()) ? m_names[i] : rt::Symbol();
}

QString TABCONTROL::TABCAPTION(rt::Symbol name) const
{
    const int i = indexOf(name);
    return i >= 0 ? tabWidget()->tabText(i) : QString();
}

void TABCONTROL::TABCAPTION(rt::Symbol name, const QString &caption)
{
    if (const int i = indexOf(name); i >= 0)
        tabWidget()->setTabText(i, caption);
}

void TABCONTROL::ENABLETAB(rt::Symbol name, bool on)
{
    if (const int i = indexOf(name); i >= 0)
        tabWidget()->setTabEnabled(i, on);
}

void TABCONTROL::ADDTIPTEXT(rt::Symbol name, const QString &text)
{
    if (const int i = indexOf(name); i >= 0)
        tabWidget()->setTabToolTip(i, text);
}

void TABCONTROL::SETTABIMAGE(rt::Symbol name, int image)
{
    if (const int i = indexOf(name); i >= 0)
        m_images[i] = image;
}

int TABCONTROL::TABIMAGE(rt::Symbol name) const
{
    const int i = indexOf(name);
    return i >= 0 ? m_images[i] : 0;
}

QWidget *TABCONTROL::CURRENTPAGE() const
{
    return tabWidget() ? tabWidget()->currentWidget() : nullptr;
}

QWidget *TABCONTROL::page(rt::Symbol name) const
{
    const int i = indexOf(name);
    return i >= 0 ? tabWidget()->widget(i) : nullptr;
}

// Swaps the page by removing the tab and inserting the new page at the same index, which keeps
// m_names and m_images valid without touching them. An unknown name or a null page leaves the
// control as it is.
void TABCONTROL::setPage(rt::Symbol name, QWidget *page)
{
    const int i = indexOf(name);
    if (i < 0 || !page)
        return;
    const QString caption = tabWidget()->tabText(i);
    // Asked before the removal, because removing the current tab makes another one current.
    const bool current = tabWidget()->currentIndex() == i;
    QWidget *old = tabWidget()->widget(i);
    // Removing and inserting can change the current tab for a moment; with signals blocked the
    // owner gets no TABSELECT for it.
    tabWidget()->blockSignals(true);
    tabWidget()->removeTab(i);
    tabWidget()->insertTab(i, page, caption);
    if (current)
        tabWidget()->setCurrentIndex(i);
    tabWidget()->blockSignals(false);
    // removeTab does not delete the page. Deletion waits for the event loop, so a page whose own
    // handler is still running is not destroyed under it. Setting the same page again must not
    // delete it.
    if (old != page)
        old->deleteLater();
}

TREEVIEW::TREEVIEW(WINDOW *owner, int id) : CONTROL(owner, id, new QTreeWidget)
{
    treeWidget()->setHeaderHidden(true);
    treeWidget()->setColumnCount(1);
    QObject::connect(
        treeWidget(), &QTreeWidget::currentItemChanged, treeWidget(),
        [this](QTreeWidgetItem *, QTreeWidgetItem *) { notifyOwner(rt::Symbol("TREEVIEWSELECTIONCHANGED")); });
}

QTreeWidget *TREEVIEW::treeWidget() const
{
    return static_cast<QTreeWidget *>(widget());
}

// Walks the tree from the top, parents before children, and compares the name kept in each item's
// UserRole. Each call by name pays for such a walk. Names have to be unique in the whole tree, not
// just under one parent: the first match is returned, and m_values has one value per name.
QTreeWidgetItem *TREEVIEW::find(rt::Symbol name) const
{
    const QString key = QString::fromStdString(name.name());
    QTreeWidgetItemIterator it(treeWidget());
    for (; *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    return nullptr;
}

bool TREEVIEW::ADDITEM(rt::Symbol parent, rt::Symbol name, const QString &text, const rt::Value &value)
{
    QTreeWidgetItem *p = parent.isEmpty() ? nullptr : find(parent);
    // A named parent that is not in the tree refuses the item before anything is changed, so
    // parents must be added before their children.
    if (!parent.isEmpty() && !p)
        return false;
    // Constructing the item with its parent or the tree appends it there and gives the tree
    // ownership of it.
    auto *item = p ? new QTreeWidgetItem(p) : new QTreeWidgetItem(treeWidget());
    item->setText(0, text);
    item->setData(0, Qt::UserRole, QString::fromStdString(name.name()));
    // The value's text stays on the item too, for code that reads the widget directly.
    item->setData(0, Qt::UserRole + 1, value.toString());
    m_values[name] = value;
    return true;
}

void TREEVIEW::DELETEALL()
{
    treeWidget()->clear();
}

int TREEVIEW::ITEMCOUNT() const
{
    // Counts the items of all levels, including those hidden under a collapsed parent.
    int n = 0;
    QTreeWidgetItemIterator it(treeWidget());
    for (; *it; ++it)
        ++n;
    return n;
}

rt::Symbol TREEVIEW::SELECTEDITEM() const
{
    auto *item = treeWidget()->currentItem();
    return item ? rt::Symbol(item->data(0, Qt::UserRole).toString().toStdString()) : rt::Symbol();
}

void TREEVIEW::SELECTITEM(rt::Symbol name)
{
    if (auto *item = find(name))
        treeWidget()->setCurrentItem(item);
}

void TREEVIEW::EXPAND(rt::Symbol name)
{
    if (auto *item = find(name))
        item->setExpanded(true);
}

void TREEVIEW::COLLAPSE(rt::Symbol name)
{
    if (auto *item = find(name))
        item->setExpanded(false);
}

namespace {
// Sets the item first and then descends, so the whole branch gets the same state, including levels
// not visible at the moment.
void setExpandedBelow(QTreeWidgetItem *item, bool on)
{
    item->setExpanded(on);
    for (int i = 0; i < item->childCount(); ++i)
        setExpandedBelow(item->child(i), on);
}
} // namespace

void TREEVIEW::EXPANDALL(rt::Symbol name)
{
    if (name.isEmpty()) {
        // The tree may have several top-level items and no single root, so each of them is
        // expanded with its branch.
        for (int i = 0; i < treeWidget()->topLevelItemCount(); ++i)
            setExpandedBelow(treeWidget()->topLevelItem(i), true);
    } else if (auto *item = find(name)) {
        setExpandedBelow(item, true);
    }
}

void TREEVIEW::COLLAPSEALL(rt::Symbol name)
{
    if (name.isEmpty()) {
        for (int i = 0; i < treeWidget()->topLevelItemCount(); ++i)
            setExpandedBelow(treeWidget()->topLevelItem(i), false);
    } else if (auto *item = find(name)) {
        setExpandedBelow(item, false);
    }
}

bool TREEVIEW::ISEXPANDED(rt::Symbol name) const
{
    auto *item = find(name);
    return item && item->isExpanded();
}

QString TREEVIEW::ITEMTEXT(rt::Symbol name) const
{
    auto *item = find(name);
    return item ? item->text(0) : QString();
}

rt::Value TREEVIEW::ITEMVALUE(rt::Symbol name) const
{
    // Read from m_values because the widget item carries just the value's text, while the caller
    // wants the value with its type.
    auto it = m_values.find(name);
    return it == m_values.end() ? rt::Value() : it->second;
}

// Makes a new object on each call, so changes pending in one are not seen in another for the same
// item. It holds the name and not the widget item, and looks the item up again on use; the tree
// pointer is raw, so the tree must outlive it. The const_cast is needed because expanding and
// collapsing through the object change the tree.
TreeViewItemRef TREEVIEW::itemOf(QTreeWidgetItem *w) const
{
    if (!w)
        return {};
    return std::make_shared<TREEVIEWITEM>(const_cast<TREEVIEW *>(this),
                                          rt::Symbol(w->data(0, Qt::UserRole).toString().toStdString()));
}

TreeViewItemRef TREEVIEW::GETITEM(rt::Symbol name) const
{
    return itemOf(find(name));
}
TreeViewItemRef TREEVIEW::GETROOTITEM() const
{
    // An empty tree has no item 0; the null from Qt becomes a null reference in itemOf.
    return itemOf(treeWidget()->topLevelItem(0));
}
TreeViewItemRef TREEVIEW::GETSELECTEDITEM() const
{
    return itemOf(treeWidget()->currentItem());
}

TreeViewItemRef TREEVIEW::GETPARENTITEM(rt::Symbol name) const
{
    QTreeWidgetItem *w = find(name);
    return itemOf(w ? w->parent() : nullptr);
}

TreeViewItemRef TREEVIEW::GETNEXTVISIBLEITEM(rt::Symbol name) const
{
    QTreeWidgetItem *w = find(name);
    // itemBelow goes by what is shown: for an expanded item it is the first child, for a collapsed
    // one the next item after its hidden branch.
    return itemOf(w ? treeWidget()->itemBelow(w) : nullptr);
}

// Only what was set on the object is written, so changing the text alone leaves the value as it
// was. A null reference or a name no longer in the tree is ignored.
void TREEVIEW::SETITEMATTRIBUTES(const TreeViewItemRef &item)
{
    if (!item)
        return;
    QTreeWidgetItem *w = find(item->NAMESYM());
    if (!w)
        return;
    if (item->m_textSet)
        w->setText(0, item->m_text);
    if (item->m_valueSet) {
        // Both copies of the value are updated: the typed one that ITEMVALUE reads and the text on
        // the widget item.
        m_values[item->NAMESYM()] = item->m_value;
        w->setData(0, Qt::UserRole + 1, item->m_value.toString());
    }
}

QString TREEVIEWITEM::TEXTVALUE() const
{
    // A text set on this object is returned even before SETITEMATTRIBUTES has written it to the
    // tree; until one is set, the tree's present text is read.
    return m_textSet ? m_text : m_tree->ITEMTEXT(m_name);
}
rt::Value TREEVIEWITEM::VALUE() const
{
    return m_valueSet ? m_value : m_tree->ITEMVALUE(m_name);
}

TreeViewItemRef TREEVIEWITEM::FIRSTCHILD() const
{
    QTreeWidgetItem *w = m_tree->find(m_name);
    return m_tree->itemOf(w && w->childCount() ? w->child(0) : nullptr);
}

TreeViewItemRef TREEVIEWITEM::NEXTSIBLING() const
{
    QTreeWidgetItem *w = m_tree->find(m_name);
    if (!w)
        return {};
    QTreeWidgetItem *p = w->parent();
    // A top-level item has no parent item, so its position comes from the tree widget. For the
    // second of two children i is 1, i + 1 equals the count, and there is no next sibling.
    const int i = p ? p->indexOfChild(w) : m_tree->treeWidget()->indexOfTopLevelItem(w);
    QTreeWidgetItem *next =
        p ? (i + 1 < p->childCount() ? p->child(i + 1) : nullptr) : m_tree->treeWidget()->topLevelItem(i + 1);
    return m_tree->itemOf(next);
}

void TREEVIEWITEM::EXPAND()
{
    m_tree->EXPAND(m_name);
}
void TREEVIEWITEM::COLLAPSE()
{
    m_tree->COLLAPSE(m_name);
}

VERTICALSPINNER::VERTICALSPINNER(WINDOW *owner, int id) : CONTROL(owner, id, new QScrollBar(Qt::Vertical))
{
    // Up increases, as the up-down control counts.
    scrollBar()->setInvertedAppearance(true);
    scrollBar()->setInvertedControls(true);
    // valueChanged does not tell who moved the position, so setting POSITION from code sends
    // VERTICALSPIN as well, provided the value really changes.
    QObject::connect(scrollBar(), &QScrollBar::valueChanged, scrollBar(),
                     [this](int) { notifyOwner(rt::Symbol("VERTICALSPIN")); });
}

QScrollBar *VERTICALSPINNER::scrollBar() const
{
    return static_cast<QScrollBar *>(widget());
}
void VERTICALSPINNER::RANGE(int min, int max)
{
    // Qt pulls the position into the new range: at 12, a range of 1 to 10 moves it to 10, and that
    // shift is reported like a step by the user.
    scrollBar()->setRange(min, max);
}
int VERTICALSPINNER::POSITION() const
{
    return scrollBar()->value();
}
void VERTICALSPINNER::POSITION(int value)
{
    scrollBar()->setValue(value);
}

VERTICALSLIDER::VERTICALSLIDER(WINDOW *owner, int id) : CONTROL(owner, id, new QSlider(Qt::Vertical))
{
    // Sent for each change of value, so a drag gives a series of VERTICALSLIDE notifications and
    // not just one at its end.
    QObject::connect(slider(), &QSlider::valueChanged, slider(),
                     [this](int) { notifyOwner(rt::Symbol("VERTICALSLIDE")); });
}

QSlider *VERTICALSLIDER::slider() const
{
    return static_cast<QSlider *>(widget());
}
void VERTICALSLIDER::RANGE(int min, int max)
{
    slider()->setRange(min, max);
}
int VERTICALSLIDER::POSITION() const
{
    return slider()->value();
}
void VERTICALSLIDER::POSITION(int value)
{
    // A value outside the range is clamped to the nearer end, so POSITION can read back
    // differently from what was set.
    slider()->setValue(value);
}
