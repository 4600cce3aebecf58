/*
 * Carries the behaviour that data-entry windows share, from binding table fields to guarding the
 * close. A show first binds the server's field specifications and has the controls refilled, and
 * only then makes the window visible. Afterwards control events and menu commands pass through a
 * busy test before they reach handlers, and a close needs both a valid window and no running job.
 * Modal and read-only modes are flags paired with changes to sibling windows or controls, so the
 * two sides must be switched together through SETMODAL, SETREADONLY and SETREADWRITE.
 */
#include "framework/dtaabstract.h"

#include "data/dbdynamic.h"
#include "data/records.h"
#include "framework/busyguard.h"
#include "framework/editresources.h"
#include "framework/sendhelpers.h"
#include "framework/standardcontrols.h"
#include "platform/gui/shellwindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTimer>

SHELLWINDOW *GETSHELL(const WINDOW *window)
{
    return gui::getShell(window);
}

int GETSCREENX()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    // Without a primary screen the size is 0, and DLGWINDOW::CENTER then places an ownerless
    // dialog at 0.
    return s ? s->geometry().width() : 0;
}

int GETSCREENY()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

void framework::maximiseOwner(WINDOW *owner)
{
    QWidget *widget = owner ? owner->widget() : nullptr;
    if (!widget)
        return;
    owner->SHOW(SHOWZOOMED);
    bool mdiChild = false;
    for (QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget())
        mdiChild = mdiChild || qobject_cast<QMdiSubWindow *>(w);
    // An MDI child takes its new size at once, a top-level window only when the window
    // system answers: it is given that size now, so that it is measured at it, without
    // running anything else that waits in the event queue.
    QWidget *top = widget->window();
    if (!mdiChild && top->isMaximized()) {
        if (const QScreen *screen = top->screen()) {
            // resize takes the size without the frame, so the frame's share is taken off first.
            // With 1920 x 1040 available and a frame adding 16 x 39, the window is given 1904 x
            // 1001.
            const QSize wanted = screen->availableGeometry().size() - (top->frameGeometry().size() - top->size());
            if (top->size() != wanted) {
                top->resize(wanted);
                top->setWindowState(top->windowState() | Qt::WindowMaximized); // a resize clears it
            }
        }
    }
    // Only waiting layout requests are delivered, so child widgets are in place when the caller
    // measures, while other posted events stay queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

DTAABSTRACT::DTAABSTRACT(WINDOW *owner, const QString &templateName, int controlId)
    : DATAWINDOW(owner, templateName, controlId)
{
    if (BrushRef b = framework::brushWindow())
        BACKGROUND(b);
}

const gui::HandlerTable &DTAABSTRACT::classHandlers()
{
    static const gui::HandlerTable table(
        &DATAWINDOW::classHandlers(),
        {
            {"REFRESH", framework::onSelf(&DTAABSTRACT::REFRESH)},
            {"SETMODAL",
             [](rt::Object &self, const std::vector<rt::Value> &a) -> rt::Value {
                 // A missing or nil argument means TRUE, in line with the default of SETMODAL.
                 dynamic_cast<DTAABSTRACT &>(self).SETMODAL(a.empty() || a[0].isNil() ? true : a[0].toLogic());
                 return rt::Value();
             }},
            {"SETREADONLY", framework::onSelf(&DTAABSTRACT::SETREADONLY)},
            {"SETREADWRITE", framework::onSelf(&DTAABSTRACT::SETREADWRITE)},
            {"SHOWPOPUP", framework::onSelf(&DTAABSTRACT::SHOWPOPUP)},
            {"CHANGEDCONTROL", gui::on(&DTAABSTRACT::CHANGEDCONTROL)},
            {"CHECKSTATUS", gui::on(&DTAABSTRACT::CHECKSTATUS)},
            {"HELPREQUEST",
             [](rt::Object &self, const std::vector<rt::Value> &a) -> rt::Value {
                 dynamic_cast<DTAABSTRACT &>(self).HELPREQUEST(a.empty() ? QString() : a[0].toString());
                 return rt::Value();
             }},
        });
    return table;
}

namespace {

// Every control named after a field takes its specification. The edits format and limit
// by it themselves; a multi-line edit and the edit part of a combo box take the length of
// a character field as their limit (a memo field sets none).
void applyFieldSpec(CONTROL *c, const FieldSpecRef &spec)
{
    // The specification is set whatever the field's type; only the length limit depends on it. A
    // character field of length 30 limits a multi-line edit or an editable combo box to 30
    // characters, while a numeric field sets no limit here.
    c->FIELDSPEC(spec);
    if (!spec->TYPE().startsWith(u'C', Qt::CaseInsensitive) || spec->LENGTH() <= 0)
        return;
    if (auto *mle = dynamic_cast<MULTILINEEDIT *>(c))
        mle->TEXTLIMIT(spec->LENGTH());
    else if (auto *combo = dynamic_cast<COMBOBOX *>(c); combo && combo->EDITABLE() && combo->comboBox()->lineEdit())
        combo->comboBox()->lineEdit()->setMaxLength(spec->LENGTH());
}

} // namespace

void DTAABSTRACT::bindFieldSpecs()
{
    // A window without a DBDYNAMIC server ends here, so nothing is bound and no notification is
    // sent.
    auto *server = dynamic_cast<DBDYNAMIC *>(dbServer());
    if (!server)
        return;
    const auto &specs = server->FIELDSPECS();
    for (CONTROL *c : CONTROLS()) {
        // The first pair with the control's name is taken. A control without a match, or whose
        // pair holds no specification, keeps what it has.
        const auto it =
            std::find_if(specs.begin(), specs.end(), [&](const auto &p) { return p.first == c->NAMESYM(); });
        if (it == specs.end() || !it->second)
            continue;
        const FieldSpecRef &spec = it->second;
        applyFieldSpec(c, spec);
        auto fieldLabel = std::dynamic_pointer_cast<::HYPERLABEL>(spec->HYPERLABEL());
        const HyperLabelRef own = c->HYPERLABEL();
        // Description and help context are chosen separately, the control's own text coming first.
        // A control with a description but no help context keeps its description and takes the
        // field's help context.
        const QString ownDescription = own ? own->DESCRIPTION() : QString();
        const QString ownHelp = own ? own->HELPCONTEXT() : QString();
        const QString description =
            !ownDescription.isEmpty() ? ownDescription : (fieldLabel ? fieldLabel->DESCRIPTION() : QString());
        const QString help = !ownHelp.isEmpty() ? ownHelp : (fieldLabel ? fieldLabel->HELPCONTEXT() : QString());
        // With no text from either side there is nothing to pass on, and the control keeps its
        // present label.
        if ((description + help).isEmpty())
            continue;
        c->HYPERLABEL(std::make_shared<::HYPERLABEL>(fieldLabel ? fieldLabel->NAMESYM() : spec->NAMESYM(),
                                                     fieldLabel ? fieldLabel->CAPTION() : QString(), description,
                                                     help));
    }
    // The notification of a move to the first record: the controls are filled anew
    // through the rebound specifications.
    NOTIFY(dbf::notify::kGoTop);
}

void DTAABSTRACT::SHOW(int showState)
{
    // Binding comes before the library's show, so the controls already have their formats and
    // limits when they appear.
    bindFieldSpecs();
    DATAWINDOW::SHOW(showState);
    const auto controls = CONTROLS();
    if (controls.empty())
        return;
    // Caret at the start of the first control; posted so that it comes after the focus
    // handling of the show. When the window gave that control the focus, its text stays
    // selected from the start, so typing replaces a preset text.
    if (auto *edit = dynamic_cast<SINGLELINEEDIT *>(controls.front())) {
        // The timer is tied to the edit's widget and w follows the same widget, so edit is not
        // touched if the window is destroyed before the timer fires.
        QPointer<QWidget> w(edit->widget());
        QTimer::singleShot(0, edit->widget(), [edit, w] {
            if (w && !edit->HASFOCUS())
                edit->SELECTION(gui::Selection{0, 0});
        });
    }
}

namespace {

QString serverPath(DATAWINDOW *w)
{
    DBSERVER *s = w ? w->dbServer() : nullptr;
    return s ? QString::fromStdString(data::pathOf(*s)) : QString();
}

void refreshIfSameFile(DATAWINDOW *w, const QString &savedPath)
{
    if (!w || !w->dbServer() || serverPath(w) != savedPath)
        return;
    // The form view re-reads through its server. Another view refreshes its browser instead, and
    // does nothing when it has none.
    if (w->CURRENTVIEW() == rt::Symbol("FORMVIEW"))
        static_cast<void>(w->dbServer()->REFRESH()); // a failed re-read keeps what is shown until the next move
    else if (w->BROWSER())
        w->BROWSER()->REFRESH();
}

} // namespace

DTAABSTRACT &DTAABSTRACT::REFRESH(WINDOW *savingWindow)
{
    // The cast also yields null for a null window, so a missing saver, one that is no data window
    // and one without a server all end here.
    auto *saver = dynamic_cast<DATAWINDOW *>(savingWindow);
    if (!saver || !saver->dbServer())
        return *this;
    const QString path = serverPath(saver);
    refreshIfSameFile(this, path);
    // Sub-forms are compared one by one because their table may differ from this window's. Thus a
    // sub-form on the saved table is refreshed even when the main window shows another. Sub-forms
    // of sub-forms are not visited here.
    for (DATAWINDOW *sub : SUBFORMS())
        refreshIfSameFile(sub, path);
    return *this;
}

DTAABSTRACT &DTAABSTRACT::SETMODAL(bool modal)
{
    setSiblingsEnabled(!modal);
    m_modal = modal;
    return *this;
}

namespace {

// The controls that have a read-only assignment of their own.
bool setControlReadOnly(CONTROL *c, bool on)
{
    // FALSE tells the caller to use DISABLE or ENABLE instead. SETREADONLY and SETREADWRITE both
    // decide by this result, so a control is switched back in the same way it was switched off. A
    // new kind of control with its own read-only state belongs in this chain.
    if (auto *e = dynamic_cast<SINGLELINEEDIT *>(c))
        e->READONLY(on);
    else if (auto *m = dynamic_cast<MULTILINEEDIT *>(c))
        m->READONLY(on);
    else if (auto *k = dynamic_cast<CHKSTANDARD *>(c))
        k->READONLY(on);
    else if (auto *r = dynamic_cast<RDBSTANDARD *>(c))
        r->READONLY(on);
    else
        return false;
    return true;
}

} // namespace

DTAABSTRACT &DTAABSTRACT::SETREADONLY()
{
    m_readOnly = true;
    // The focus holder must be found before the second loop, which moves the focus through all
    // controls. m_current is preferred, and the control that has the focus is searched for only
    // when m_current is null.
    CONTROL *remembered = m_current;
    if (!remembered)
        for (CONTROL *c : CONTROLS())
            if (c->HASFOCUS())
                remembered = c;
    for (CONTROL *c : CONTROLS()) {
        if (!setControlReadOnly(c, true))
            c->DISABLE();
        // Every control takes the focus once so that it repaints in its read-only colours.
        c->SETFOCUS();
    }
    if (remembered)
        remembered->SETFOCUS();
    return *this;
}

DTAABSTRACT &DTAABSTRACT::SETREADWRITE()
{
    m_readOnly = false;
    for (CONTROL *c : CONTROLS())
        if (!setControlReadOnly(c, false))
            c->ENABLE();
    return *this;
}

void DTAABSTRACT::VALID(bool valid)
{
    setCloseEnabled(valid);
    m_valid = valid;
}

bool DTAABSTRACT::QUERYCLOSE(EVENT &event)
{
    DATAWINDOW::QUERYCLOSE(event);
    // Both conditions are needed: the flag holds back a window with invalid content, and the busy
    // test keeps a running job's window and tables open.
    return m_valid && !framework::isBusy(this);
}

bool DTAABSTRACT::ENDWINDOW(bool sendMessage)
{
    DATAWINDOW::ENDWINDOW(sendMessage);
    return m_valid;
}

void DTAABSTRACT::CLOSE(EVENT &event)
{
    // The siblings must be enabled before the window goes, or they would stay disabled with no
    // window left to release them.
    if (m_modal)
        SETMODAL(false);
    DATAWINDOW::CLOSE(event);
}

void DTAABSTRACT::MOUSEBUTTONDOWN(MOUSEEVENT &event)
{
    DATAWINDOW::MOUSEBUTTONDOWN(event);
    if (event.ISRIGHTBUTTON() && m_popup)
        SHOWPOPUP();
}

DTAABSTRACT &DTAABSTRACT::SHOWPOPUP()
{
    // m_popupNo counts from 0 and must name an item that is itself a pop-up. For a menu with two
    // items only 0 and 1 can pass, and any other number shows nothing.
    if (!m_popup || m_popupNo < 0 || m_popupNo >= int(m_popup->ITEMS().size()) ||
        !m_popup->ITEMS()[size_t(m_popupNo)].isPopup())
        return *this;
    m_popup->SHOWASPOPUP(this, QCursor::pos(), m_popupNo);
    return *this;
}

void DTAABSTRACT::MENUCOMMAND(MENUCOMMANDEVENT &event)
{
    // Menu commands do not come through routeControlEvent, so they need a busy test of their own.
    if (framework::isBusy(this))
        return;
    // A stock phrase chosen from an edit's context menu goes into that edit.
    for (CONTROL *c : CONTROLS()) {
        // The menus are compared by address, which finds the edit whose context menu sent the
        // command. Without the null test, an event that has no menu would match the first control
        // that has no context menu.
        if (!event.MENU() || c->CONTEXTMENU().get() != event.MENU())
            continue;
        const HyperLabelRef label = event.MENU()->HYPERLABEL(event.ITEMID());
        const QString phrase = label ? label->CAPTION() : QString();
        if (auto *sle = dynamic_cast<SLESTANDARD *>(c)) {
            sle->PASTEPHRASE(phrase);
            return;
        }
        if (auto *mle = dynamic_cast<MLESTANDARD *>(c)) {
            mle->PASTEPHRASE(phrase);
            return;
        }
    }
    if (!m_popup)
        return;
    // The command was no stock phrase for an edit, so its id is looked up in the window's pop-up
    // menu. An item without a name is dropped.
    const rt::Symbol name = m_popup->NAMESYM(event.ITEMID());
    if (name.isEmpty())
        return;
    // The window comes first, so its owner receives only the names the window does not answer.
    if (sendIfAnswered(name))
        return;
    if (OWNER())
        OWNER()->sendIfAnswered(name);
}

DTAABSTRACT &DTAABSTRACT::HELPREQUEST(const QString &eventHelpContext)
{
    const QString own = HYPERLABEL() ? HYPERLABEL()->HELPCONTEXT() : QString();
    // A request that names its own context is left to the library's handling. The window's context
    // is only the fallback, and without one nothing is shown.
    if (!eventHelpContext.isEmpty() || own.isEmpty())
        return *this;
    SHELLWINDOW *shell = GETSHELL(this);
    if (shell && shell->HELPDISPLAY())
        shell->HELPDISPLAY()->SHOW(own);
    return *this;
}

void DTAABSTRACT::HELPREQUEST(HELPREQUESTEVENT &event)
{
    DATAWINDOW::HELPREQUEST(event);
    // This calls the overload that takes a text, after the library has handled the event.
    HELPREQUEST(event.HELPCONTEXT());
}

int DTAABSTRACT::CHANGEDCONTROL() const
{
    const auto controls = CONTROLS();
    // Counting from 1 leaves 0 free for "none": a change in the third control gives 3. Later
    // changed controls are not reported.
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i]->VALUECHANGED())
            return int(i) + 1;
    return 0;
}

DTAABSTRACT &DTAABSTRACT::SETKEY(const rt::Value &first, const rt::Value &second)
{
    m_keys.emplace_back(first, second);
    return *this;
}

bool DTAABSTRACT::routeControlEvent(const std::shared_ptr<EVENT> &event, CONTROL *control)
{
    // Returning here bypasses the library's routing, so no handler starts a second action while a
    // job lets the event loop run. The block counts for this window alone, and routing resumes
    // once isBusy is false.
    if (framework::isBusy(this))
        return true;
    return DATAWINDOW::routeControlEvent(event, control);
}
