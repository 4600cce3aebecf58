/*
 * Runs the jubilee search from the input check to the print jobs. SUCHENBUTTON checks year,
 * jubilee and club, then lets findJubilees fill the work table behind m_view and enables the two
 * print buttons when the run ends as Done. A changed club choice or entering an input field goes
 * through FRISCH, which takes the result and the buttons away, so an old list does not stand
 * beside new input. The button handlers ask m_view.mayRead before they start a print form by its
 * class name.
 */
#include "birthdays/dtajubilar.h"

#include "data/geblist.h"
#include "data/membertables.h"
#include "data/records.h"
#include "platform/gui/hyperlabel.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"
#include "shell/resourceclasses.h"

namespace birthdays {

namespace {

// An empty text passes, so a caller that needs digits must check the length as well. Only 0 to 9
// count, not the digits of other scripts.
bool digitsOnly(const QString &text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

// Either `search` or `message` is filled, and the caller tells the cases apart by `search`. For
// example " 2026 " with an empty jubilee gives year 2026 and jubilee 0.
JubileeInput checkJubileeInput(const QString &year, const QString &jubilee)
{
    JubileeInput in;
    const QString y = rt::ALLTRIM(year);
    const QString n = rt::ALLTRIM(jubilee);
    // Length and digits are tested before toInt, so the number always converts; the last test
    // turns away "0000".
    if (y.size() != 4 || !digitsOnly(y) || y.toInt() < 1) {
        in.message = QStringLiteral("Bitte geben Sie das Jahr mit vier Ziffern ein (zum Beispiel 2026).");
        return in;
    }
    if (n.size() > 3 || !digitsOnly(n)) {
        in.message = QStringLiteral("Bitte geben Sie das Jubiläum in ganzen Jahren ein (0 bis 999).");
        return in;
    }
    // The club stays open here: SUCHENBUTTON fills it in after the check.
    in.search = JubileeSearch{y.toInt(), n.isEmpty() ? 0 : n.toInt(), std::nullopt};
    return in;
}

} // namespace birthdays

namespace {

const bool kRegistered = gui::registerWindowClassOf<DTAJUBILAR>("DTAJUBILAR");

const framework::BrowseColumn kColumns[] = {
    {"VORNAME", "Vorname", 120, nullptr, 0, 0, nullptr},
    {"NAME", "Nachname", 120, nullptr, 0, 0, nullptr},
    {"DAT", "Eintritt", 100, nullptr, 0, 0, nullptr},
    {"ALTER1", "Jahre", 60, nullptr, 0, 0, nullptr},
};

// Serves both as the LISTENTITEL handed to the form and as the document name of the print job.
const QString kJubileeTitle = QStringLiteral("Jahresliste der Jubilare");

} // namespace

// m_view gets a factory instead of a table, so building the window does not itself create a
// GEBLIST.
DTAJUBILAR::DTAJUBILAR(WINDOW *owner, int, DBSERVER *server)
    : ListDialogOf(owner, server, "FESTERTEXT3"), m_view(*this, [] { return std::make_shared<GEBLIST>(); })
{
    const QString caption = QStringLiteral("Jubilare eines Jahres suchen");
    CAPTION(caption);
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol(kTemplate), caption));
    ICON(std::make_shared<FINDENICON>());
}

const gui::HandlerTable &DTAJUBILAR::classHandlers()
{
    static const gui::HandlerTable table(&ListDialogOf::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTAJUBILAR::SETUP)},
                                             {"BUTTONCLICK", gui::on(&DTAJUBILAR::BUTTONCLICK)},
                                             {"LISTBOXSELECT", gui::on(&DTAJUBILAR::LISTBOXSELECT)},
                                             {"EDITFOCUSCHANGE", gui::on(&DTAJUBILAR::EDITFOCUSCHANGE)},
                                             {"FRISCH", gui::on(&DTAJUBILAR::FRISCH)},
                                             {"SUCHENBUTTON", gui::on(&DTAJUBILAR::SUCHENBUTTON)},
                                             {"ADRESSBUTTON", gui::on(&DTAJUBILAR::ADRESSBUTTON)},
                                             {"MOGEBLIST4", gui::on(&DTAJUBILAR::MOGEBLIST4)},
                                             {"ETIKETBUTTON", gui::on(&DTAJUBILAR::ETIKETBUTTON)},
                                             {"RUNDZW3490", gui::on(&DTAJUBILAR::RUNDZW3490)},
                                             {"PSHCANCEL", gui::on(&DTAJUBILAR::PSHCANCEL)},
                                         });
    return table;
}

void DTAJUBILAR::SETUP()
{
    CENTER();
    // Without a bound grid the window is of no use, so it ends before the fields are preset.
    if (!m_view.open(*m_KUNDENBBROWSER, kColumns, QStringLiteral("GebList2"))) {
        ENDWINDOW();
        return;
    }
    m_SDATUM1->TEXTVALUE(QString::number(rt::Date::today().year()));
    m_SDATUM2->TEXTVALUE(QStringLiteral("25"));
    setUpClubChoice();
}

void DTAJUBILAR::BUTTONCLICK(CONTROLEVENT &event)
{
    if (showClubChoiceFor(event))
        FRISCH();
}

void DTAJUBILAR::LISTBOXSELECT(CONTROLEVENT &event)
{
    if (event.CONTROL() == m_MVEREIN)
        FRISCH();
}

void DTAJUBILAR::EDITFOCUSCHANGE(EDITFOCUSCHANGEEVENT &event)
{
    // Only gaining the focus counts: leaving a field, for instance to press a print button, keeps
    // the result.
    if (event.GOTFOCUS() && (event.CONTROL() == m_SDATUM1 || event.CONTROL() == m_SDATUM2))
        FRISCH();
}

void DTAJUBILAR::FRISCH()
{
    m_ADRESSBUTTON->DISABLE();
    m_ETIKETBUTTON->DISABLE();
    m_view.discard();
}

void DTAJUBILAR::SUCHENBUTTON()
{
    birthdays::JubileeInput in = birthdays::checkJubileeInput(m_SDATUM1->TEXTVALUE(), m_SDATUM2->TEXTVALUE());
    if (!in.search) {
        WARNINGBOX(this, QStringLiteral("Achtung"), in.message).SHOW();
        return;
    }
    // A club that is wanted but not chosen stops the search here, so it never runs over all
    // members by mistake.
    if (clubChosen()) {
        in.search->club = chosenClub();
        if (!in.search->club)
            return;
    }
    // From here on each way out must close `members` through data::closeRead.
    MITGLIED members;
    if (!members.USED()) {
        ERRORBOX(this, members.ERRORMESSAGE()).SHOW();
        data::closeRead(members);
        return;
    }
    framework::RunSpec spec;
    spec.caption = QStringLiteral("Achtung");
    spec.progressCaption = QStringLiteral("Jubilare suchen ");
    spec.progressTotal = members.LASTREC();
    spec.buttons = {m_SUCHENBUTTON};
    // The step refers to `members` and `in` by reference, so both must live until runStep has
    // returned.
    m_view.prepare(spec, [&](DBSERVER &work, const framework::WorkTableView::Step &step) {
        return birthdays::findJubilees(members, work, *in.search, step);
    });
    const bool found = framework::runStep(*this, spec) == framework::RunEnd::Done;
    data::closeRead(members);
    // The grid is refreshed after a failed or stopped run too; only the print buttons depend on
    // `found`.
    m_view.refresh();
    if (found) {
        m_ADRESSBUTTON->ENABLE();
        m_ETIKETBUTTON->ENABLE();
    }
}

void DTAJUBILAR::ADRESSBUTTON()
{
    if (!m_view.mayRead())
        return;
    // The title must be handed over before the form starts, because its page header reads
    // LISTENTITEL.
    framework::handOver("LISTENTITEL", kJubileeTitle);
    MOGEBLIST4();
}

void DTAJUBILAR::MOGEBLIST4()
{
    print(QStringLiteral("PRNGEBLIST4"), kJubileeTitle, 1);
}

void DTAJUBILAR::ETIKETBUTTON()
{
    if (m_view.mayRead())
        RUNDZW3490();
}

// The labels come by day and month (GebList3), not in the order of the grid.
void DTAJUBILAR::RUNDZW3490()
{
    print(QStringLiteral("PRNRUNDZW3490"), QStringLiteral("Etiketten"), 1);
}

void DTAJUBILAR::PSHCANCEL()
{
    // The wish to empty the table has to be noted before ENDWINDOW starts the closing.
    m_view.emptyOnClose();
    ENDWINDOW();
}

void DTAJUBILAR::CLOSE(EVENT &event)
{
    // The owner is told while this window still stands, before the base class closes it.
    if (WINDOW *owner = OWNER())
        owner->sendIfAnswered(rt::Symbol("DELETECHILDWINDOW"), {rt::Value(ref())});
    ListDialogOf::CLOSE(event);
}
