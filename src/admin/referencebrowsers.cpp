#include "admin/referencebrowsers.h"

#include "admin/recordsave.h"
#include "core/gettoken.h"
#include "core/globalstore.h"
#include "data/records.h"
#include "data/tables.h"
#include "framework/recordlock.h"
#include "platform/grid/bbrowser.h"
#include "platform/gui/edits.h"
#include "platform/gui/event.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"

namespace admin {

namespace {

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
    {"KASSIERER", "Kassierung", 50, "Kassierer", 1, 1, ""},
    {"VORNAME", "Bezeichnung", 160, "Kassierer", 1, 1, ""},
    {"NAME", "Name", 160, "Kassierer", 1, 1, ""},
};

const ReferenceBrowserKind kPlaces{"ORTE", "Orte", kPlaceColumns, "PLZ",         "ORT",
                                   false,  "Ort ", "DTANEUORTE",  "DTAEDITORTE", "EDITORTE"};
const ReferenceBrowserKind kClubs{"VEREINE", "Vereine", kClubColumns,    "KURZ",           "NAME",
                                  false,     "Verein ", "DTANEUVEREINE", "DTAEDITVEREINE", "EDITVEREINE"};
const ReferenceBrowserKind kCashiers{"KASSIERER",   "Kassierer",       kCashierColumns,    "KASSIERER",    "NAME", true,
                                     "Kassierung ", "DTANEUKASSIERER", "DTAEDITKASSIERER", "EDITKASSIERER"};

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

QString browserCaption(const QString &current, DBSERVER &s, const ReferenceBrowserKind &kind)
{
    // Only the live record has a record part; the phantom record's fields read empty.
    return rt::ALLTRIM(GETTOKEN(current, 1, QStringLiteral("-"))) + QStringLiteral(" - ") +
           rt::ALLTRIM(data::text(s, kind.captionField1)) + QLatin1Char(' ') +
           rt::ALLTRIM(data::text(s, kind.captionField2));
}

QString deleteQuestion(DBSERVER &s, const ReferenceBrowserKind &kind)
{
    return QString::fromUtf8(kind.word) + data::text(s, kind.captionField1) + QLatin1Char(' ') +
           rt::ALLTRIM(data::text(s, kind.captionField2)) + QStringLiteral(" wirklich löschen?");
}

template <class Form>
ReferenceBrowser<Form>::ReferenceBrowser(WINDOW *owner, const ReferenceBrowserKind &kind)
    : Form(owner, 0), m_kind(kind), m_grid(this->template control<BBROWSER>(QStringLiteral("ORTEBBROWSER")))
{
    if (!m_grid)
        m_grid = this->template control<BBROWSER>(QStringLiteral("KASSIERERBBROWSER"));
    if (!m_grid)
        m_grid = this->template control<BBROWSER>(QStringLiteral("BANKENBBROWSER"));
    this->SETMODAL(true);
}

template <class Form> ReferenceBrowser<Form>::~ReferenceBrowser() = default;

template <class Form> const gui::HandlerTable &ReferenceBrowser<Form>::classHandlers()
{
    static const gui::HandlerTable table(
        &DTAWINDOW::classHandlers(),
        {
            {"SETUP", gui::on(&ReferenceBrowser::SETUP)},
            {"SETUPEDIT", gui::on(&ReferenceBrowser::SETUPEDIT)},
            {"EDITCHANGE", gui::on(&ReferenceBrowser::EDITCHANGE)},
            {"ROWSELECT", gui::on(&ReferenceBrowser::ROWSELECT)},
            {"PSHNEU", gui::on(&ReferenceBrowser::PSHNEU)},
            {"PSHEDIT", gui::on(&ReferenceBrowser::PSHEDIT)},
            {"PSHDELETE", gui::on(&ReferenceBrowser::PSHDELETE)},
            {"PSHCANCEL", gui::on(&ReferenceBrowser::PSHCANCEL)},
            {"RECEIVEBROADCASTMESSAGE", gui::on(&ReferenceBrowser::RECEIVEBROADCASTMESSAGE)},
        });
    return table;
}

template <class Form> void ReferenceBrowser<Form>::applyCaption()
{
    if (m_server)
        this->CAPTION(browserCaption(this->CAPTION(), *m_server, m_kind));
}

template <class Form> void ReferenceBrowser<Form>::SETUP()
{
    std::shared_ptr<DBSERVER> server = data::createTableServer(m_kind.tableClass);
    if (!server || !server->USED()) {
        ERRORBOX(this, server ? server->ERRORMESSAGE() : QString()).SHOW();
        this->ENDWINDOW();
        return;
    }
    const rt::Value order(QString::fromLatin1(m_kind.order));
    // Without its bag the table stays in record order; the grid still lists every record.
    static_cast<void>(server->SETORDER(order));
    static_cast<void>(server->GOTOP());
    this->CENTER();
    if (!framework::useColumns(*m_grid, server, m_kind.columns)) {
        ERRORBOX(this, QStringLiteral("Die Tabelle %1 enthält nicht alle Felder, die dieses Fenster zeigt.")
                           .arg(QString::fromLatin1(m_kind.tableClass)))
            .SHOW();
        this->ENDWINDOW();
        return;
    }
    m_server = server;
    m_server->SUSPENDNOTIFICATION();
    static_cast<void>(m_server->SETORDER(order));
    m_server->ORDERSCOPE(0);
    m_server->ORDERSCOPE(1);
    applyCaption();
    m_server->RESETNOTIFICATION();
    m_grid->SELECTIONSET(rt::Symbol("SINGLE"), 0, 1);
    m_grid->REDRAW();
    m_grid->REFRESH();
    if (&m_kind == &kClubs) {
        this->m_FIXEDTEXT1->CAPTION(QStringLiteral("Suchen: "));
        this->CAPTION(QStringLiteral("Vereinsdaten bearbeiten"));
    }
    this->m_SLESUCHE->SETFOCUS();
}

template <class Form> void ReferenceBrowser<Form>::EDITCHANGE(CONTROLEVENT &event)
{
    if (!m_server || event.CONTROL() != this->m_SLESUCHE)
        return;
    const QString typed = this->m_SLESUCHE->CURRENTTEXT();
    const QString key = m_kind.upperKey ? rt::UPPER(typed) : typed;
    const long long recno = m_server->RECNO();
    if (!m_server->SEEK(rt::Value(key), true))
        static_cast<void>(m_server->GOTO(recno)); // a miss stays on the record it was on
    applyCaption();
}

template <class Form> void ReferenceBrowser<Form>::ROWSELECT()
{
    if (m_grid && m_grid->ISACTIVE())
        applyCaption();
}

template <class Form> void ReferenceBrowser<Form>::PSHNEU()
{
    framework::openDialogOfClass(this->OWNER(), m_kind.newDialog, "SETUP");
}

template <class Form> void ReferenceBrowser<Form>::PSHEDIT()
{
    if (!m_server || !framework::onLiveRecord(*m_server))
        return;
    framework::openDialogOfClass(this->OWNER(), m_kind.editDialog, "SETUP", {rt::Value(m_server->RECNO())});
}

template <class Form> void ReferenceBrowser<Form>::PSHDELETE()
{
    if (!m_server || !framework::onLiveRecord(*m_server))
        return;
    const int reply = TEXTBOX(this, QStringLiteral("Datensatz löschen"), deleteQuestion(*m_server, m_kind),
                              BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2)
                          .SHOW();
    if (reply != BOXREPLYYES)
        return;
    const long long recno = m_server->RECNO();
    framework::RecordLock lock;
    if (!lock.lock(*m_server, recno)) {
        TEXTBOX(this, QString::fromUtf8(kLockedCaption), QString::fromUtf8(kLockedText), BOXOK | BOXICONEXCLAMATION)
            .SHOW();
        return;
    }
    if (!m_server->DELETE() || !m_server->COMMIT()) {
        const QString reason = m_server->ERRORMESSAGE();
        ERRORBOX(this, QStringLiteral("Der Datensatz wurde nicht gelöscht.\n") + reason).SHOW();
        return;
    }
    lock.release();
    // One back; before the first record the first live one.
    if (!m_server->SKIP(-1) || m_server->BOF())
        static_cast<void>(m_server->GOTOP());
    m_grid->REFRESH();
    applyCaption();
}

template <class Form> void ReferenceBrowser<Form>::PSHCANCEL()
{
    this->ENDWINDOW();
}

template <class Form> void ReferenceBrowser<Form>::RECEIVEBROADCASTMESSAGE(rt::Symbol message)
{
    if (message != rt::Symbol(m_kind.message) || !m_server)
        return;
    // A list that was empty stands on no record; the first new one becomes current.
    if (m_server->EOF_())
        static_cast<void>(m_server->GOTOP());
    m_grid->REDRAW();
    m_grid->REFRESH();
    static_cast<void>(m_server->SKIP(0));
}

template <class Form> void ReferenceBrowser<Form>::destroyed()
{
    Form::destroyed();
    if (WINDOW *owner = this->OWNER())
        owner->sendIfAnswered(rt::Symbol("DELETECHILDWINDOW"), {rt::Value(this->ref())});
}

template class ReferenceBrowser<form::DTAORTEBROWSER_RZ>;
template class ReferenceBrowser<form::DTAVEREINEBROWSER_RZ>;
template class ReferenceBrowser<form::DTAKASSIERERBROWSER_RZ>;

} // namespace admin

DTAORTEBROWSER::DTAORTEBROWSER(WINDOW *owner, int, DBSERVER *, const rt::Value &)
    : ReferenceBrowser(owner, admin::placeBrowserKind())
{
}

DTAVEREINEBROWSER::DTAVEREINEBROWSER(WINDOW *owner, int, DBSERVER *, const rt::Value &)
    : ReferenceBrowser(owner, admin::clubBrowserKind())
{
}

DTAKASSIERERBROWSER::DTAKASSIERERBROWSER(WINDOW *owner, int, DBSERVER *, const rt::Value &)
    : ReferenceBrowser(owner, admin::cashierBrowserKind())
{
}
