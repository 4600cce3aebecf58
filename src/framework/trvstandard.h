// TRVSTANDARD: the framework's tree view. Expands or collapses whole subtrees (every item
// of the tree, or one item and all below it), sends Return to the owner and shows the
// context menu on the context-menu keys, and has two diagnostic walks that pause with an
// empty box after every 21 items.
#pragma once

#include "platform/gui/listcontrols.h"

class QTreeWidgetItem;

class TRVSTANDARD : public TREEVIEW
{
public:
    using TREEVIEW::TREEVIEW;
    QString className() const override { return QStringLiteral("TRVSTANDARD"); }

    TRVSTANDARD &EXPANDALL();
    TRVSTANDARD &COLLAPSEALL();
    // Without an item: the selected one (its parent when it carries a value), else the
    // root item. A selected item with a value but no parent does nothing.
    TRVSTANDARD &EXPANDCOLLAPSEALL(bool expand, rt::Symbol item = {});
    bool ISEXPANDED(rt::Symbol item) const;
    void KEYUP(KEYEVENT &event) override;
    // The diagnostic walks (__OUTPUTTREEVIEWITEMS, __OUTPUTTREEVIEWVISIBLE); they answer
    // the number of items walked.
    int OUTPUTTREEVIEWITEMS();
    int OUTPUTTREEVIEWVISIBLE();

private:
    void expandCollapse(bool expand, QTreeWidgetItem *item);
    void outputItem(QTreeWidgetItem *item, int &counter, int &walked);
    QTreeWidgetItem *item(rt::Symbol name) const;
};
