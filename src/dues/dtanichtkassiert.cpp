/*
 * Finds the members without booked dues for a typed year and puts them into the work table
 * MITHILF, which the grid shows and the list prints. PSHSUCHEN picks all members or one club, and
 * both ways meet in search, which reads members and ledger and writes through m_view. Printing and
 * closing also go through m_view: it says whether the table may be read and empties it at the end.
 */
#include "dues/dtanichtkassiert.h"

#include "data/duestables.h"
#include "data/membertables.h"
#include "data/records.h"
#include "dues/dueslistruns.h"
#include "platform/gui/hyperlabel.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/date.h"
#include "shell/resourceclasses.h"

namespace {

const bool kRegistered = gui::registerWindowClassOf<DTANICHTKASSIERT>("DTANICHTKASSIERT");

const framework::BrowseColumn kColumns[] = {
    {"NAME", "Nachname", 90, nullptr, 0, 0, nullptr},
    {"VORNAME", "Vorname", 90, nullptr, 0, 0, nullptr},
    {"KASSIERER", "Kassierer ", 50, nullptr, 0, 0, nullptr},
    {"STRASSE", "Strasse", 80, nullptr, 0, 0, nullptr},
    {"PLZ", "Plz", 50, nullptr, 0, 0, nullptr},
    {"ORT", "Ort", 80, nullptr, 0, 0, nullptr},
};

} // namespace

// The view gets a function that makes the work table, not a table, so nothing is opened by this
// line itself.
DTANICHTKASSIERT::DTANICHTKASSIERT(WINDOW *owner, int, DBSERVER *server)
    : ListDialogOf(owner, server, "FESTERTEXT2"), m_view(*this, [] { return std::make_shared<MITHILF>(); })
{
    const QString caption = QStringLiteral("Mitglieder suchen, für die kein Beitrag kassiert wurde");
    CAPTION(caption);
    // The leading "::" is needed because the window's own method HYPERLABEL hides the type of that
    // name.
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_DTANICHTKASSIERT"), caption));
    ICON(std::make_shared<SUCHWORTICON>());
}

const gui::HandlerTable &DTANICHTKASSIERT::classHandlers()
{
    static const gui::HandlerTable table(&ListDialogOf::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTANICHTKASSIERT::SETUP)},
                                             {"PSHSUCHEN", gui::on(&DTANICHTKASSIERT::PSHSUCHEN)},
                                             {"SUCHALLE", gui::on(&DTANICHTKASSIERT::SUCHALLE)},
                                             {"SUCHVEREIN", gui::on(&DTANICHTKASSIERT::SUCHVEREIN)},
                                             {"PSHPRINT", gui::on(&DTANICHTKASSIERT::PSHPRINT)},
                                             {"BEITLIST04", gui::on(&DTANICHTKASSIERT::BEITLIST04)},
                                             {"PSHCANCEL", gui::on(&DTANICHTKASSIERT::PSHCANCEL)},
                                         });
    return table;
}

void DTANICHTKASSIERT::SETUP()
{
    CENTER();
    // If the grid cannot be opened the window ends at once, and the club choice and year are not
    // filled.
    if (!m_view.open(*m_OFFENBBROWSER, kColumns, QStringLiteral("Mithilf"))) {
        ENDWINDOW();
        return;
    }
    setUpClubChoice();
    m_MJAHR->TEXTVALUE(QString::number(rt::Date::today().year()));
}

void DTANICHTKASSIERT::PSHSUCHEN()
{
    if (allChosen())
        SUCHALLE();
    if (clubChosen())
        SUCHVEREIN();
}

void DTANICHTKASSIERT::SUCHALLE()
{
    // No club means that members of all clubs are searched.
    search(std::nullopt);
}

void DTANICHTKASSIERT::SUCHVEREIN()
{
    // Without a usable club there is no search; it must not fall back to an empty value, which
    // would mean all clubs.
    if (const auto club = chosenClub())
        search(club);
}

void DTANICHTKASSIERT::search(const std::optional<QString> &club)
{
    // The year is checked before a table is opened, so a refused entry leaves nothing to close.
    const auto year = dues::typedYear(*this, m_MJAHR->TEXTVALUE());
    if (!year)
        return;
    MITGLIED members;
    BEITRAG ledger;
    if (!members.USED() || !ledger.USED()) {
        // Shows the message of the table that failed; if both did, it is that of the members.
        ERRORBOX(this, members.USED() ? ledger.ERRORMESSAGE() : members.ERRORMESSAGE()).SHOW();
    } else {
        // The member the search is at shows in the window itself.
        m_view.run(QString(), members.LASTREC(), [&](DBSERVER &work, const framework::WorkTableView::Step &) {
            return dues::findNotCollected(members, ledger, work, *year, club,
                                          [&](const QString &text) { m_MITGLIEDTEXT->CAPTION(text); });
        });
    }
    // Reached after success and failure alike, so no member's name stays on show and both tables
    // are closed.
    m_MITGLIEDTEXT->CAPTION(QString());
    data::closeRead(ledger);
    data::closeRead(members);
}

void DTANICHTKASSIERT::PSHPRINT()
{
    if (!m_view.mayRead())
        return;
    // The title is fixed and names neither year nor club. It must be stored before BEITLIST04
    // reads it back.
    framework::handOver("LISTENTITEL", QStringLiteral("Mitglieder ohne Kassierung"));
    BEITLIST04();
}

void DTANICHTKASSIERT::BEITLIST04()
{
    print(QStringLiteral("PRNBEITLIST04"), framework::handedOver("LISTENTITEL").toString());
}

void DTANICHTKASSIERT::PSHCANCEL()
{
    // Comes before ENDWINDOW, while the view can still reach the work table.
    m_view.emptyOnClose();
    ENDWINDOW();
}
