/*
 * Drives the birthday list window for members and, by one flag, for donors. Set-up fills the
 * choice lists and opens the view on the work table; a search turns the choices into a checked
 * search, opens the people table and lets the view run the fill. The view is the state the
 * handlers share: changed choices discard its list, and the print buttons ask it whether the list
 * may be read. Printing builds its title from the controls as they stand, so it relies on that
 * discarding.
 */
#include "birthdays/birthdaywindows.h"

#include "data/donortables.h"
#include "data/geblist.h"
#include "data/membertables.h"
#include "data/records.h"
#include "platform/gui/hyperlabel.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"

namespace birthdays {

namespace {

const framework::BrowseColumn kColumns[] = {
    {"VORNAME", "Vorname", 120, nullptr, 0, 0, nullptr},
    {"NAME", "Nachname", 120, nullptr, 0, 0, nullptr},
    {"DAT", "Geburtstag", 100, nullptr, 0, 0, nullptr},
    {"ALTER1", "Alter", 60, nullptr, 0, 0, nullptr},
};

const QString kListDocument = QStringLiteral("Monatsgeburtstagsliste");
const QString kLabelDocument = QStringLiteral("Etiketten");

// The fixed titles of the donor lists, by month; each ends in a blank.
const char *const kDonorTitles[] = {
    "Monatsgeburtstagsliste Spender für Januar ",    "Monatsgeburtstagsliste für Spender Februar ",
    "Monatsgeburtstagsliste Spender für März ",      "Monatsgeburtstagsliste Spender für April ",
    "Monatsgeburtstagsliste Spender für Mai ",       "Monatsgeburtstagsliste Spender für Juni ",
    "Monatsgeburtstagsliste Spender für Juli ",      "Monatsgeburtstagsliste Spender für August ",
    "Monatsgeburtstagsliste Spender für September ", "Monatsgeburtstagsliste Spender für Oktober ",
    "Monatsgeburtstagsliste Spender für November ",  "Monatsgeburtstagsliste Spender für Dezember ",
};

// The name is trimmed because the title is printed as one line; without a club the title stays as
// it is.
QString withClub(QString title, const std::optional<QString> &club)
{
    if (club)
        title += QLatin1Char(' ') + rt::ALLTRIM(*club);
    return title;
}

// Guards every use of a list position as an index: the lists count from 1, the name arrays from 0.
bool isMonth(int position)
{
    return position >= 1 && position <= 12;
}

// Items are added in calendar order, so an item's position is its month number, and the searches
// use it as such. Clearing first keeps a second call from doubling the months.
void fillMonths(COMBOBOX &combo, int selected)
{
    combo.DELETEALL();
    for (const QString &name : monthNames())
        combo.ADDITEM(name);
    combo.CURRENTITEMNO(selected);
}

} // namespace

// Positions that are no month leave the general title. One month gives "Monatsgeburtstagsliste
// Mitglieder für März 2026"; a range from March to May gives "Geburtstagsliste für die Monate März
// bis Mai 2026", with the year named once.
QString memberListTitle(bool oneMonth, int month, int last, const QString &year, const std::optional<QString> &club)
{
    QString title = QStringLiteral("Monatsgeburtstagsliste");
    if (oneMonth && isMonth(month))
        title = QStringLiteral("Monatsgeburtstagsliste Mitglieder für ") + monthNames()[month - 1] + QLatin1Char(' ') +
                year;
    else if (!oneMonth && isMonth(month) && isMonth(last) && last < month) {
        // Over the year's end: each month with its year (November 2026 bis Februar 2027).
        bool numeric = false;
        // The year arrives as text. If it is not a number, no following year can be worked out and
        // the same text stands at both ends.
        const int first = year.trimmed().toInt(&numeric);
        const QString following = numeric ? QString::number(first + 1) : year;
        title = QStringLiteral("Geburtstagsliste für die Monate ") + monthNames()[month - 1] + QLatin1Char(' ') + year +
                QStringLiteral(" bis ") + monthNames()[last - 1] + QLatin1Char(' ') + following;
    } else if (!oneMonth && isMonth(month) && isMonth(last))
        title = QStringLiteral("Geburtstagsliste für die Monate ") + monthNames()[month - 1] + QStringLiteral(" bis ") +
                monthNames()[last - 1] + QLatin1Char(' ') + year;
    return withClub(title, club);
}

// Month 3 and "2026" give "Monatsgeburtstagsliste Spender für März 2026"; the blank before the
// year comes from the fixed title.
QString donorListTitle(int month, const QString &year, const std::optional<QString> &club)
{
    QString title = QStringLiteral("Monatsgeburtstagsliste");
    if (isMonth(month))
        title = QString::fromUtf8(kDonorTitles[month - 1]) + year;
    return withClub(title, club);
}

// Gives 21 years in rising order, both ends included: for 2026 they run from 2016 to 2036.
QStringList offeredYears(int currentYear)
{
    QStringList years;
    for (int y = currentYear - 10; y <= currentYear + 10; ++y)
        years << QString::number(y);
    return years;
}

// The view gets a function that makes the work table, not an open table; the server passed in goes
// to the base dialog only.
BirthdayWindow::BirthdayWindow(WINDOW *owner, DBSERVER *server, bool donors)
    : ListDialogOf(owner, server, "FESTERTEXT2"), m_donors(donors),
      m_view(
          *this, [] { return std::make_shared<GEBLIST>(); }, framework::WorkTableView::Emptying::WhicheverWay)
{
}

// Built once and shared by both kinds of window, since no entry depends on the donor flag.
// Handlers find their method by these names, so renaming a method alone does not change what a
// control calls.
const gui::HandlerTable &BirthdayWindow::classHandlers()
{
    static const gui::HandlerTable table(&ListDialogOf::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&BirthdayWindow::SETUP)},
                                             {"BUTTONCLICK", gui::on(&BirthdayWindow::BUTTONCLICK)},
                                             {"LISTBOXSELECT", gui::on(&BirthdayWindow::LISTBOXSELECT)},
                                             {"FRISCH", gui::on(&BirthdayWindow::FRISCH)},
                                             {"SUCHENBUTTON", gui::on(&BirthdayWindow::SUCHENBUTTON)},
                                             {"PRINTBUTTON", gui::on(&BirthdayWindow::PRINTBUTTON)},
                                             {"MOGEBLIST", gui::on(&BirthdayWindow::MOGEBLIST)},
                                             {"ETIKETBUTTON", gui::on(&BirthdayWindow::ETIKETBUTTON)},
                                             {"GEBZW3490", gui::on(&BirthdayWindow::GEBZW3490)},
                                             {"CANCELBUTTON", gui::on(&BirthdayWindow::CANCELBUTTON)},
                                         });
    return table;
}

void BirthdayWindow::SETUP()
{
    // Read once, so that the month and year preselected below belong to the same day even around
    // midnight.
    const rt::Date today = rt::Date::today();
    fillMonths(*m_CMBMON1, today.month());
    // Members: the following month, January after December (the range runs over the
    // year's end); donors search one month only.
    fillMonths(*m_CMBMON2, m_donors ? today.month() : today.month() % 12 + 1);
    m_MJAHR->DELETEALL();
    const QStringList years = offeredYears(today.year());
    for (const QString &year : years)
        m_MJAHR->ADDITEM(year);
    // The current year is always among the offered ones, in the middle of the list, so the search
    // for its text finds an entry.
    m_MJAHR->CURRENTITEMNO(m_MJAHR->FINDITEM(QString::number(today.year())));
    setUpClubChoice();
    if (m_donors) {
        // One month only: the range choice has no part here.
        for (CONTROL *c : std::initializer_list<CONTROL *>{m_DRUCKART1, m_MONATBUTTON, m_ZEITRAUMBUTTON, m_CMBMON2,
                                                           m_FESTERTEXT5, m_FESTERTEXT6})
            c->HIDE();
        m_FESTERTEXT4->SHOW();
    } else {
        // The controls are put into the state that BUTTONCLICK gives for a single month; both
        // places must agree on which of them are visible.
        m_MONATBUTTON->PRESSED(true);
        m_FESTERTEXT4->SHOW();
        m_FESTERTEXT5->HIDE();
        m_FESTERTEXT6->HIDE();
        m_CMBMON2->HIDE();
    }
    CENTER();
    // Without the view there is nothing to search into or to print, so the window ends and the
    // rest of the set-up is skipped.
    if (!m_view.open(*m_MONATSBBROWSER, kColumns, m_donors ? QStringLiteral("GebList3") : QStringLiteral("GebList1"))) {
        ENDWINDOW();
        return;
    }
    // There is no list yet; a completed search brings the buttons back.
    showPrintButtons(false);
}

// Donors are ruled out first: their range button is hidden, and its state must not turn a search
// into a range.
bool BirthdayWindow::rangeMode() const
{
    return !m_donors && m_ZEITRAUMBUTTON->PRESSED();
}

void BirthdayWindow::showPrintButtons(bool visible)
{
    for (CONTROL *b : std::initializer_list<CONTROL *>{m_PRINTBUTTON, m_ETIKETBUTTON})
        visible ? b->SHOW() : b->HIDE();
}

// The club choice sees every click first and tells whether it was meant. Only a club or mode click
// discards the list, so the search and print buttons pass through here without harming it.
void BirthdayWindow::BUTTONCLICK(CONTROLEVENT &event)
{
    const bool club = showClubChoiceFor(event);
    const CONTROL *from = event.CONTROL();
    const std::string name = from ? from->NAMESYM().name() : std::string();
    const bool mode = !m_donors && (name == "MONATBUTTON" || name == "ZEITRAUMBUTTON");
    if (mode) {
        const bool range = name == "ZEITRAUMBUTTON";
        // The label for a single month gives way to the two range labels and the second month
        // list, and the other way round.
        range ? m_FESTERTEXT4->HIDE() : m_FESTERTEXT4->SHOW();
        for (CONTROL *c : std::initializer_list<CONTROL *>{m_FESTERTEXT6, m_FESTERTEXT5, m_CMBMON2})
            range ? c->SHOW() : c->HIDE();
    }
    if (club || mode)
        FRISCH();
}

// Only lists that take part in the search count. The second month list matters to members alone,
// as donors do not use it.
void BirthdayWindow::LISTBOXSELECT(CONTROLEVENT &event)
{
    const CONTROL *from = event.CONTROL();
    if (!from)
        return;
    const std::string &name = from->NAMESYM().name();
    if (name == "CMBMON1" || name == "MJAHR" || name == "MVEREIN" || (!m_donors && name == "CMBMON2")) {
        showPrintButtons(false);
        FRISCH();
    }
}

// The common end of every change of choice: rows found under the old choices must not be shown or
// printed under a title made from the new ones.
void BirthdayWindow::FRISCH()
{
    m_view.discard();
}

// Turns the controls into a search, or answers nothing, in which case the caller just stops. The
// club is settled first; a missing one returns at once, before year and months are looked at.
std::optional<BirthdaySearch> BirthdayWindow::chosenSearch()
{
    BirthdaySearch search;
    search.spouses = !m_donors;
    search.stepWord = m_donors ? QStringLiteral("Spender ") : QStringLiteral("Mitglied ");
    if (clubChosen()) {
        search.club = chosenClub();
        if (!search.club)
            return std::nullopt;
    }
    QString message;
    bool yearOk = false;
    search.year = m_MJAHR->CURRENTITEM().trimmed().toInt(&yearOk);
    search.months.first = m_CMBMON1->CURRENTITEMNO();
    // A single month becomes a range with equal ends: March gives 3 to 3, which matches only month
    // 3 and never reaches into the following year.
    search.months.last = rangeMode() ? m_CMBMON2->CURRENTITEMNO() : search.months.first;
    // Only the first problem is reported, in the order year, first month, last month. The last
    // month can fail only in range mode, because otherwise it equals the first, already checked.
    if (!yearOk || m_MJAHR->CURRENTITEMNO() < 1)
        message = QStringLiteral("Bitte wählen Sie das Jahr aus.");
    else if (!isMonth(search.months.first))
        message = rangeMode() ? QStringLiteral("Bitte wählen Sie den ersten Monat des Zeitraums aus.")
                              : QStringLiteral("Bitte wählen Sie den Monat aus.");
    else if (!isMonth(search.months.last))
        message = QStringLiteral("Bitte wählen Sie den letzten Monat des Zeitraums aus.");
    if (!message.isEmpty()) {
        WARNINGBOX(this, QStringLiteral("Achtung"), message).SHOW();
        return std::nullopt;
    }
    return search;
}

void BirthdayWindow::SUCHENBUTTON()
{
    const std::optional<BirthdaySearch> search = chosenSearch();
    if (!search)
        return;
    // The search walks a people table opened just for it, not the server the window was given.
    std::unique_ptr<DBSERVER> people;
    if (m_donors)
        people = std::make_unique<SPENDER>();
    else
        people = std::make_unique<MITGLIED>();
    // The message is taken from the table before it is closed.
    if (!people->USED()) {
        ERRORBOX(this, people->ERRORMESSAGE()).SHOW();
        data::closeRead(*people);
        return;
    }
    framework::RunSpec spec;
    spec.caption = QStringLiteral("Achtung");
    spec.progressCaption = m_donors ? QStringLiteral("Geburtstage der Spender suchen ")
                                    : QStringLiteral("Geburtstage der Mitglied suchen ");
    // The total is the whole table, while steps are taken only for the chosen club, so a club
    // search can finish well short of the total.
    spec.progressTotal = people->LASTREC();
    spec.buttons = {m_SUCHENBUTTON};
    // The fill captures the table and the search by reference. Both must outlive the run, so the
    // table is closed only after runStep has returned.
    m_view.prepare(spec, [&](DBSERVER &work, const framework::WorkTableView::Step &step) {
        return findBirthdays(*people, work, *search, step);
    });
    const bool found = framework::runStep(*this, spec) == framework::RunEnd::Done;
    data::closeRead(*people);
    // Refreshed whatever the outcome, so that the browser follows the work table after a failed
    // run too. The print buttons appear only after a completed one.
    m_view.refresh();
    if (found)
        showPrintButtons(true);
}

void BirthdayWindow::PRINTBUTTON()
{
    if (!m_view.mayRead())
        return;
    const std::optional<QString> club = clubChosen() ? std::optional<QString>(choice().club()) : std::nullopt;
    const QString year = m_MJAHR->CURRENTITEM().trimmed();
    const QString title =
        m_donors ? donorListTitle(m_CMBMON1->CURRENTITEMNO(), year, club)
                 : memberListTitle(!rangeMode(), m_CMBMON1->CURRENTITEMNO(), m_CMBMON2->CURRENTITEMNO(), year, club);
    // The title has to be handed over before MOGEBLIST starts the print.
    framework::handOver("LISTENTITEL", title);
    MOGEBLIST();
}

// Also reachable by name through the handler table; it sets no title itself, as only PRINTBUTTON
// hands one over.
void BirthdayWindow::MOGEBLIST()
{
    // A range over the year's end lists its months from the first one (November ... Februar).
    print(QStringLiteral("PRNGEBLIST"), kListDocument, rangeMode() ? m_CMBMON1->CURRENTITEMNO() : 1);
}

// The check stands here because GEBZW3490 prints without asking the view.
void BirthdayWindow::ETIKETBUTTON()
{
    if (m_view.mayRead())
        GEBZW3490();
}

void BirthdayWindow::GEBZW3490()
{
    print(QStringLiteral("PRNGEBZW3490"), kLabelDocument, 1);
}

// The owner is told while this window still exists, since the message carries a reference to it;
// the base class closes it afterwards.
void BirthdayWindow::CLOSE(EVENT &event)
{
    if (WINDOW *owner = OWNER())
        owner->sendIfAnswered(rt::Symbol("DELETECHILDWINDOW"), {rt::Value(ref())});
    ListDialogOf::CLOSE(event);
}

} // namespace birthdays

namespace {

// Runs during static initialisation, so both names are known before any window is asked for by
// name. The second is registered only if the first succeeded.
const bool kRegistered = gui::registerWindowClassOf<MONATSKLIENTENWINDOW>("MONATSKLIENTENWINDOW") &&
                         gui::registerWindowClassOf<MONATSSPENDERWINDOW>("MONATSSPENDERWINDOW");

} // namespace

// Keeps the captions as they come; the unnamed number is ignored.
MONATSKLIENTENWINDOW::MONATSKLIENTENWINDOW(WINDOW *owner, int, DBSERVER *server) : BirthdayWindow(owner, server, false)
{
}

// The base constructor comes first, so the buttons exist by the time their captions are replaced
// with the donor wording.
MONATSSPENDERWINDOW::MONATSSPENDERWINDOW(WINDOW *owner, int, DBSERVER *server) : BirthdayWindow(owner, server, true)
{
    const QString caption = QStringLiteral("Monatsgeburtstagsliste für Spender erstellen");
    CAPTION(caption);
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol(kTemplate), caption));
    m_ALLEBUTTON->CAPTION(QStringLiteral("Alle Spender"));
    m_VEREINBUTTON->CAPTION(QStringLiteral("Spender eines Vereins"));
}
