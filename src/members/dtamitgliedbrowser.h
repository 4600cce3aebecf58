// The member browser: a grid over the active members that sorts by a click on a column
// caption, narrows the list while the user types into the search field, and opens the
// new-member and edit dialogs or moves the current member to the former members.
// form::DTAMITGLIEDBROWSER is the form the former-members and donor browsers share: they
// bring their own table, columns and texts through the plain browse functions below.
#pragma once

#include "framework/dtawindow.h"
#include "platform/grid/bbrowser.h"

#include <memory>
#include <span>

class FIXEDTEXT;
class HPBADR;
class HPBCANCEL;
class HPBDELETE;
class HPBEDIT;
class SLESTANDARD;

namespace members {

// One column of a person browser: the field's column, its caption and width, and what a
// click on the caption selects (sort tag, the highlighted columns from..to, info text).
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

// Highlight colour of the sort columns and the colour of the others.
inline constexpr int kSortColumnColour = 6;
inline constexpr int kPlainColumnColour = 7;

inline constexpr const char *kOpeningInfo = "Sortiert nach Name!";
inline constexpr const char *kSearchMiss = "Mitglied nicht gefunden!";
inline constexpr const char *kSearchHit = "Treffer";
inline constexpr const char *kLockedCaption = "Achtung";
inline constexpr const char *kLockedText = "Datensatz wird gerade bearbeitet";

// Caption and width of each column the grid knows by name (unknown names keep the
// grid's defaults), no column editable, whole-row cursor, single-row selection.
void setUpColumns(BBROWSER &grid, BrowseColumns columns);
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

} // namespace members

namespace form {

class DTAMITGLIEDBROWSER : public DTAWINDOW
{
public:
    // The server, when given, becomes the window's server (USE); `extra` is unused.
    explicit DTAMITGLIEDBROWSER(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr,
                                const rt::Value &extra = {});
    QString className() const override { return QStringLiteral("_DTAMITGLIEDBROWSER"); }

    BBROWSER *grid() const { return m_MITGLIEDBBROWSER; }
    // The column whose caption a click last selected (the first column after opening).
    const members::BrowseColumn *sortColumn() const { return m_sort; }
    // The search text last looked up, trimmed.
    QString lastSearch() const { return m_lastSearch; }

protected:
    // The opening steps the person browsers share: the server in the grid with one
    // column per field, the name order from the first record on, no scope, captions,
    // widths and colours of the column table, the opening info text and the blank search
    // field with the focus. A server that did not open is reported and ends the window;
    // FALSE then.
    bool openBrowser(std::shared_ptr<DBSERVER> server, const QStringList &fields, members::BrowseColumns columns);
    // A click on a caption of the column table: its order (without scope) on the same
    // record, its colours and info text, the search field empty with the focus.
    void sortByCaption(const QString &caption);
    // The incremental search when the event comes from the search field; the result goes
    // to the shell's status bar.
    void searchChanged(CONTROLEVENT &event);
    void refreshGrid();
    // The server of the grid; null before set-up.
    DBSERVER *gridServer() const { return m_MITGLIEDBBROWSER ? m_MITGLIEDBBROWSER->SERVER() : nullptr; }

    FIXEDTEXT *m_FIXEDTEXT1 = nullptr;
    SLESTANDARD *m_SLESUCHEN = nullptr;
    BBROWSER *m_MITGLIEDBBROWSER = nullptr;
    HPBCANCEL *m_PSHCANCEL = nullptr;
    HPBEDIT *m_PSHEDIT = nullptr;
    HPBADR *m_PSHNEU = nullptr;
    FIXEDTEXT *m_TXTINFO = nullptr;
    HPBDELETE *m_PSHDELETE = nullptr;

private:
    members::BrowseColumns m_columns;
    const members::BrowseColumn *m_sort = nullptr;
    QString m_lastSearch;
    // Set while the window itself changes the search text, which is no search.
    bool m_quiet = false;
};

} // namespace form

class DTAMITGLIEDBROWSER : public form::DTAMITGLIEDBROWSER
{
public:
    // Modal over the shell's child windows open at this moment.
    explicit DTAMITGLIEDBROWSER(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTAMITGLIEDBROWSER"); }
    const gui::HandlerTable &handlers() const override;

    // Opens the member table in the name order and prepares the grid.
    void SETUP();
    void CAPTIONCLICK(grid::CaptionClickEvent &event) { sortByCaption(event.CAPTION()); }
    void EDITCHANGE(CONTROLEVENT &event) { searchChanged(event); }
    void PSHNEU();
    void PSHEDIT();
    // Moves the current member to the former members (movetoformer.h).
    void PSHDELETE();
    void PSHCANCEL() { ENDWINDOW(); }
    // Re-reads the grid on #SAVEADRESSEN and #SAVEADRESSENNEW.
    void RECEIVEBROADCASTMESSAGE(rt::Symbol message);
    void FRISCH() { refreshGrid(); }

    // The column table: columns, captions, widths, and what a caption click selects.
    static members::BrowseColumns columns();

private:
    std::shared_ptr<DBSERVER> m_server;
};
