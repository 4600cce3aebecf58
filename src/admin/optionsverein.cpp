/*
 * Builds club records out of the member data behind one button. PSHSUCHEN fills a RunSpec with the
 * captions, the progress total, the button, a way to show problems and the work itself, and hands
 * it to framework::runStep. The work calls admin::clubsFromMembers, which reports through the
 * progress callback, and turns its write result into a RunOutcome.
 */
#include "admin/optionsverein.h"

#include "admin/clubsfrommembers.h"
#include "data/membertables.h"
#include "data/records.h"
#include "framework/runstep.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"

namespace {

const bool kRegistered = gui::registerWindowClassOf<OPTIONSVEREIN>("OPTIONSVEREIN");

const QString kCaption = QStringLiteral("Datei der Vereine aus Mitgliedsdaten erstellen");

} // namespace

OPTIONSVEREIN::OPTIONSVEREIN(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : form::OPTIONSVEREIN(owner, controlId)
{
    CAPTION(kCaption);
    // The server is optional, and the run does not depend on it: clubsFromMembers gets nothing but
    // the progress callback.
    if (server)
        USE(server);
    SETMODAL(true);
}

const gui::HandlerTable &OPTIONSVEREIN::classHandlers()
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&OPTIONSVEREIN::SETUP)},
                                             {"PSHSUCHEN", gui::on(&OPTIONSVEREIN::PSHSUCHEN)},
                                             {"PSHCANCEL", gui::on(&OPTIONSVEREIN::PSHCANCEL)},
                                         });
    return table;
}

void OPTIONSVEREIN::SETUP()
{
    SETMODAL(true);
    CENTER();
}

void OPTIONSVEREIN::PSHSUCHEN()
{
    // A run cut off leaves whole clubs only, and the next run adds the rest: no note.
    framework::RunSpec spec;
    spec.caption = kCaption;
    spec.progressCaption = QStringLiteral("Vereine suchen ");
    // The total is the number of MITGLIED records, counted once before the run starts.
    spec.progressTotal = data::recordCount<MITGLIED>();
    spec.buttons = {m_PSHSUCHEN};
    spec.showProblem = [this](const QString &text) {
        TEXTBOX(this, kCaption, text, BOXOK | BOXICONEXCLAMATION).SHOW();
    };
    // A run that went through tells nothing: the clubs are there.
    spec.service = [](framework::RerunChoice, framework::RunProgress &progress) {
        framework::RunOutcome outcome;
        const admin::ClubsFromMembersResult result = admin::clubsFromMembers(progress.callback());
        // An untouched outcome means success. Only a refused write sets the failure text, with the
        // reason from the write result on its second line.
        if (!result.written)
            outcome.failure =
                QStringLiteral("Die Vereine wurden nicht vollständig angelegt.\n") + result.written.reason();
        return outcome;
    };
    static_cast<void>(framework::runStep(*this, spec));
}

void OPTIONSVEREIN::PSHCANCEL()
{
    ENDWINDOW();
}
