/*
 * Describes the BANKEN table to the shared reference browser and dialogs through constant records,
 * and registers four window classes under their names. The browser and the new and edit dialogs
 * pass these records to their base classes and add little of their own. The browser record names
 * the dialogs by string, so those strings, the registered names and the shared message EDITBANKEN
 * have to agree. DTABANKEN stands apart from this scheme: it works on a server handed to it and
 * carries its own save.
 */
#include "admin/bankwindows.h"

#include "framework/recordlock.h"
#include "framework/recordsave.h"
#include "framework/searchbrowser.h"
#include "platform/gui/windowclasses.h"
#include "shell/resourceclasses.h"

namespace admin {

namespace {

const framework::BrowseColumn kBankColumns[] = {
    {"BLZ", "BLZ", 80, "Banken", 1, 1, ""},     {"BIC", "BIC", 100, "Banken", 1, 1, ""},
    {"KASSE", "Bank", 140, "Banken", 1, 1, ""}, {"PLZ", "Plz", 50, "Banken", 1, 1, ""},
    {"ORT", "Ort", 130, "Banken", 1, 1, ""},
};

// newDialog and editDialog repeat names registered in kRegistered below. The message is the same
// as in kBank, because the grid is re-read on what the dialogs broadcast after a save.
const ReferenceBrowserKind kBanks{.tableClass = "BANKEN",
                                  .order = "Banken",
                                  .columns = kBankColumns,
                                  .captionField1 = "BLZ",
                                  .captionField2 = "KASSE",
                                  .upperKey = false,
                                  .word = "Bank ",
                                  .newDialog = "DTANEUBANKEN",
                                  .editDialog = "DTAEDITBANKEN",
                                  .message = "EDITBANKEN",
                                  .title = nullptr,
                                  .searchLabel = nullptr,
                                  .trimTyped = true};

// Pairs each edit of the form with its BANKEN field, MKASSE with KASSE for example. The edit names
// recur in kBankBlanks and in firstFocus, so a renamed edit has to change in all three places.
const framework::FormBinding &bankBinding()
{
    // Built on the first call. kBank stores the function and not the binding, so nothing is
    // constructed while the constants are set up.
    static const framework::FormBinding b("BANKEN", {
                                                        {"MBLZ", "BLZ"},
                                                        {"MBIC", "BIC"},
                                                        {"MKASSE", "KASSE"},
                                                        {"MSTRASSE", "STRASSE"},
                                                        {"MPLZ", "PLZ"},
                                                        {"MORT", "ORT"},
                                                    });
    return b;
}

// Seven blanks each; the postcode only as many as it stores, so its edit keeps that limit.
const BlankStart kBankBlanks[] = {{"MBLZ", 7}, {"MBIC", 7}, {"MKASSE", 7}, {"MSTRASSE", 7}, {"MPLZ", 5}, {"MORT", 7}};

const ReferenceKind kBank{.tableClass = "BANKEN",
                          .message = "EDITBANKEN",
                          .editCaption = "Bankdaten bearbeiten",
                          .firstFocus = "MBLZ",
                          .blanks = kBankBlanks,
                          .binding = bankBinding,
                          .lockOnSave = true};

// Initialising this constant performs the registrations. The && chain stops at the first one that
// returns false, and the classes after it then stay unregistered.
const bool kRegistered = gui::registerWindowClassOf<DTABANKENBROWSER>("DTABANKENBROWSER") &&
                         gui::registerWindowClassOf<DTANEUBANKEN>("DTANEUBANKEN") &&
                         gui::registerWindowClassOf<DTAEDITBANKEN>("DTAEDITBANKEN") &&
                         gui::registerWindowClassOf<DTABANKEN>("DTABANKEN");

} // namespace

const ReferenceBrowserKind &bankBrowserKind()
{
    return kBanks;
}

const ReferenceKind &bankKind()
{
    return kBank;
}

} // namespace admin

// The control id, server and value are ignored. The grid is passed as a pointer to member, which
// names the control without reading it before the form exists.
DTABANKENBROWSER::DTABANKENBROWSER(WINDOW *owner, int, DBSERVER *, const rt::Value &)
    : ReferenceBrowser(owner, admin::bankBrowserKind(), &DTABANKENBROWSER::m_BANKENBBROWSER)
{
}

BankDialog::BankDialog(WINDOW *owner, bool editing) : ReferenceDialog(owner, admin::bankKind(), editing)
{
    ICON(std::make_shared<PAYMENTICON>());
}

// Chained to the table of ReferenceDialog, so its handlers stay in reach and just the cancel
// button is added here.
const gui::HandlerTable &BankDialog::classHandlers()
{
    static const gui::HandlerTable table(&ReferenceDialog::classHandlers(),
                                         {{"CANCELBUTTON", gui::on(&BankDialog::CANCELBUTTON)}});
    return table;
}

DTANEUBANKEN::DTANEUBANKEN(WINDOW *owner, int, DBSERVER *, const rt::Value &) : BankDialog(owner, false) {}

DTAEDITBANKEN::DTAEDITBANKEN(WINDOW *owner, int, DBSERVER *, const rt::Value &) : BankDialog(owner, true) {}

// Without a server the form opens unbound, and OKBUTTON then returns at its first check.
DTABANKEN::DTABANKEN(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : form::DTABANKEN_RZ(owner, controlId)
{
    ICON(std::make_shared<PAYMENTICON>());
    if (server)
        USE(server);
    // The browse view and back, as the form was meant to open: on its fields.
    VIEWTABLE();
    VIEWFORM();
}

const gui::HandlerTable &DTABANKEN::classHandlers()
{
    static const gui::HandlerTable table(&form::DTABANKEN_RZ::classHandlers(),
                                         {
                                             {"OKBUTTON", gui::on(&DTABANKEN::OKBUTTON)},
                                             {"CANCELBUTTON", gui::on(&DTABANKEN::CANCELBUTTON)},
                                         });
    return table;
}

// Returns silently when there is no server or no live record. Otherwise the record is locked
// before the commit, and a refused lock leaves the commit untried. The window stays open whatever
// the outcome; CANCELBUTTON is what closes it.
void DTABANKEN::OKBUTTON()
{
    DBSERVER *s = dbServer();
    if (!s || !framework::onLiveRecord(*s))
        return;
    const QString caption = QStringLiteral("Achtung! Speicherfehler");
    const QString text = QStringLiteral("Der Datensatz wurde nicht gespeichert.");
    framework::RecordLock lock;
    if (!lock.lock(*s, s->RECNO())) {
        framework::reportSaveFailure(this, framework::lockRefused(lock.refusal()), caption, text);
        return;
    }
    // Here the reason comes from the server's own state, while a refused lock is reported from the
    // lock's refusal; caption and text are the same for both.
    if (!COMMIT())
        framework::reportSaveFailure(this, framework::WriteResult::failedOn(*s), caption, text);
}
