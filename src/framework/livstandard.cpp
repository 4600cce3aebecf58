#include "framework/livstandard.h"

#include "platform/gui/menu.h"
#include "platform/gui/window.h"
#include "platform/runtime/numbers.h"

#include <QCollator>
#include <QHeaderView>
#include <QTreeWidget>

namespace framework {

namespace {
constexpr int kValueRole = Qt::UserRole + 10;
constexpr int kImageRole = Qt::UserRole + 11;
constexpr int kOverlayRole = Qt::UserRole + 12;
} // namespace

std::optional<SortMethod> sortMethod(rt::Symbol name)
{
    static const struct
    {
        const char *suffix;
        SortKey key;
        bool sum;
    } kinds[] = {
        {"", SortKey::Value, false},      {"VALUE", SortKey::Value, false},           {"VAL", SortKey::Number, false},
        {"TEXT", SortKey::Text, false},   {"TEXTUPPER", SortKey::TextUpper, false},   {"SUM", SortKey::Text, true},
        {"VALSUM", SortKey::Value, true}, {"TEXTUPPERSUM", SortKey::TextUpper, true}, {"IMAGE", SortKey::Image, false},
    };
    const QString n = QString::fromStdString(name.name()).toUpper();
    for (const auto &k : kinds) {
        for (bool up : {true, false}) {
            if (n == (up ? QStringLiteral("SORTINGUP") : QStringLiteral("SORTINGDOWN")) + QLatin1String(k.suffix))
                return SortMethod{k.key, up, k.sum};
        }
    }
    return std::nullopt;
}

namespace {

// Strict ordering of two unequal keys: TRUE when a comes first ascending.
bool lessThan(SortKey key, const rt::Value &a, const rt::Value &b)
{
    switch (key) {
    case SortKey::Number: {
        auto num = [](const rt::Value &v) {
            QString t = v.toString();
            t.remove(QLatin1Char('.'));
            t.replace(QLatin1Char(','), QLatin1Char('.'));
            return rt::VAL(t);
        };
        return num(a) < num(b);
    }
    case SortKey::Image:
        return uint32_t(a.toNumber().toLongLong()) < uint32_t(b.toNumber().toLongLong());
    case SortKey::Text:
    case SortKey::TextUpper: {
        static const QCollator collator(QLocale(QLocale::German, QLocale::Germany));
        return collator.compare(a.toString(), b.toString()) < 0;
    }
    case SortKey::Value:
    default:
        if (a.isNumber() && b.isNumber())
            return a.toNumber() < b.toNumber();
        if (a.isDate() && b.isDate())
            return a.toDate() < b.toDate();
        return a.toString() < b.toString();
    }
}

} // namespace

int compareSortKeys(const SortMethod &m, const rt::Value &a, const rt::Value &b, bool lastRow)
{
    rt::Value ka = a;
    rt::Value kb = b;
    if (m.key == SortKey::TextUpper) {
        ka = rt::Value(a.toString().toUpper());
        kb = rt::Value(b.toString().toUpper());
    }
    bool equal;
    if (m.key == SortKey::Number)
        equal = !lessThan(m.key, ka, kb) && !lessThan(m.key, kb, ka);
    else if (m.key == SortKey::Text || m.key == SortKey::TextUpper)
        equal = ka.toString() == kb.toString();
    else
        equal = ka == kb || (ka.isNumber() && kb.isNumber() && ka.toNumber() == kb.toNumber());
    if (equal)
        return 0;
    if (m.sumRow && lastRow)
        return 0; // the totals row counts as equal to every row
    const int up = lessThan(m.key, ka, kb) ? -1 : 1;
    return m.ascending ? up : -up;
}

QString unmarkedCaption(const QString &caption)
{
    QString c = caption;
    c.remove(QStringLiteral(" / "));
    c.remove(QStringLiteral(" \\ "));
    return c;
}

QString markedCaption(const QString &caption, bool ascending)
{
    return (ascending ? QStringLiteral(" / ") : QStringLiteral(" \\ ")) + unmarkedCaption(caption);
}

bool viewKeyUp(CONTROL &control, KEYEVENT &event)
{
    if (event.KEYCODE() == 0x0D) {
        if (WINDOW *owner = control.OWNER(); owner && owner->respondsTo(rt::Symbol("ONRETURNKEY"))) {
            owner->send(rt::Symbol("ONRETURNKEY"), {rt::Value(control.ref())});
            return true;
        }
        return false;
    }
    if ((event.KEYCODE() == 0x5D || (event.KEYCODE() == 0x70 && event.SHIFT())) && control.CONTEXTMENU()) {
        control.CONTEXTMENU()->SHOWASPOPUP(control.OWNER(), control.widget()->mapToGlobal(QPoint(0, 0)));
        return true;
    }
    return false;
}

} // namespace framework

using framework::kImageRole;
using framework::kOverlayRole;
using framework::kValueRole;

rt::Value LIVITEM::GETVALUE(int column) const
{
    if (column >= 1 && column <= int(values.size()) && !values[size_t(column - 1)].isNil())
        return values[size_t(column - 1)];
    return rt::Value(GETTEXT(column));
}

LIVSTANDARD::LIVSTANDARD(WINDOW *owner, int id) : LISTVIEW(owner, id) {}

void LIVSTANDARD::ADDCOLUMN(rt::Symbol name, int widthChars, const QString &caption)
{
    LISTVIEW::ADDCOLUMN(name, widthChars, caption);
    m_names.push_back(name);
}

int LIVSTANDARD::columnPosition(rt::Symbol name) const
{
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i] == name)
            return int(i) + 1;
    return 0;
}

QString LIVSTANDARD::columnCaption(rt::Symbol name) const
{
    const int c = columnPosition(name);
    return c ? treeWidget()->headerItem()->text(c - 1) : QString();
}

int LIVSTANDARD::ADDITEM(const QStringList &texts, const std::vector<rt::Value> &values, int image)
{
    const int n = LISTVIEW::ADDITEM(texts, values.empty() ? rt::Value() : values.front());
    QTreeWidgetItem *item = row(n);
    m_values[item] = values;
    item->setData(0, kImageRole, image);
    return n;
}

void LIVSTANDARD::DELETEALL()
{
    LISTVIEW::DELETEALL();
    m_values.clear();
}

QTreeWidgetItem *LIVSTANDARD::row(int itemNo) const
{
    return treeWidget()->topLevelItem(itemNo - 1);
}

LIVITEM LIVSTANDARD::GETITEMATTRIBUTES(int itemNo) const
{
    LIVITEM out;
    QTreeWidgetItem *item = row(itemNo);
    if (!item)
        return out;
    out.ITEMINDEX = itemNo;
    for (int c = 0; c < treeWidget()->columnCount(); ++c)
        out.texts << item->text(c);
    if (auto it = m_values.find(item); it != m_values.end())
        out.values = it->second;
    out.IMAGEINDEX = item->data(0, kImageRole).toInt();
    out.OVERLAYIMAGEINDEX = item->data(0, kOverlayRole).toInt();
    if (m_exStyle & kExCheckBoxes)
        out.STATEIMAGEINDEX = item->checkState(0) == Qt::Checked ? 2 : 1;
    out.SELECTED = item->isSelected();
    out.FOCUSED = treeWidget()->currentItem() == item;
    return out;
}

LIVSTANDARD &LIVSTANDARD::SETITEMATTRIBUTES(const LIVITEM &item)
{
    QTreeWidgetItem *r = row(item.ITEMINDEX);
    if (!r)
        return *this;
    for (int c = 0; c < item.texts.size(); ++c)
        r->setText(c, item.texts[c]);
    m_values[r] = item.values;
    r->setData(0, kImageRole, item.IMAGEINDEX);
    r->setData(0, kOverlayRole, item.OVERLAYIMAGEINDEX);
    return *this;
}

LIVSTANDARD &LIVSTANDARD::UPDATETEXT(const LIVITEM &item, rt::Symbol column)
{
    SETITEMATTRIBUTES(item);
    const int c = columnPosition(column);
    if (QTreeWidgetItem *r = row(item.ITEMINDEX); r && c > 0 && !item.GETTEXT(c).isEmpty())
        r->setText(c - 1, item.GETTEXT(c));
    return *this;
}

LIVSTANDARD &LIVSTANDARD::UPDATESTATEIMAGE(const LIVITEM &item)
{
    // State images: 1 an empty, 2 a ticked check box.
    if (QTreeWidgetItem *r = row(item.ITEMINDEX))
        r->setCheckState(0, (item.STATEIMAGEINDEX >> 1) == 1 ? Qt::Checked : Qt::Unchecked);
    return *this;
}

LIVSTANDARD &LIVSTANDARD::UPDATEOVERLAYIMAGE(const LIVITEM &item)
{
    if (QTreeWidgetItem *r = row(item.ITEMINDEX))
        r->setData(0, kOverlayRole, item.OVERLAYIMAGEINDEX & 0xF);
    return *this;
}

LIVSTANDARD &LIVSTANDARD::UPDATESELECTED(const LIVITEM &item)
{
    if (QTreeWidgetItem *r = row(item.ITEMINDEX))
        r->setSelected(item.SELECTED);
    return *this;
}

LIVSTANDARD &LIVSTANDARD::UPDATEFOCUSED(const LIVITEM &item)
{
    if (QTreeWidgetItem *r = row(item.ITEMINDEX); r && item.FOCUSED)
        treeWidget()->setCurrentItem(r, 0, QItemSelectionModel::NoUpdate);
    return *this;
}

LIVSTANDARD &LIVSTANDARD::UPDATEIMAGE(const LIVITEM &item)
{
    if (QTreeWidgetItem *r = row(item.ITEMINDEX))
        r->setData(0, kImageRole, item.IMAGEINDEX);
    return *this;
}

int LIVSTANDARD::compareItems(rt::Symbol method, const LIVITEM &a, const LIVITEM &b) const
{
    if (m_sortColumn.isEmpty())
        return 0;
    const std::optional<framework::SortMethod> m = framework::sortMethod(method);
    const int c = columnPosition(m_sortColumn);
    if (!m || c == 0)
        return 0;
    auto key = [&](const LIVITEM &i) -> rt::Value {
        switch (m->key) {
        case framework::SortKey::Image:
            return rt::Value(i.IMAGEINDEX);
        case framework::SortKey::Value:
            return i.GETVALUE(c);
        default:
            return rt::Value(i.GETTEXT(c));
        }
    };
    const bool last = a.ITEMINDEX == ITEMCOUNT() || b.ITEMINDEX == ITEMCOUNT();
    return framework::compareSortKeys(*m, key(a), key(b), last);
}

void LIVSTANDARD::sortItems(rt::Symbol method)
{
    QTreeWidget *tree = treeWidget();
    std::vector<LIVITEM> items;
    for (int i = 1; i <= ITEMCOUNT(); ++i)
        items.push_back(GETITEMATTRIBUTES(i));
    std::vector<int> order(items.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int x, int y) { return compareItems(method, items[size_t(x)], items[size_t(y)]) < 0; });
    std::vector<QTreeWidgetItem *> taken;
    while (tree->topLevelItemCount() > 0)
        taken.push_back(tree->takeTopLevelItem(0));
    for (int i : order)
        tree->addTopLevelItem(taken[size_t(i)]);
}

LIVSTANDARD &LIVSTANDARD::SETSORTCOLUMN(rt::Symbol column)
{
    m_sortColumn = column;
    QTreeWidgetItem *header = treeWidget()->headerItem();
    if (!m_previousColumn.isEmpty() && m_previousColumn != column)
        if (const int p = columnPosition(m_previousColumn))
            header->setText(p - 1, framework::unmarkedCaption(header->text(p - 1)));
    m_sortUp = !m_sortUp;
    if (const int c = columnPosition(column))
        header->setText(c - 1, framework::markedCaption(header->text(c - 1), m_sortUp));
    sortItems(m_sortUp ? m_upMethod : m_downMethod);
    m_previousColumn = m_sortColumn;
    return *this;
}

LIVSTANDARD &LIVSTANDARD::ADDEXSTYLE(unsigned bits)
{
    m_exStyle |= bits;
    treeWidget()->setAlternatingRowColors(false);
    if (bits & kExCheckBoxes)
        for (int i = 1; i <= ITEMCOUNT(); ++i)
            if (row(i)->data(0, Qt::CheckStateRole).isNull())
                row(i)->setCheckState(0, Qt::Unchecked);
    return *this;
}

LIVSTANDARD &LIVSTANDARD::REMOVEEXSTYLE(unsigned bits)
{
    m_exStyle &= ~bits;
    return *this;
}

bool LIVSTANDARD::ISCHECKED(int item) const
{
    QTreeWidgetItem *r = row(item + 1);
    return r && r->checkState(0) == Qt::Checked;
}

LIVSTANDARD &LIVSTANDARD::AUTOSIZE()
{
    for (int c = 0; c < COLUMNCOUNT(); ++c)
        treeWidget()->resizeColumnToContents(c);
    return *this;
}

void LIVSTANDARD::KEYUP(KEYEVENT &event)
{
    if (!framework::viewKeyUp(*this, event))
        LISTVIEW::KEYUP(event);
}
