/*
 * Provides two small windows that share one form and one pair of button handlers, and whose
 * buttons do no more than close them. The second class derives from the first and changes only its
 * texts, so a change to the handlers or the font affects both.
 */
#include "admin/dtaindexdialog.h"

#include "platform/gui/windowclasses.h"
#include "shell/resourceclasses.h"

#include <QFont>
#include <QWidget>

namespace {
const bool kRegistered = gui::registerWindowClassOf<DTAINDEXDIALOG>("DTAINDEXDIALOG") &&
                         gui::registerWindowClassOf<DTADELETEDIALOG>("DTADELETEDIALOG");
} // namespace

// The server and the extra value are ignored, as the window reads no data.
DTAINDEXDIALOG::DTAINDEXDIALOG(WINDOW *owner, int controlId, DBSERVER *, const rt::Value &)
    : form::DTAINDEXDIALOG(owner, controlId)
{
    CAPTION(QStringLiteral("Indexe neu anlegen"));
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_DTAINDEXDIALOG"), QStringLiteral("Indexe neu anlegen"),
                                              QStringLiteral("Indexe neu anlegen")));
    // font() returns a copy, so the change takes effect only through setFont. Child widgets
    // without a font of their own inherit the bold type.
    QFont bold = surface()->font();
    bold.setBold(true);
    surface()->setFont(bold);
    ICON(std::make_shared<CUSTOMERICON>());
}

const gui::HandlerTable &DTAINDEXDIALOG::classHandlers()
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"PSHOK", gui::on(&DTAINDEXDIALOG::PSHOK)},
                                             {"PSHCANCEL", gui::on(&DTAINDEXDIALOG::PSHCANCEL)},
                                         });
    return table;
}

void DTAINDEXDIALOG::PSHOK()
{
    m_PSHOK->DISABLE();
    m_PSHCANCEL->DISABLE();
    m_PSHOK->ENABLE();
    m_PSHCANCEL->ENABLE();
    ENDWINDOW();
}

void DTAINDEXDIALOG::PSHCANCEL()
{
    ENDWINDOW();
}

// The base constructor has already set its own caption and label, so these lines must run after it
// to replace them. The bold font is kept from there. The handler table is inherited as well, so OK
// and Cancel arrive in the base class.
DTADELETEDIALOG::DTADELETEDIALOG(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &extra)
    : DTAINDEXDIALOG(owner, controlId, server, extra)
{
    CAPTION(QStringLiteral("Vorgemerkte Mitglieder löschen"));
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("DTADELETEDIALOG"),
                                              QStringLiteral("Vorgemerkte Mitglieder löschen"),
                                              QStringLiteral("Zum Löschen vorgemerkte Mitglieder löschen")));
    ICON(std::make_shared<CUSTOMERICON>());
}
