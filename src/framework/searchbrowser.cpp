#include "framework/searchbrowser.h"

#include "data/records.h"
#include "framework/dtawindow.h"
#include "platform/grid/bbrowser.h"
#include "platform/grid/bdatacolumn.h"
#include "platform/gui/edits.h"
#include "platform/gui/shellwindow.h"
#include "platform/gui/statusbar.h"
#include "platform/gui/textbox.h"
#include "platform/gui/textcontrols.h"
#include "platform/runtime/strings.h"

namespace framework {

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

bool useColumns(BBROWSER &grid, std::shared_ptr<DBSERVER> table, BrowseColumns columns)
{
    QStringList fields;
    for (const BrowseColumn &c : columns)
        fields << QString::fromLatin1(c.name);
    if (!grid.USE(std::move(table), {}, fields))
        return false;
    setUpColumns(grid, columns);
    return true;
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
        // Back where the user was; a record gone meanwhile leaves the server where the
        // seek stopped, which the grid shows as it is.
        static_cast<void>(server.GOTO(recno));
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

bool jumpTyped(DBSERVER &server, const QString &typed, bool upperKey)
{
    const long long recno = server.RECNO();
    if (server.SEEK(rt::Value(upperKey ? rt::UPPER(typed) : typed), true))
        return true;
    static_cast<void>(server.GOTO(recno));
    return false;
}

bool onLiveRecord(DBSERVER &server)
{
    return server.USED() && !server.EOF_() && server.RECNO() >= 1 && !server.DELETED();
}

bool isAddressSave(rt::Symbol message)
{
    return message == rt::Symbol("SAVEADRESSEN") || message == rt::Symbol("SAVEADRESSENNEW");
}

bool SearchBrowser::open(const BrowserControls &controls, std::shared_ptr<DBSERVER> server, const QStringList &fields,
                         BrowseColumns columns, const BrowserTexts &texts)
{
    if (columns.empty())
        return false;
    m_grid = controls.grid;
    m_search = controls.search;
    m_info = controls.info;
    m_grid->ENABLECAPTIONCLICK(true);
    if (!server->USED()) {
        ERRORBOX(&m_window, server->ERRORMESSAGE()).SHOW();
        m_window.ENDWINDOW();
        return false;
    }
    m_columns = columns;
    m_texts = texts;
    m_sort = &columns.front();
    const rt::Value firstOrder(QString::fromLatin1(m_sort->tag));
    m_quiet = true;
    // A table without the tag stays in record order; the grid still lists every record.
    static_cast<void>(server->SETORDER(firstOrder));
    m_window.CENTER();
    if (!m_grid->USE(server, {}, fields)) {
        const std::string path = data::pathOf(*server);
        const QString file = path.empty() ? server->className() : QString::fromStdString(path);
        ERRORBOX(&m_window,
                 QStringLiteral("Die Tabelle %1 enthält nicht alle Felder, die dieses Fenster zeigt.").arg(file))
            .SHOW();
        m_quiet = false;
        m_window.ENDWINDOW();
        return false;
    }
    if (m_style.narrows)
        m_window.SETNONRESIZE(false);

    DBSERVER &s = *m_grid->SERVER();
    s.SUSPENDNOTIFICATION();
    static_cast<void>(s.SETORDER(firstOrder)); // as above
    // An empty table stands on its phantom record, which the grid shows as no rows.
    static_cast<void>(s.GOTOP());
    setUpColumns(*m_grid, columns);
    s.RESETNOTIFICATION();
    markColumns(*m_grid, int(columns.size()), m_sort->markFrom, m_sort->markTo);
    if (m_info)
        m_info->CAPTION(s.orderInfo(QString::fromUtf8(m_texts.openingInfo)));
    if (m_style.narrows)
        m_search->TEXTVALUE(QStringLiteral(" "));
    s.ORDERSCOPE(0);
    s.ORDERSCOPE(1);
    m_grid->SELECTIONSET(rt::Symbol("SINGLE"), 0, 1);
    // A jump search takes the text as typed: no blanks are put before it.
    if (m_style.narrows)
        m_search->TEXTVALUE(rt::SPACE(8));
    m_search->SETFOCUS();
    m_grid->REDRAW();
    m_grid->REFRESH();
    m_quiet = false;
    return true;
}

void SearchBrowser::sortByCaption(const QString &caption)
{
    DBSERVER *s = server();
    const BrowseColumn *c = columnOfCaption(m_columns, caption);
    if (!s || !c)
        return;
    // The search field is emptied, so the list shows everyone in the new order; a scope
    // left on the old order would come back with it later.
    s->ORDERSCOPE(0);
    s->ORDERSCOPE(1);
    // A table without the tag keeps its order; the caption's colours still say the choice.
    static_cast<void>(s->SETORDER(rt::Value(QString::fromLatin1(c->tag))));
    s->ORDERSCOPE(0);
    s->ORDERSCOPE(1);
    m_sort = c;
    markColumns(*m_grid, int(m_columns.size()), c->markFrom, c->markTo);
    if (m_info)
        m_info->CAPTION(s->orderInfo(QString::fromUtf8(c->info)));
    m_quiet = true;
    m_search->TEXTVALUE(QString());
    m_quiet = false;
    m_search->SETFOCUS();
    m_grid->REFRESH();
}

void SearchBrowser::searchChanged(CONTROLEVENT &event)
{
    DBSERVER *s = server();
    if (m_quiet || !s || event.CONTROL() != m_search)
        return;
    if (!m_style.narrows) {
        m_lastSearch = m_style.trimTyped ? rt::RTRIM(m_search->CURRENTTEXT()) : m_search->CURRENTTEXT();
        static_cast<void>(jumpTyped(*s, m_lastSearch, m_style.upperKey));
        return;
    }
    m_lastSearch = rt::ALLTRIM(m_search->CURRENTTEXT());
    const bool hit = searchTyped(*s, m_lastSearch, m_sort ? m_sort->rightAlignedWidth : 0);
    m_window.showStatusMessage(QString::fromUtf8(hit ? m_texts.searchHit : m_texts.searchMiss));
}

void SearchBrowser::refresh()
{
    if (m_grid && m_grid->ISACTIVE())
        m_grid->REFRESH();
}

DBSERVER *SearchBrowser::server() const
{
    return m_grid ? m_grid->SERVER() : nullptr;
}

} // namespace framework
