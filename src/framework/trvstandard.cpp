/*
 * Expands, collapses and walks branches of a Qt tree widget by recursion, and finds items by name.
 * Column 0 of an item holds its name under Qt::UserRole and its value under the role after it. The
 * two diagnostic walks share pause() and pass it a counter that lives for one walk.
 */
#include "framework/trvstandard.h"

#include "framework/livstandard.h"
#include "platform/gui/textbox.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

constexpr int kPauseAfter = 20;

bool carriesValue(const QTreeWidgetItem *item)
{
    return !item->data(0, Qt::UserRole + 1).toString().isEmpty();
}

void pause(WINDOW *owner, int &counter)
{
    // The test comes before the count: items 1 to 21 raise the counter to 21, then item 22 finds
    // 21 > 20, shows the box and is counted as 1. A tree of 21 items shows no box.
    if (counter > kPauseAfter) {
        TEXTBOX(owner, QString(), QString()).SHOW();
        counter = 0;
    }
    ++counter;
}

} // namespace

QTreeWidgetItem *TRVSTANDARD::item(rt::Symbol name) const
{
    const QString key = QString::fromStdString(name.name());
    // Goes through collapsed branches too; the first match wins when names differ only in case.
    for (QTreeWidgetItemIterator it(treeWidget()); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString().compare(key, Qt::CaseInsensitive) == 0)
            return *it;
    return nullptr;
}

void TRVSTANDARD::expandCollapse(bool expand, QTreeWidgetItem *item)
{
    item->setExpanded(expand);
    for (int i = 0; i < item->childCount(); ++i)
        expandCollapse(expand, item->child(i));
}

TRVSTANDARD &TRVSTANDARD::EXPANDALL()
{
    // Holds back repainting until the whole tree is done.
    treeWidget()->setUpdatesEnabled(false);
    for (int i = 0; i < treeWidget()->topLevelItemCount(); ++i)
        expandCollapse(true, treeWidget()->topLevelItem(i));
    treeWidget()->setUpdatesEnabled(true);
    return *this;
}

TRVSTANDARD &TRVSTANDARD::COLLAPSEALL()
{
    treeWidget()->setUpdatesEnabled(false);
    for (int i = 0; i < treeWidget()->topLevelItemCount(); ++i)
        expandCollapse(false, treeWidget()->topLevelItem(i));
    treeWidget()->setUpdatesEnabled(true);
    return *this;
}

TRVSTANDARD &TRVSTANDARD::EXPANDCOLLAPSEALL(bool expand, rt::Symbol name)
{
    // A name not found in the tree leaves this null and nothing happens; only an empty name falls
    // back to the current item.
    QTreeWidgetItem *start = name.isEmpty() ? nullptr : item(name);
    if (name.isEmpty()) {
        start = treeWidget()->currentItem();
        if (!start)
            start = treeWidget()->topLevelItem(0);
        else if (carriesValue(start))
            start = start->parent(); // none for a top-level item: nothing to do
    }
    if (start)
        expandCollapse(expand, start);
    return *this;
}

bool TRVSTANDARD::ISEXPANDED(rt::Symbol name) const
{
    const QTreeWidgetItem *i = item(name);
    return i && i->isExpanded();
}

void TRVSTANDARD::KEYUP(KEYEVENT &event)
{
    // The base class gets only the keys that viewKeyUp did not take.
    if (!framework::viewKeyUp(*this, event))
        TREEVIEW::KEYUP(event);
}

void TRVSTANDARD::outputItem(QTreeWidgetItem *item, int &counter, int &walked)
{
    pause(OWNER(), counter);
    ++walked;
    for (int i = 0; i < item->childCount(); ++i)
        outputItem(item->child(i), counter, walked);
}

int TRVSTANDARD::OUTPUTTREEVIEWITEMS()
{
    int counter = 0;
    int walked = 0;
    for (int i = 0; i < treeWidget()->topLevelItemCount(); ++i)
        outputItem(treeWidget()->topLevelItem(i), counter, walked);
    return walked;
}

int TRVSTANDARD::OUTPUTTREEVIEWVISIBLE()
{
    // An empty tree has no root item to start from: nothing is walked.
    int counter = 0;
    int walked = 0;
    // itemBelow follows the rows as displayed, so items inside collapsed branches are left out,
    // unlike in outputItem.
    for (QTreeWidgetItem *i = treeWidget()->topLevelItem(0); i; i = treeWidget()->itemBelow(i)) {
        pause(OWNER(), counter);
        ++walked;
    }
    return walked;
}
