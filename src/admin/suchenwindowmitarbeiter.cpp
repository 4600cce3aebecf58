/*
 * Shows the staff in a searchable grid and opens the dialogs for editing or adding a person. SETUP
 * has to run first, since it opens the table and decides whether the new button is offered. Typing
 * and caption clicks both end in search(), which narrows the server's order through seekAsStored
 * and reports the result in the status bar. The edit dialog gets its record through the global
 * AKTRECNO, and the EDITMITARBEITER broadcast brings the grid up to date.
 */
#include "admin/suchenwindowmitarbeiter.h"

#include "core/globalstore.h"
#include "core/settingsfiles.h"
#include "data/mitarbeiter.h"
#include "platform/gui/edits.h"
#include "platform/gui/event.h"
#include "platform/gui/shellwindow.h"
#include "platform/gui/statusbar.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"

namespace admin {

namespace {

const char *const kStaffFields[] = {"NACHNAME", "VORNAME", "ORT", "PERSNR"};

// Both name columns use the order BeaName, so a click on either caption gives the same sorting.
const framework::BrowseColumn kStaffColumns[] = {
    {"NACHNAME", "Nachname", 120, "BeaName", 1, 2, "Sortiert nach Name!"},
    {"VORNAME", "Vorname", 120, "BeaName", 1, 2, "Sortiert nach Name!"},
    {"ORT", "Ort", 100, "BeaOrt", 3, 3, "Sortiert nach Wohnort!"},
    {"PERSNR", "Personalnummer", 100, "BeaNr", 4, 4, "Sortiert nach Personalnummer!"},
};

const framework::BrowserTexts kStaffTexts{"Sortiert nach Name!", "Treffer", "Mitarbeiter nicht gefunden!"};

const bool kRegistered = gui::registerWindowClassOf<SUCHENWINDOWMITARBEITER>("SUCHENWINDOWMITARBEITER");

} // namespace

// Saves the position and range, searches the whole order, and either restores both on a miss or
// sets a new range on a hit. Typing "ber " with upperKey set looks for "BER".
bool seekAsStored(DBSERVER &server, const QString &typed, bool upperKey)
{
    const QString text = rt::RTRIM(typed);
    const QString key = upperKey ? rt::UPPER(text) : text;
    // Observers of the server are not told of the trial moves, which a miss takes back.
    server.SUSPENDNOTIFICATION();
    const long long recno = server.RECNO();
    const rt::Value oldTop = server.ORDERSCOPE(0);
    const rt::Value oldBottom = server.ORDERSCOPE(1);
    // The seek runs over the whole order, not inside the last hit's range.
    server.ORDERSCOPE(0);
    server.ORDERSCOPE(1);
    const bool hit = server.SEEK(rt::Value(key), true);
    if (!hit) {
        server.ORDERSCOPE(0, oldTop);
        server.ORDERSCOPE(1, oldBottom);
        static_cast<void>(server.GOTO(recno));
    }
    server.RESETNOTIFICATION();
    if (!hit)
        return false;
    // With one key as both bounds the range holds the keys that begin with it: "Mei" keeps "Meier"
    // and "Meister".
    server.ORDERSCOPE(0, rt::Value(key));
    server.ORDERSCOPE(1, rt::Value(key));
    static_cast<void>(server.GOTOP());
    server.NOTIFY(dbf::notify::kRecordChange);
    return true;
}

bool loginSwitchedOff()
{
    return MITGLIEDINI().GETINT(QStringLiteral("Runtime"), QStringLiteral("Debug")) != 0;
}

} // namespace admin

SUCHENWINDOWMITARBEITER::SUCHENWINDOWMITARBEITER(WINDOW *owner, int, DBSERVER *, const rt::Value &)
    : BrowserWindow(owner, 0)
{
    CAPTION(QStringLiteral("Stammdaten Mitarbeiter"));
    SETMODAL(true);
}

const gui::HandlerTable &SUCHENWINDOWMITARBEITER::handlers() const
{
    static const gui::HandlerTable table(
        &classHandlers(), {
                              {"SETUP", gui::on(&SUCHENWINDOWMITARBEITER::SETUP)},
                              {"EDITCHANGE", gui::on(&SUCHENWINDOWMITARBEITER::EDITCHANGE)},
                              {"CAPTIONCLICK", gui::on(&SUCHENWINDOWMITARBEITER::CAPTIONCLICK)},
                              {"PSHEDIT", gui::on(&SUCHENWINDOWMITARBEITER::PSHEDIT)},
                              {"PSHNEW", gui::on(&SUCHENWINDOWMITARBEITER::PSHNEW)},
                              {"RECEIVEBROADCASTMESSAGE", gui::on(&SUCHENWINDOWMITARBEITER::RECEIVEBROADCASTMESSAGE)},
                          });
    return table;
}

framework::BrowseColumns SUCHENWINDOWMITARBEITER::columns()
{
    return admin::kStaffColumns;
}

void SUCHENWINDOWMITARBEITER::SETUP()
{
    QStringList fields;
    for (const char *f : admin::kStaffFields)
        fields << QString::fromLatin1(f);
    if (!m_browser.open({m_SUCHBBROWSER, m_SLESUCHEN, m_TXTINFO}, std::make_shared<MITARBEITER>(), fields, columns(),
                        admin::kStaffTexts))
        return;
    // Asked once per setup and kept, so the button and the check in PSHNEW agree even if the
    // setting changes meanwhile.
    m_newOffered = admin::loginSwitchedOff();
    if (m_newOffered)
        m_PSHNEW->SHOW();
}

void SUCHENWINDOWMITARBEITER::EDITCHANGE(CONTROLEVENT &event)
{
    if (event.CONTROL() == m_SLESUCHEN)
        search(m_SLESUCHEN->CURRENTTEXT());
}

void SUCHENWINDOWMITARBEITER::CAPTIONCLICK(grid::CaptionClickEvent &event)
{
    const QString caption = event.CAPTION();
    m_browser.sortByCaption(caption);
    // A caption that belongs to no column leaves the current search as it is.
    for (const framework::BrowseColumn &c : admin::kStaffColumns)
        if (caption == QString::fromUtf8(c.caption)) {
            search(QString());
            return;
        }
}

void SUCHENWINDOWMITARBEITER::search(const QString &typed)
{
    DBSERVER *s = gridServer();
    if (!s)
        return;
    const framework::BrowseColumn *sort = sortColumn();
    // BeaOrt is the one order here that is searched with upper-cased text; without a sort column
    // the text is sought as typed.
    const bool upper = sort && QString::fromLatin1(sort->tag) == QLatin1String("BeaOrt");
    const bool hit = admin::seekAsStored(*s, typed, upper);
    m_SUCHBBROWSER->REFRESH();
    showStatusMessage(QString::fromUtf8(hit ? admin::kStaffTexts.searchHit : admin::kStaffTexts.searchMiss));
}

void SUCHENWINDOWMITARBEITER::PSHEDIT()
{
    DBSERVER *s = gridServer();
    // An empty table has no staff member to hand over.
    if (!s || !framework::onLiveRecord(*s))
        return;
    // The dialog call passes no record number, so the global must be set before it.
    SETGLOBAL(rt::Symbol("AKTRECNO"), rt::Value(s->RECNO()));
    framework::openDialogOfClass(OWNER(), "DTAMITARBEITER", "SETUPEDIT");
}

void SUCHENWINDOWMITARBEITER::PSHNEW()
{
    // Checked again here, so the message does nothing if it arrives while the button is hidden.
    if (!m_newOffered)
        return;
    framework::openDialogOfClass(OWNER(), "DTAMITARBEITERNEU", "SETUPNEW");
}

void SUCHENWINDOWMITARBEITER::RECEIVEBROADCASTMESSAGE(rt::Symbol message)
{
    if (message != rt::Symbol("EDITMITARBEITER"))
        return;
    // A list that was empty stands on no record; the first new one becomes current.
    if (DBSERVER *s = gridServer(); s && s->EOF_())
        static_cast<void>(s->GOTOP());
    FRISCH();
    m_SUCHBBROWSER->REDRAW();
}

void SUCHENWINDOWMITARBEITER::destroyed()
{
    BrowserWindow::destroyed();
    // An owner that does not answer this message is left alone, and without an owner nothing is
    // sent.
    if (WINDOW *owner = OWNER())
        owner->sendIfAnswered(rt::Symbol("DELETECHILDWINDOW"), {rt::Value(ref())});
}
