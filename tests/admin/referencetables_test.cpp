// The reference-table browsers and their new and edit dialogs, driven from the options
// menu: records are added, found, edited and deleted after the question; each save makes
// only the browser of its table re-read its list.
#include "admintest.h"

#include "admin/referencebrowsers.h"
#include "admin/referencedialogs.h"
#include "data/referencetables.h"
#include "platform/grid/bbrowser.h"
#include "platform/grid/gridview.h"
#include "platform/gui/shellwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using apptest::text;

namespace {

class ReferenceTablesTest : public admintest::AdminTest
{
protected:
    template <class Browser> Browser *openBrowser(const char *event)
    {
        choose(event);
        auto *b = lastChild<Browser>();
        EXPECT_NE(b, nullptr) << event;
        return b;
    }
    // Types into the browser's search edit as the user does.
    template <class Browser> void search(Browser &b, const QString &typed)
    {
        auto *edit = ctl<SINGLELINEEDIT>(b, "SLESUCHE");
        edit->SETFOCUS();
        edit->TEXTVALUE(QString());
        testsupport::typeText(edit->lineEdit(), typed);
        apptest::processEvents();
    }
    template <class Dialog> Dialog *dialogOpened()
    {
        auto *d = lastChild<Dialog>();
        EXPECT_NE(d, nullptr);
        return d;
    }
};

TEST_F(ReferenceTablesTest, PlacesAreAddedFoundEditedAndDeleted)
{
    addRecord<ORTE>({{"PLZ", text("56130")}, {"ORT", text("Bad Ems")}});
    addRecord<ORTE>({{"PLZ", text("56068")}, {"ORT", text("Koblenz")}});
    auto *browser = openBrowser<DTAORTEBROWSER>("PSHDTAORTEBROWSER");
    ASSERT_NE(browser, nullptr);
    // Postcode order: Koblenz first.
    EXPECT_EQ(browser->CAPTION(), QStringLiteral("Daten der Orte bearbeiten - 56068 Koblenz"));

    // New place.
    press(*browser, "PSHNEU");
    auto *added = dialogOpened<DTANEUORTE>();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->CAPTION(), QStringLiteral("Neuen Ort eingeben"));
    EXPECT_EQ(textOf(*added, "MPLZ"), QString(7, QLatin1Char(' ')));
    apptest::setText(*added, "MPLZ", QStringLiteral("56410"));
    apptest::setText(*added, "MORT", QStringLiteral("Montabaur"));
    press(*added, "PSHSPEICHERN");
    EXPECT_TRUE(added->isClosed());
    EXPECT_EQ(liveCount<ORTE>(), 3);

    // The search jumps to the first postcode that begins with the text; a miss stays.
    search(*browser, QStringLiteral("564"));
    EXPECT_EQ(browser->CAPTION(), QStringLiteral("Daten der Orte bearbeiten - 56410 Montabaur"));
    search(*browser, QStringLiteral("5649"));
    EXPECT_EQ(browser->CAPTION(), QStringLiteral("Daten der Orte bearbeiten - 56410 Montabaur"));

    // Edit the found place.
    search(*browser, QStringLiteral("561"));
    const long long emsRecno = browser->server()->RECNO();
    press(*browser, "PSHEDIT");
    auto *edit = dialogOpened<DTAEDITORTE>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->CAPTION(), QStringLiteral("Ortdaten bearbeiten"));
    EXPECT_EQ(GETGLOBAL(rt::Symbol("EDITRECNO")).toNumber().toLongLong(), emsRecno);
    EXPECT_EQ(textOf(*edit, "MORT"), QStringLiteral("Bad Ems"));
    EXPECT_FALSE(lockable<ORTE>(int(emsRecno))); // held while the dialog shows it
    apptest::setText(*edit, "MORT", QStringLiteral("Bad Ems an der Lahn"));
    press(*edit, "PSHSPEICHERN");
    EXPECT_TRUE(edit->isClosed());
    EXPECT_TRUE(lockable<ORTE>(int(emsRecno)));
    EXPECT_EQ(stored<ORTE>(int(emsRecno), "ORT").toString().trimmed(), QStringLiteral("Bad Ems an der Lahn"));

    // Delete needs a Yes; the question shows the postcode as stored.
    const QString question = QStringLiteral("Ort 56130    Bad Ems an der Lahn wirklich löschen?");
    {
        testsupport::ScriptedReplies r;
        r.box(question, BOXREPLYNO);
        press(*browser, "PSHDELETE");
    }
    EXPECT_EQ(liveCount<ORTE>(), 3);
    {
        testsupport::ScriptedReplies r;
        r.box(question, BOXREPLYYES);
        press(*browser, "PSHDELETE");
    }
    EXPECT_EQ(liveCount<ORTE>(), 2);
    press(*browser, "PSHCANCEL");
    EXPECT_TRUE(browser->isClosed());
}

TEST_F(ReferenceTablesTest, ClubEditStoresEveryFieldItShows)
{
    addRecord<BANKEN>({{"BLZ", text("57050120")}});
    addRecord<BANKEN>({{"BLZ", text("51050015")}});
    const int club = addRecord<VEREINE>({{"KURZ", text("NORD")}, {"NAME", text("Ortsverein Nord")}});
    addRecord<KASSIERER>({{"KASSIERER", text("K1")}, {"NAME", text("Kasse")}});
    auto *cashiers = openBrowser<DTAKASSIERERBROWSER>("PSHDTAKASSIERERBROWSER");
    ASSERT_NE(cashiers, nullptr);
    const QString cashierCaption = cashiers->CAPTION();
    auto *browser = openBrowser<DTAVEREINEBROWSER>("PSHDTAVEREINEBROWSER");
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->CAPTION(), QStringLiteral("Vereinsdaten bearbeiten"));
    EXPECT_EQ(textOf(*browser, "FIXEDTEXT1"), QStringLiteral("Suchen: "));

    // A short designation with letters can be typed and is found as stored.
    search(*browser, QStringLiteral("NO"));
    EXPECT_EQ(browser->CAPTION(), QStringLiteral("Vereinsdaten bearbeiten - NORD Ortsverein Nord"));

    press(*browser, "PSHEDIT");
    auto *edit = dialogOpened<DTAEDITVEREINE>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(apptest::comboItems(ctl<COMBOBOX>(*edit, "CMBBLZ")),
              (QStringList{QStringLiteral("51050015"), QStringLiteral("57050120")}));
    const struct
    {
        const char *control;
        const char *field;
        const char *value;
    } typed[] = {
        {"MNAME", "NAME", "Ortsverein Nordstadt"},
        {"MSTRASSE", "STRASSE", "Marktplatz 2"},
        {"MPLZ", "PLZ", "56130"},
        {"MORT", "ORT", "Bad Ems"},
        {"MKONTONR", "KONTONR", "4711"},
        {"CMBBLZ", "BLZ", "57050120"},
        {"MKASSE", "KASSE", "Sparkasse Koblenz"},
        {"MKURZ", "KURZ", "NRD"},
    };
    for (const auto &t : typed)
        apptest::setText(*edit, t.control, QString::fromUtf8(t.value));
    press(*edit, "PSHSPEICHERN");
    EXPECT_TRUE(edit->isClosed());
    for (const auto &t : typed)
        EXPECT_EQ(stored<VEREINE>(club, t.field).toString().trimmed(), QString::fromUtf8(t.value)) << t.field;
    EXPECT_EQ(cashiers->CAPTION(), cashierCaption); // another table's browser ignores the notice
}

TEST_F(ReferenceTablesTest, NewDialogsAppendWhatIsTyped)
{
    addRecord<BANKEN>({{"BLZ", text("57050120")}});
    addRecord<KASSIERER>({{"KASSIERER", text("BLA")}, {"NAME", text("Bank")}, {"VORNAME", text("Lastschrift")}});
    // Clubs: nothing typed stores blanks and the first bank code of the list.
    auto *clubs = openBrowser<DTAVEREINEBROWSER>("PSHDTAVEREINEBROWSER");
    ASSERT_NE(clubs, nullptr);
    press(*clubs, "PSHNEU");
    auto *club = dialogOpened<DTANEUVEREINE>();
    ASSERT_NE(club, nullptr);
    EXPECT_EQ(club->CAPTION(), QStringLiteral("Neuen Verein eingeben"));
    press(*club, "PSHSPEICHERN");
    EXPECT_TRUE(club->isClosed());
    EXPECT_EQ(liveCount<VEREINE>(), 1);
    EXPECT_EQ(stored<VEREINE>(1, "BLZ").toString().trimmed(), QStringLiteral("57050120"));
    press(*clubs, "PSHCANCEL");

    // Cashiers: a second cashier with an existing code is appended beside the first, and
    // the search finds the code typed in lower case (the order keys on upper case).
    auto *browser = openBrowser<DTAKASSIERERBROWSER>("PSHDTAKASSIERERBROWSER");
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->CAPTION(), QStringLiteral("Kassierung bearbeiten - BLA Bank"));
    press(*browser, "PSHNEU");
    auto *cashier = dialogOpened<DTANEUKASSIERER>();
    ASSERT_NE(cashier, nullptr);
    apptest::setText(*cashier, "MKASSIERER", QStringLiteral("BLA"));
    apptest::setText(*cashier, "MNAME", QStringLiteral("Zweitbank"));
    apptest::setText(*cashier, "MVORNAME", QStringLiteral("Lastschrift"));
    press(*cashier, "PSHSPEICHERN");
    EXPECT_TRUE(cashier->isClosed());
    EXPECT_EQ(liveNames<KASSIERER>(), (QStringList{QStringLiteral("Bank"), QStringLiteral("Zweitbank")}));
    search(*browser, QStringLiteral("bl"));
    EXPECT_EQ(browser->CAPTION().left(29), QStringLiteral("Kassierung bearbeiten - BLA B"));
}

// A new cashier typed as the user does: code, Tab, first name, Tab, name, Alt+S. Tab goes
// from field to field in the order they stand, so the name is not lost behind the buttons.
TEST_F(ReferenceTablesTest, ANewCashierTypedWithTabKeepsItsName)
{
    auto *browser = openBrowser<DTAKASSIERERBROWSER>("PSHDTAKASSIERERBROWSER");
    ASSERT_NE(browser, nullptr);
    press(*browser, "PSHNEU");
    auto *cashier = dialogOpened<DTANEUKASSIERER>();
    ASSERT_NE(cashier, nullptr);
    apptest::processEvents();
    ctl<SINGLELINEEDIT>(*cashier, "MKASSIERER")->SETFOCUS();
    apptest::processEvents();
    const auto typed = [](const QString &t) {
        testsupport::typeText(QApplication::focusWidget(), t);
        apptest::processEvents();
    };
    const auto key = [](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mods);
        apptest::processEvents();
    };
    typed(QStringLiteral("K02"));
    key(Qt::Key_Tab);
    typed(QStringLiteral("Paula"));
    key(Qt::Key_Tab);
    typed(QStringLiteral("Pfennig"));
    key(Qt::Key_S, Qt::AltModifier);
    // The dialog closes from its own event once the record is stored and is deleted in a
    // later round of events, so it is asked only while the layer still keeps it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !gui::isLiveWindow(cashier) || cashier->isClosed(); }, 5000));
    ASSERT_EQ(liveCount<KASSIERER>(), 1);
    EXPECT_EQ(stored<KASSIERER>(1, "KASSIERER").toString().trimmed(), QStringLiteral("K02"));
    EXPECT_EQ(stored<KASSIERER>(1, "VORNAME").toString().trimmed(), QStringLiteral("Paula"));
    EXPECT_EQ(stored<KASSIERER>(1, "NAME").toString().trimmed(), QStringLiteral("Pfennig"));
    press(*browser, "PSHCANCEL");
}

// A dialog of a browser left or saved: the browser is the active window again and in front,
// not a task window opened before it ("Spenderdaten" came up instead of the cashiers).
TEST_F(ReferenceTablesTest, TheBrowserThatOpenedADialogIsActiveWhenItCloses)
{
    for (const char *caption : {"Spenderdaten", "Zahlungen"}) {
        auto *task = gui::open<DATAWINDOW>(m_shell);
        task->CAPTION(QString::fromLatin1(caption));
        task->SHOW();
    }
    apptest::processEvents();
    auto *cashiers = openBrowser<DTAKASSIERERBROWSER>("PSHDTAKASSIERERBROWSER");
    ASSERT_NE(cashiers, nullptr);
    const auto newCashier = [&](const char *button) {
        press(*cashiers, "PSHNEU");
        auto *dialog = dialogOpened<DTANEUKASSIERER>();
        ASSERT_NE(dialog, nullptr);
        apptest::processEvents();
        EXPECT_EQ(m_shell->activeChild(), dialog);
        apptest::setText(*dialog, "MKASSIERER", QStringLiteral("BLA"));
        apptest::setText(*dialog, "MNAME", QStringLiteral("Bank"));
        press(*dialog, button);
        ASSERT_TRUE(dialog->isClosed()); // the window goes once the events run
        apptest::processEvents();
        EXPECT_EQ(m_shell->activeChild(), cashiers);
        const auto stacked = m_shell->mdiArea()->subWindowList(QMdiArea::StackingOrder);
        ASSERT_FALSE(stacked.isEmpty());
        EXPECT_EQ(stacked.last(), cashiers->subWindow()) << "the browser is in front";
    };
    for (const char *button : {"PSHCANCEL", "PSHSPEICHERN"}) {
        SCOPED_TRACE(button);
        newCashier(button);
    }
    EXPECT_EQ(liveCount<KASSIERER>(), 1) << "only the save stores";
}

// Enter on a row of a reference browser opens the row as its edit button does.
TEST_F(ReferenceTablesTest, EnterOnARowOpensItsEditDialog)
{
    addRecord<ORTE>({{"PLZ", text("56130")}, {"ORT", text("Bad Ems")}});
    addRecord<VEREINE>({{"KURZ", text("NORD")}, {"NAME", text("Ortsverein Nord")}});
    addRecord<KASSIERER>({{"KASSIERER", text("BLA")}, {"NAME", text("Bank")}});
    const struct
    {
        const char *event;
        const char *grid;
        const char *dialog;
    } cases[] = {{"PSHDTAORTEBROWSER", "ORTEBBROWSER", "DTAEDITORTE"},
                 {"PSHDTAVEREINEBROWSER", "BANKENBBROWSER", "DTAEDITVEREINE"},
                 {"PSHDTAKASSIERERBROWSER", "KASSIERERBBROWSER", "DTAEDITKASSIERER"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.event);
        auto *browser = openBrowser<DTAWINDOW>(c.event);
        ASSERT_NE(browser, nullptr);
        QWidget *view = ctl<BBROWSER>(*browser, c.grid)->view();
        view->setFocus();
        apptest::processEvents();
        QTest::keyClick(view, Qt::Key_Return);
        apptest::processEvents();
        WINDOW *dialog = lastChild<WINDOW>();
        ASSERT_NE(dialog, browser) << "Enter opened nothing";
        EXPECT_EQ(dialog->className(), QString::fromLatin1(c.dialog));
        press(*dialog, "PSHCANCEL");
        press(*browser, "PSHCANCEL");
        apptest::processEvents();
    }
}

TEST_F(ReferenceTablesTest, EditDialogRefusesARecordHeldElsewhere)
{
    const int place = addRecord<ORTE>({{"PLZ", text("56130")}, {"ORT", text("Bad Ems")}});
    ORTE other;
    ASSERT_TRUE(other.GOTO(place));
    ASSERT_TRUE(other.RLOCK());
    {
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Datensatz wird gerade bearbeitet"), BOXREPLYOK);
        EXPECT_EQ(openDialogOfClass<DTAEDITORTE>("DTAEDITORTE", "SETUP", {rt::Value(place)}), nullptr);
    }
    EXPECT_TRUE(other.UNLOCK());
    EXPECT_TRUE(other.CLOSE());
    EXPECT_EQ(stored<ORTE>(place, "ORT").toString().trimmed(), QStringLiteral("Bad Ems"));
}

TEST_F(ReferenceTablesTest, EmptyTablesShowTitleAndDoNothingHarmful)
{
    auto *browser = openBrowser<DTAORTEBROWSER>("PSHDTAORTEBROWSER");
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->CAPTION(), QStringLiteral("Daten der Orte bearbeiten -  "));
    press(*browser, "PSHEDIT");   // no record: no dialog
    press(*browser, "PSHDELETE"); // no record: no question
    EXPECT_EQ(lastChild<DTAORTEBROWSER>(), browser);
    EXPECT_EQ(liveCount<ORTE>(), 0);
}

} // namespace

namespace {

// The new dialogs start with blanks of the field width; what the user types replaces them.
TEST_F(ReferenceTablesTest, TypingIntoABlankStartedEditKeepsWhatIsTyped)
{
    auto *club = openDialogOfClass<DTANEUVEREINE>("DTANEUVEREINE", "SETUP");
    ASSERT_NE(club, nullptr);
    auto *kurz = ctl<SINGLELINEEDIT>(*club, "MKURZ");
    ASSERT_EQ(kurz->TEXTVALUE(), QString(4, QLatin1Char(' ')));
    kurz->SETFOCUS();
    testsupport::typeText(kurz->lineEdit(), QStringLiteral("SÜD"));
    EXPECT_EQ(kurz->TEXTVALUE(), QStringLiteral("SÜD"));
    press(*club, "PSHSPEICHERN");
    EXPECT_TRUE(club->isClosed());
    EXPECT_EQ(stored<VEREINE>(1, "KURZ").toString().trimmed(), QStringLiteral("SÜD"));
}

} // namespace

namespace {

// Typing stops at the field's width; a value too long for its field is refused with a
// message naming the field, never cut, and no record is left behind.
TEST_F(ReferenceTablesTest, ATextLongerThanItsFieldIsNeverCut)
{
    auto *club = openDialogOfClass<DTANEUVEREINE>("DTANEUVEREINE", "SETUP");
    ASSERT_NE(club, nullptr);
    auto *kurz = ctl<SINGLELINEEDIT>(*club, "MKURZ");
    EXPECT_EQ(kurz->TEXTLIMIT(), 4); // KURZ C 4
    kurz->SETFOCUS();
    kurz->TEXTVALUE(QString());
    testsupport::typeText(kurz->lineEdit(), QStringLiteral("Berlin"));
    EXPECT_EQ(kurz->TEXTVALUE(), QStringLiteral("Berl"));
    // Pasted from the context menu, as with Ctrl+V, the text stays whole for the save to refuse.
    kurz->TEXTVALUE(QString());
    QApplication::clipboard()->setText(QStringLiteral("Berlin"));
    testsupport::pasteFromContextMenu(kurz->lineEdit());
    EXPECT_EQ(kurz->TEXTVALUE(), QStringLiteral("Berlin"));

    apptest::setText(*club, "MKURZ", QStringLiteral("Berlin"));
    apptest::setText(*club, "MKONTONR", QStringLiteral("532-013 000 12")); // KONTONR C 10: 11 digits
    {
        testsupport::ScriptedReplies r;
        r.boxContaining(QStringLiteral("KONTONR"), BOXREPLYOK);
        press(*club, "PSHSPEICHERN");
        ASSERT_EQ(r.boxesShown().size(), 1u);
        const QString shown = r.boxesShown()[0].text;
        EXPECT_TRUE(shown.contains(QStringLiteral("„Berlin“ ist für das Feld KURZ zu lang"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("„532-013 000 12“ ist für das Feld KONTONR zu lang")))
            << shown.toStdString();
    }
    EXPECT_FALSE(club->isClosed());
    EXPECT_EQ(liveCount<VEREINE>(), 0);

    // The blanks and hyphens typed between an account's digits are not part of it.
    apptest::setText(*club, "MKURZ", QStringLiteral("Berl"));
    apptest::setText(*club, "MKONTONR", QStringLiteral("532-013 000"));
    press(*club, "PSHSPEICHERN");
    ASSERT_EQ(liveCount<VEREINE>(), 1);
    VEREINE clubs; // the refused record before stays behind deleted
    ASSERT_TRUE(clubs.GOTO(clubs.LASTREC()));
    EXPECT_EQ(apptest::trimmed(clubs, "KONTONR"), QStringLiteral("532013000"));
    EXPECT_TRUE(clubs.CLOSE());
}

} // namespace

namespace {

// A browser re-reads its list only on the notice of its own table.
TEST_F(ReferenceTablesTest, OnlyTheNoticeOfItsOwnTableRefreshesABrowser)
{
    auto *browser = openBrowser<DTAORTEBROWSER>("PSHDTAORTEBROWSER");
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(browser->server()->EOF_());
    addRecord<ORTE>({{"PLZ", text("56130")}, {"ORT", text("Bad Ems")}});
    auto *listener = openListener();
    for (const char *other : {"EDITVEREINE", "EDITKASSIERER", "ORTE"}) {
        m_shell->BROADCASTMESSAGE(listener, rt::Symbol(other));
        EXPECT_TRUE(browser->server()->EOF_()) << other;
    }
    m_shell->BROADCASTMESSAGE(listener, rt::Symbol("EDITORTE"));
    EXPECT_FALSE(browser->server()->EOF_());
    EXPECT_EQ(apptest::trimmed(*browser->server(), "ORT"), QStringLiteral("Bad Ems"));
}

} // namespace
