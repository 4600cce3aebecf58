// The report-style list view.
#include "platform/gui/listview.h"

#include "platform/gui/window.h"

#include <QFontMetrics>
#include <QTreeWidget>

#include <algorithm>

// Shows named columns of text in a QTreeWidget and keeps two maps beside it, one from row to item
// object and one from row to value, both keyed by the row's address. Adding or writing an item
// goes through showRow, which copies the item into the widget. Reading goes through itemOf, which
// copies the widget's texts and position back into the item, so edits made to an item reach the
// screen only through SETITEMATTRIBUTES. Columns must be added before rows, because texts are
// copied for the columns known at that moment.
QString LISTVIEWITEM::GETTEXT(rt::Symbol column) const
{
    auto it = m_texts.find(column);
    return it == m_texts.end() ? QString() : it->second;
}

void LISTVIEWITEM::SETTEXT(const QString &text, rt::Symbol column)
{
    m_texts[column] = text;
}

// A value that was set wins over the text, even when SETTEXT changes that column's text later.
rt::Value LISTVIEWITEM::GETVALUE(rt::Symbol column) const
{
    auto it = m_values.find(column);
    return it == m_values.end() ? rt::Value(GETTEXT(column)) : it->second;
}

void LISTVIEWITEM::SETVALUE(const rt::Value &value, rt::Symbol column)
{
    m_values[column] = value;
}

LISTVIEW::LISTVIEW(WINDOW *owner, int id) : CONTROL(owner, id, new QTreeWidget)
{
    treeWidget()->setRootIsDecorated(false);
    // A new QTreeWidget starts with one column, so the count is set to 0 and then follows
    // m_columns.
    treeWidget()->setColumnCount(0);
    treeWidget()->setSelectionMode(QAbstractItemView::SingleSelection);
    QObject::connect(treeWidget(), &QTreeWidget::currentItemChanged, treeWidget(),
                     [this](QTreeWidgetItem *, QTreeWidgetItem *) { notifyOwner(rt::Symbol("LISTVIEWITEMCHANGED")); });
    QObject::connect(treeWidget(), &QTreeWidget::itemDoubleClicked, treeWidget(),
                     [this](QTreeWidgetItem *, int) { notifyOwner(rt::Symbol("LISTVIEWMOUSEBUTTONDOUBLECLICK")); });
}

QTreeWidget *LISTVIEW::treeWidget() const
{
    return static_cast<QTreeWidget *>(widget());
}

void LISTVIEW::ADDCOLUMN(rt::Symbol name, int widthChars, const QString &caption)
{
    m_columns.emplace_back(name, widthChars, caption);
    const int n = int(m_columns.size());
    // The section must exist before its caption and width are set. With an average character width
    // of 7 pixels, 10 characters give 70 pixels.
    treeWidget()->setColumnCount(n);
    treeWidget()->headerItem()->setText(n - 1, caption);
    const QFontMetrics fm(treeWidget()->font());
    treeWidget()->setColumnWidth(n - 1, widthChars * fm.averageCharWidth());
}

// The pointer refers into m_columns, so a later ADDCOLUMN may invalidate it. With duplicate names
// the first column is found.
const LISTVIEWCOLUMN *LISTVIEW::GETCOLUMN(rt::Symbol name) const
{
    for (const auto &c : m_columns)
        if (c.NAMESYM() == name)
            return &c;
    return nullptr;
}

int LISTVIEW::COLUMNPOSITION(rt::Symbol name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].NAMESYM() == name)
            return int(i) + 1;
    return 0;
}

void LISTVIEW::SETCOLUMNCAPTION(rt::Symbol name, const QString &caption)
{
    const int p = COLUMNPOSITION(name);
    if (!p)
        return;
    m_columns[p - 1].m_caption = caption;
    treeWidget()->headerItem()->setText(p - 1, caption);
}

QTreeWidgetItem *LISTVIEW::row(int itemNo) const
{
    return itemNo >= 1 ? treeWidget()->topLevelItem(itemNo - 1) : nullptr;
}

int LISTVIEW::ITEMCOUNT() const
{
    return treeWidget()->topLevelItemCount();
}

ListViewItemRef LISTVIEW::itemOf(QTreeWidgetItem *w) const
{
    if (!w)
        return {};
    // The reference is to the map entry itself, so an object made here stays with the row. A row
    // that already has an object gets the same one back, refreshed, and earlier holders of it see
    // the change; texts set on it but not yet written to the row are overwritten.
    ListViewItemRef &item = m_itemOf[w];
    if (!item)
        item = std::make_shared<LISTVIEWITEM>();
    // Texts as the row shows them now.
    for (size_t c = 0; c < m_columns.size(); ++c)
        item->SETTEXT(w->text(int(c)), m_columns[c].NAMESYM());
    item->ITEMINDEX(treeWidget()->indexOfTopLevelItem(w) + 1);
    return item;
}

int LISTVIEW::ADDITEM(ListViewItemRef item)
{
    if (!item)
        return 0;
    auto *w = new QTreeWidgetItem(treeWidget());
    m_itemOf[w] = item;
    item->ITEMINDEX(treeWidget()->indexOfTopLevelItem(w) + 1);
    showRow(w, *item);
    return item->ITEMINDEX();
}

int LISTVIEW::ADDITEM(const QStringList &texts, const rt::Value &value)
{
    auto item = std::make_shared<LISTVIEWITEM>();
    // Surplus texts are dropped and missing ones leave their columns empty: with 3 columns, 5
    // texts fill 3 and 2 texts fill 2.
    for (int i = 0; i < texts.size() && i < int(m_columns.size()); ++i)
        item->SETTEXT(texts[i], m_columns[i].NAMESYM());
    const int n = ADDITEM(item);
    m_valueOf[row(n)] = value;
    return n;
}

void LISTVIEW::showRow(QTreeWidgetItem *w, const LISTVIEWITEM &item)
{
    for (size_t c = 0; c < m_columns.size(); ++c)
        w->setText(int(c), item.GETTEXT(m_columns[c].NAMESYM()));
    // State 0 gets a box only when style bit 0x4 is on, and then an unchecked one. States of 2 and
    // above show as checked, so a 3 is read back as 2 by GETITEMATTRIBUTES.
    if (item.STATEIMAGEINDEX() > 0 || (m_exStyle & 0x4))
        w->setCheckState(0, item.STATEIMAGEINDEX() >= 2 ? Qt::Checked : Qt::Unchecked);
    w->setSelected(item.SELECTED());
}

void LISTVIEW::DELETEALL()
{
    treeWidget()->clear();
    // The maps are keyed by addresses that clear() has just freed. A later row could be allocated
    // at one of them and would otherwise pick up the old item or value.
    m_itemOf.clear();
    m_valueOf.clear();
}

ListViewItemRef LISTVIEW::GETITEMATTRIBUTES(int itemNo) const
{
    QTreeWidgetItem *w = row(itemNo);
    const ListViewItemRef item = itemOf(w);
    if (!item)
        return {};
    item->SELECTED(w->isSelected());
    item->FOCUSED(treeWidget()->currentItem() == w);
    if (item->STATEIMAGEINDEX() > 0 || (m_exStyle & 0x4))
        item->STATEIMAGEINDEX(w->checkState(0) == Qt::Checked ? 2 : 1);
    return item;
}

void LISTVIEW::SETITEMATTRIBUTES(const ListViewItemRef &item)
{
    // The row is found by the item's stored number, so the number must still be current. The item
    // then replaces the object the row had, and columns it has no text for become blank.
    QTreeWidgetItem *w = item ? row(item->ITEMINDEX()) : nullptr;
    if (!w)
        return;
    m_itemOf[w] = item;
    showRow(w, *item);
}

QString LISTVIEW::GETITEMTEXT(int itemNo, int column) const
{
    QTreeWidgetItem *w = row(itemNo);
    return w && column >= 1 && column <= int(m_columns.size()) ? w->text(column - 1) : QString();
}

rt::Value LISTVIEW::GETITEMVALUE(int itemNo) const
{
    auto it = m_valueOf.find(row(itemNo));
    return it == m_valueOf.end() ? rt::Value() : it->second;
}

int LISTVIEW::SELECTEDITEMNO() const
{
    // This follows the current row, not the selection flags that showRow sets.
    auto *item = treeWidget()->currentItem();
    return item ? treeWidget()->indexOfTopLevelItem(item) + 1 : 0;
}

void LISTVIEW::SELECTITEM(int itemNo)
{
    if (auto *item = row(itemNo))
        treeWidget()->setCurrentItem(item);
}

bool LISTVIEW::ISCHECKED(int itemIndex0) const
{
    const ListViewItemRef item = GETITEMATTRIBUTES(itemIndex0 + 1);
    return item && item->STATEIMAGEINDEX() >= 2;
}

void LISTVIEW::SORTITEMS()
{
    if (m_sortMethod.isEmpty() || !respondsTo(m_sortMethod))
        return;
    std::vector<std::pair<QTreeWidgetItem *, ListViewItemRef>> rows;
    for (int i = 1; i <= ITEMCOUNT(); ++i)
        rows.emplace_back(row(i), GETITEMATTRIBUTES(i));
    // The method must order items consistently, as std::stable_sort requires. Items for which it
    // answers 0 keep their present order.
    std::stable_sort(rows.begin(), rows.end(), [this](const auto &a, const auto &b) {
        const rt::Value r = send(m_sortMethod, {rt::Value(std::static_pointer_cast<rt::Object>(a.second)),
                                                rt::Value(std::static_pointer_cast<rt::Object>(b.second))});
        return r.toNumber().sign() < 0;
    });
    // Taking rows out changes the current row, so it is remembered first and restored at the end.
    QTreeWidgetItem *current = treeWidget()->currentItem();
    // takeTopLevelItem releases a row without deleting it, unlike clear(), so the pointers in rows
    // and the keys of both maps stay valid.
    while (treeWidget()->topLevelItemCount())
        treeWidget()->takeTopLevelItem(0);
    for (auto &[w, item] : rows) {
        treeWidget()->addTopLevelItem(w);
        item->ITEMINDEX(treeWidget()->indexOfTopLevelItem(w) + 1);
    }
    if (current)
        treeWidget()->setCurrentItem(current);
}

void LISTVIEW::ADDEXSTYLE(unsigned bits)
{
    m_exStyle |= bits;
    treeWidget()->setAllColumnsShowFocus(true);
    // Reading before showing keeps boxes that are already checked. When 0x4 is added, a row
    // without a box reads as state 1 and is then drawn with an empty box.
    for (int i = 1; i <= ITEMCOUNT(); ++i)
        if (const ListViewItemRef item = GETITEMATTRIBUTES(i))
            showRow(row(i), *item);
}

void LISTVIEW::REMOVEEXSTYLE(unsigned bits)
{
    // With a style of 0x25, passing 0x4 leaves 0x4.
    m_exStyle &= bits;
}

void LISTVIEW::AUTOSIZE()
{
    for (int c = 0; c < COLUMNCOUNT(); ++c)
        treeWidget()->resizeColumnToContents(c);
}
