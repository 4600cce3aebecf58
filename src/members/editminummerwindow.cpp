#include "members/editminummerwindow.h"

#include "data/countertables.h"
#include "framework/formbinding.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "shell/resourceclasses.h"

namespace {

// The edit is bound to ZAHL by its name; the binding gives it the field's width.
const framework::FormBinding &counterBinding()
{
    static const framework::FormBinding b("MITNR", {{"ZAHL", "ZAHL"}});
    return b;
}

// The options menu opens the window by its class name; it is not in the shell's registry.
const bool kRegistered = gui::registerWindowClassOf<EDITMINUMMERWINDOW>("EDITMINUMMERWINDOW");

} // namespace

EDITMINUMMERWINDOW::EDITMINUMMERWINDOW(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : form::EDITMINUMMERWINDOW(owner, controlId)
{
    m_buttonBrush = std::make_shared<BRUSH>(COLOR(128, 128, 128));
    m_OKBUTTON->BACKGROUND(m_buttonBrush);
    m_OKBUTTON->ICONALIGN(1);
    m_OKBUTTON->TEXTCOLORHOVER(std::make_shared<COLOR>(0, 0, 0));

    CAPTION(QStringLiteral("Mitgliedsnummer bearbeiten"));
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("EDITMINUMMERWINDOW"),
                                              QStringLiteral("Mitgliedsnummer bearbeiten"),
                                              QStringLiteral("Mitgliedsnummer eingeben, mit der weiter gezählt wird")));
    ICON(std::make_shared<EINSICON>());
    WINDOWS_XP_LOOK(true);

    if (!server) {
        m_ownServer = std::make_unique<MITNR>();
        server = m_ownServer->USED() ? m_ownServer.get() : nullptr;
    }
    // Binding gives the edit ZAHL the field of the same name.
    if (server)
        USE(server);
    counterBinding().applyLimits(*this);
    CENTER();
}

EDITMINUMMERWINDOW::~EDITMINUMMERWINDOW()
{
    USE(static_cast<::DBSERVER *>(nullptr));
    if (m_ownServer)
        static_cast<void>(m_ownServer->CLOSE()); // the window is gone: nobody is left to tell
}

const gui::HandlerTable &EDITMINUMMERWINDOW::classHandlers()
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"OKBUTTON", gui::on(&EDITMINUMMERWINDOW::OKBUTTON)},
                                             {"CANCELBUTTON", gui::on(&EDITMINUMMERWINDOW::CANCELBUTTON)},
                                         });
    return table;
}

void EDITMINUMMERWINDOW::OKBUTTON()
{
    const auto refuse = [this](const QString &reason) {
        TEXTBOX(this, QStringLiteral("Mitgliedsnummer bearbeiten"),
                QStringLiteral("Die Mitgliedsnummer wurde nicht gespeichert.\n") + reason, BOXOK | BOXICONEXCLAMATION)
            .SHOW();
    };
    ::DBSERVER *server = dbServer();
    if (!server) {
        // The counter table did not open; nothing typed can be kept.
        refuse(m_ownServer ? m_ownServer->ERRORMESSAGE() : QString());
        ENDWINDOW();
        return;
    }
    // COMMIT writes the edit into the record and commits the table.
    if (!COMMIT()) {
        refuse(server->ERRORMESSAGE());
        return;
    }
    ENDWINDOW();
}

void EDITMINUMMERWINDOW::CANCELBUTTON()
{
    ENDWINDOW();
}

void EDITMINUMMERWINDOW::destroyed()
{
    DTAWINDOW::destroyed();
    USE(static_cast<::DBSERVER *>(nullptr));
    if (m_ownServer)
        static_cast<void>(m_ownServer->CLOSE()); // the window is gone: nobody is left to tell
}
