// The staff browser and dialogs: the first staff member is created from the browser while
// the login is off and can then log in through the real login dialog with the login on;
// passwords are stored only as hashes and never shown; the search finds keys as stored.
#include "admintest.h"

#include "admin/dtamitarbeiter.h"
#include "admin/staffrecords.h"
#include "admin/suchenwindowmitarbeiter.h"
#include "data/mitarbeiter.h"
#include "data/password.h"
#include "platform/grid/bbrowser.h"
#include "platform/gui/shellwindow.h"
#include "platform/gui/statusbar.h"
#include "shell/logondialog.h"
#include "shell/startup.h"

#include <QLineEdit>
#include <QTest>

using apptest::text;

namespace {

// The fixture shares one shell and one set of tables with AdminTest, and each test drives the
// windows through their control names. The helpers hand out pointers to windows that the shell
// opened, so a test should not use them for more than isClosed() once the window has been closed.
class StaffTest : public admintest::AdminTest
{
protected:
    // EXPECT is used because the fatal ASSERT macros need a function that returns void. A null
    // pointer can therefore come back, and every caller checks it again with ASSERT_NE before
    // using it.
    SUCHENWINDOWMITARBEITER *openBrowser()
    {
        choose("PSHDTAMITARBEITERBROWSER"); // "&Optionen" > "Mitarbeiter"
        auto *b = lastChild<SUCHENWINDOWMITARBEITER>();
        EXPECT_NE(b, nullptr);
        return b;
    }
    // All four texts are overwritten on each call, so a value from an earlier refused round cannot
    // help a later one through.
    void fill(WINDOW &d, const char *name, const char *first, const char *login, const char *password)
    {
        apptest::setText(d, "NACHNAME", QString::fromUtf8(name));
        apptest::setText(d, "VORNAME", QString::fromUtf8(first));
        apptest::setText(d, "LOGINNAME", QString::fromUtf8(login));
        apptest::setText(d, "PASSWORT", QString::fromUtf8(password));
    }
    QString statusText() const { return m_shell->STATUSBAR()->CONTROLTEXT(); }
    // The text goes in as key strokes, not by setting the control's value, so the search reacts as
    // it does to a user. The events are processed before returning, so the status text and the
    // current row can be checked right after the call.
    void typeSearch(SUCHENWINDOWMITARBEITER &b, const QString &typed)
    {
        auto *edit = ctl<SINGLELINEEDIT>(b, "SLESUCHEN");
        edit->SETFOCUS();
        testsupport::typeText(edit->lineEdit(), typed);
        apptest::processEvents();
    }
};

TEST_F(StaffTest, FirstStaffMemberCreatedWhileLoginIsOffCanLogIn)
{
    // Debug=1 turns the login off, and only then is a new staff member offered here. The setting
    // has to be in the file before the browser opens, since newOffered() is checked straight
    // afterwards.
    writeIni(QStringLiteral("[Runtime]\nDebug=1\n"));
    auto *browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->CAPTION(), QStringLiteral("Stammdaten Mitarbeiter"));
    EXPECT_TRUE(browser->newOffered());
    press(*browser, "PSHNEW");
    auto *dialog = lastChild<DTAMITARBEITERNEU>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->CAPTION(), QStringLiteral("Daten der Mitarbeiter/innen bearbeiten"));

    // Refused input: the dialog stays open and nothing is stored.
    const struct
    {
        // Each row spoils exactly one field and leaves the other three valid, so the expected box
        // can only come from that field. Blanks count as empty: a first name of three blanks is
        // refused like a missing last name, and a blank password gives the same box as a blank
        // login name.
        const char *name, *first, *login, *password, *box;
    } refused[] = {
        {"", "Erika", "emuster", "Geheim1", admin::kNameMissingText},
        {"Muster", "   ", "emuster", "Geheim1", admin::kNameMissingText},
        {"Muster", "Erika", "  ", "Geheim1", admin::kLoginMissingText},
        {"Muster", "Erika", "emuster", "   ", admin::kLoginMissingText},
    };
    for (const auto &c : refused) {
        fill(*dialog, c.name, c.first, c.login, c.password);
        // The reply has to be scripted before the press, because the box comes up while PSHSAVE is
        // still being handled. A fresh object in each round keeps the expected box tied to its own
        // row.
        testsupport::ScriptedReplies r;
        r.box(QString::fromUtf8(c.box), BOXREPLYOK);
        press(*dialog, "PSHSAVE");
        EXPECT_FALSE(dialog->isClosed()) << c.name << "/" << c.first << "/" << c.login;
    }
    // Checked once after the loop, this covers all four rounds: a record appended by any of them
    // would still be counted.
    EXPECT_EQ(liveCount<MITARBEITER>(), 0);

    // The login name has capitals and the password has blanks around it on purpose. The login
    // further down uses "emuster" and "Geheim1", so it passes only if case is ignored in the name
    // and the outer blanks of the password do not count.
    fill(*dialog, "Muster", "Erika", "EMuster", " Geheim1 ");
    // The pressed button decides what is stored: FRAUBUTTON becomes "W" in SEX, as checked below.
    ctl<RADIOBUTTON>(*dialog, "FRAUBUTTON")->PRESSED(true);
    press(*dialog, "PSHSAVE");
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_TRUE(dialog->saved());

    MITARBEITER staff;
    // Exactly one record also shows that the refused rounds left none behind. The check is fatal
    // because the field checks after it read record 1.
    ASSERT_EQ(staff.LASTREC(), 1);
    ASSERT_TRUE(staff.GOTO(1));
    EXPECT_EQ(apptest::trimmed(staff, "NACHNAME"), QStringLiteral("Muster"));
    EXPECT_EQ(apptest::trimmed(staff, "SEX"), QStringLiteral("W"));
    EXPECT_EQ(apptest::trimmed(staff, "EMP_ID"), QStringLiteral("00001"));
    const QString storedPassword = apptest::trimmed(staff, "PASSWORT");
    // Both sides are needed: the text must have the form of a hash, and the typed password must
    // not appear anywhere inside it.
    EXPECT_TRUE(data::isPasswordHash(storedPassword));
    EXPECT_FALSE(storedPassword.contains(QStringLiteral("Geheim1")));
    EXPECT_TRUE(staff.CLOSE());
    // The browser re-read its rows on the dialog's notice.
    EXPECT_EQ(browser->server()->FIELDGET(apptest::sym("NACHNAME")).toString().trimmed(), QStringLiteral("Muster"));
    press(*browser, "PSHCANCEL");
    EXPECT_TRUE(browser->isClosed());

    // With the login on, "&Neu" is not offered ...
    writeIni(QStringLiteral("[Runtime]\nDebug=0\n"));
    // A new browser is opened after the ini file has been rewritten. The first one was opened with
    // the login off and says nothing about the new setting.
    auto *again = openBrowser();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->newOffered());
    press(*again, "PSHCANCEL");

    // ... and the start-up asks for the login, which the new staff member passes.
    MYAPP app;
    // The hooks start as the program's own, and only the ones replaced below differ, so the login
    // step itself runs for real. The shell of the fixture stands in for a new one, and the empty
    // event loop lets runStartup return instead of waiting for a user.
    shell::StartupHooks hooks = shell::programHooks(app);
    hooks.createShell = [this]() -> WINDOW * { return m_shell; };
    hooks.showShell = [](WINDOW *, bool) {};
    hooks.runEventLoop = [] {};
    hooks.registerPreview = [] {};
    hooks.unregisterPreview = [] {};
    // The flag records whether the start-up asked to quit. It must still be false at the end,
    // because a passed login goes on to the event loop hook.
    bool quit = false;
    hooks.quit = [&quit] { quit = true; };
    testsupport::ScriptedReplies r;
    // The script runs when the dialog named LOGONDIALOG comes up during runStartup. The cast is
    // unchecked and relies on that name, so the name and the type must be changed together.
    r.dialog(QStringLiteral("LOGONDIALOG"), [](DIALOGWINDOW &d) {
        auto &login = static_cast<LOGONDIALOG &>(d);
        testsupport::findControl<SINGLELINEEDIT>(login, QStringLiteral("NAME"))->TEXTVALUE(QStringLiteral("emuster"));
        testsupport::findControl<SINGLELINEEDIT>(login, QStringLiteral("PASSWORD"))
            ->TEXTVALUE(QStringLiteral("Geheim1"));
        login.OKBUTTON();
    });
    EXPECT_EQ(shell::runStartup(m_ini, hooks), shell::StartupResult::Finished);
    EXPECT_FALSE(quit);
}

TEST_F(StaffTest, EditDialogNeverShowsAPasswordAndKeepsItWhenLeftEmpty)
{
    // The record is written directly, past the dialog, to get values the dialog would not store: a
    // clear-text password and an "X" in SEX.
    const int anna = addRecord<MITARBEITER>({{"NACHNAME", text("Adler")},
                                             {"VORNAME", text("Anna")},
                                             {"SEX", text("X")},
                                             {"LOGINNAME", text("anna")},
                                             {"PASSWORT", text("klartext")}});
    auto *browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_FALSE(browser->newOffered()); // the test's MITGLIED.INI has no Debug: login on
    press(*browser, "PSHEDIT");
    auto *edit = lastChild<DTAMITARBEITER>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->recno(), anna);
    // The field stays empty although a password is stored. Empty must therefore mean "unchanged"
    // on saving, which the check for "klartext" below confirms.
    EXPECT_TRUE(textOf(*edit, "PASSWORT").isEmpty());
    EXPECT_TRUE(apptest::pressed(*edit, "FRAUBUTTON")); // anything but "M" opens as female
    // The open dialog holds the lock on its record, so a second lock attempt fails. After saving
    // and closing, the same attempt must succeed, or the record would stay blocked for others.
    EXPECT_FALSE(lockable<MITARBEITER>(anna));
    // Only the last name is changed. SEX still turns from "X" to "W" on saving, because the dialog
    // opened with the female button pressed and stores the button's value.
    apptest::setText(*edit, "NACHNAME", QStringLiteral("Adler-Berg"));
    press(*edit, "PSHSAVE");
    EXPECT_TRUE(edit->isClosed());
    EXPECT_TRUE(lockable<MITARBEITER>(anna));
    EXPECT_EQ(stored<MITARBEITER>(anna, "NACHNAME").toString().trimmed(), QStringLiteral("Adler-Berg"));
    EXPECT_EQ(stored<MITARBEITER>(anna, "SEX").toString().trimmed(), QStringLiteral("W"));
    EXPECT_EQ(stored<MITARBEITER>(anna, "PASSWORT").toString().trimmed(), QStringLiteral("klartext"));
    EXPECT_EQ(browser->server()->FIELDGET(apptest::sym("NACHNAME")).toString().trimmed(), QStringLiteral("Adler-Berg"));

    // The clear-text password that matches at the login is replaced by its hash there.
    LOGONDIALOG login(nullptr);
    // The name is typed in capitals while "anna" is stored, so the login has to find the record
    // without regard to case.
    testsupport::findControl<SINGLELINEEDIT>(login, QStringLiteral("NAME"))->TEXTVALUE(QStringLiteral("ANNA"));
    testsupport::findControl<SINGLELINEEDIT>(login, QStringLiteral("PASSWORD"))->TEXTVALUE(QStringLiteral("klartext"));
    login.OKBUTTON();
    EXPECT_TRUE(login.LOGONOK());
    // The record is read again after the login. The form of the hash alone would not show that it
    // belongs to this password, so verifyPassword checks it against "klartext" too.
    const QString after = stored<MITARBEITER>(anna, "PASSWORT").toString().trimmed();
    EXPECT_TRUE(data::isPasswordHash(after));
    EXPECT_TRUE(data::verifyPassword(after, QStringLiteral("klartext")));

    // A new password typed in the edit dialog replaces the stored one.
    press(*browser, "PSHEDIT");
    // The first edit dialog is closed by now, so the last child is the one just opened.
    auto *second = lastChild<DTAMITARBEITER>();
    ASSERT_NE(second, nullptr);
    apptest::setText(*second, "PASSWORT", QStringLiteral("neu123"));
    press(*second, "PSHSAVE");
    EXPECT_TRUE(second->isClosed());
    const QString renewed = stored<MITARBEITER>(anna, "PASSWORT").toString().trimmed();
    EXPECT_TRUE(data::verifyPassword(renewed, QStringLiteral("neu123")));
    // The old password must fail as well. Otherwise a save that left the former hash in place
    // beside the new one could go unnoticed.
    EXPECT_FALSE(data::verifyPassword(renewed, QStringLiteral("klartext")));
}

// The stored texts are padded to their field width; the dialog shows them trimmed, from
// their start, and its sex group is one Tab stop.
TEST_F(StaffTest, EditDialogShowsTheStoredTextsAndReachesTheSexByTab)
{
    addRecord<MITARBEITER>({{"NACHNAME", text("Peterson")},
                            {"VORNAME", text("Peter")},
                            {"SEX", text("M")},
                            {"LOGINNAME", text("peter")},
                            {"PASSWORT", text("geheim")}});
    auto *browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    press(*browser, "PSHEDIT");
    auto *edit = lastChild<DTAMITARBEITER>();
    ASSERT_NE(edit, nullptr);
    // Pending events are processed first, so the focus has settled before the loop asks which
    // field has it.
    apptest::processEvents();
    const struct
    {
        const char *control;
        const char *shown;
    } shown[] = {{"NACHNAME", "Peterson"}, {"VORNAME", "Peter"}, {"LOGINNAME", "peter"}};
    for (const auto &c : shown) {
        QLineEdit *line = ctl<SINGLELINEEDIT>(*edit, c.control)->lineEdit();
        EXPECT_EQ(line->text(), QString::fromLatin1(c.shown)) << c.control;
        // The field with the focus is left out, since receiving the focus may select the text and
        // move the cursor. In the others, a cursor at 0 means that a long text is seen from its
        // beginning.
        if (!line->hasFocus()) {
            EXPECT_EQ(line->cursorPosition(), 0) << c.control;
        }
    }
    QWidget *male = ctl<RADIOBUTTON>(*edit, "MANNBUTTON")->widget();
    QWidget *female = ctl<RADIOBUTTON>(*edit, "FRAUBUTTON")->widget();
    QWidget *name = ctl<SINGLELINEEDIT>(*edit, "NACHNAME")->lineEdit();
    // The count starts at the last name, so a round is complete whenever the focus comes back to
    // this field.
    name->setFocus();
    apptest::processEvents();
    int stops = 0;
    int rounds = 0;
    // The limit of 40 key strokes ends the loop if the focus never returns to the name. In that
    // case the check on rounds fails and the test does not hang.
    for (int i = 0; i < 40 && rounds < 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        apptest::processEvents();
        // The stored "M" makes the male button the pressed one, so it is the group's only stop.
        // Over two rounds it is reached twice, while the female button must not get the focus
        // after any Tab.
        stops += QApplication::focusWidget() == male ? 1 : 0;
        rounds += QApplication::focusWidget() == name ? 1 : 0;
        EXPECT_NE(QApplication::focusWidget(), female) << "only the pressed button is a stop";
    }
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(stops, 2) << "the group is reached once on each round";
    press(*edit, "PSHCANCEL");
}

TEST_F(StaffTest, EditDialogWithoutRecordNeitherCreatesNorDamages)
{
    // The global points at record 1 while the table is empty, so the dialog is asked to edit a
    // record that does not exist.
    SETGLOBAL(rt::Symbol("AKTRECNO"), rt::Value(1));
    testsupport::ScriptedReplies r;
    r.box(QStringLiteral("Es ist kein Mitarbeiter zum Bearbeiten ausgewählt."), BOXREPLYOK);
    // The dialog must answer with the box and not open. The count after it shows that no blank
    // record was appended to have something to edit.
    EXPECT_EQ(openDialogOfClass<DTAMITARBEITER>("DTAMITARBEITER", "SETUPEDIT"), nullptr);
    EXPECT_EQ(liveCount<MITARBEITER>(), 0);
}

TEST_F(StaffTest, StaffNumbersCountOnInFiveDigits)
{
    // The number keeps five digits with leading zeros: "00099" carries over to "00100", and
    // "99999" wraps to "00000". A text that is not a number, such as "x1", gives the same result
    // as an empty one, "00001".
    const struct
    {
        const char *last;
        const char *next;
    } cases[] = {{"", "00001"}, {"00041", "00042"}, {"00099", "00100"}, {"99999", "00000"}, {"x1", "00001"}};
    for (const auto &c : cases)
        EXPECT_EQ(admin::nextStaffNumber(QString::fromLatin1(c.last)), QString::fromLatin1(c.next)) << c.last;
    // The higher number is in the first record on purpose. The next number is 00008, one above the
    // highest; counting on from the last record would give 00004.
    addRecord<MITARBEITER>({{"NACHNAME", text("A")}, {"EMP_ID", text("00007")}});
    addRecord<MITARBEITER>({{"NACHNAME", text("B")}, {"EMP_ID", text("00003")}});
    MITARBEITER staff;
    EXPECT_EQ(admin::nextStaffNumber(staff), QStringLiteral("00008"));
    EXPECT_TRUE(staff.CLOSE());
}

TEST_F(StaffTest, SearchFindsKeysAsStoredAndCaptionClickSorts)
{
    // The records are added against the name order, so finding the right one does not depend on
    // the order in which they were stored.
    addRecord<MITARBEITER>({{"NACHNAME", text("Müller")}, {"VORNAME", text("Max")}, {"ORT", text("Koblenz")}});
    addRecord<MITARBEITER>({{"NACHNAME", text("Maier")}, {"VORNAME", text("Eva")}, {"ORT", text("Bad Ems")}});
    auto *browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(textOf(*browser, "TXTINFO"), QStringLiteral("Sortiert nach Name!"));
    typeSearch(*browser, QStringLiteral("Mü"));
    EXPECT_EQ(statusText(), QStringLiteral("Treffer"));
    EXPECT_EQ(browser->server()->FIELDGET(apptest::sym("NACHNAME")).toString().trimmed(), QStringLiteral("Müller"));
    // A search without a match changes only the status text. The browser stays on the row found
    // before, here still Müller.
    typeSearch(*browser, QStringLiteral("x"));
    EXPECT_EQ(statusText(), QStringLiteral("Mitarbeiter nicht gefunden!"));
    EXPECT_EQ(browser->server()->FIELDGET(apptest::sym("NACHNAME")).toString().trimmed(), QStringLiteral("Müller"));

    auto *grid = ctl<BBROWSER>(*browser, "SUCHBBROWSER");
    // The event is built by hand for column 3 and given to the handler directly, which tests the
    // handler alone. Clicks that go through the grid are tested further below.
    grid::CaptionClickEvent click(grid, grid->columnRef(3));
    browser->CAPTIONCLICK(click);
    EXPECT_EQ(textOf(*browser, "TXTINFO"), QStringLiteral("Sortiert nach Wohnort!"));
    EXPECT_TRUE(textOf(*browser, "SLESUCHEN").trimmed().isEmpty());
    // The same search field now looks in the town order: "bad" finds "Bad Ems" and so lands on
    // Maier, in spite of the small letter.
    typeSearch(*browser, QStringLiteral("bad"));
    EXPECT_EQ(statusText(), QStringLiteral("Treffer"));
    EXPECT_EQ(browser->server()->FIELDGET(apptest::sym("NACHNAME")).toString().trimmed(), QStringLiteral("Maier"));
}

// The search's message belongs to the staff window: it stays while the window is open (an
// edit saved from it included) and leaves with it; a message written after it by another
// window stays.
TEST_F(StaffTest, TheSearchMessageLeavesWithTheWindow)
{
    addRecord<MITARBEITER>({{"NACHNAME", text("Müller")},
                            {"VORNAME", text("Max")},
                            {"LOGINNAME", text("max")},
                            {"PASSWORT", text("geheim")}});
    // The first round leaves the search's own message in place, so closing must empty the status
    // bar. In the second round another text is written over it, and closing must not remove that.
    for (bool overwritten : {false, true}) {
        SCOPED_TRACE(overwritten);
        auto *browser = openBrowser();
        ASSERT_NE(browser, nullptr);
        typeSearch(*browser, QStringLiteral("x"));
        EXPECT_EQ(statusText(), QStringLiteral("Mitarbeiter nicht gefunden!"));
        press(*browser, "PSHEDIT");
        auto *edit = lastChild<DTAMITARBEITER>();
        ASSERT_NE(edit, nullptr);
        // Saving without a change is enough here, since what matters is that the dialog's save and
        // close leave the status text alone.
        press(*edit, "PSHSAVE");
        EXPECT_TRUE(edit->isClosed());
        EXPECT_EQ(statusText(), QStringLiteral("Mitarbeiter nicht gefunden!"));
        // The text is written through the open listener, not by the search, so it stands for a
        // message from elsewhere.
        if (overwritten)
            openListener()->showStatusMessage(QStringLiteral("Treffer"));
        press(*browser, "PSHCANCEL");
        EXPECT_TRUE(browser->isClosed());
        EXPECT_EQ(statusText(), overwritten ? QStringLiteral("Treffer") : QString());
    }
}

// A caption click shows every record of the new order from its first and says "Treffer",
// whether or not the search text was empty before the click.
TEST_F(StaffTest, CaptionClickShowsEveryRecordFromTheFirst)
{
    addRecord<MITARBEITER>({{"NACHNAME", text("Müller")}, {"VORNAME", text("Max")}, {"ORT", text("Koblenz")}});
    addRecord<MITARBEITER>({{"NACHNAME", text("Maier")}, {"VORNAME", text("Eva")}, {"ORT", text("Bad Ems")}});
    addRecord<MITARBEITER>({{"NACHNAME", text("Zander")}, {"VORNAME", text("Udo")}, {"ORT", text("Andernach")}});
    auto *browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    DBSERVER *s = browser->server();
    // This walks all rows the server currently shows and returns their names in order. The walk
    // moves the record pointer, so the old record is remembered and restored; without that, the
    // later check on the current row would see the end of the walk.
    const auto shown = [s] {
        const long long recno = s->RECNO();
        QStringList names;
        for (bool moved = s->GOTOP(); moved && !s->EOF_(); moved = s->SKIP(1))
            names << s->FIELDGET(apptest::sym("NACHNAME")).toString().trimmed();
        EXPECT_TRUE(s->GOTO(recno));
        return names;
    };
    typeSearch(*browser, QStringLiteral("Mü"));
    // The search narrows the rows to the matches. That gives the first click something to undo:
    // all three records must be back afterwards.
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Müller")});
    auto *grid = ctl<BBROWSER>(*browser, "SUCHBBROWSER");
    // In town order Andernach, Bad Ems and Koblenz give Zander, Maier, Müller, which differs from
    // both the name order and the stored order. Columns 1 and 2 both lead to the name order, so
    // the last click must show the same rows again.
    const struct
    {
        int column;
        const char *info;
        QStringList order;
    } clicks[] = {
        // The first click empties the search text, the second finds it empty already.
        {3, "Sortiert nach Wohnort!", {"Zander", "Maier", "Müller"}},
        {2, "Sortiert nach Name!", {"Maier", "Müller", "Zander"}},
        {1, "Sortiert nach Name!", {"Maier", "Müller", "Zander"}},
    };
    for (const auto &c : clicks) {
        // The status text is emptied before each click, so a "Treffer" left from the search or the
        // click before cannot satisfy the check.
        m_shell->STATUSBAR()->CONTROLTEXT(QString());
        grid->clickCaption(c.column); // as the user clicks, through the window's handlers
        apptest::processEvents();
        EXPECT_EQ(textOf(*browser, "TXTINFO"), QString::fromUtf8(c.info)) << c.column;
        EXPECT_EQ(shown(), c.order) << c.column;
        // Showing the right rows is not enough; the browser must also stand on the first of them.
        EXPECT_EQ(s->FIELDGET(apptest::sym("NACHNAME")).toString().trimmed(), c.order.first()) << c.column;
        EXPECT_EQ(statusText(), QStringLiteral("Treffer")) << c.column;
    }
}

} // namespace

namespace {

// Given a server, the edit dialog names its current staff member in the caption, and a
// second notice does not lengthen it.
TEST_F(StaffTest, BoundServerNamesTheStaffMemberInTheCaption)
{
    addRecord<MITARBEITER>({{"NACHNAME", text("Adler")}, {"VORNAME", text("Anna")}});
    addRecord<MITARBEITER>({{"NACHNAME", text("Berg")}, {"VORNAME", text("Bernd")}});
    MITARBEITER staff;
    auto *w = gui::open<DTAMITARBEITER>(m_shell);
    ASSERT_NE(w, nullptr);
    // The window is tied to the server before the moves, so each GOTO below reaches it as a
    // notice.
    w->USE(&staff);
    ASSERT_TRUE(staff.GOTO(1));
    // The second move must replace the name and not add to it: the caption ends in "- Bernd Berg",
    // with no trace of Anna Adler.
    ASSERT_TRUE(staff.GOTO(2));
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Daten der Mitarbeiter/innen bearbeiten - Bernd Berg"));
    // The server is a local object, so the window is released from it before both end. The cast
    // gives the null pointer the server type that this call of USE needs.
    w->USE(static_cast<::DBSERVER *>(nullptr));
    w->ENDWINDOW();
    EXPECT_TRUE(staff.CLOSE());
}

} // namespace
