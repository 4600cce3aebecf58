// LISTVIEW: a report-style list of items with named columns (widths in characters),
// item images and state images (check boxes), and sorting by a comparison method that
// is sent to the control with two items at a time. Item numbers count from 1.
// Invariant: the widget's rows are the truth for order and texts; an item object and a
// row value travel with their row, so rows that others reorder keep them.
#pragma once

#include "platform/gui/control.h"

#include <map>
#include <unordered_map>

class QTreeWidget;
class QTreeWidgetItem;

class LISTVIEWITEM : public rt::Object
{
public:
    LISTVIEWITEM() = default;
    QString className() const override { return QStringLiteral("LISTVIEWITEM"); }
    // The item's position in its list view, counted from 1 (0 before it is added).
    int ITEMINDEX() const { return m_index; }
    void ITEMINDEX(int index) { m_index = index; }
    QString GETTEXT(rt::Symbol column) const;
    void SETTEXT(const QString &text, rt::Symbol column);
    // The column's value; its text when no value was set.
    rt::Value GETVALUE(rt::Symbol column) const;
    void SETVALUE(const rt::Value &value, rt::Symbol column);
    // Image numbers count from 1 (0: none); the state image 1 is an unchecked, 2 a checked box.
    int IMAGEINDEX() const { return m_image; }
    void IMAGEINDEX(int n) { m_image = n; }
    int STATEIMAGEINDEX() const { return m_stateImage; }
    void STATEIMAGEINDEX(int n) { m_stateImage = n; }
    int OVERLAYIMAGEINDEX() const { return m_overlay; }
    void OVERLAYIMAGEINDEX(int n) { m_overlay = n; }
    bool SELECTED() const { return m_selected; }
    void SELECTED(bool on) { m_selected = on; }
    bool FOCUSED() const { return m_focused; }
    void FOCUSED(bool on) { m_focused = on; }

private:
    int m_index = 0;
    std::map<rt::Symbol, QString> m_texts;
    std::map<rt::Symbol, rt::Value> m_values;
    int m_image = 0;
    int m_stateImage = 0;
    int m_overlay = 0;
    bool m_selected = false;
    bool m_focused = false;
};
using ListViewItemRef = std::shared_ptr<LISTVIEWITEM>;

class LISTVIEWCOLUMN
{
public:
    LISTVIEWCOLUMN(rt::Symbol name, int widthChars, const QString &caption)
        : m_name(name), m_width(widthChars), m_caption(caption)
    {
    }
    rt::Symbol NAMESYM() const { return m_name; }
    int WIDTH() const { return m_width; }
    QString CAPTION() const { return m_caption; }

private:
    friend class LISTVIEW;
    rt::Symbol m_name;
    int m_width;
    QString m_caption;
};

class LISTVIEW : public CONTROL
{
public:
    LISTVIEW(WINDOW *owner, int id);
    QString className() const override { return QStringLiteral("LISTVIEW"); }
    void ADDCOLUMN(rt::Symbol name, int widthChars, const QString &caption);
    int COLUMNCOUNT() const { return int(m_columns.size()); }
    // The column of that name; null when there is none.
    const LISTVIEWCOLUMN *GETCOLUMN(rt::Symbol name) const;
    // Position of a column counted from 1; 0 when there is none.
    int COLUMNPOSITION(rt::Symbol name) const;
    void SETCOLUMNCAPTION(rt::Symbol name, const QString &caption);

    // Adds an item at the end and answers its number (the item's ITEMINDEX is set).
    int ADDITEM(ListViewItemRef item);
    // Adds a row with one text per column, in column order.
    int ADDITEM(const QStringList &texts, const rt::Value &value = rt::Value());
    void DELETEALL();
    int ITEMCOUNT() const;
    // The item at a number (from 1), with the selection and focus as shown; null outside.
    ListViewItemRef GETITEMATTRIBUTES(int itemNo) const;
    // Writes the item's texts, images and states to its row (by ITEMINDEX).
    void SETITEMATTRIBUTES(const ListViewItemRef &item);
    QString GETITEMTEXT(int itemNo, int column) const;
    rt::Value GETITEMVALUE(int itemNo) const;
    int SELECTEDITEMNO() const;
    void SELECTITEM(int itemNo);
    // Whether the item (counted from 0, as the window system counts) has a checked box.
    bool ISCHECKED(int itemIndex0) const;

    // Extended list-view style bits (LVS_EX_GRIDLINES 0x1, LVS_EX_CHECKBOXES 0x4,
    // LVS_EX_FULLROWSELECT 0x20): check boxes show on every item, full-row selection is
    // always on; the other bits are kept.
    unsigned EXSTYLE() const { return m_exStyle; }
    void ADDEXSTYLE(unsigned bits);
    // Keeps only the current bits that are also in `bits` (the argument, not its complement).
    void REMOVEEXSTYLE(unsigned bits);
    // Every column as wide as its contents and its header.
    void AUTOSIZE();

    // The comparison method SORTITEMS sends (to this control, with two items; a negative
    // answer puts the first before the second).
    void ENABLESORT(rt::Symbol method) { m_sortMethod = method; }
    rt::Symbol sortMethod() const { return m_sortMethod; }
    void SORTITEMS();
    QTreeWidget *treeWidget() const;

private:
    void showRow(QTreeWidgetItem *row, const LISTVIEWITEM &item);
    QTreeWidgetItem *row(int itemNo) const;
    // The item object of a row, made (from the row's texts) when the row has none.
    ListViewItemRef itemOf(QTreeWidgetItem *row) const;
    std::vector<LISTVIEWCOLUMN> m_columns;
    mutable std::unordered_map<const QTreeWidgetItem *, ListViewItemRef> m_itemOf;
    std::unordered_map<const QTreeWidgetItem *, rt::Value> m_valueOf;
    rt::Symbol m_sortMethod;
    unsigned m_exStyle = 0;
};
