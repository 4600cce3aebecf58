/*
 * Sets up two list dialogs on one shared form, for members with and without bank debit. The base
 * class does the work and gets the list title and the names of two print forms from each
 * constructor, one for all members and one for a single club. The classes add their captions and
 * the handlers that start their forms.
 */
#include "dues/dtamitbank.h"

#include "platform/gui/hyperlabel.h"
#include "platform/gui/windowclasses.h"

namespace {

// The second class is registered only if the first registration returned true.
const bool kRegistered =
    gui::registerWindowClassOf<DTAMITBANK>("DTAMITBANK") && gui::registerWindowClassOf<DTAOHNEBANK>("DTAOHNEBANK");

// Gives both windows the same label symbol but their own texts. The caption keeps its trailing
// blank, and the label's last text goes without it.
void label(DTAWINDOW &window, const QString &caption)
{
    window.CAPTION(caption);
    window.HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_ALLEDATWINDOW"), caption, caption.trimmed()));
}

} // namespace

// The form names appear again in BEITLIST01 and BEITLIST01V and must match the names under which
// the print forms are registered.
DTAMITBANK::DTAMITBANK(WINDOW *owner, int, DBSERVER *server)
    : AllDataListDialog(owner, server,
                        {QStringLiteral("Mitglieder mit Banklast"), true, QStringLiteral("PRNBEITLIST01"),
                         QStringLiteral("PRNBEITLIST01V")})
{
}

const gui::HandlerTable &DTAMITBANK::classHandlers()
{
    static const gui::HandlerTable table(&AllDataListDialog::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTAMITBANK::SETUP)},
                                             {"BEITLIST01", gui::on(&DTAMITBANK::BEITLIST01)},
                                             {"BEITLIST01V", gui::on(&DTAMITBANK::BEITLIST01V)},
                                         });
    return table;
}

void DTAMITBANK::SETUP()
{
    // The base runs first, so that the caption and label set afterwards are the ones that remain.
    AllDataListDialog::SETUP();
    label(*this, QStringLiteral("Mitglieder mit Banklastschrift "));
}

DTAOHNEBANK::DTAOHNEBANK(WINDOW *owner, int, DBSERVER *server)
    : AllDataListDialog(owner, server,
                        {QStringLiteral("Mitglieder ohne Banklast"), true, QStringLiteral("PRNBEITLIST02"),
                         QStringLiteral("PRNBEITLIST02V")})
{
}

const gui::HandlerTable &DTAOHNEBANK::classHandlers()
{
    static const gui::HandlerTable table(&AllDataListDialog::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTAOHNEBANK::SETUP)},
                                             {"BEITLIST02", gui::on(&DTAOHNEBANK::BEITLIST02)},
                                             {"BEITLIST02V", gui::on(&DTAOHNEBANK::BEITLIST02V)},
                                         });
    return table;
}

void DTAOHNEBANK::SETUP()
{
    AllDataListDialog::SETUP();
    label(*this, QStringLiteral("Mitglieder ohne Banklastschrift "));
}
