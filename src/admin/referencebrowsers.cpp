/*
 * Gives the browsers of the reference tables one common behaviour: a ReferenceBrowserKind constant
 * holds what differs, and the template ReferenceBrowser does the work on the generated form. SETUP
 * opens the table in the grid; edit, delete and the broadcast handler do nothing while there is no
 * server. The server's current record is the shared state that the caption, the edit dialog and
 * the delete go by. New and edit dialogs open at the owner, and a broadcast with the kind's
 * message makes the grid show what changed.
 */
#include "admin/referencebrowsers.h"

#include "forms/dtabankenbrowser_rz.h"

#include "core/gettoken.h"
#include "core/globalstore.h"
#include "data/records.h"
#include "data/tables.h"
#include "framework/recordsave.h"
#include "platform/grid/bbrowser.h"
#include "platform/gui/edits.h"
#include "platform/gui/event.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"

namespace admin {

namespace {

// The first entry of a row is the field name. SETUP builds the field list for the grid from it, so
// a column added here needs no second entry elsewhere.
const framework::BrowseColumn kPlaceColumns[] = {
    {"PLZ", "Plz", 70, "Orte", 1, 1, ""},
    {"ORT", "Ort", 230, "Orte", 1, 1, ""},
};
const framework::BrowseColumn kClubColumns[] = {
    {"KURZ", "Kurzbezeichnung", 90, "Vereine", 1, 1, ""},
    {"NAME", "Verein", 140, "Vereine", 1, 1, ""},
    {"STRASSE", "Strasse", 130, "Vereine", 1, 1, ""},
    {"PLZ", "Plz", 50, "Vereine", 1, 1, ""},
    {"ORT", "Ort", 120, "Vereine", 1, 1, ""},
};
const framework::BrowseColumn kCashierColumns[] = {
    {"KASSIERER", "Kassierung", 62, "Kassierer", 1, 1, ""},
    {"VORNAME", "Bezeichnung", 160, "Kassierer", 1, 1, ""},
    {"NAME", "Name", 160, "Kassierer", 1, 1, ""},
};

// The word ends in a blank because deleteQuestion puts the field right behind it. With a null
// title the caption shows the record from the start.
const ReferenceBrowserKind kPlaces{.tableClass = "ORTE",
                                   .order = "Orte",
                                   .columns = kPlaceColumns,
                                   .captionField1 = "PLZ",
                                   .captionField2 = "ORT",
                                   .upperKey = false,
                                   .word = "Ort ",
                                   .newDialog = "DTANEUORTE",
                                   .editDialog = "DTAEDITORTE",
                                   .message = "EDITORTE",
                                   .title = nullptr,
                                   .searchLabel = nullptr};
// The title and the search label belong together: SETUP sets the label only when there is a title,
// and then uses both, so a kind with a title needs a label too.
const ReferenceBrowserKind kClubs{.tableClass = "VEREINE",
                                  .order = "Vereine",
                                  .columns = kClubColumns,
                                  .captionField1 = "KURZ",
                                  .captionField2 = "NAME",
                                  .upperKey = false,
                                  .word = "Verein ",
                                  .newDialog = "DTANEUVEREINE",
                                  .editDialog = "DTAEDITVEREINE",
                                  .message = "EDITVEREINE",
                                  .title = "Vereinsdaten bearbeiten",
                                  .searchLabel = "Suchen: "};
// The order holds upper-cased codes, so the search must use the same form: a typed "ab" has to
// look for "AB".
const ReferenceBrowserKind kCashiers{.tableClass = "KASSIERER",
                                     .order = "Kassierer",
                                     .columns = kCashierColumns,
                                     .captionField1 = "KASSIERER",
                                     .captionField2 = "NAME",
                                     .upperKey = true,
                                     .word = "Kassierung ",
                                     .newDialog = "DTANEUKASSIERER",
                                     .editDialog = "DTAEDITKASSIERER",
                                     .message = "EDITKASSIERER",
                                     .title = nullptr,
                                     .searchLabel = nullptr};

const bool kRegistered = gui::registerWindowClassOf<DTAORTEBROWSER>("DTAORTEBROWSER") &&
                         gui::registerWindowClassOf<DTAVEREINEBROWSER>("DTAVEREINEBROWSER") &&
                         gui::registerWindowClassOf<DTAKASSIERERBROWSER>("DTAKASSIERERBROWSER");

} // namespace

const ReferenceBrowserKind &placeBrowserKind()
{
    return kPlaces;
}
const ReferenceBrowserKind &clubBrowserKind()
{
    return kClubs;
}
const ReferenceBrowserKind &cashierBrowserKind()
{
    return kCashiers;
}

// Only the text before the first "-" is kept from the old caption, so repeated calls replace the
// record part instead of adding to it: "Orte - 10115 Berlin" becomes "Orte - 20095 Hamburg". A
// window title with a hyphen of its own would be cut there.
QString browserCaption(const QString &current, DBSERVER &s, const ReferenceBrowserKind &kind)
{
    // Only the live record has a record part; the phantom record's fields read empty.
    return rt::ALLTRIM(GETTOKEN(current, 1, QStringLiteral("-"))) + QStringLiteral(" - ") +
           rt::ALLTRIM(data::text(s, kind.captionField1)) + QLatin1Char(' ') +
           rt::ALLTRIM(data::text(s, kind.captionField2));
}

// The first field goes in as data::text returns it, the second trimmed. A place gives "Ort 10115
// Berlin wirklich löschen?".
QString deleteQuestion(DBSERVER &s, const ReferenceBrowserKind &kind)
{
    return QString::fromUtf8(kind.word) + data::text(s, kind.captionField1) + QLatin1Char(' ') +
           rt::ALLTRIM(data::text(s, kind.captionField2)) + QStringLiteral(" wirklich löschen?");
}

// The grid is read through the member pointer after the base is constructed, so the form's
// constructor must already have created it. The pointer is copied once and not looked up again.
template <class Form>
ReferenceBrowser<Form>::ReferenceBrowser(WINDOW *owner, const ReferenceBrowserKind &kind, BBROWSER *const Form::*grid)
    : framework::BrowserWindow<Form>(owner, 0), m_kind(kind), m_grid(this->*grid)
{
    this->SETMODAL(true);
    // With narrows off, typing moves to a matching row and leaves the other rows in the grid.
    this->m_browser.setSearchStyle({.narrows = false, .upperKey = kind.upperKey, .trimTyped = kind.trimTyped});
}

template <class Form> ReferenceBrowser<Form>::~ReferenceBrowser() = default;

template <class Form> const gui::HandlerTable &ReferenceBrowser<Form>::classHandlers()
{
    // A static inside a template exists once per Form, so each browser form has its own table,
    // chained to that of its BrowserWindow.
    static const gui::HandlerTable table(
        &framework::BrowserWindow<Form>::classHandlers(),
        {
            {"SETUP", gui::on(&ReferenceBrowser::SETUP)},
            {"SETUPEDIT", gui::on(&ReferenceBrowser::SETUPEDIT)},
            {"EDITCHANGE", gui::on(&ReferenceBrowser::EDITCHANGE)},
            {"ROWSELECT", gui::on(&ReferenceBrowser::ROWSELECT)},
            {"PSHNEU", gui::on(&ReferenceBrowser::PSHNEU)},
            {"PSHEDIT", gui::on(&ReferenceBrowser::PSHEDIT)},
            {"PSHDELETE", gui::on(&ReferenceBrowser::PSHDELETE)},
            {"RECEIVEBROADCASTMESSAGE", gui::on(&ReferenceBrowser::RECEIVEBROADCASTMESSAGE)},
        });
    return table;
}

// The window's present caption is also the input, since its title part is carried over. Without a
// server it stays unchanged.
template <class Form> void ReferenceBrowser<Form>::applyCaption()
{
    if (DBSERVER *s = server())
        this->CAPTION(browserCaption(this->CAPTION(), *s, m_kind));
}

template <class Form> void ReferenceBrowser<Form>::SETUP()
{
    std::shared_ptr<DBSERVER> table = data::createTableServer(m_kind.tableClass);
    // Without a table the window has nothing to show, so it reports the error and closes itself
    // before the grid is touched.
    if (!table) {
        ERRORBOX(this, QString()).SHOW();
        this->ENDWINDOW();
        return;
    }
    QStringList fields;
    for (const framework::BrowseColumn &c : m_kind.columns)
        fields << QString::fromLatin1(c.name);
    if (!this->m_browser.open({m_grid, this->m_SLESUCHE, nullptr}, table, fields, m_kind.columns, {"", "", ""}))
        return;
    applyCaption();
    // The fixed title replaces the record caption only until the next applyCaption. That call
    // takes the title as its first part, so the club window then reads "Vereinsdaten bearbeiten -
    // " followed by the short name and the name.
    if (m_kind.title) {
        this->m_FIXEDTEXT1->CAPTION(QString::fromUtf8(m_kind.searchLabel));
        this->CAPTION(QString::fromUtf8(m_kind.title));
    }
    this->m_SLESUCHE->SETFOCUS();
}

template <class Form> void ReferenceBrowser<Form>::EDITCHANGE(CONTROLEVENT &event)
{
    if (event.CONTROL() != this->m_SLESUCHE)
        return;
    // The base handler does the search and moves the record; the caption must come after it, or it
    // would still name the previous record.
    framework::BrowserWindow<Form>::EDITCHANGE(event);
    applyCaption();
}

template <class Form> void ReferenceBrowser<Form>::ROWSELECT()
{
    // While the grid is not active, as during typing in the search field, EDITCHANGE takes care of
    // the caption.
    if (m_grid->ISACTIVE())
        applyCaption();
}

template <class Form> void ReferenceBrowser<Form>::PSHNEU()
{
    framework::openDialogOfClass(this->OWNER(), m_kind.newDialog, "SETUP");
}

template <class Form> void ReferenceBrowser<Form>::PSHEDIT()
{
    DBSERVER *s = server();
    if (!s || !framework::onLiveRecord(*s))
        return;
    // The edit dialog's SETUP receives the record number, whereas PSHNEU passes none.
    framework::openDialogOfClass(this->OWNER(), m_kind.editDialog, "SETUP", {rt::Value(s->RECNO())});
}

template <class Form> void ReferenceBrowser<Form>::PSHDELETE()
{
    DBSERVER *s = server();
    if (!s || !framework::onLiveRecord(*s))
        return;
    // No is the default button, so a hasty Enter deletes nothing.
    const int reply = TEXTBOX(this, QStringLiteral("Datensatz löschen"), deleteQuestion(*s, m_kind),
                              BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2)
                          .SHOW();
    if (reply != BOXREPLYYES)
        return;
    // If the delete is refused, the position, the grid and the caption are left alone.
    if (!deleteCurrentRecord(*this, *s))
        return;
    // One back; before the first record the first live one.
    if (!s->SKIP(-1) || s->BOF())
        static_cast<void>(s->GOTOP());
    // The grid and the caption are renewed only after the move, so both show the new current
    // record: after deleting the third of five, that is the second.
    m_grid->REFRESH();
    applyCaption();
}

template <class Form> void ReferenceBrowser<Form>::RECEIVEBROADCASTMESSAGE(rt::Symbol message)
{
    DBSERVER *s = server();
    // Messages for other tables arrive here as well and are ignored: the place browser reacts to
    // EDITORTE but not to EDITVEREINE.
    if (message != rt::Symbol(m_kind.message) || !s)
        return;
    // A list that was empty stands on no record; the first new one becomes current.
    if (s->EOF_())
        static_cast<void>(s->GOTOP());
    m_grid->REDRAW();
    m_grid->REFRESH();
    // A skip by zero keeps the current record, so the user's row is not lost through the refresh.
    static_cast<void>(s->SKIP(0));
}

template <class Form> void ReferenceBrowser<Form>::destroyed()
{
    Form::destroyed();
    // The owner is told which window is going, after the form's own handling. A window without an
    // owner sends nothing.
    if (WINDOW *owner = this->OWNER())
        owner->sendIfAnswered(rt::Symbol("DELETECHILDWINDOW"), {rt::Value(this->ref())});
}

// The method bodies stand in this source file, so every form used with the template needs an
// instantiation here; without it, other sources that use it would fail to link.
template class ReferenceBrowser<form::DTAORTEBROWSER_RZ>;
template class ReferenceBrowser<form::DTAVEREINEBROWSER_RZ>;
template class ReferenceBrowser<form::DTAKASSIERERBROWSER_RZ>;
template class ReferenceBrowser<form::DTABANKENBROWSER_RZ>;

} // namespace admin

// The control id, server and extra value are accepted but not used: the table is opened later, in
// SETUP, from the kind's tableClass.
DTAORTEBROWSER::DTAORTEBROWSER(WINDOW *owner, int, DBSERVER *, const rt::Value &)
    : ReferenceBrowser(owner, admin::placeBrowserKind(), &DTAORTEBROWSER::m_ORTEBBROWSER)
{
}

// The club form's grid member is called m_BANKENBBROWSER; which table it shows is decided by the
// kind, not by that name.
DTAVEREINEBROWSER::DTAVEREINEBROWSER(WINDOW *owner, int, DBSERVER *, const rt::Value &)
    : ReferenceBrowser(owner, admin::clubBrowserKind(), &DTAVEREINEBROWSER::m_BANKENBBROWSER)
{
}

DTAKASSIERERBROWSER::DTAKASSIERERBROWSER(WINDOW *owner, int, DBSERVER *, const rt::Value &)
    : ReferenceBrowser(owner, admin::cashierBrowserKind(), &DTAKASSIERERBROWSER::m_KASSIERERBBROWSER)
{
}
