// List controls: COMBOBOX (drop-down with or without edit, sorted, items with values,
// FILLUSING), LISTBOX; and the rest of the library's controls: CUSTOMCONTROL, TABCONTROL,
// LISTVIEW, TREEVIEW, VERTICALSPINNER, VERTICALSLIDER. Item numbers count from 1; 0 is none.
#pragma once

#include "platform/gui/control.h"
#include "platform/gui/listview.h"

#include <functional>
#include <map>

class DBSERVER;
class QComboBox;
class QListWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QScrollBar;
class QSlider;

namespace gui {
class DataServer;
// Items of a list with their values (text shown, value returned by VALUE).
struct ListItem
{
    QString text;
    rt::Value value;
};
} // namespace gui

// Shared item handling of COMBOBOX and LISTBOX.
class LISTCONTROL : public CONTROL
{
public:
    using CONTROL::CONTROL;
    // Adds an item; position 0 appends (sorted lists insert in order). Returns its number.
    int ADDITEM(const QString &text, int position = 0, const rt::Value &value = rt::Value());
    void DELETEITEM(int itemNo);
    void DELETEALL();
    int ITEMCOUNT() const { return int(m_items.size()); }
    QString GETITEM(int itemNo) const;
    rt::Value GETITEMVALUE(int itemNo) const;
    // Item number of the first item with that text (exactly), 0 when none.
    int FINDITEM(const QString &text) const;
    int FINDITEMVALUE(const rt::Value &value) const;
    virtual int CURRENTITEMNO() const = 0;
    virtual void CURRENTITEMNO(int itemNo) = 0;
    QString CURRENTITEM() const { return GETITEM(CURRENTITEMNO()); }
    // The current item's value (its text when the item has no value); NIL when none.
    rt::Value VALUE() const override;
    // Selects the item with that value (or text); none when there is none.
    void VALUE(const rt::Value &v) override;
    // Fills from an array of {text, value} pairs (or plain texts).
    void FILLUSING(const std::vector<gui::ListItem> &items);
    // Fills from any row source: `rows` calls `add` once per row.
    void FILLUSING(const std::function<void(const std::function<void(const QString &, const rt::Value &)> &add)> &rows);
    // Fills from a server: one item per record from the top, showing field `shown`
    // (without surrounding blanks) with the value of field `value`.
    void FILLUSING(gui::DataServer &server, rt::Symbol shown, rt::Symbol value);
    void FILLUSING(::DBSERVER &server, rt::Symbol shown, rt::Symbol value);
    bool SORTED() const { return m_sorted; }
    void SORTED(bool on) { m_sorted = on; }

protected:
    virtual void insertWidgetItem(int index, const QString &text) = 0;
    virtual void removeWidgetItem(int index) = 0;
    virtual void clearWidget() = 0;
    std::vector<gui::ListItem> m_items;
    bool m_sorted = false;
    bool m_filling = false;
};

class COMBOBOX : public LISTCONTROL
{
public:
    // `editable`: a drop-down with an edit part (CBS_DROPDOWN); else a drop-down list.
    COMBOBOX(WINDOW *owner, int id, bool editable = false);
    QString className() const override { return QStringLiteral("COMBOBOX"); }
    int CURRENTITEMNO() const override;
    void CURRENTITEMNO(int itemNo) override;
    QString TEXTVALUE() const override;
    void TEXTVALUE(const QString &text) override;
    QString CAPTION() const override { return TEXTVALUE(); }
    void CAPTION(const QString &text) override { TEXTVALUE(text); }
    // The text of the edit part (the current item's text without one).
    QString CURRENTTEXT() const { return TEXTVALUE(); }
    rt::Value VALUE() const override;
    void VALUE(const rt::Value &v) override;
    bool EDITABLE() const;
    // Height of the edit part in pixels.
    void EDITHEIGHT(int pixels);
    // As in Windows the height is that of the closed box with its drop-down list; the
    // widget itself stays as high as its edit part.
    DIMENSION SIZE() const override;
    void SIZE(DIMENSION d) override;
    QComboBox *comboBox() const;
    bool reportsEditFocus() const override { return EDITABLE(); }

protected:
    void insertWidgetItem(int index, const QString &text) override;
    void removeWidgetItem(int index) override;
    void clearWidget() override;

private:
    int m_dropHeight = 0;
};

class LISTBOX : public LISTCONTROL
{
public:
    LISTBOX(WINDOW *owner, int id);
    QString className() const override { return QStringLiteral("LISTBOX"); }
    int CURRENTITEMNO() const override;
    void CURRENTITEMNO(int itemNo) override;
    QString TEXTVALUE() const override { return CURRENTITEM(); }
    void TEXTVALUE(const QString &text) override { CURRENTITEMNO(FINDITEM(text)); }
    QListWidget *listWidget() const;

protected:
    void insertWidgetItem(int index, const QString &text) override;
    void removeWidgetItem(int index) override;
    void clearWidget() override;
};

// A slot of the template for a control that a later subsystem supplies (the grid).
class CUSTOMCONTROL : public CONTROL
{
public:
    CUSTOMCONTROL(WINDOW *owner, int id);
    explicit CUSTOMCONTROL(WINDOW *owner, int id, QWidget *widget) : CONTROL(owner, id, widget) {}
    QString className() const override { return QStringLiteral("CUSTOMCONTROL"); }
};

class TABCONTROL : public CONTROL
{
public:
    TABCONTROL(WINDOW *owner, int id);
    QString className() const override { return QStringLiteral("TABCONTROL"); }
    // Appends a tab named `name`; `page` (may be null) is shown under it. Image 0 is none.
    void APPENDTAB(rt::Symbol name, const QString &caption, QWidget *page = nullptr, int image = 0);
    void SELECTTAB(rt::Symbol name);
    rt::Symbol SELECTEDTAB() const;
    int TABCOUNT() const { return int(m_names.size()); }
    QString TABCAPTION(rt::Symbol name) const;
    void TABCAPTION(rt::Symbol name, const QString &caption);
    void ENABLETAB(rt::Symbol name, bool on);
    void ADDTIPTEXT(rt::Symbol name, const QString &text);
    // The image number of a tab (an icon of the control's image list, when one is set).
    void SETTABIMAGE(rt::Symbol name, int image);
    int TABIMAGE(rt::Symbol name) const;
    // The page of the selected tab (null when none).
    QWidget *CURRENTPAGE() const;
    QWidget *page(rt::Symbol name) const;
    void setPage(rt::Symbol name, QWidget *page);
    QTabWidget *tabWidget() const;

private:
    int indexOf(rt::Symbol name) const;
    std::vector<rt::Symbol> m_names;
    std::vector<int> m_images;
};

class TREEVIEW;

// One item of a tree view, by name: its text and value, its neighbours, expand and collapse.
class TREEVIEWITEM : public rt::Object
{
public:
    TREEVIEWITEM(TREEVIEW *tree, rt::Symbol name) : m_tree(tree), m_name(name) {}
    QString className() const override { return QStringLiteral("TREEVIEWITEM"); }
    rt::Symbol NAMESYM() const { return m_name; }
    QString TEXTVALUE() const;
    void TEXTVALUE(const QString &text)
    {
        m_text = text;
        m_textSet = true;
    }
    rt::Value VALUE() const;
    void VALUE(const rt::Value &v)
    {
        m_value = v;
        m_valueSet = true;
    }
    TREEVIEW *TREEVIEWCONTROL() const { return m_tree; }
    // Null when there is none.
    std::shared_ptr<TREEVIEWITEM> FIRSTCHILD() const;
    std::shared_ptr<TREEVIEWITEM> NEXTSIBLING() const;
    void EXPAND();
    void COLLAPSE();

private:
    friend class TREEVIEW;
    TREEVIEW *m_tree;
    rt::Symbol m_name;
    QString m_text;
    rt::Value m_value;
    bool m_textSet = false;
    bool m_valueSet = false;
};
using TreeViewItemRef = std::shared_ptr<TREEVIEWITEM>;

class TREEVIEW : public CONTROL
{
public:
    TREEVIEW(WINDOW *owner, int id);
    QString className() const override { return QStringLiteral("TREEVIEW"); }
    // Adds an item named `name` under `parent` (the empty symbol for the root).
    bool ADDITEM(rt::Symbol parent, rt::Symbol name, const QString &text, const rt::Value &value = rt::Value());
    void DELETEALL();
    int ITEMCOUNT() const;
    rt::Symbol SELECTEDITEM() const;
    void SELECTITEM(rt::Symbol name);
    void EXPAND(rt::Symbol name);
    void COLLAPSE(rt::Symbol name);
    // The item and everything below it (the empty symbol: the whole tree).
    void EXPANDALL(rt::Symbol name = {});
    void COLLAPSEALL(rt::Symbol name = {});
    bool ISEXPANDED(rt::Symbol name) const;
    QString ITEMTEXT(rt::Symbol name) const;
    rt::Value ITEMVALUE(rt::Symbol name) const;
    // Items as objects (null when there is none): the first of the top level, the
    // selected one, an item's parent, the next item a reader sees below an item.
    TreeViewItemRef GETITEM(rt::Symbol name) const;
    TreeViewItemRef GETROOTITEM() const;
    TreeViewItemRef GETSELECTEDITEM() const;
    TreeViewItemRef GETPARENTITEM(rt::Symbol name) const;
    TreeViewItemRef GETNEXTVISIBLEITEM(rt::Symbol name) const;
    // Writes an item's changed text and value back to the tree.
    void SETITEMATTRIBUTES(const TreeViewItemRef &item);
    QTreeWidget *treeWidget() const;

private:
    friend class TREEVIEWITEM;
    QTreeWidgetItem *find(rt::Symbol name) const;
    TreeViewItemRef itemOf(QTreeWidgetItem *w) const;
    std::map<rt::Symbol, rt::Value> m_values;
};

class VERTICALSPINNER : public CONTROL
{
public:
    VERTICALSPINNER(WINDOW *owner, int id);
    QString className() const override { return QStringLiteral("VERTICALSPINNER"); }
    void RANGE(int min, int max);
    int POSITION() const;
    void POSITION(int value);
    rt::Value VALUE() const override { return rt::Value(POSITION()); }
    void VALUE(const rt::Value &v) override { POSITION(int(v.toNumber().toLongLong())); }
    QScrollBar *scrollBar() const;
};

class VERTICALSLIDER : public CONTROL
{
public:
    VERTICALSLIDER(WINDOW *owner, int id);
    QString className() const override { return QStringLiteral("VERTICALSLIDER"); }
    void RANGE(int min, int max);
    int POSITION() const;
    void POSITION(int value);
    rt::Value VALUE() const override { return rt::Value(POSITION()); }
    void VALUE(const rt::Value &v) override { POSITION(int(v.toNumber().toLongLong())); }
    QSlider *slider() const;
};
