// Data windows: frames (MDI child, sub-form, top-level, dialog), views, sibling
// disabling, the Close item, field binding, and the simple browse view.
#include "platform/gui/datawindow.h"

#include "platform/gui/formbuilder.h"
#include "platform/gui/shellwindow.h"
#include "platform/gui/textcontrols.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

DATAWINDOW::DATAWINDOW(WINDOW *owner, const QString &templateName, int controlId)
    : DATAWINDOW(owner, templateName, controlId, Frame::Auto)
{
}

// Builds the widgets first and reads the template last, so a window whose template fails to load
// still has its frame and an empty surface, with the reason in m_problems. The surface always sits
// in a stack, which lets the browse view be added beside it later.
DATAWINDOW::DATAWINDOW(WINDOW *owner, const QString &templateName, int controlId, Frame frame) : WINDOW(owner)
{
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("FORMSURFACE"));
    auto *parentData = dynamic_cast<DATAWINDOW *>(owner);
    // A control id of 0 means no slot. An id the owner doesn't have, or an owner that is not a
    // data window, also gives null, and the window then gets a frame of its own.
    CONTROL *slot = parentData && controlId ? parentData->controlById(controlId) : nullptr;
    if (slot && slot->widget()) {
        // A sub-form takes the place and size of its slot on the owner; it has both views,
        // as a window of its own has.
        auto *outer = new QWidget(parentData->surface());
        // Both the slot's widget and this one are children of the owner's surface, so the geometry
        // can be copied without converting coordinates.
        outer->setGeometry(slot->widget()->geometry());
        m_stack = new QStackedWidget(outer);
        auto *layout = new QVBoxLayout(outer);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_stack);
        m_stack->addWidget(form);
        // The slot is only hidden; it stays among the owner's controls and can still be found by
        // its id.
        slot->HIDE();
        m_subFormOf = parentData;
        parentData->addSubForm(this);
        setWidgets(outer, form);
    } else {
        auto *outer = new QWidget;
        m_stack = new QStackedWidget(outer);
        auto *layout = new QVBoxLayout(outer);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_stack);
        m_stack->addWidget(form);
        // Only Frame::Auto under a shell makes an MDI child. The sub-window then becomes widget(),
        // which is what subWindow() later recognizes it by; a dialog owned by a shell stays a
        // window of its own.
        if (auto *shell = dynamic_cast<SHELLWINDOW *>(owner); shell && frame == Frame::Auto) {
            QMdiSubWindow *sub = shell->addSubWindow(this, outer);
            setWidgets(sub, form);
        } else {
            // The Qt::Dialog flag keeps the widget a separate window although it has a parent;
            // without it, it would be drawn inside the owner.
            if (frame == Frame::Dialog)
                outer->setParent(owner ? owner->widget() : nullptr, Qt::Dialog);
            // The cast to WINDOW fixes which address is stored, since a pointer to a base class
            // may differ from the pointer to the derived object.
            outer->setProperty("gui_window", quintptr(static_cast<WINDOW *>(this)));
            setWidgets(outer, form);
        }
    }
    if (templateName.isEmpty())
        return;
    gui::TemplateResult t = gui::loadTemplate(templateName);
    if (!t) {
        m_problems << t.error;
        return;
    }
    m_template = std::move(t.value);
    setDialogFont(m_template->font.toQFont());
    // Problems met while building are collected and do not stop the constructor, so the caption,
    // label and size below are still set.
    m_problems << gui::buildForm(*this, *m_template).problems;
    if (!m_template->caption.isEmpty())
        CAPTION(m_template->caption);
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol(m_template->name.toStdString()), m_template->caption,
                                              m_template->description, m_template->helpContext));
    // The form's size is enlarged by what the frame takes up. With a sub-window of 400x300 and a
    // contents area of 390x270, the frame takes 10x30, so a form of 600x400 asks for at least
    // 610x430. A sub-form is left alone because it keeps the size of its slot.
    if (QMdiSubWindow *sub = subWindow())
        sub->resize(sub->sizeHint().expandedTo(form->size() + (sub->size() - sub->contentsRect().size())));
    else if (!m_subFormOf)
        widget()->resize(form->size());
}

namespace {
// Passes a table server's notifications on to the window. It holds a plain pointer, so it must be
// unregistered before the window goes.
class WindowClient : public dbf::Client
{
public:
    explicit WindowClient(DATAWINDOW *w) : m_window(w) {}
    rt::Value NOTIFY(int kind, const rt::Value &description) override { return m_window->NOTIFY(kind, description); }

private:
    DATAWINDOW *m_window;
};
} // namespace

// After destroyed() has run, m_dbServer is null and the first step is skipped. The owner is asked
// for only while it is still a live window, because it may have gone before its sub-form.
DATAWINDOW::~DATAWINDOW()
{
    if (m_dbServer && m_client)
        m_dbServer->UNREGISTERCLIENT(m_client.get());
    if (m_subFormOf && gui::isLiveWindow(m_subFormOf))
        m_subFormOf->removeSubForm(this);
}

const gui::HandlerTable &DATAWINDOW::classHandlers()
{
    static const gui::HandlerTable table(&WINDOW::classHandlers(),
                                         {
                                             {"COMMIT", gui::on(&DATAWINDOW::COMMIT)},
                                             {"UNDO", gui::on(&DATAWINDOW::UNDO)},
                                             {"GOTOP", gui::on(&DATAWINDOW::GOTOP)},
                                             {"GOBOTTOM", gui::on(&DATAWINDOW::GOBOTTOM)},
                                             {"SKIPNEXT", gui::on(&DATAWINDOW::SKIPNEXT)},
                                             {"SKIPPREVIOUS", gui::on(&DATAWINDOW::SKIPPREVIOUS)},
                                             {"VIEWFORM", gui::on(&DATAWINDOW::VIEWFORM)},
                                             {"VIEWTABLE", gui::on(&DATAWINDOW::VIEWTABLE)},
                                         });
    return table;
}

// Null for sub-forms, dialogs and top-level windows, so callers also use it to test whether the
// window is an MDI child.
QMdiSubWindow *DATAWINDOW::subWindow() const
{
    return qobject_cast<QMdiSubWindow *>(widget());
}

void DATAWINDOW::removeSubForm(DATAWINDOW *sub)
{
    m_subForms.erase(std::remove(m_subForms.begin(), m_subForms.end(), sub), m_subForms.end());
}

// An MDI child is shown through its sub-window and then made the shell's active one, unless
// SHOWINACTIVE asks for it to stay in the background. All other frames take the base class's way.
void DATAWINDOW::SHOW(int showState)
{
    if (QMdiSubWindow *sub = subWindow()) {
        if (showState == SHOWZOOMED)
            sub->showMaximized();
        else if (showState == SHOWMINIMIZED)
            sub->showMinimized();
        else
            sub->show();
        if (auto *s = dynamic_cast<SHELLWINDOW *>(OWNER()); s && showState != SHOWINACTIVE)
            s->activate(this);
        return;
    }
    WINDOW::SHOW(showState);
}

void DATAWINDOW::CANCELCOMMAND()
{
    auto *cancel = dynamic_cast<PUSHBUTTON *>(control(QStringLiteral("PSHCANCEL")));
    if (!cancel) {
        // A window whose one way back carries the caption under another name.
        for (CONTROL *c : CONTROLS())
            if (auto *b = dynamic_cast<PUSHBUTTON *>(c);
                b && gui::displayCaption(b->CAPTION()).trimmed() == QStringLiteral("Zurück"))
                cancel = b;
    }
    // A hidden or disabled button counts as none. A sub-form then passes the command up, possibly
    // through several levels; any other window does nothing.
    if (cancel && cancel->ISVISIBLE() && cancel->ISENABLED())
        cancel->CLICK();
    else if (m_subFormOf && gui::isLiveWindow(m_subFormOf))
        m_subFormOf->CANCELCOMMAND(); // a sub-form's Esc is its form's
}

// Worked out from the page the stack shows, so there is no separate state to keep in step when the
// view changes.
rt::Symbol DATAWINDOW::CURRENTVIEW() const
{
    const bool browse = m_stack && m_browser && m_stack->currentWidget() == m_browser->widget();
    return rt::Symbol(browse ? "BROWSEVIEW" : "FORMVIEW");
}

void DATAWINDOW::VIEWFORM()
{
    if (m_stack)
        m_stack->setCurrentWidget(surface());
}

void DATAWINDOW::VIEWTABLE()
{
    if (!m_stack)
        return;
    if (!m_browser)
        BROWSER(std::make_unique<DATABROWSER>(this));
    // The rows are read anew on each switch, because move() refreshes the table only while it is
    // in front.
    m_browser->REFRESH();
    m_stack->setCurrentWidget(m_browser->widget());
}

// The old table has to leave the stack before the assignment, which destroys the old browser and
// its table with it. Passing null just removes the browse view.
void DATAWINDOW::BROWSER(std::unique_ptr<DATABROWSER> browser)
{
    if (m_browser && m_stack && m_browser->widget())
        m_stack->removeWidget(m_browser->widget());
    m_browser = std::move(browser);
    if (m_browser && m_stack)
        m_stack->addWidget(m_browser->widget());
}

// An MDI child affects only the other children of its area; a window of its own affects the
// application's other top-level windows, leaving out QDialog ones. A sub-form is not a window and
// changes nothing.
void DATAWINDOW::setSiblingsEnabled(bool enabled)
{
    if (QMdiSubWindow *sub = subWindow()) {
        for (QMdiSubWindow *other : sub->mdiArea()->subWindowList())
            if (other != sub)
                other->setEnabled(enabled);
        sub->setEnabled(true);
        return;
    }
    if (!widget() || !widget()->isWindow())
        return;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != widget() && w->isWindow() && !qobject_cast<QDialog *>(w))
            w->setEnabled(enabled);
    // This comes last because disabling a parent also disables its children, and a dialog's frame
    // is a child of its owner's widget.
    widget()->setEnabled(true);
}

void DATAWINDOW::setResizable(bool on)
{
    m_resizable = on;
    QWidget *frame = widget();
    if (!frame || m_subFormOf)
        return;
    // Changing a window flag hides the widget in Qt, so its visibility is noted first and restored
    // at the end.
    const bool visible = frame->isVisible();
    frame->setWindowFlag(Qt::WindowMaximizeButtonHint, on);
    if (on) {
        frame->setMinimumSize(0, 0);
        frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        // A fixed size sets the minimum and maximum to the current size; the other branch has to
        // lift both limits again.
        frame->setFixedSize(frame->size());
    }
    if (visible)
        frame->show();
}

void DATAWINDOW::setCloseEnabled(bool on)
{
    WINDOW::setCloseEnabled(on);
    gui::setSystemMenuCloseEnabled(subWindow(), on);
}

// A child does not put up its menu itself; the shell is told that it changed. Without a shell as
// owner nothing happens.
void DATAWINDOW::installMenu()
{
    if (auto *s = dynamic_cast<SHELLWINDOW *>(OWNER()))
        s->childMenuChanged();
}

// Clearing m_dbServer also keeps the destructor from unregistering a second time.
void DATAWINDOW::destroyed()
{
    // A closed window leaves its server alone (the server may die before the window).
    if (m_dbServer && m_client)
        m_dbServer->UNREGISTERCLIENT(m_client.get());
    m_dbServer = nullptr;
    m_binding.setServer(nullptr);
    if (auto *s = dynamic_cast<SHELLWINDOW *>(OWNER()))
        s->childMenuChanged();
}

// Leaves the old table server before joining the new one, so the window is never a client of two.
// The client object is made once and used again for later servers. Null ends the use and goes the
// same way down to the binding.
void DATAWINDOW::USE(::DBSERVER *server)
{
    if (m_dbServer && m_client)
        m_dbServer->UNREGISTERCLIENT(m_client.get());
    m_dbServer = server;
    m_dbSource = server ? std::make_unique<gui::DbServerSource>(*server) : nullptr;
    if (server) {
        if (!m_client)
            m_client = std::make_unique<WindowClient>(this);
        server->REGISTERCLIENT(m_client.get());
    }
    USE(static_cast<gui::DataServer *>(m_dbSource.get()));
}

rt::Value DATAWINDOW::NOTIFY(int kind, const rt::Value &)
{
    switch (kind) {
    case dbf::notify::kIntentToMove:
        // The answer to an intended move is whether the controls' values could be gathered, so the
        // edits reach the old record before the server leaves it.
        return rt::Value(GATHER());
    case dbf::notify::kRecordChange:
    case dbf::notify::kGoTop:
    case dbf::notify::kGoBottom:
    case dbf::notify::kAppend:
    case dbf::notify::kFileChange:
        SCATTER();
        break;
    case dbf::notify::kClose:
        // The binding lets go of its source before the source is destroyed. The client object
        // stays for a later USE.
        m_binding.setServer(nullptr);
        m_dbServer = nullptr;
        m_dbSource.reset();
        break;
    default:
        break;
    }
    return rt::Value();
}

// Starts from a fresh binding, so no control stays bound to a field of the previous server. The
// controls are then bound by name and filled at once; with null, nothing is bound or filled.
void DATAWINDOW::USE(gui::DataServer *server)
{
    m_binding = gui::FormBinding();
    m_binding.setServer(server);
    if (!server)
        return;
    m_binding.bindByName(CONTROLS());
    SCATTER();
}

void DATAWINDOW::SCATTER()
{
    m_binding.scatter();
}

bool DATAWINDOW::GATHER()
{
    return m_binding.gather();
}

// A failed gather stops the commit before the server is asked. Without a server, a successful
// gather is enough for true.
bool DATAWINDOW::COMMIT()
{
    if (!GATHER())
        return false;
    return !SERVER() || SERVER()->commit();
}

// Refills the controls from the server's current record, which drops what was typed since the last
// gather.
void DATAWINDOW::UNDO()
{
    SCATTER();
}

// The common path of the four movements. For a server that is not a table, SKIPNEXT gathers the
// controls, calls skip(1) and scatters; a failed gather leaves the record where it is. The scatter
// follows even when the step fails, and the step's own result is returned.
bool DATAWINDOW::move(const std::function<bool(gui::DataServer &)> &step)
{
    gui::DataServer *s = SERVER();
    if (!s)
        return false;
    // A table server gathers on its intent to move and refills on the move (we are its
    // client); any other server is served here.
    if (!m_dbServer && !GATHER())
        return false;
    const bool ok = step(*s);
    if (!m_dbServer)
        SCATTER();
    if (m_browser && CURRENTVIEW() == rt::Symbol("BROWSEVIEW"))
        m_browser->REFRESH();
    return ok;
}

bool DATAWINDOW::GOTOP()
{
    return move([](gui::DataServer &s) { return s.goTop(); });
}
bool DATAWINDOW::GOBOTTOM()
{
    return move([](gui::DataServer &s) { return s.goBottom(); });
}
bool DATAWINDOW::SKIPNEXT()
{
    return move([](gui::DataServer &s) { return s.skip(1); });
}
bool DATAWINDOW::SKIPPREVIOUS()
{
    return move([](gui::DataServer &s) { return s.skip(-1); });
}

// Control id 0 rules out a sub-form, so a dialog always has its own window. The modality is set
// here, before the window is shown, because Qt does not apply it to one already visible.
DATADIALOG::DATADIALOG(WINDOW *owner, const QString &templateName, bool modal)
    : DATAWINDOW(owner, templateName, 0, Frame::Dialog)
{
    if (widget())
        widget()->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
}

// The table is made without a parent; DATAWINDOW::BROWSER() puts it on the stack. Its signals use
// the table as context, so the connections end with it.
DATABROWSER::DATABROWSER(DATAWINDOW *owner) : m_owner(owner)
{
    auto *table = new QTableWidget;
    table->setObjectName(QStringLiteral("DATABROWSER"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    if (owner && owner->surface())
        table->setFont(owner->surface()->font());
    table->horizontalHeader()->setSectionsMovable(true);
    // Qt counts header sections from 0 and the column hooks count from 1. Widths set by the
    // program are held back by m_layingOut, so only other resizes reach the hook.
    QObject::connect(table->horizontalHeader(), &QHeaderView::sectionResized, table, [this](int logical, int, int) {
        if (!m_layingOut)
            COLUMNRESIZE(logical + 1);
    });
    QObject::connect(table->horizontalHeader(), &QHeaderView::sectionMoved, table,
                     [this](int logical, int, int) { COLUMNMOVED(logical + 1); });
    QObject::connect(table, &QTableWidget::currentCellChanged, table,
                     [this](int row, int, int, int) { rowChosen(row); });
    m_table = table;
}

// The browser deletes its table itself, even when a stack has become the table's parent.
DATABROWSER::~DATABROWSER()
{
    delete m_table.data();
}

QWidget *DATABROWSER::widget() const
{
    return m_table;
}

// The new column goes to the end: the third one makes the count 3 and is set up at index 2. The
// flag covers these steps because setting a width fires the same signal as a drag by the user.
void DATABROWSER::ADDCOLUMN(const DATACOLUMN &column)
{
    m_columns.push_back(column);
    auto *t = static_cast<QTableWidget *>(m_table.data());
    m_layingOut = true;
    t->setColumnCount(int(m_columns.size()));
    t->setHorizontalHeaderItem(int(m_columns.size()) - 1, new QTableWidgetItem(column.CAPTION()));
    t->setColumnWidth(int(m_columns.size()) - 1, columnPixelWidth(int(m_columns.size()) - 1));
    m_layingOut = false;
}

int DATABROWSER::shownWidth(int n) const
{
    auto *t = static_cast<QTableWidget *>(m_table.data());
    if (!t || n < 1 || n > int(m_columns.size()))
        return 0;
    return t->columnWidth(n - 1);
}

// Columns keep the number they were added under, wherever the user drags them. When the third of
// three is dragged to the front, VISUALPOS(3) gives 1 and VISUALPOS(1) gives 2. Numbers out of
// range give 0.
int DATABROWSER::VISUALPOS(int n) const
{
    auto *t = static_cast<QTableWidget *>(m_table.data());
    if (!t || n < 1 || n > int(m_columns.size()))
        return 0;
    return t->horizontalHeader()->visualIndex(n - 1) + 1;
}

void DATABROWSER::COLUMNRESIZE(int) {}

void DATABROWSER::COLUMNMOVED(int) {}

// Counts from 0, unlike shownWidth(). The column's width is in characters: 20 characters at an
// average of 7 pixels give 140.
int DATABROWSER::columnPixelWidth(int column) const
{
    if (column < 0 || column >= int(m_columns.size()) || !m_table)
        return 0;
    const QFontMetrics fm(m_table->font());
    return m_columns[column].WIDTH() * fm.averageCharWidth();
}

// Rebuilds all rows by walking the server from top to end. For a table server m_recnos runs
// parallel to the rows, so m_recnos[row] is the record behind a row; for other servers it stays
// empty.
void DATABROWSER::REFRESH()
{
    auto *t = static_cast<QTableWidget *>(m_table.data());
    if (!t)
        return;
    // Clearing and filling the table changes the current cell, which calls rowChosen(); the flag
    // keeps that from moving the server in the middle of the walk.
    m_layingOut = true;
    t->setRowCount(0);
    m_recnos.clear();
    gui::DataServer *s = m_owner ? m_owner->SERVER() : nullptr;
    // A table server is read without telling its clients and is put back on its record,
    // so the form behind the table view keeps its record and its unsaved changes.
    ::DBSERVER *db = m_owner ? m_owner->dbServer() : nullptr;
    const long long current = db ? db->RECNO() : 0;
    if (db)
        db->SUSPENDNOTIFICATION();
    int row = 0;
    int currentRow = -1;
    if (s && s->goTop()) {
        while (!s->eof()) {
            t->insertRow(row);
            for (int c = 0; c < int(m_columns.size()); ++c) {
                const rt::Value v = s->fieldGet(m_columns[c].NAMESYM());
                // Strings lose their padding, so "ABC   " shows as "ABC"; other values are shown
                // as they convert.
                t->setItem(row, c, new QTableWidgetItem(v.isString() ? v.toString().trimmed() : v.toString()));
            }
            if (db) {
                m_recnos.push_back(db->RECNO());
                if (db->RECNO() == current)
                    currentRow = row;
            }
            ++row;
            // A skip that fails ends the walk even when eof() is not reached, so the loop cannot
            // circle on one record.
            if (!s->skip(1))
                break;
        }
    }
    if (db) {
        static_cast<void>(db->GOTO(current)); // best effort: a failure keeps the reason in STATUS()
        // Notifications resume only after the return to the old record, so clients don't hear of
        // that move either.
        db->RESETNOTIFICATION();
    }
    // Stays at -1 when the old record was not among the rows read, and then no row is selected.
    // The flag is still set, so this selection does not count as the user's.
    if (currentRow >= 0)
        t->selectRow(currentRow);
    m_layingOut = false;
}

void DATABROWSER::rowChosen(int row)
{
    // The user's row becomes the server's record; the form follows through the server.
    ::DBSERVER *db = m_owner ? m_owner->dbServer() : nullptr;
    // A row whose record is already current needs no move; this also ends the call that the
    // selection change below sets off.
    if (m_layingOut || !db || row < 0 || row >= int(m_recnos.size()) || db->RECNO() == m_recnos[size_t(row)])
        return;
    // The move runs the window's NOTIFY: it gathers the edits first and refills the form
    // afterwards.
    if (db->GOTO(m_recnos[size_t(row)]))
        return;
    // Refused or failed: the selection goes back to the record the form still shows.
    const auto shown = std::find(m_recnos.begin(), m_recnos.end(), db->RECNO());
    // With records 4, 9 and 12 in the rows, a click on row 2 asks for 12; if that is refused at
    // record 9, row 1 is selected again.
    if (auto *t = static_cast<QTableWidget *>(m_table.data()); t && shown != m_recnos.end())
        t->selectRow(int(shown - m_recnos.begin()));
}

int DATABROWSER::rowCount() const
{
    return m_table ? static_cast<QTableWidget *>(m_table.data())->rowCount() : 0;
}

// Row and column count from 0, the column in the order of adding. A cell without an item gives an
// empty string.
QString DATABROWSER::cellText(int row, int column) const
{
    auto *t = static_cast<QTableWidget *>(m_table.data());
    auto *item = t ? t->item(row, column) : nullptr;
    return item ? item->text() : QString();
}
