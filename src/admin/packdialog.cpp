/*
 * Packs the work tables from a dialog and shows the current table and step in two texts. OKBUTTON
 * calls MYPACK, which runs admin::packWorkTables and returns the outcomes; admin::packReport turns
 * them into a message, and an empty report shows none. The dialog ends with 1 after a run, even if
 * the report named something, and with 2 after a cancel.
 */
#include "admin/packdialog.h"

#include "platform/gui/app.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "shell/resourceclasses.h"

#include <QApplication>
#include <QFont>
#include <QWidget>

namespace {
const bool kRegistered = gui::registerWindowClassOf<PACKDIALOG>("PACKDIALOG");
} // namespace

PACKDIALOG::PACKDIALOG(WINDOW *owner, bool modal) : form::PACKDIALOG(owner, modal)
{
    CAPTION(QStringLiteral("Hilfsdateien packen"));
    // The dialog's texts in bold.
    QFont bold = surface()->font();
    bold.setBold(true);
    surface()->setFont(bold);
}

const gui::HandlerTable &PACKDIALOG::classHandlers()
{
    static const gui::HandlerTable table(&DIALOGWINDOW::classHandlers(),
                                         {
                                             {"OKBUTTON", gui::on(&PACKDIALOG::OKBUTTON)},
                                             {"CANCELBUTTON", gui::on(&PACKDIALOG::CANCELBUTTON)},
                                         });
    return table;
}

std::vector<admin::WorkTablePackOutcome> PACKDIALOG::MYPACK()
{
    POINTER(std::make_shared<UHRCURSOR>());
    // Both buttons stay off until the outcomes are in, so that neither a second run nor a cancel
    // can be clicked in the middle of packing.
    m_OKBUTTON->DISABLE();
    m_CANCELBUTTON->DISABLE();
    const auto outcomes = admin::packWorkTables([this](const QString &file, const QString &step) {
        m_DATEITEXT->CAPTION(file);
        m_INDEXTEXT->CAPTION(step);
        // Packing holds the GUI thread, so the two texts repaint only when events are processed
        // here. User input is held back, so no click or key starts a handler between two steps.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    m_OKBUTTON->ENABLE();
    m_CANCELBUTTON->ENABLE();
    // The leading :: is needed: inside the class, the method POINTER hides the class of the same
    // name.
    POINTER(std::make_shared<::POINTER>(PointerKind::Arrow));
    return outcomes;
}

void PACKDIALOG::OKBUTTON()
{
    const QString report = admin::packReport(MYPACK());
    if (!report.isEmpty())
        TEXTBOX(this, QStringLiteral("Hilfsdateien packen"), report, BOXOK | BOXICONEXCLAMATION).SHOW();
    ENDDIALOG(1);
}

void PACKDIALOG::CANCELBUTTON()
{
    ENDDIALOG(2);
}
