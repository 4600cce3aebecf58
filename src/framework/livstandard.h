// LIVSTANDARD: the framework's list view. Sorting by a column with a " / " or " \ "
// marker in its caption and a family of comparison methods (by value, number, text, text
// in capitals, image; the ...SUM kinds keep a closing totals row in place), direct updates
// of single item properties, the extended style bits, column auto-size, a check-box query,
// and Return and the context-menu keys on key release.
#pragma once

#include "platform/gui/listcontrols.h"

#include <map>
#include <optional>
#include <vector>

class QTreeWidgetItem;

namespace framework {
// What the comparison family compares: the column's value, its text read as a number
// (thousands points dropped, decimal comma), its text, its text in capitals, the image.
enum class SortKey { Value, Number, Text, TextUpper, Image };
struct SortMethod
{
    SortKey key = SortKey::Value;
    bool ascending = true;
    bool sumRow = false; // the last row stays last
};
// The method a name such as #SORTINGUPVALSUM stands for; none for another name.
std::optional<SortMethod> sortMethod(rt::Symbol name);
// -1, 0 or 1 as the method orders two keys; `lastRow` tells whether either item is the
// closing row (then the sum kinds answer 0).
int compareSortKeys(const SortMethod &m, const rt::Value &a, const rt::Value &b, bool lastRow);
// A caption without any sort marker, and with the marker of a direction in front.
QString unmarkedCaption(const QString &caption);
QString markedCaption(const QString &caption, bool ascending);
} // namespace framework

// One item's attributes as the list view keeps them (positions from 1).
struct LIVITEM
{
    int ITEMINDEX = 0;
    QStringList texts;
    std::vector<rt::Value> values;
    int IMAGEINDEX = 0;
    int STATEIMAGEINDEX = 0;
    int OVERLAYIMAGEINDEX = 0;
    bool SELECTED = false;
    bool FOCUSED = false;
    QString GETTEXT(int column) const { return column >= 1 && column <= texts.size() ? texts[column - 1] : QString(); }
    rt::Value GETVALUE(int column) const;
};

class LIVSTANDARD : public LISTVIEW
{
public:
    // Extended styles (LVS_EX_...) the Qt view shows.
    static constexpr unsigned kExGridLines = 0x0001;
    static constexpr unsigned kExCheckBoxes = 0x0004;
    static constexpr unsigned kExFullRowSelect = 0x0020;

    LIVSTANDARD(WINDOW *owner, int id);
    QString className() const override { return QStringLiteral("LIVSTANDARD"); }

    void ADDCOLUMN(rt::Symbol name, int widthChars, const QString &caption);
    // Position (from 1) of a column by name; 0 when there is none.
    int columnPosition(rt::Symbol name) const;
    QString columnCaption(rt::Symbol name) const;
    // Adds a row with a text and a value per column; returns its number.
    int ADDITEM(const QStringList &texts, const std::vector<rt::Value> &values = {}, int image = 0);
    void DELETEALL();

    // Sorts by the column, flipping the direction on every call (the first sorts ascending).
    LIVSTANDARD &SETSORTCOLUMN(rt::Symbol column);
    rt::Symbol SORTCOLUMN() const { return m_sortColumn; }
    void SORTCOLUMN(rt::Symbol column) { m_sortColumn = column; }
    void SORTUP(bool ascending) { m_sortUp = ascending; }
    void SORTINGUPMETHOD(rt::Symbol method) { m_upMethod = method; }
    void SORTINGDOWNMETHOD(rt::Symbol method) { m_downMethod = method; }
    // The comparison method by name on two items: -1, 0 or 1; 0 without a sort column.
    int compareItems(rt::Symbol method, const LIVITEM &a, const LIVITEM &b) const;

    LIVSTANDARD &ADDEXSTYLE(unsigned bits);
    // Removes the style bits given.
    LIVSTANDARD &REMOVEEXSTYLE(unsigned bits);
    unsigned extendedStyle() const { return m_exStyle; }
    // TRUE for state images 2 and 3 (a ticked check box); item counted from 0.
    bool ISCHECKED(int item) const;
    LIVSTANDARD &AUTOSIZE();

    LIVITEM GETITEMATTRIBUTES(int itemNo) const;
    LIVSTANDARD &SETITEMATTRIBUTES(const LIVITEM &item);
    LIVSTANDARD &UPDATETEXT(const LIVITEM &item, rt::Symbol column);
    LIVSTANDARD &UPDATESTATEIMAGE(const LIVITEM &item);
    LIVSTANDARD &UPDATEOVERLAYIMAGE(const LIVITEM &item);
    LIVSTANDARD &UPDATESELECTED(const LIVITEM &item);
    LIVSTANDARD &UPDATEFOCUSED(const LIVITEM &item);
    LIVSTANDARD &UPDATEIMAGE(const LIVITEM &item);

    // Return goes to the owner's ONRETURNKEY; the context-menu key and Shift+F1 show the menu.
    void KEYUP(KEYEVENT &event) override;

private:
    QTreeWidgetItem *row(int itemNo) const;
    void sortItems(rt::Symbol method);

    std::vector<rt::Symbol> m_names;
    rt::Symbol m_sortColumn;
    rt::Symbol m_previousColumn;
    bool m_sortUp = false;
    rt::Symbol m_upMethod{"SORTINGUP"};
    rt::Symbol m_downMethod{"SORTINGDOWN"};
    unsigned m_exStyle = 0;
    std::map<QTreeWidgetItem *, std::vector<rt::Value>> m_values;
};

namespace framework {
// Return and the context-menu keys of the list and tree views: TRUE when handled.
bool viewKeyUp(CONTROL &control, KEYEVENT &event);
} // namespace framework
