#include "admin/optionsverein.h"

#include "admin/clubsfrommembers.h"
#include "data/membertables.h"
#include "data/records.h"
#include "framework/busyguard.h"
#include "framework/progressdialog.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"

namespace {
const bool kRegistered = gui::registerWindowClassOf<OPTIONSVEREIN>("OPTIONSVEREIN");
} // namespace

OPTIONSVEREIN::OPTIONSVEREIN(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : form::OPTIONSVEREIN(owner, controlId)
{
    CAPTION(QStringLiteral("Datei der Vereine aus Mitgliedsdaten erstellen"));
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
    admin::ClubsFromMembersResult result;
    {
        framework::Hourglass busy(*this, m_PSHSUCHEN);
        long long total = 0;
        {
            MITGLIED members;
            total = members.USED() ? members.LASTREC() : 0;
            data::closeRead(members); // only counted
        }
        PROGRESSDIALOG progress(this, QStringLiteral("Vereine suchen "), total);
        progress.SHOW();
        result = admin::clubsFromMembers([&](const QString &text) { progress.ADVANCE(text); });
        progress.ENDPROGRESS();
    }
    if (!result.written)
        TEXTBOX(this, QStringLiteral("Datei der Vereine aus Mitgliedsdaten erstellen"),
                QStringLiteral("Die Vereine wurden nicht vollständig angelegt.\n") + result.written.reason(),
                BOXOK | BOXICONEXCLAMATION)
            .SHOW();
}

void OPTIONSVEREIN::PSHCANCEL()
{
    ENDWINDOW();
}
