// The list and label dialogs driven offscreen over the real main window and a temporary
// data directory: what each shows after opening, what each print button hands over and
// which form it starts (a stand-in beside the registered form records it), and real
// prints of each family written to PDF and read back with pdftotext.
#include "data/referencetables.h"
#include "framework/listdialog.h"
#include "lists/alledatblatt.h"
#include "lists/dtaeinetiket.h"
#include "listtest.h"
#include "platform/grid/bbrowser.h"
#include "platform/gui/edits.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/textcontrols.h"
#include "print/labelsheet.h"
#include "support/printtesting.h"

#include <QFile>

#include <functional>
#include <map>

using apptest::BroadcastListener;
using apptest::text;
using testsupport::findControl;

namespace {

// What a print button started: the form, its document name and the hand-over variables
// at that moment.
struct Printed
{
    QString form;
    QString document;
    QString title;
    // The meaning depends on the dialog: DTAMITNUMLIST puts the club here, DTAKUNDLIST the sort
    // text, and the helper dialogs the helper code.
    QString druckVerein;
    // Again different by dialog: BEITRAGWINDOW hands over the interval, such as "M" or "J", while
    // DTAKUNDLIST hands over the club, since its sort text already takes DRUCKVEREIN.
    QString druckAuswahl;
    QString etikStart;
    // Compares all six fields, so a hand-over variable written by mistake fails a case just as a
    // wrong form does.
    bool operator==(const Printed &) const = default;
};

// GoogleTest uses this operator to print a Printed in a failure message; without it a mismatch
// would show up as raw bytes.
std::ostream &operator<<(std::ostream &os, const Printed &p)
{
    return os << p.form.toStdString() << " \"" << p.document.toStdString() << "\" LISTENTITEL=\""
              << p.title.toStdString() << "\" DRUCKVEREIN=\"" << p.druckVerein.toStdString() << "\" DRUCKAUSWAHL=\""
              << p.druckAuswahl.toStdString() << "\" ETIKSTART=\"" << p.etikStart.toStdString() << "\"";
}

// Blanks at the end are cut off, so that expected texts can be written without the padding some
// dialogs leave on titles.
QString handedOver(const char *name)
{
    return rt::RTRIM(framework::handedOver(name).toString());
}

// Puts a recording stand-in in place of the named forms for its lifetime.
class StandInForms
{
public:
    explicit StandInForms(const QStringList &forms)
    {
        for (const QString &f : forms)
            m_previous[f] = framework::registerPrintForm(f, [this, f](const QString &document, WINDOW *, int) {
                // The variables are read while the button's action is still running, because the
                // next dialog or case may write over them. The runner captures this, so the object
                // has to stay in place for as long as it is registered.
                printed.push_back({f, rt::RTRIM(document), handedOver("LISTENTITEL"), handedOver("DRUCKVEREIN"),
                                   handedOver("DRUCKAUSWAHL"), handedOver("ETIKSTART")});
                // True reports a successful print to the dialog, although no page is made.
                return true;
            });
    }
    ~StandInForms()
    {
        // Puts the earlier runners back. Without this the registry would keep lambdas that point
        // to a destroyed object, and later tests could not print for real.
        for (auto &[f, runner] : m_previous)
            framework::registerPrintForm(f, runner);
    }
    std::vector<Printed> printed;

private:
    std::map<QString, framework::PrintFormRunner> m_previous;
};

const QStringList kAllForms = {
    "PRNKUNDLIST01",  "PRNKUNDLIST01V",  "PRNADRESSEN5",   "PRNADRESSEN5V",   "PRNADRESSEN3",   "PRNADRESSEN3V",
    "PRNADRESSEN1",   "PRNADRESSEN1V",   "PRNDATEN02",     "PRNDATEN02V",     "PRNTELEFON01",   "PRNTELEFON01V",
    "PRNTELEFON02",   "PRNTELEFON02V",   "PRNBANKLIST01",  "PRNBANKLIST01V",  "PRNBANKLIST02",  "PRNBANKLIST02V",
    "PRNSPENDLIST01", "PRNSPENDLIST01V", "PRNADRESSENSP1", "PRNADRESSENSP1V", "PRNKUNDETIK01",  "PRNKUNDETIK01V",
    "PRNKUNDETIK02",  "PRNKUNDETIK02V",  "PRNKUNDETIK03",  "PRNKUNDETIK03V",  "PRNKUNDETIK04",  "PRNKUNDETIK04V",
    "PRNKUNDETIK05",  "PRNKUNDETIK06",   "PRNKUNDETIK12",  "PRNSPENDETIK01",  "PRNSPENDETIK02", "PRNADRESSEN",
    "PRNADRESSENV",   "PRNMIZW3490",     "PRNGEBZW3490",   "PRNADRESSEN4",    "PRNADRESSEN6",
};

// Drives the dialogs through their controls by name, as a user would. Two ways of observing a
// print are used: StandInForms records what was started, and nextPdf() lets the real form write a
// file that is read back.
class ListDialogTest : public liststest::ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        organisation();
        // The clubs are stored out of order on purpose, so that the sorted list the combo boxes
        // must show cannot come from the order of the records.
        for (const char *club : {"Süd", "Nord", "Ost"})
            addRecord<VEREINE>({{"NAME", text(club)}});
        // Values an earlier dialog left; a dialog that does not write one keeps it.
        for (const char *name : {"LISTENTITEL", "DRUCKVEREIN", "DRUCKAUSWAHL", "ETIKSTART"})
            framework::handOver(name, QStringLiteral("vorher"));
    }

    WINDOW *openWindow(const char *className) { return openDialogOfClass<WINDOW>(className); }
    static void click(const WINDOW &w, const char *radio)
    {
        findControl<RADIOBUTTON>(w, QString::fromLatin1(radio))->CLICK();
        // The click's consequences, such as showing the club box, may still be queued as events,
        // so they are processed before the test looks at the window.
        apptest::processEvents();
    }
    static void chooseItem(const WINDOW &w, const char *combo, const QString &item)
    {
        auto *c = findControl<COMBOBOX>(w, QString::fromLatin1(combo));
        ASSERT_TRUE(c);
        // Item numbers start at 1, so a result of 0 or less means that the text is not in the
        // list. The assertion leaves this helper but not the calling test, which then runs on with
        // the old selection.
        const int n = c->FINDITEM(item);
        ASSERT_GT(n, 0) << item.toStdString();
        c->CURRENTITEMNO(n);
        apptest::processEvents();
    }
    static bool visible(const WINDOW &w, const char *control)
    {
        return findControl<CONTROL>(w, QString::fromLatin1(control))->ISVISIBLE();
    }
    // The texts a PDF print of the next form gives: the print dialog is answered with a
    // file output.
    QString nextPdf()
    {
        // The counter gives each print its own file. With a shared name, a print that wrote
        // nothing could pass on the text of the one before.
        const QString file = m_out.filePath(QStringLiteral("dialog%1.pdf").arg(++m_pdfs));
        // This queues one answer for one print dialog, so nextPdf() must be called before the
        // print button is pressed, and once for each print.
        m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, file));
        return file;
    }
};

TEST_F(ListDialogTest, ClubChoiceIsShownOnlyForOneClub)
{
    const struct
    {
        const char *window;
        const char *clubLabel;
        // The label that belongs to the club box has another control name in ALLEDATBLATT, which
        // is why the name is part of the table.
        const char *sortCombo; // with "Name" chosen, or null
    } cases[] = {
        {"DTAKUNDLIST", "FESTERTEXT2", "CMBINDEX"},  {"DTAMITNUMLIST", "FESTERTEXT2", nullptr},
        {"ALLEDATWINDOW", "FESTERTEXT2", nullptr},   {"DTAKUNDETIK", "FESTERTEXT2", "CMBINDEX"},
        {"DTAPLATZETIK", "FESTERTEXT2", "CMBINDEX"}, {"BEITRAGWINDOW", "FESTERTEXT2", nullptr},
        {"ALLEDATBLATT", "FESTERTEXT3", nullptr},    {"ALLEMITWINDOW", "FESTERTEXT2", nullptr},
        {"DTATELEFONLIST", "FESTERTEXT2", nullptr},  {"DTABANKEINZUG", "FESTERTEXT2", nullptr},
        {"DTASPENDLIST", "FESTERTEXT2", "CMBINDEX"}, {"SPENDENWINDOW", "FESTERTEXT2", nullptr},
        {"DTASPENDETIK", "FESTERTEXT2", "CMBINDEX"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        WINDOW *w = openWindow(c.window);
        ASSERT_TRUE(w);
        EXPECT_TRUE(apptest::pressed(*w, "ALLEBUTTON"));
        EXPECT_FALSE(visible(*w, c.clubLabel));
        EXPECT_FALSE(visible(*w, "MVEREIN"));
        auto *clubs = findControl<COMBOBOX>(*w, QStringLiteral("MVEREIN"));
        EXPECT_EQ(apptest::comboItems(clubs), (QStringList{"Nord", "Ost", "Süd"}));
        // The first club is already selected while the box is hidden, so choosing one club and
        // printing at once has a club to work with.
        EXPECT_EQ(clubs->CURRENTITEMNO(), 1);
        if (c.sortCombo) {
            EXPECT_EQ(findControl<COMBOBOX>(*w, QString::fromLatin1(c.sortCombo))->TEXTVALUE(), QStringLiteral("Name"));
        }
        click(*w, "VEREINBUTTON");
        EXPECT_TRUE(visible(*w, c.clubLabel));
        EXPECT_TRUE(visible(*w, "MVEREIN"));
        chooseItem(*w, "MVEREIN", QStringLiteral("Ost"));
        click(*w, "ALLEBUTTON");
        // Going back to all members hides the box but must not reset it; "Ost" is chosen
        // beforehand because it differs from the preselected "Nord".
        EXPECT_FALSE(visible(*w, "MVEREIN"));
        EXPECT_EQ(clubs->CURRENTTEXT(), QStringLiteral("Ost")); // kept while hidden
        testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
        EXPECT_TRUE(w->isClosed());
    }
}

TEST_F(ListDialogTest, EachPrintButtonHandsOverItsChoiceAndStartsItsForm)
{
    const struct
    {
        const char *window;
        const char *radio; // pressed before printing (a kind, an interval, a place), or null
        // One club usually leads to the form with a V at the end, but not by rule: ALLEMITWINDOW
        // changes from PRNMIZW3490 to PRNGEBZW3490, and DTASPENDETIK changes from the donor form
        // to PRNKUNDETIK01V.
        bool oneClub;      // "Süd" chosen
        const char *sort;  // chosen in CMBINDEX, or null
        const char *button;
        // In the order of the struct: form, document name, LISTENTITEL, DRUCKVEREIN, DRUCKAUSWAHL,
        // ETIKSTART. "vorher" says that the dialog must leave that variable alone. For example,
        // DTAKUNDLIST for one club sets DRUCKVEREIN to "Name" and DRUCKAUSWAHL to "Süd", but does
        // not touch ETIKSTART.
        Printed printed;
    } cases[] = {
        {"DTAKUNDLIST",
         nullptr,
         false,
         "Straße",
         "PSHPRINT",
         {"PRNKUNDLIST01", "Mitgliederliste", "Liste aller Mitglieder", "Straße", "vorher", "vorher"}},
        {"DTAKUNDLIST",
         nullptr,
         true,
         nullptr,
         "PSHPRINT",
         {"PRNKUNDLIST01V", "Mitgliederliste", "Liste aller Mitglieder Süd", "Name", "Süd", "vorher"}},
        {"DTAMITNUMLIST",
         nullptr,
         false,
         nullptr,
         "PSHPRINT",
         {"PRNADRESSEN5", "Liste aller Mitglieder", "Liste aller Mitglieder", "vorher", "vorher", "vorher"}},
        {"DTAMITNUMLIST",
         nullptr,
         true,
         nullptr,
         "PSHPRINT",
         {"PRNADRESSEN5V", "Liste aller Mitglieder Süd", "Liste aller Mitglieder Süd", "Süd", "vorher", "vorher"}},
        {"ALLEDATWINDOW",
         nullptr,
         false,
         nullptr,
         "PSHPRINT",
         {"PRNADRESSEN3", "Liste mit allen Mitgliedsdaten", "Liste mit allen Mitgliedsdaten", "vorher", "vorher",
          "vorher"}},
        {"ALLEDATWINDOW",
         nullptr,
         true,
         nullptr,
         "PSHPRINT",
         {"PRNADRESSEN3V", "Liste mit allen Mitgliedsdaten Süd", "Liste mit allen Mitgliedsdaten Süd", "Süd", "vorher",
          "vorher"}},
        {"BEITRAGWINDOW",
         nullptr,
         false,
         nullptr,
         "PSHPRINT",
         {"PRNADRESSEN1", "Adressliste aller Mitglieder mit Monatsbeitrag",
          "Adressliste aller Mitglieder mit Monatsbeitrag", "vorher", "M", "vorher"}},
        {"BEITRAGWINDOW",
         "JAHR",
         true,
         nullptr,
         "PSHPRINT",
         {"PRNADRESSEN1V", "Adressliste aller Mitglieder mit Jahresbeitrag Süd",
          "Adressliste aller Mitglieder mit Jahresbeitrag Süd", "Süd", "J", "vorher"}},
        {"ALLEDATBLATT",
         nullptr,
         false,
         nullptr,
         "PSHPRINT",
         {"PRNDATEN02", "Datenblatt", "Datenblatt", "vorher", "vorher", "vorher"}},
        {"ALLEDATBLATT",
         nullptr,
         true,
         nullptr,
         "PSHPRINT",
         {"PRNDATEN02V", "Datenblatt", "Datenblatt Süd", "Süd", "vorher", "vorher"}},
        {"ALLEMITWINDOW",
         nullptr,
         false,
         nullptr,
         "PSHADRESSEN",
         {"PRNADRESSEN", "Adressliste aller Mitglieder", "Adressliste aller Mitglieder", "vorher", "vorher", "vorher"}},
        {"ALLEMITWINDOW",
         nullptr,
         true,
         nullptr,
         "PSHADRESSEN",
         {"PRNADRESSENV", "Adressliste aller Mitglieder Süd", "Adressliste aller Mitglieder Süd", "Süd", "vorher",
          "vorher"}},
        {"ALLEMITWINDOW",
         nullptr,
         false,
         nullptr,
         "PSHETIKET",
         {"PRNMIZW3490", "Etiketten Zweckform 3490", "Etiketten aller Kunden", "vorher", "vorher", "vorher"}},
        {"ALLEMITWINDOW",
         nullptr,
         true,
         nullptr,
         "PSHETIKET",
         {"PRNGEBZW3490", "Etiketten Zweckform 3490", "Etiketten aller Kunden", "vorher", "vorher", "vorher"}},
        {"DTATELEFONLIST",
         nullptr,
         false,
         nullptr,
         "PSHALPHA",
         {"PRNTELEFON01", "Telefonliste", "Telefonliste in alphabetischer Reihenfolge", "vorher", "vorher", "vorher"}},
        {"DTATELEFONLIST",
         nullptr,
         true,
         nullptr,
         "PSHNUMMER",
         {"PRNTELEFON02V", "Telefonliste", "Telefonliste nach Telefonnummer sortiert Süd", "Süd", "vorher", "vorher"}},
        {"DTABANKEINZUG",
         nullptr,
         false,
         nullptr,
         "PSHMITZUG",
         {"PRNBANKLIST01", "Bankeinzugsliste", "Liste aller Kunden mit Bankeinzug", "vorher", "vorher", "vorher"}},
        {"DTABANKEINZUG",
         nullptr,
         true,
         nullptr,
         "PSHOHNZUG",
         {"PRNBANKLIST02V", "Bankeinzugsliste", "Liste aller Kunden ohne Bankeinzug Süd", "Süd", "vorher", "vorher"}},
        {"DTASPENDLIST",
         nullptr,
         true,
         "Ort",
         "PSHPRINT",
         {"PRNSPENDLIST01V", "Spenderliste", "Liste aller Spender Süd", "Ort", "Süd", "vorher"}},
        {"SPENDENWINDOW",
         nullptr,
         false,
         nullptr,
         "PSHPRINT",
         {"PRNADRESSENSP1", "Adressliste aller Spender mit monatlicher Zahlung",
          "Adressliste aller Spender mit monatlicher Zahlung", "vorher", "P", "vorher"}},
        {"SPENDENWINDOW",
         "QUARTAL",
         true,
         nullptr,
         "PSHPRINT",
         {"PRNADRESSENSP1V", "Adressliste aller Spender mit bierteljährlicher Zahlung Süd",
          "Adressliste aller Spender mit bierteljährlicher Zahlung Süd", "Süd", "Q", "vorher"}},
        {"SPENDENWINDOW",
         "JAHR",
         false,
         nullptr,
         "PSHPRINT",
         {"PRNADRESSENSP1", "Adressliste aller Spender mit jährlicher Zahlung",
          "Adressliste aller Spender mit jährlicher Zahlung", "vorher", "S", "vorher"}},
        {"DTAKUNDETIK",
         nullptr,
         false,
         "Straße",
         "PSHZWECK",
         {"PRNKUNDETIK01", "Etiketten Zweckform 3490", "Etiketten aller Kunden", "Straße", "vorher", "vorher"}},
        {"DTAKUNDETIK",
         nullptr,
         true,
         nullptr,
         "PSHHERMA",
         {"PRNKUNDETIK02V", "Etiketten Herma SuperPrint No. 4615", "Etiketten aller Kunden", "Name", "vorher",
          "vorher"}},
        // The third stock prints all members also while one club is chosen.
        {"DTAKUNDETIK",
         nullptr,
         true,
         "Ort",
         "PSHDRELO",
         {"PRNKUNDETIK12", "Etiketten Kemsa Drelo", "Etiketten aller Mitglieder", "Ort", "vorher", "vorher"}},
        {"DTAPLATZETIK",
         nullptr,
         false,
         nullptr,
         "PSHZWECK",
         {"PRNKUNDETIK03", "Etiketten Zweckform 3490", "Etiketten aller Kunden", "Name", "vorher", "1"}},
        {"DTAPLATZETIK",
         "RADIOBUTTON5",
         false,
         nullptr,
         "PSHHERMA",
         {"PRNKUNDETIK04", "Etiketten Herma SuperPrint No. 4615", "Etiketten aller Kunden", "Name", "vorher", "5"}},
        {"DTAPLATZETIK",
         "RADIOBUTTON21",
         true,
         "Straße",
         "PSHZWECK",
         {"PRNKUNDETIK03V", "Etiketten Zweckform 3490", "Etiketten aller Kunden", "Straße", "vorher", "21"}},
        {"DTASPENDETIK",
         nullptr,
         false,
         nullptr,
         "PSHHERMA",
         {"PRNSPENDETIK02", "Etiketten Herma SuperPrint No. 4615", "Etiketten aller Spenden", "Name", "vorher",
          "vorher"}},
        {"DTASPENDETIK",
         nullptr,
         true,
         nullptr,
         "PSHZWECK",
         {"PRNKUNDETIK01V", "Etiketten Zweckform 3490", "Etiketten aller Kunden", "Name", "vorher", "vorher"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.button);
        // SetUp() did this for the first case. It is repeated because the case before has written
        // some of the variables, and its values would hide a missing or an unwanted hand-over.
        for (const char *name : {"LISTENTITEL", "DRUCKVEREIN", "DRUCKAUSWAHL", "ETIKSTART"})
            framework::handOver(name, QStringLiteral("vorher"));
        // Declared inside the loop so that the recorded list starts empty for each case and the
        // real runners are back before the next one.
        StandInForms forms(kAllForms);
        WINDOW *w = openWindow(c.window);
        ASSERT_TRUE(w);
        if (c.radio)
            click(*w, c.radio);
        // The radio button comes first, since the club box is shown only after it; the club is
        // then picked as a user could pick it.
        if (c.oneClub) {
            click(*w, "VEREINBUTTON");
            chooseItem(*w, "MVEREIN", QStringLiteral("Süd"));
        }
        if (c.sort)
            chooseItem(*w, "CMBINDEX", QString::fromUtf8(c.sort));
        testsupport::pressButton(*w, QString::fromLatin1(c.button));
        // Must stop the case when the count is wrong, because the next line reads the first entry.
        ASSERT_EQ(forms.printed.size(), 1u);
        EXPECT_EQ(forms.printed[0], c.printed);
        EXPECT_FALSE(w->isClosed()); // a dialog stays open after printing
        testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
    }
}

TEST_F(ListDialogTest, TheVariantWithoutPrintButtonOffersFourSorts)
{
    auto *w = openWindow("DTANUMMLIST");
    ASSERT_TRUE(w);
    EXPECT_EQ(apptest::comboItems(findControl<COMBOBOX>(*w, QStringLiteral("CMBINDEX"))),
              (QStringList{"Name", "Straße", "Ort", "Mitgliedsnummer"}));
    // Unlike in the dialogs above, no choice is preset here and the club box stays empty, although
    // SetUp() has stored three clubs.
    EXPECT_FALSE(apptest::pressed(*w, "ALLEBUTTON"));
    EXPECT_EQ(findControl<COMBOBOX>(*w, QStringLiteral("MVEREIN"))->ITEMCOUNT(), 0);
    testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
}

TEST_F(ListDialogTest, OneClubWithoutAClubIsRefused)
{
    {
        // The table is emptied and closed before the dialog opens, so the club box is filled from
        // a table without live records.
        VEREINE clubs;
        ASSERT_TRUE(clubs.DELETEALL());
        ASSERT_TRUE(clubs.CLOSE());
    }
    StandInForms forms(kAllForms);
    auto *w = openWindow("DTAKUNDLIST");
    ASSERT_TRUE(w);
    click(*w, "VEREINBUTTON");
    // The box answer is queued first: pressing the button shows the message at once, and the test
    // would otherwise have no reply for it.
    m_ui.replies().box(framework::kNoClubText, BOXREPLYOK);
    testsupport::pressButton(*w, QStringLiteral("PSHPRINT"));
    EXPECT_TRUE(forms.printed.empty());
    // The old title shows that the check for a club comes before any variable is handed over, so a
    // refused print leaves no half-written choice behind.
    EXPECT_EQ(handedOver("LISTENTITEL"), QStringLiteral("vorher"));
    testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
}

TEST_F(ListDialogTest, AddressListOfOneClubPrintsItsMembersToPdf)
{
    // Three spellings near "Süd" mark the limits of the comparison: blanks around the name are
    // ignored, while letter case and the full length count. Adler alone belongs to the chosen
    // club.
    member({QStringLiteral("Adler"), QStringLiteral("Anna"), QStringLiteral("Weg 2"), "56130", "Bad Ems",
            QStringLiteral("  Süd ")});
    member({QStringLiteral("Berger"), QStringLiteral("Bernd"), QStringLiteral("Am Markt 1"), "56130", "Bad Ems",
            QStringLiteral("süd")});
    member({QStringLiteral("Zander"), QStringLiteral("Zoe"), QStringLiteral("Bachweg 3"), "56130", "Bad Ems",
            QStringLiteral("Südstadt")});
    auto *w = openWindow("DTAKUNDLIST");
    ASSERT_TRUE(w);
    click(*w, "VEREINBUTTON");
    chooseItem(*w, "MVEREIN", QStringLiteral("Süd"));
    const QString file = nextPdf();
    testsupport::pressButton(*w, QStringLiteral("PSHPRINT"));
    const QString pdf = printtest::pdfText(file);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Liste aller Mitglieder Süd"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Adler")));
    EXPECT_FALSE(pdf.contains(QStringLiteral("Berger"))); // another letter case is another club
    EXPECT_FALSE(pdf.contains(QStringLiteral("Zander"))); // a longer name is another club

    // A cancelled print dialog prints nothing and leaves the dialog as it was.
    m_ui->dialogReplies.push_back(printtest::cancelled());
    testsupport::pressButton(*w, QStringLiteral("PSHPRINT"));
    EXPECT_FALSE(w->isClosed());
    EXPECT_TRUE(apptest::pressed(*w, "VEREINBUTTON"));
    testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
}

TEST_F(ListDialogTest, OneClubLabelsGoThroughTheClubExtract)
{
    // Zeller is stored before Adler, so the order Adler, Zeller expected below must come from
    // sorting the extract. "SÜD" differs in letter case and must stay out.
    member({QStringLiteral("Zeller"), QStringLiteral("Zoe"), QStringLiteral("Weg 2"), "56130", "Bad Ems",
            QStringLiteral("Süd  ")});
    member({QStringLiteral("Adler"), QStringLiteral("Anna"), QStringLiteral("Weg 3"), "56130", "Bad Ems",
            QStringLiteral(" Süd")});
    member({QStringLiteral("Klein"), QStringLiteral("Karl"), QStringLiteral("Weg 4"), "56130", "Bad Ems",
            QStringLiteral("SÜD")});
    member({QStringLiteral("Ostler"), QStringLiteral("Otto"), QStringLiteral("Weg 5"), "56130", "Bad Ems",
            QStringLiteral("Ost")});
    auto *w = openWindow("DTAKUNDETIK");
    ASSERT_TRUE(w);
    click(*w, "VEREINBUTTON");
    chooseItem(*w, "MVEREIN", QStringLiteral("Ost"));
    const QString first = nextPdf();
    testsupport::pressButton(*w, QStringLiteral("PSHZWECK"));
    // The extract is a real table that remains filled after the print, so it can be checked
    // directly beside the PDF. For "Ost" it holds a single row.
    EXPECT_EQ(liveNames<GEBLIST>(), QStringList{QStringLiteral("Ostler")});
    EXPECT_TRUE(printtest::pdfText(first).contains(QStringLiteral("Otto Ostler")));

    // The next club's extract replaces the first: the club's members in name order.
    chooseItem(*w, "MVEREIN", QStringLiteral("Süd"));
    const QString second = nextPdf();
    testsupport::pressButton(*w, QStringLiteral("PSHHERMA"));
    // Ostler from the first print must be gone; if rows were added to the old extract, three names
    // would stand here.
    EXPECT_EQ(liveNames<GEBLIST>(), (QStringList{QStringLiteral("Adler"), QStringLiteral("Zeller")}));
    const QString pdf = printtest::pdfText(second);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Anna Adler")) && pdf.contains(QStringLiteral("Zoe Zeller")))
        << pdf.toStdString();
    EXPECT_FALSE(pdf.contains(QStringLiteral("Klein")));
    {
        GEBLIST rows;
        // The first row is Adler, whose street is "Weg 3", so the address is seen to belong to the
        // right person and not just the name.
        ASSERT_TRUE(rows.GOTOP());
        EXPECT_EQ(apptest::trimmed(rows, "STRASSE"), QStringLiteral("Weg 3"));
        EXPECT_TRUE(apptest::trimmed(rows, "VEREIN").isEmpty()); // only the address is copied
        EXPECT_TRUE(rows.CLOSE());
    }
    // While the dialog is open, another window cannot replace its extract.
    auto *other = openWindow("ALLEMITWINDOW");
    ASSERT_TRUE(other);
    click(*other, "VEREINBUTTON");
    // The first window w is deliberately still open here, since it is the one holding the work
    // table. Closing it earlier would make the refusal disappear.
    m_ui.replies().box(data::workTableInUseText(QStringLiteral("GebList.dbf")), BOXREPLYOK);
    testsupport::pressButton(*other, QStringLiteral("PSHETIKET"));
    // The refused attempt must leave the two rows as they were, so that the first window could
    // still print its club.
    EXPECT_EQ(liveNames<GEBLIST>().size(), 2);
    testsupport::pressButton(*other, QStringLiteral("PSHCANCEL"));
    testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
}

// The place dialogs offer the places the forms print on, by the forms' row rule: a sheet
// run has the rows LIZ34 says (7 for 0, fewer for 1 to 4), a single label every place.
// A place off the sheet is refused with a message and nothing printed.
TEST_F(ListDialogTest, LabelPlacesAreThoseTheFormPrintsOn)
{
    const struct
    {
        long long rows;
        // With r usable rows the sheet run ends at place r * 3, so the first greyed place is r * 3
        // + 1: 6 rows give 19 and 1 row gives 4. Values of 8 and above leave all 24 open, and 0 or
        // less counts as 7 rows, hence 22.
        int firstGreyed; // of the sheet run; 25: none
    } cases[] = {{7, 22}, {6, 19}, {5, 16}, {8, 25}, {9, 25}, {4, 13}, {1, 4}, {0, 22}, {-1, 22}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        {
            WIR wir;
            // Changes the organisation record that SetUp() made. The dialogs are opened after the
            // table is closed again, so they read the new number of rows.
            ASSERT_FALSE(wir.FIELDPUT(apptest::sym("LIZ34"), rt::Value(c.rows)).isNil());
            ASSERT_TRUE(wir.COMMIT());
            ASSERT_TRUE(wir.CLOSE());
        }
        for (const char *window : {"DTAPLATZETIK", "DTAETIKETBROWSER"}) {
            // DTAETIKETBROWSER prints a single label, for which the row setting does not matter;
            // 25 lies behind the last button and stands for "none greyed".
            const int firstGreyed = QByteArray(window) == "DTAPLATZETIK" ? c.firstGreyed : 25;
            WINDOW *w = openWindow(window);
            ASSERT_TRUE(w);
            for (int n = 1; n <= 24; ++n)
                EXPECT_EQ(findControl<CONTROL>(*w, QStringLiteral("RADIOBUTTON%1").arg(n))->ISENABLED(),
                          n < firstGreyed)
                    << window << " " << n;
            // Place 1 is selected on opening and lies on the sheet for any number of rows, so
            // printing without a choice is possible.
            EXPECT_EQ(findControl<RADIOBUTTONGROUP>(*w, QStringLiteral("POSITION"))->VALUE().toString(),
                      QStringLiteral("1"));
            if (firstGreyed <= 24) {
                StandInForms forms(kAllForms);
                // A greyed button cannot be clicked, so the value is set on the group directly.
                // This reaches the check made at printing, which must hold apart from the greying.
                findControl<RADIOBUTTONGROUP>(*w, QStringLiteral("POSITION"))
                    ->VALUE(rt::Value(QString::number(firstGreyed)));
                testsupport::ScriptedReplies replies;
                // The message names the place and the rows of the sheet. The rows are worked back
                // from the first greyed place: (22 - 1) / 3 = 7 and (4 - 1) / 3 = 1.
                replies.box(print::labelPlaceOffSheetText(QString::number(firstGreyed), (firstGreyed - 1) / 3),
                            BOXREPLYOK);
                testsupport::pressButton(*w, QStringLiteral("PSHZWECK"));
                EXPECT_TRUE(forms.printed.empty()) << window;
            }
            testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
        }
    }
}

// The form itself refuses a start place off the sheet: nothing is printed over used labels.
TEST_F(ListDialogTest, LabelFormRefusesAPlaceOffTheSheet)
{
    member({QStringLiteral("Adler")});
    // Place 23 lies in the eighth row, one beyond the 7 rows the sheet has here. The variables are
    // set by hand, so no dialog can stop the place before the form sees it.
    framework::handOver("ETIKSTART", QStringLiteral("23"));
    // For this form the variable carries the sort text and not a club.
    framework::handOver("DRUCKVEREIN", QStringLiteral("Name"));
    printtest::UiGuard ui;
    const QString pdf = dataPath(QStringLiteral("etiketten.pdf"));
    // The print dialog is confirmed with a file output, so a missing file at the end is due to the
    // refused place and not to a cancelled dialog.
    ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, pdf));
    ui.replies().box(print::labelPlaceOffSheetText(QStringLiteral("23"), 7) + QStringLiteral(" Fehler:Nr.:0000000000"),
                     BOXREPLYOK);
    framework::runPrintForm(QStringLiteral("PRNKUNDETIK03"), QStringLiteral("Etiketten"), m_shell);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(ListDialogTest, DataSheetCountIsOfTheSheetsThatPrint)
{
    member({QStringLiteral("Adler"), {}, {}, {}, {}, QStringLiteral(" Süd ")});
    member({QStringLiteral("Berger"), {}, {}, {}, {}, QStringLiteral("süd")});
    // The returned record number is kept to delete exactly this member below. It belongs to "Süd"
    // and would raise both the total and the club's count if deleted records were counted.
    const int gone = member({QStringLiteral("Weg"), {}, {}, {}, {}, QStringLiteral("Süd")});
    member({QStringLiteral("Ostler"), {}, {}, {}, {}, QStringLiteral("Ost")});
    {
        MITGLIED s;
        ASSERT_TRUE(s.GOTO(gone));
        ASSERT_TRUE(s.DELETE());
        ASSERT_TRUE(s.CLOSE());
    }
    auto *w = openWindow("ALLEDATBLATT");
    ASSERT_TRUE(w);
    // The control is looked up and read anew at each call, so the function gives the number shown
    // at that moment.
    const auto count = [w] { return findControl<FIXEDTEXT>(*w, QStringLiteral("BLATTZAHLTEXT"))->CAPTION(); };
    EXPECT_EQ(count(), QStringLiteral("3")); // not the four records of the file
    click(*w, "VEREINBUTTON");
    EXPECT_EQ(count(), QStringLiteral("3")); // until a club is selected
    chooseItem(*w, "MVEREIN", QStringLiteral("Süd"));
    // Of the three members stored with a form of "Süd", Adler counts in spite of the blanks,
    // Berger is left out for the small letter and the third is deleted.
    EXPECT_EQ(count(), QStringLiteral("1"));
    chooseItem(*w, "MVEREIN", QStringLiteral("Nord"));
    // "Nord" is a stored club without members, so the dialog must show a plain 0 and not keep the
    // count of the club chosen before.
    EXPECT_EQ(count(), QStringLiteral("0"));
    click(*w, "ALLEBUTTON");
    EXPECT_EQ(count(), QStringLiteral("3"));
    testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
}

TEST_F(ListDialogTest, SingleLabelPickerPrintsTheMemberFoundAtTheChosenPlace)
{
    member({QStringLiteral("Meier"), QStringLiteral("Max"), QStringLiteral("Am Markt 1"), "56130", "Bad Ems"},
           {{"LFD_NR_PER", rt::Value(11)}});
    member({QStringLiteral("Müller"), QStringLiteral("Mia"), QStringLiteral("Bachweg 3"), "56130", "Bad Ems"},
           {{"LFD_NR_PER", rt::Value(12)}});
    member({QStringLiteral("Adler"), QStringLiteral("Anna"), QStringLiteral("Weg 2"), "56130", "Bad Ems"},
           {{"LFD_NR_PER", rt::Value(13)}});
    auto *w = openWindow("DTAETIKETBROWSER");
    ASSERT_TRUE(w);
    auto *search = findControl<SINGLELINEEDIT>(*w, QStringLiteral("SLESUCHEN"));
    // Blanks around the text and small letters are accepted here: " mü " has to find Müller, and
    // not Meier, who shares the first letter.
    search->TEXTVALUE(QStringLiteral(" mü "));
    apptest::processEvents();
    EXPECT_EQ(m_shell->STATUSBAR()->CONTROLTEXT(), QStringLiteral("Treffer"));
    click(*w, "RADIOBUTTON5");
    {
        StandInForms forms({"PRNKUNDETIK05", "PRNKUNDETIK06"});
        testsupport::pressButton(*w, QStringLiteral("PSHHERMA"));
        ASSERT_EQ(forms.printed.size(), 1u);
        EXPECT_EQ(forms.printed[0].form, QStringLiteral("PRNKUNDETIK06"));
        EXPECT_EQ(forms.printed[0].etikStart, QStringLiteral("5"));
        // The member found by the search is handed over by number, 12, and not by name; the form
        // then looks the member up again.
        EXPECT_EQ(framework::handedOver("ETIKPERNUM").toNumber(), rt::Decimal(12));
    }
    // The real form prints that member's label.
    const QString file = nextPdf();
    testsupport::pressButton(*w, QStringLiteral("PSHZWECK"));
    const QString pdf = printtest::pdfText(file);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Mia Müller"))) << pdf.toStdString();
    // Meier has number 11, just below 12. Its absence shows that the form begins at the number
    // handed over and stops after one label.
    EXPECT_FALSE(pdf.contains(QStringLiteral("Meier")));
    EXPECT_EQ(handedOver("LISTENTITEL"), QStringLiteral("Etiketten für ein Mitglied"));

    // No surname begins with "X", so the status bar must change from the hit message to the one
    // for a failed search.
    search->TEXTVALUE(QStringLiteral("X"));
    apptest::processEvents();
    EXPECT_EQ(m_shell->STATUSBAR()->CONTROLTEXT(), QStringLiteral("Mitglied nicht gefunden!"));
    testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
}

TEST_F(ListDialogTest, SingleLabelNameSearchShowsAndHandsOverTheMemberFound)
{
    member({QStringLiteral("Meier"), QStringLiteral("Max")}, {{"LFD_NR_PER", rt::Value(11)}});
    member({QStringLiteral("Adler"), QStringLiteral("Anna")}, {{"LFD_NR_PER", rt::Value(13)}});
    // The window works on this table through a plain pointer, so the test keeps ownership, lets
    // the table outlive the window's use and closes it at the end.
    auto members = std::make_unique<MITGLIED>();
    // The name order makes Adler the first record, although Meier was stored first, and it is the
    // order in which the search below looks for the beginning of a surname.
    ASSERT_TRUE(members->SETORDER(rt::Value(QStringLiteral("Miname"))));
    ASSERT_TRUE(members->GOTOP());
    auto *w = gui::open<DTAEINETIKET>(m_shell, 0, members.get());
    // The window is opened directly and not through a menu event or openWindow(), so the test
    // itself calls SETUP() and then SHOW() before it reads any control.
    w->SETUP();
    w->SHOW();
    const auto shown = [w] { return findControl<SINGLELINEEDIT>(*w, QStringLiteral("NACHNAME"))->TEXTVALUE(); };
    EXPECT_EQ(shown(), QStringLiteral("Adler"));
    auto *search = findControl<SINGLELINEEDIT>(*w, QStringLiteral("SLESUCHE"));
    search->TEXTVALUE(QStringLiteral("mei"));
    apptest::processEvents();
    EXPECT_EQ(shown(), QStringLiteral("Meier"));
    EXPECT_EQ(findControl<SINGLELINEEDIT>(*w, QStringLiteral("VORNAME"))->TEXTVALUE(), QStringLiteral("Max"));
    search->TEXTVALUE(QStringLiteral(" mei")); // a leading blank is sought as typed
    apptest::processEvents();
    // The display must stay on Meier and not fall back to Adler, the first in order, because the
    // print below takes the member that is shown.
    EXPECT_EQ(shown(), QStringLiteral("Meier"));
    StandInForms forms({"PRNKUNDETIK05", "PRNKUNDETIK06"});
    testsupport::pressButton(*w, QStringLiteral("PSHZWECK"));
    ASSERT_EQ(forms.printed.size(), 1u);
    // No place was chosen in this dialog, yet ETIKSTART becomes "1": the preset place is handed
    // over and replaces "vorher". DRUCKVEREIN and DRUCKAUSWAHL are left alone.
    EXPECT_EQ(forms.printed[0], (Printed{"PRNKUNDETIK05", "Etiketten Zweckform 3490", "Etiketten für einen Kunden",
                                         "vorher", "vorher", "1"}));
    EXPECT_EQ(framework::handedOver("ETIKPERNUM").toNumber(), rt::Decimal(11));
    testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
    EXPECT_TRUE(members->CLOSE());
}

TEST_F(ListDialogTest, HelperListHandsOverTheHelperCode)
{
    // Stored as H2 before H1, so that the order H1, H2 in the combo box must come from sorting.
    addRecord<HELFER>({{"HELFER", text("H2")}});
    addRecord<HELFER>({{"HELFER", text("H1")}});
    // The two windows share controls and steps and differ in caption, form and title, so one loop
    // serves both. The title ends in the chosen helper code.
    for (const auto &[window, caption, form, title] :
         {std::tuple{"DTAMITHELF", "Mitgliedernamensliste für einen Helfer drucken", "PRNADRESSEN4",
                     "Adressliste für den Helfer H1"},
          std::tuple{"DTAMITGEBURT", "Mitgliederliste mit Geburts- und Eintrittsdatum", "PRNADRESSEN6",
                     "Mitgliederliste für den Helfer H1"}}) {
        SCOPED_TRACE(window);
        StandInForms forms({"PRNADRESSEN4", "PRNADRESSEN6"});
        auto *w = openWindow(window);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->CAPTION(), QString::fromUtf8(caption));
        EXPECT_EQ(apptest::comboItems(findControl<COMBOBOX>(*w, QStringLiteral("MHELFER"))), (QStringList{"H1", "H2"}));
        chooseItem(*w, "MHELFER", QStringLiteral("H1"));
        testsupport::pressButton(*w, QStringLiteral("PSHLISTE"));
        ASSERT_EQ(forms.printed.size(), 1u);
        EXPECT_EQ(forms.printed[0].form, QString::fromLatin1(form));
        EXPECT_EQ(forms.printed[0].title, QString::fromUtf8(title));
        // The helper code travels in DRUCKVEREIN, the variable that other dialogs use for a club
        // or a sort text.
        EXPECT_EQ(forms.printed[0].druckVerein, QStringLiteral("H1"));
        testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
    }
}

} // namespace

namespace {

TEST_F(ListDialogTest, EveryListItemOfTheMenuOpensItsDialogModalOverTheOthers)
{
    const struct
    {
        const char *event;
        const char *window;
        const char *caption;
    } cases[] = {
        {"PSHDTAKUNDLIST", "DTAKUNDLIST", "Liste mit allen Kunden"},
        {"PSHMITNUMLIST", "DTAMITNUMLIST", "Liste der Mitglieder nach Mitgliedsnummer"},
        {"PSHALLEDATWINDOW", "ALLEDATWINDOW", "Liste mit allen Daten der Mitglieder "},
        {"PSHBEITRAGWINDOW", "BEITRAGWINDOW", "Beitragsliste"},
        {"PSHALLEDATBLATT", "ALLEDATBLATT", "Datenblätter für alle Mitglieder"},
        {"PSHDTABANKEINZUG", "DTABANKEINZUG", "Kundenlisten zum Bankeinzug"},
        {"PSHDTATELEFONLIST", "DTATELEFONLIST", "Telefonliste drucken"},
        {"PSHDTAKUNDETIK", "DTAKUNDETIK", "Etiketten mit allen Mitgliedern"},
        {"PSHDTAPLATZETIK", "DTAPLATZETIK", "Etiketten mit allen Kunden"},
        {"PSHDTAETIKETBROWSER", "DTAETIKETBROWSER", "Etiket für einen Kunden drucken  Kunde:"},
        {"PSHDTASPENDLIST", "DTASPENDLIST", "Liste mit allen Spendern"},
        {"PSHSPENDENWINDOW", "SPENDENWINDOW", "Spendenliste"},
        {"PSHDTASPENDETIK", "DTASPENDETIK", "Etiketten mit allen Spendern"},
    };
    // A second child window of the shell, used as a probe: it must be disabled while a dialog is
    // open and usable again once the dialog is closed.
    BroadcastListener *sibling = openListener();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.event);
        choose(c.event);
        // The dialog is found as the newest child window, which works because the one from the
        // case before has been deleted by then.
        WINDOW *w = lastChild<WINDOW>();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->className(), QString::fromLatin1(c.window));
        EXPECT_EQ(w->CAPTION(), QString::fromUtf8(c.caption));
        // This is how the test sees that the dialog is modal, since the rest of the shell cannot
        // be asked from outside.
        EXPECT_FALSE(sibling->ISENABLED());
        testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
        EXPECT_TRUE(w->isClosed()); // before the event loop deletes it
        EXPECT_TRUE(sibling->ISENABLED());
        // Lets the closed window be deleted before the next menu event, so that lastChild() cannot
        // return it again.
        apptest::processEvents();
    }
}

} // namespace

namespace {

TEST_F(ListDialogTest, DataSheetsAndTheFullDataListOfOneClubPrintToPdf)
{
    member({QStringLiteral("Adler"), QStringLiteral("Anna"), {}, {}, {}, QStringLiteral("Süd")});
    // The blank before the club name is there to show that the number in the dialog and the forms
    // compare clubs in the same way; both must arrive at two.
    member({QStringLiteral("Berger"), QStringLiteral("Bernd"), {}, {}, {}, QStringLiteral(" Süd")});
    member({QStringLiteral("Ostler"), QStringLiteral("Otto"), {}, {}, {}, QStringLiteral("Ost")});

    auto *sheets = openWindow("ALLEDATBLATT");
    ASSERT_TRUE(sheets);
    click(*sheets, "VEREINBUTTON");
    chooseItem(*sheets, "MVEREIN", QStringLiteral("Süd"));
    EXPECT_EQ(findControl<FIXEDTEXT>(*sheets, QStringLiteral("BLATTZAHLTEXT"))->CAPTION(), QStringLiteral("2"));
    const QString file = nextPdf();
    testsupport::pressButton(*sheets, QStringLiteral("PSHPRINT"));
    const QStringList pages = printtest::pdfPages(file);
    ASSERT_EQ(pages.size(), 2); // as many sheets as the dialog said
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Mitglied-Stammdatenblatt"))) << pages[0].toStdString();
    // The pages are joined because the test is about who is printed, not about which sheet a
    // member stands on.
    EXPECT_TRUE(pages.join(QString()).contains(QStringLiteral("Berger")));
    EXPECT_FALSE(pages.join(QString()).contains(QStringLiteral("Ostler")));
    testsupport::pressButton(*sheets, QStringLiteral("PSHCANCEL"));

    auto *all = openWindow("ALLEDATWINDOW");
    ASSERT_TRUE(all);
    click(*all, "VEREINBUTTON");
    // The second dialog uses another club than the first, so a club left over from the sheets
    // would bring Adler into the list and fail the last check.
    chooseItem(*all, "MVEREIN", QStringLiteral("Ost"));
    const QString list = nextPdf();
    testsupport::pressButton(*all, QStringLiteral("PSHPRINT"));
    const QString text = printtest::pdfText(list);
    EXPECT_TRUE(text.contains(QStringLiteral("Liste mit allen Mitgliedsdaten Ost"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Ostler")));
    EXPECT_FALSE(text.contains(QStringLiteral("Adler")));
    testsupport::pressButton(*all, QStringLiteral("PSHCANCEL"));
}

} // namespace

namespace {

TEST_F(ListDialogTest, TelephoneBankDonorAndPlaceDialogsPrintTheirChoiceToPdf)
{
    // The members differ in club, telephone number and KASSIERER. The list without direct debit
    // must show Berger with "K1" and leave out Adler with "BLA".
    member({QStringLiteral("Adler"), QStringLiteral("Anna"), {}, {}, {}, QStringLiteral("Süd")},
           {{"TELEFON", text("02603 111")}, {"KASSIERER", text("BLA")}});
    member({QStringLiteral("Berger"), QStringLiteral("Bernd"), {}, {}, {}, QStringLiteral("Ost")},
           {{"TELEFON", text("02603 222")}, {"KASSIERER", text("K1")}});
    // Both donors are in the same club and differ in ZAHLWEISE, so it must be the quarterly
    // choice, "Q", that keeps Quast and drops the donor with "P".
    donor({QStringLiteral("Quast"), QStringLiteral("Quirin"), {}, {}, {}, QStringLiteral("Süd")},
          {{"ZAHLWEISE", text("Q")}});
    donor({QStringLiteral("Monat"), QStringLiteral("Mia"), {}, {}, {}, QStringLiteral("Süd")},
          {{"ZAHLWEISE", text("P")}});
    const struct
    {
        const char *window;
        const char *radio;
        const char *club; // chosen for one club, or null
        const char *button;
        QStringList shown;
        // Texts that must not appear in the PDF. Each case names someone whom its filter or its
        // table has to leave out; the donor list, for example, must not contain the member Adler.
        QStringList left;
    } cases[] = {
        {"DTATELEFONLIST",
         nullptr,
         "Süd",
         "PSHALPHA",
         {"Telefonliste in alphabetischer Reihenfolge Süd", "Adler", "02603 111"},
         {"Berger"}},
        {"DTABANKEINZUG", nullptr, nullptr, "PSHOHNZUG", {"Liste aller Kunden ohne Bankeinzug", "Berger"}, {"Adler"}},
        {"SPENDENWINDOW",
         "QUARTAL",
         "Süd",
         "PSHPRINT",
         {"Adressliste aller Spender mit bierteljährlicher Zahlung Süd", "Quast"},
         {"Monat"}},
        {"DTASPENDLIST", nullptr, nullptr, "PSHPRINT", {"Liste aller Spender", "Quast", "Monat"}, {"Adler"}},
        {"DTAPLATZETIK", "RADIOBUTTON4", "Ost", "PSHZWECK", {"Bernd Berger"}, {"Adler"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        WINDOW *w = openWindow(c.window);
        ASSERT_TRUE(w);
        // Sets the payment interval for one dialog and the start place for another; both use radio
        // buttons, so one column of the table is enough.
        if (c.radio)
            click(*w, c.radio);
        if (c.club) {
            click(*w, "VEREINBUTTON");
            chooseItem(*w, "MVEREIN", QString::fromUtf8(c.club));
        }
        const QString file = nextPdf();
        testsupport::pressButton(*w, QString::fromLatin1(c.button));
        const QString pdf = printtest::pdfText(file);
        // The message includes the whole text read from the PDF, since a missing phrase alone
        // would not tell whether the print was empty, used another title or listed other people.
        for (const QString &t : c.shown)
            EXPECT_TRUE(pdf.contains(t)) << t.toStdString() << "\n" << pdf.toStdString();
        for (const QString &t : c.left)
            EXPECT_FALSE(pdf.contains(t)) << t.toStdString();
        testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
    }
}

} // namespace
