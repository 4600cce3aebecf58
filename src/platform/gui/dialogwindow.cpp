// Dialog windows and their modal run, through the modal seam when a responder is set.
#include "platform/gui/dialogwindow.h"

#include "platform/gui/formbuilder.h"
#include "platform/gui/modalseam.h"

#include <QKeyEvent>

namespace gui {

// Esc reaches the window's cancel command instead of QDialog's reject.
class DialogWidget : public QDialog
{
public:
    DialogWidget(DIALOGWINDOW *w, QWidget *parent) : QDialog(parent), m_window(w) {}
    void detach() { m_window = nullptr; }
    void reject() override
    {
        if (m_window)
            m_window->CANCELCOMMAND();
        else
            QDialog::reject();
    }

private:
    DIALOGWINDOW *m_window;
};

} // namespace gui

// A template that cannot be loaded leaves an empty dialog and an entry in the build problems; the
// constructor does not fail, so callers have to look there.
DIALOGWINDOW::DIALOGWINDOW(WINDOW *owner, const QString &templateName, bool modal) : WINDOW(owner), m_modal(modal)
{
    auto *d = new gui::DialogWidget(this, owner ? owner->widget() : nullptr);
    // The cast to WINDOW comes before the conversion to a number, so the stored address is that of
    // the WINDOW part and can be turned back into a WINDOW pointer.
    d->setProperty("gui_window", quintptr(static_cast<WINDOW *>(this)));
    d->setModal(modal);
    setWidgets(d, d);
    if (templateName.isEmpty())
        return;
    gui::TemplateResult t = gui::loadTemplate(templateName);
    if (!t) {
        m_problems << t.error;
        return;
    }
    m_template = std::move(t.value);
    setDialogFont(m_template->font.toQFont());
    m_problems << gui::buildForm(*this, *m_template).problems;
    CAPTION(m_template->caption);
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol(m_template->name.toStdString()), m_template->caption,
                                              m_template->description, m_template->helpContext));
    d->setFixedSize(d->size());
}

// Cuts the widget's link back to this object, so a later reject takes QDialog's own path instead
// of calling a destroyed window.
DIALOGWINDOW::~DIALOGWINDOW()
{
    if (auto *d = static_cast<gui::DialogWidget *>(dialog()))
        d->detach();
}

const gui::HandlerTable &DIALOGWINDOW::classHandlers()
{
    static const gui::HandlerTable table(&WINDOW::classHandlers(), {
                                                                       {"ENDDIALOG", gui::on(&DIALOGWINDOW::ENDDIALOG)},
                                                                   });
    return table;
}

QDialog *DIALOGWINDOW::dialog() const
{
    return qobject_cast<QDialog *>(widget());
}

void DIALOGWINDOW::SHOW(int showState)
{
    if (!m_modal) {
        WINDOW::SHOW(showState);
        return;
    }
    // A modal dialog already in its run is not started a second time.
    if (m_running || !dialog())
        return;
    m_ended = false;
    m_running = true;
    if (gui::ModalResponder *r = gui::modalResponder())
        r->runDialog(*this);
    else
        dialog()->exec();
    // Cleared before finish, once the responder or the event loop has returned, so the window no
    // longer counts as running while it closes.
    m_running = false;
    finish();
}

void DIALOGWINDOW::ENDDIALOG(int result)
{
    m_result = result;
    m_ended = true;
    if (m_modal) {
        // done() ends the exec loop, after which SHOW continues and closes the window.
        if (dialog() && dialog()->isVisible())
            dialog()->done(result);
        // During a run SHOW calls finish itself; closing here is only for a modal dialog ended
        // outside one.
        if (!m_running)
            finish();
    } else {
        finish();
    }
}

void DIALOGWINDOW::CANCELCOMMAND() {}

void DIALOGWINDOW::finish()
{
    if (isClosed())
        return;
    // The dialog is gone for good: the close sequence without asking.
    requestClose();
}
