// The browse window over one table with incremental search and caption sorting, which the
// member, former-member, donor, bank, staff and reference-table browsers share: a grid
// over the table, a search field that narrows the list while the user types, an info
// text naming the order, and a click on a column caption choosing the order. A browser is
// BrowserWindow<its generated form>, and brings what is its own: table, columns, texts,
// the buttons' handlers and a SETUP that calls m_browser.open with the form's controls.
#pragma once

#include "framework/dtawindow.h"
#include "framework/opendialog.h"
#include "platform/grid/bbrowser.h"
#include "platform/gui/handlertable.h"
#include "platform/runtime/value.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <span>
#include <vector>

class BBROWSER;
class CONTROLEVENT;
class DBSERVER;
class DTAWINDOW;
class FIXEDTEXT;
class SINGLELINEEDIT;
class WINDOW;

namespace framework {

// One column of a browser: the field's column, its caption and width, and what a click on
// the caption selects (sort tag, the highlighted columns from..to, info text).
struct BrowseColumn
{
    const char *name;
    const char *caption;
    int width;
    const char *tag;
    int markFrom;
    int markTo;
    const char *info;
    // Keys of this order are stored right-aligned in this many characters (0: plain text).
    int rightAlignedWidth = 0;
};
using BrowseColumns = std::span<const BrowseColumn>;

// The texts a browser shows: the info text after opening and the status-bar texts of a
// search that found something or nothing.
struct BrowserTexts
{
    const char *openingInfo;
    const char *searchHit;
    const char *searchMiss;
};

// Highlight colour of the sort columns and the colour of the others.
inline constexpr int kSortColumnColour = 6;
inline constexpr int kPlainColumnColour = 7;

// Caption and width of each column the grid knows by name (unknown names keep the
// grid's defaults), no column editable, whole-row cursor, single-row selection.
void setUpColumns(BBROWSER &grid, BrowseColumns columns);
// Gives `grid` the table with one column per entry of `columns` (the entries' names are
// the fields), set up as setUpColumns does. FALSE when the grid refused the table.
bool useColumns(BBROWSER &grid, std::shared_ptr<DBSERVER> table, BrowseColumns columns);
// Open columns from..to get the highlight background, the other open columns of the
// table the plain one.
void markColumns(BBROWSER &grid, int columnCount, int from, int to);
// The column whose caption is `caption`; null when none has it.
const BrowseColumn *columnOfCaption(BrowseColumns columns, const QString &caption);

// Narrows the server's current order to the keys that begin with the typed text (trimmed,
// upper case) and stands on the first of them; TRUE when there was one. The text is looked
// up in the whole order, whatever the last hit's scope took in. A miss leaves
// record and scope as they were. Notifications are held during the seek and the clients
// are told once after a hit. For a right-aligned order a number is looked up in its
// stored form (blank-padded to the width) first, then as typed.
bool searchTyped(DBSERVER &server, const QString &typed, int rightAlignedWidth = 0);

// Whether the server stands on a live record (not on the phantom record after the last,
// not on a record marked deleted): the buttons that act on the current record need one.
bool onLiveRecord(DBSERVER &server);

// Whether the broadcast says that person records were saved (#SAVEADRESSEN,
// #SAVEADRESSENNEW), on which the person browsers re-read their grids.
bool isAddressSave(rt::Symbol message);

// Stands on the first key of the server's current order that begins with `typed` as it is
// (upper-cased first with `upperKey`), without narrowing the list; TRUE when there was
// one. A miss stays on the record it was on.
bool jumpTyped(DBSERVER &server, const QString &typed, bool upperKey);

// The controls of the form a browser works with; they live as long as the window.
struct BrowserControls
{
    BBROWSER *grid;
    SINGLELINEEDIT *search;
    FIXEDTEXT *info; // null: the window shows no order info
};

// How the typed search finds: narrowing the list to the keys that begin with the text (the
// person browsers), or jumping to the first of them in the whole list (the reference
// tables, whose keys are stored as typed or, with `upperKey`, upper-cased).
struct SearchStyle
{
    bool narrows = true;
    bool upperKey = true;
    // A jump looks up the text without its trailing blanks (a search edit with a picture
    // shows blanks for the places not yet typed).
    bool trimTyped = false;
};

// The browsing of one window. Until open() it has no grid, and its handlers do nothing.
class SearchBrowser
{
public:
    explicit SearchBrowser(DTAWINDOW &window) : m_window(window) {}
    // Before open(): how the typed search finds (narrowing by default).
    void setSearchStyle(SearchStyle style) { m_style = style; }

    // The opening steps: the server in the grid with one column per field, the first
    // column's order from the first record on, no scope, captions, widths and colours of
    // the column table, the opening info text and the blank search field with the focus.
    // A server that did not open, or lacks a field, is reported and ends the window;
    // FALSE then. REQUIRES: the controls are set, `columns` is not empty and outlives the
    // window.
    bool open(const BrowserControls &controls, std::shared_ptr<DBSERVER> server, const QStringList &fields,
              BrowseColumns columns, const BrowserTexts &texts);
    // A click on a caption of the column table: its order (without scope) on the same
    // record, its colours and info text, the search field empty with the focus.
    void sortByCaption(const QString &caption);
    // The incremental search when the event comes from the search field; the result goes
    // to the shell's status bar.
    void searchChanged(CONTROLEVENT &event);
    // Re-reads the grid while it shows a table.
    void refresh();

    // The server of the grid; null before opening.
    DBSERVER *server() const;
    // The column whose caption a click last selected (the first column after opening).
    const BrowseColumn *sortColumn() const { return m_sort; }
    // The search text last looked up (trimmed, when the search narrows).
    QString lastSearch() const { return m_lastSearch; }

private:
    DTAWINDOW &m_window;
    BBROWSER *m_grid = nullptr;
    SINGLELINEEDIT *m_search = nullptr;
    FIXEDTEXT *m_info = nullptr;
    BrowseColumns m_columns;
    BrowserTexts m_texts{"", "", ""};
    SearchStyle m_style;
    const BrowseColumn *m_sort = nullptr;
    QString m_lastSearch;
    // Set while the window itself changes the search text, which is no search.
    bool m_quiet = false;
};

// The window part every browser shares, over its generated form: the caption click, the
// typed search, the refresh (FRISCH, and the address-save broadcasts) and "Zurück".
template <class Form> class BrowserWindow : public Form
{
public:
    using Form::Form;
    static const gui::HandlerTable &classHandlers()
    {
        static const gui::HandlerTable table(
            &DTAWINDOW::classHandlers(),
            {
                {"CAPTIONCLICK", gui::on(&BrowserWindow::CAPTIONCLICK)},
                {"EDITCHANGE", gui::on(&BrowserWindow::EDITCHANGE)},
                {"PSHCANCEL", gui::on(&BrowserWindow::PSHCANCEL)},
                {"RECEIVEBROADCASTMESSAGE", gui::on(&BrowserWindow::RECEIVEBROADCASTMESSAGE)},
                {"FRISCH", gui::on(&BrowserWindow::FRISCH)},
            });
        return table;
    }
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void CAPTIONCLICK(grid::CaptionClickEvent &event) { m_browser.sortByCaption(event.CAPTION()); }
    void EDITCHANGE(CONTROLEVENT &event) { m_browser.searchChanged(event); }
    void PSHCANCEL() { this->ENDWINDOW(); }
    // Re-reads the grid on #SAVEADRESSEN and #SAVEADRESSENNEW.
    void RECEIVEBROADCASTMESSAGE(rt::Symbol message)
    {
        if (isAddressSave(message))
            FRISCH();
    }
    void FRISCH() { m_browser.refresh(); }

    const BrowseColumn *sortColumn() const { return m_browser.sortColumn(); }
    QString lastSearch() const { return m_browser.lastSearch(); }

protected:
    // The grid's server; null before SETUP opened it.
    DBSERVER *gridServer() const { return m_browser.server(); }

    SearchBrowser m_browser{*this};
};

} // namespace framework
