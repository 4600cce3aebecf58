// The member browser and the browse functions the person browsers share.
#include "members/dtamitgliedbrowser.h"

#include "controls/buttons/predefinedbuttons.h"
#include "core/globalstore.h"
#include "data/membertables.h"
#include "framework/busyguard.h"
#include "framework/opendialog.h"
#include "framework/slestandard.h"
#include "members/movetoformer.h"
#include "platform/gui/statusbar.h"
#include "platform/gui/textbox.h"
#include "platform/gui/textcontrols.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"

namespace members {

void setUpColumns(BBROWSER &grid, BrowseColumns columns)
{
    for (const BrowseColumn &c : columns) {
        if (BDATACOLUMN *column = grid.GETCOLUMN(QString::fromLatin1(c.name))) {
            column->CAPTION(QString::fromUtf8(c.caption));
            column->WIDTH(c.width);
        }
    }
    grid.CURRENTMODE(BCURRENTMODE_ROW);
    for (BDATACOLUMN *column : grid.COLUMNLIST())
        column->EDITABLE(false);
}

void markColumns(BBROWSER &grid, int columnCount, int from, int to)
{
    auto style = [](int colour) {
        return std::make_shared<BVIEWSTYLE>(nullptr, std::make_shared<BRUSH>(COLOR(colour)));
    };
    for (int n = 1; n <= columnCount; ++n) {
        if (BDATACOLUMN *column = grid.GETOPENCOLUMN(n))
            column->DATAVIEW(style(n >= from && n <= to ? kSortColumnColour : kPlainColumnColour));
    }
}

const BrowseColumn *columnOfCaption(BrowseColumns columns, const QString &caption)
{
    for (const BrowseColumn &c : columns) {
        if (caption == QString::fromUtf8(c.caption))
            return &c;
    }
    return nullptr;
}

namespace {

// Seeks each candidate key in turn; the first hit is answered, null when none hit.
const QString *seekFirst(DBSERVER &server, const std::vector<QString> &keys)
{
    for (const QString &key : keys) {
        if (server.SEEK(rt::Value(key), true))
            return &key;
    }
    return nullptr;
}

} // namespace

bool searchTyped(DBSERVER &server, const QString &typed, int rightAlignedWidth)
{
    const QString key = rt::UPPER(rt::ALLTRIM(typed));
    server.SUSPENDNOTIFICATION();
    const long long recno = server.RECNO();

    // The seek runs over the whole order, not inside the last hit's scope: a text typed
    // over the old one, or a right-aligned number, need not begin with the last key. A
    // miss puts the old scope back, so the list stays as it was.
    const rt::Value oldTop = server.ORDERSCOPE(0);
    const rt::Value oldBottom = server.ORDERSCOPE(1);
    std::vector<QString> candidates;
    // The number as stored with any count of leading blanks, the widest form first, each
    // as the whole field; then the text as typed, as a prefix.
    if (rightAlignedWidth > 0 && !key.isEmpty()) {
        for (int width = rightAlignedWidth; width > key.size(); --width)
            candidates.push_back(rt::PADR(rt::PADL(key, width), rightAlignedWidth));
    }
    candidates.push_back(key);

    const QString *hit = seekFirst(server, candidates);
    if (!hit) {
        server.ORDERSCOPE(0, oldTop);
        server.ORDERSCOPE(1, oldBottom);
        server.GOTO(recno);
    }
    server.RESETNOTIFICATION();
    if (!hit)
        return false;
    const QString scope = *hit;
    server.ORDERSCOPE(0, rt::Value(scope));
    server.ORDERSCOPE(1, rt::Value(scope));
    server.NOTIFY(dbf::notify::kRecordChange);
    return true;
}

bool onLiveRecord(DBSERVER &server)
{
    return server.USED() && !server.EOF_() && server.RECNO() >= 1 && !server.DELETED();
}

bool isAddressSave(rt::Symbol message)
{
    return message == rt::Symbol("SAVEADRESSEN") || message == rt::Symbol("SAVEADRESSENNEW");
}

} // namespace members

// ---------------------------------------------------------------- the form

form::DTAMITGLIEDBROWSER::DTAMITGLIEDBROWSER(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : DTAWINDOW(owner, QStringLiteral("_dtaMitgliedBrowser"), controlId)
{
    m_FIXEDTEXT1 = control<FIXEDTEXT>(QStringLiteral("FIXEDTEXT1"));
    m_SLESUCHEN = control<SLESTANDARD>(QStringLiteral("SLESUCHEN"));
    m_MITGLIEDBBROWSER = control<BBROWSER>(QStringLiteral("MITGLIEDBBROWSER"));
    m_PSHCANCEL = control<HPBCANCEL>(QStringLiteral("PSHCANCEL"));
    m_PSHEDIT = control<HPBEDIT>(QStringLiteral("PSHEDIT"));
    m_PSHNEU = control<HPBADR>(QStringLiteral("PSHNEU"));
    m_TXTINFO = control<FIXEDTEXT>(QStringLiteral("TXTINFO"));
    m_PSHDELETE = control<HPBDELETE>(QStringLiteral("PSHDELETE"));

    if (m_MITGLIEDBBROWSER)
        m_MITGLIEDBBROWSER->ENABLECAPTIONCLICK(true);

    const QString caption = QStringLiteral("Mitgliederdaten blättern");
    CAPTION(caption);
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_DTAMITGLIEDBROWSER"), caption,
                                              QStringLiteral("Mitglieder durchblättern")));
    if (server)
        USE(server);
}

bool form::DTAMITGLIEDBROWSER::openBrowser(std::shared_ptr<DBSERVER> server, const QStringList &fields,
                                           members::BrowseColumns columns)
{
    if (!m_MITGLIEDBBROWSER || !m_SLESUCHEN || !m_TXTINFO || columns.empty())
        return false;
    if (!server->USED()) {
        ERRORBOX(this, server->ERRORMESSAGE()).SHOW();
        ENDWINDOW();
        return false;
    }
    m_columns = columns;
    m_sort = &columns.front();
    const rt::Value nameOrder(QString::fromLatin1(m_sort->tag));
    m_quiet = true;
    server->SETORDER(nameOrder);
    CENTER();
    if (!m_MITGLIEDBBROWSER->USE(server, {}, fields)) {
        const QString file = server->FILESPEC() ? server->FILESPEC()->FULLPATH() : server->className();
        ERRORBOX(this, QStringLiteral("Die Tabelle %1 enthält nicht alle Felder, die dieses Fenster zeigt.").arg(file))
            .SHOW();
        m_quiet = false;
        ENDWINDOW();
        return false;
    }
    SETNONRESIZE(false);

    DBSERVER &s = *m_MITGLIEDBBROWSER->SERVER();
    s.SUSPENDNOTIFICATION();
    s.SETORDER(nameOrder);
    s.GOTOP();
    members::setUpColumns(*m_MITGLIEDBBROWSER, columns);
    s.RESETNOTIFICATION();
    members::markColumns(*m_MITGLIEDBBROWSER, int(columns.size()), m_sort->markFrom, m_sort->markTo);
    m_TXTINFO->CAPTION(QString::fromUtf8(members::kOpeningInfo));
    m_SLESUCHEN->TEXTVALUE(QStringLiteral(" "));
    s.ORDERSCOPE(0);
    s.ORDERSCOPE(1);
    m_MITGLIEDBBROWSER->SELECTIONSET(rt::Symbol("SINGLE"), 0, 1);
    m_SLESUCHEN->TEXTVALUE(rt::SPACE(8));
    m_SLESUCHEN->SETFOCUS();
    m_MITGLIEDBBROWSER->REDRAW();
    m_MITGLIEDBBROWSER->REFRESH();
    m_quiet = false;
    return true;
}

void form::DTAMITGLIEDBROWSER::sortByCaption(const QString &caption)
{
    DBSERVER *s = gridServer();
    const members::BrowseColumn *c = members::columnOfCaption(m_columns, caption);
    if (!s || !c)
        return;
    // The search field is emptied, so the list shows everyone in the new order; a scope
    // left on the old order would come back with it later.
    s->ORDERSCOPE(0);
    s->ORDERSCOPE(1);
    s->SETORDER(rt::Value(QString::fromLatin1(c->tag)));
    s->ORDERSCOPE(0);
    s->ORDERSCOPE(1);
    m_sort = c;
    members::markColumns(*m_MITGLIEDBBROWSER, int(m_columns.size()), c->markFrom, c->markTo);
    m_TXTINFO->CAPTION(QString::fromUtf8(c->info));
    m_quiet = true;
    m_SLESUCHEN->TEXTVALUE(QString());
    m_quiet = false;
    m_SLESUCHEN->SETFOCUS();
    m_MITGLIEDBBROWSER->REFRESH();
}

void form::DTAMITGLIEDBROWSER::searchChanged(CONTROLEVENT &event)
{
    DBSERVER *s = gridServer();
    if (m_quiet || !s || !m_SLESUCHEN || event.CONTROL() != m_SLESUCHEN)
        return;
    m_lastSearch = rt::ALLTRIM(m_SLESUCHEN->CURRENTTEXT());
    const bool hit = members::searchTyped(*s, m_lastSearch, m_sort ? m_sort->rightAlignedWidth : 0);
    if (::STATUSBAR *bar = shellStatusBar())
        bar->CONTROLTEXT(QString::fromUtf8(hit ? members::kSearchHit : members::kSearchMiss));
}

void form::DTAMITGLIEDBROWSER::refreshGrid()
{
    if (m_MITGLIEDBBROWSER && m_MITGLIEDBBROWSER->ISACTIVE())
        m_MITGLIEDBBROWSER->REFRESH();
}

// ---------------------------------------------------------------- the member browser

namespace {

const char *const kMemberFields[] = {"NAME", "VORNAME", "STRASSE", "PLZ", "ORT", "STDTTEIL", "VEREIN", "MITNUMMER"};

// The membership number is stored right-aligned in its 13 characters.
constexpr int kNumberWidth = 13;

const members::BrowseColumn kMemberColumns[] = {
    {"Name", "Nachname", 100, "Miname", 1, 2, "Sortiert nach Mitgliedname!"},
    {"Vorname", "Vorname", 100, "MiName", 1, 2, "Sortiert nach Mitgliedname!"},
    {"Strasse", "Strasse", 150, "MiStrass", 3, 3, "Sortiert nach Strasse!"},
    {"Plz", "Plz", 50, "MiOrt", 4, 5, "Sortiert nach Ort!"},
    {"Ort", "Wohnort", 100, "MiOrt", 4, 5, "Sortiert nach Ort!"},
    {"Stdtteil", "Stadtteil", 80, "MiStadt", 6, 6, "Sortiert nach Stadtteil!"},
    {"Verein", "Verein", 100, "MiVerein", 7, 7, "Sortiert nach Verein!"},
    {"Mitnummer", "Nummer", 60, "MiNummer", 8, 8, "Sortiert nach Mitgliedsnummer!", kNumberWidth},
};

const bool kRegistered = gui::registerWindowClassOf<DTAMITGLIEDBROWSER>("DTAMITGLIEDBROWSER");

} // namespace

DTAMITGLIEDBROWSER::DTAMITGLIEDBROWSER(WINDOW *owner, int controlId, DBSERVER *server)
    : form::DTAMITGLIEDBROWSER(owner, controlId, server)
{
    SETMODAL(true);
}

const gui::HandlerTable &DTAMITGLIEDBROWSER::handlers() const
{
    static const gui::HandlerTable table(
        &DTAWINDOW::classHandlers(),
        {
            {"SETUP", gui::on(&DTAMITGLIEDBROWSER::SETUP)},
            {"CAPTIONCLICK", gui::on(&DTAMITGLIEDBROWSER::CAPTIONCLICK)},
            {"EDITCHANGE", gui::on(&DTAMITGLIEDBROWSER::EDITCHANGE)},
            {"PSHNEU", gui::on(&DTAMITGLIEDBROWSER::PSHNEU)},
            {"PSHEDIT", gui::on(&DTAMITGLIEDBROWSER::PSHEDIT)},
            {"PSHDELETE", gui::on(&DTAMITGLIEDBROWSER::PSHDELETE)},
            {"PSHCANCEL", gui::on(&DTAMITGLIEDBROWSER::PSHCANCEL)},
            {"RECEIVEBROADCASTMESSAGE", gui::on(&DTAMITGLIEDBROWSER::RECEIVEBROADCASTMESSAGE)},
            {"FRISCH", gui::on(&DTAMITGLIEDBROWSER::FRISCH)},
        });
    return table;
}

members::BrowseColumns DTAMITGLIEDBROWSER::columns()
{
    return kMemberColumns;
}

void DTAMITGLIEDBROWSER::SETUP()
{
    m_server = std::make_shared<MITGLIED>();
    QStringList fields;
    for (const char *f : kMemberFields)
        fields << QString::fromLatin1(f);
    if (!openBrowser(m_server, fields, columns()))
        m_server.reset();
}

void DTAMITGLIEDBROWSER::PSHNEU()
{
    framework::openDialogOfClass(OWNER(), "DTAMITGLIEDNEU", "SETUP");
}

void DTAMITGLIEDBROWSER::PSHEDIT()
{
    DBSERVER *s = gridServer();
    if (!s || !members::onLiveRecord(*s))
        return;
    SETGLOBAL(rt::Symbol("AKTRECNO"), rt::Value(s->RECNO()));
    framework::openDialogOfClass(OWNER(), "DTAMITGLIEDEDIT", "SETUP");
}

void DTAMITGLIEDBROWSER::PSHDELETE()
{
    DBSERVER *s = gridServer();
    if (!s || !members::onLiveRecord(*s))
        return;
    framework::BusyGuard busy(*this, m_PSHDELETE);
    members::moveToFormerMembers(*this, *s);
}

void DTAMITGLIEDBROWSER::RECEIVEBROADCASTMESSAGE(rt::Symbol message)
{
    if (members::isAddressSave(message))
        FRISCH();
}
