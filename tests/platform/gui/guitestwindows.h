// Windows for the GUI layer's tests: a data window that logs the handlers it receives.
#pragma once

#include "platform/gui/datawindow.h"
#include "platform/gui/edits.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/textcontrols.h"
#include "support/guifind.h"

#include <QApplication>
#include <QKeyEvent>

#include <string>

namespace guitest {

// Gives the GUI layer's tests the paths of their template files and a window whose handlers write
// to a public log, so that a test can compare text to see what was routed where. An event finds
// its handler by name through the table that handlers() returns, which goes on to DATAWINDOW's
// table for names it lacks. Nothing here clears the log, so entries pile up in call order over the
// window's life.
inline QString testDialog(const char *name)
{
    return QStringLiteral(QUENDEL_TEST_DATA_DIR "/dialogs/") + name;
}
inline QString testMenu(const char *name)
{
    return QStringLiteral(QUENDEL_TEST_DATA_DIR "/menus/") + name;
}

// Logs every handler the routing reaches, as "NAME" or "NAME(control)".
class LoggingWindow : public DATAWINDOW
{
public:
    explicit LoggingWindow(WINDOW *owner = nullptr, const QString &templ = testDialog("_testMitglied.json"))
        : DATAWINDOW(owner, templ)
    {
    }
    QString className() const override { return QStringLiteral("LOGGINGWINDOW"); }
    const gui::HandlerTable &handlers() const override
    {
        // Built on the first call and then shared by the windows of this class. A new handler
        // needs an entry here as well as a method, since late-bound sends look names up in this
        // table.
        static const gui::HandlerTable t(&DATAWINDOW::classHandlers(),
                                         {
                                             {"PSHSAVE", gui::on(&LoggingWindow::PSHSAVE)},
                                             {"BUTTONCLICK", gui::on(&LoggingWindow::BUTTONCLICK)},
                                             {"EDITCHANGE", gui::on(&LoggingWindow::EDITCHANGE)},
                                             {"LISTBOXSELECT", gui::on(&LoggingWindow::LISTBOXSELECT)},
                                             {"EDITFOCUSCHANGE", gui::on(&LoggingWindow::EDITFOCUSCHANGE)},
                                         });
        return t;
    }
    void PSHSAVE() { log.push_back("PSHSAVE"); }
    void BUTTONCLICK(CONTROLEVENT &e) { log.push_back("BUTTONCLICK(" + e.CONTROLNAMESYM().name() + ")"); }
    void EDITCHANGE(CONTROLEVENT &e) { log.push_back("EDITCHANGE(" + e.CONTROLNAMESYM().name() + ")"); }
    void LISTBOXSELECT(CONTROLEVENT &e) { log.push_back("LISTBOXSELECT(" + e.CONTROLNAMESYM().name() + ")"); }
    void EDITFOCUSCHANGE(EDITFOCUSCHANGEEVENT &e)
    {
        // Leaving NAME logs "LOST(NAME)". Tests that look only at presses filter by these two
        // prefixes, so a change to the text must be made there too.
        log.push_back(std::string(e.GOTFOCUS() ? "GOT(" : "LOST(") + e.CONTROLNAMESYM().name() + ")");
    }
    std::vector<std::string> log;
};

// The typing helpers of the test support, under the names these tests use.
using testsupport::pressKey;
using testsupport::typeText;

} // namespace guitest
