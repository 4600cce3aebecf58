// The login: exact name lookup, the password rule, three attempts and the task-log entry.
#include "shelltest.h"

#include "data/mitarbeiter.h"
#include "data/password.h"
#include "data/tasklist.h"
#include "platform/gui/textbox.h"
#include "platform/runtime/datefunctions.h"
#include "shell/logondialog.h"
#include "support/guifind.h"
#include "support/scriptedreplies.h"

using testsupport::findControl;

namespace {

// Checks which pairs of name and password are let in, first by calling checkLogin on a staff
// server and then through the dialog itself. The fixture fixes the date and the time of day, so
// that an entry in the task table can be compared as plain text. A test first stores its staff
// records with addStaff(), then fills the edits and presses OK through attempt(), or sends real
// keys. The result is read from the dialog's state, from the message boxes shown and from
// taskLog().
const rt::Value kLogin(rt::Symbol("LOGINNAME"));
const rt::Value kPassword(rt::Symbol("PASSWORT"));

class LoginTest : public shelltest::DataDirTest
{
protected:
    void SetUp() override
    {
        shelltest::DataDirTest::SetUp();
        rt::Date::setToday(rt::CTOD(QStringLiteral("18.12.2026")));
        // Seconds since midnight: 28800 + 300 + 9 = 29109, which the log shows as 08:05:09.
        rt::setTimeOfDay(8 * 3600 + 5 * 60 + 9);
    }
    void TearDown() override
    {
        // The fixed date and time are set outside the fixture object, so without this reset they
        // would carry over into later tests of the same process.
        rt::Date::setToday(rt::Date());
        rt::setTimeOfDay(-1);
        shelltest::DataDirTest::TearDown();
    }
    // A staff record; `hashed` stores the password as the staff windows do now, else as a
    // clear value of an older table.
    void addStaff(const QString &login, const QString &password, bool hashed = false)
    {
        // Uses a server of its own and commits and closes it, so that the server or dialog a test
        // opens later reads the record from the table.
        MITARBEITER staff;
        ASSERT_TRUE(staff.USED()) << staff.STATUS().toString();
        ASSERT_TRUE(staff.APPEND());
        EXPECT_FALSE(staff.FIELDPUT(kLogin, rt::Value(login)).isNil());
        // Either branch writes into the record just appended, so it has to run between APPEND and
        // COMMIT.
        if (hashed)
            ASSERT_TRUE(data::storePassword(staff, password).isOk());
        else
            EXPECT_FALSE(staff.FIELDPUT(kPassword, rt::Value(password)).isNil());
        ASSERT_TRUE(staff.COMMIT());
        EXPECT_TRUE(staff.CLOSE());
    }
    // Gives one string per log record in the form TASK|DATUM|ZEIT|BEARBEITER, each text trimmed;
    // an empty log gives an empty list.
    QStringList taskLog()
    {
        QStringList out;
        TASKLIST log;
        // A failed move ends the loop as well as the end of the table does, so a read error cannot
        // keep it running.
        for (bool moved = log.GOTOP(); moved && !log.EOF_(); moved = log.SKIP(1))
            out << log.FIELDGET(rt::Value(rt::Symbol("TASK"))).toString().trimmed() + QLatin1Char('|') +
                       rt::DTOC(log.FIELDGET(rt::Value(rt::Symbol("DATUM"))).toDate()) + QLatin1Char('|') +
                       log.FIELDGET(rt::Value(rt::Symbol("ZEIT"))).toString().trimmed() + QLatin1Char('|') +
                       log.FIELDGET(rt::Value(rt::Symbol("BEARBEITER"))).toString().trimmed();
        return out;
    }
    // Sets both edits each time because the dialog empties them after a failed attempt, and calls
    // the OK handler directly, without a key or mouse event.
    void attempt(LOGONDIALOG &d, const QString &name, const QString &password)
    {
        findControl<SINGLELINEEDIT>(d, "NAME")->TEXTVALUE(name);
        findControl<SINGLELINEEDIT>(d, "PASSWORD")->TEXTVALUE(password);
        d.OKBUTTON();
    }
};

TEST_F(LoginTest, LookupAndPasswordRule)
{
    addStaff(QStringLiteral("ANNA"), QStringLiteral("Geheim"));
    // ANNA is the beginning of this name, so a lookup that accepts partial matches would confuse
    // the two records.
    addStaff(QStringLiteral("annabell"), QStringLiteral("Rose"));
    // Stored with blanks around it but expected to match "Sicher1", so the blanks must be dropped
    // before the hash is taken.
    addStaff(QStringLiteral("Bernd"), QStringLiteral(" Sicher1 "), true);
    addStaff(QStringLiteral("ohnepw"), QString());
    // A record with an empty name really exists here. The cases with an empty or blank name
    // therefore show that such a name is refused, not merely that nothing matches it.
    addStaff(QString(), QString());
    struct Case
    {
        const char *name;
        const char *password;
        // `found` speaks of the name alone and `ok` of name and password together: "ANNA" with
        // "geheim" is found but not ok.
        bool found;
        bool ok;
        const char *why;
    } cases[] = {
        {"anna", "Geheim", true, true, "lower case finds the upper-case name"},
        {"Anna  ", "  Geheim ", true, true, "trailing blanks of the name, blanks around the password"},
        {"ANNA", "geheim", true, false, "the password keeps its case"},
        {"ANNABELL", "Rose", true, true, "upper case finds the lower-case name"},
        {"ann", "Geheim", false, false, "a beginning of a name is no name"},
        {" anna", "Geheim", false, false, "leading blanks of the name count"},
        {"bernd", "Sicher1", true, true, "a hashed password"},
        {"bernd", "sicher1", true, false, "a hashed password keeps its case"},
        {"OHNEPW", "", true, false, "an empty password never logs in"},
        {"", "", false, false, "an empty name never logs in"},
        {"   ", "x", false, false, "a blank name is an empty name"},
        {"carla", "Geheim", false, false, "unknown name"},
    };
    // The same answers by the order and, before the shell has built the bag, by reading through
    // (the bag the table was made with is taken away for that).
    ASSERT_TRUE(QFile::remove(dataPath(QStringLiteral("Bearbeit.cdx"))));
    // The pass without the bag has to come first, because buildBag creates it and nothing here
    // takes it away again.
    for (bool withBag : {false, true}) {
        if (withBag)
            buildBag("MITARBEITER");
        // Opened inside the loop, after the bag is built, so that the second pass gets a server
        // that can use it.
        MITARBEITER staff;
        // All cases share one server, so a lookup must not depend on the record where the one
        // before it stopped.
        for (const Case &c : cases) {
            const shell::LoginCheck r =
                shell::checkLogin(staff, QString::fromUtf8(c.name), QString::fromUtf8(c.password));
            EXPECT_EQ(r.found, c.found) << c.why << (withBag ? " (order)" : " (no bag)");
            EXPECT_EQ(r.ok, c.ok) << c.why << (withBag ? " (order)" : " (no bag)");
        }
        // The name comes back as it is stored, ANNA, and not as it was typed.
        EXPECT_EQ(shell::checkLogin(staff, QStringLiteral("anna"), QStringLiteral("Geheim")).loginName,
                  QStringLiteral("ANNA"));
    }
}

// The staff table whose steps fail, as a read error of the next record would.
class StaffStepFails final : public DBSERVER
{
public:
    explicit StaffStepFails(const QString &file) : DBSERVER(file) {}
    // A step to another record sets a read error and fails without moving. SKIP(0) also sets the
    // error but still returns what the real table answers.
    bool SKIP(long long n = 1) override
    {
        // A walk that ignored the failed step would read the first record for ever. The 101st call
        // turns that into a test failure and moves away from the record, so that the run does not
        // hang.
        if (++m_steps > 100) {
            ADD_FAILURE() << "the walk goes on after a failed step";
            return GOTO(0);
        }
        setStatus(dbf::Status(dbf::Code::Io, "Bearbeit.dbf", "read refused"));
        return n == 0 && DBSERVER::SKIP(0);
    }

private:
    int m_steps = 0;
};

TEST_F(LoginTest, AFailedStepEndsTheWalkThroughTheStaff)
{
    addStaff(QStringLiteral("ANNA"), QStringLiteral("Geheim"));
    addStaff(QStringLiteral("Bernd"), QStringLiteral("Sicher"));
    ASSERT_TRUE(QFile::remove(dataPath(QStringLiteral("Bearbeit.cdx")))) << "read through, without the bag";
    StaffStepFails staff(dataPath(QStringLiteral("Bearbeit.dbf")));
    ASSERT_TRUE(staff.USED()) << staff.STATUS().toString();
    // ANNA is the first record and is compared before any step is needed, so the refused SKIP does
    // not matter.
    EXPECT_TRUE(shell::checkLogin(staff, QStringLiteral("anna"), QStringLiteral("Geheim")).ok) << "the first record";
    // Bernd is the second record and needs one step forward. The failed step must end the search
    // with "not found".
    const shell::LoginCheck r = shell::checkLogin(staff, QStringLiteral("bernd"), QStringLiteral("Sicher"));
    EXPECT_FALSE(r.found) << "not reached: the step to it failed";
}

TEST_F(LoginTest, SuccessWritesOneTaskLogEntryAndEnds)
{
    addStaff(QStringLiteral("  ANNA"), QStringLiteral("Geheim"));
    buildBag("MITARBEITER");
    // A stored name with leading blanks is found only as typed with them.
    LOGONDIALOG d(nullptr);
    EXPECT_TRUE(d.buildProblems().isEmpty()) << d.buildProblems().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(d.CAPTION(), QStringLiteral("Login"));
    EXPECT_FALSE(d.LOGONOK());
    EXPECT_TRUE(findControl<SINGLELINEEDIT>(d, "PASSWORD")->lineEdit()->echoMode() == QLineEdit::Password);
    // The default button is what Enter presses, which the test of the Enter key further down
    // relies on.
    EXPECT_EQ(d.defaultButton(), findControl<PUSHBUTTON>(d, "OKBUTTON"));
    attempt(d, QStringLiteral("  anna"), QStringLiteral("Geheim"));
    EXPECT_TRUE(d.LOGONOK());
    EXPECT_TRUE(d.hasEnded());
    // addStaff() fills only the name and the password, so there is no ID to report, and the last
    // part of the log entry is empty too.
    EXPECT_EQ(d.LOGONID(), QString());
    // The name is logged in upper case although "anna" was typed. Its leading blanks do not show
    // because taskLog() trims the text.
    EXPECT_EQ(taskLog(), QStringList{QStringLiteral("ANNA loggt ein!|18.12.2026|08:05:09|")});
}

TEST_F(LoginTest, ThreeAttemptsThenTheDialogEndsSilently)
{
    addStaff(QStringLiteral("ANNA"), QStringLiteral("Geheim"));
    testsupport::ScriptedReplies replies;
    // Only two boxes are scripted for three failures, since the third one ends the dialog without
    // a message.
    replies.box(QStringLiteral("Ungültiges Login!"), BOXREPLYOK).box(QStringLiteral("Ungültiges Login!"), BOXREPLYOK);
    LOGONDIALOG d(nullptr);
    attempt(d, QStringLiteral("anna"), QStringLiteral("falsch"));
    EXPECT_FALSE(d.hasEnded());
    EXPECT_EQ(d.attempt(), 2);
    EXPECT_EQ(findControl<SINGLELINEEDIT>(d, "NAME")->TEXTVALUE(), QString()) << "edits emptied";
    EXPECT_EQ(findControl<SINGLELINEEDIT>(d, "PASSWORD")->TEXTVALUE(), QString());
    // An unknown name gets the same message as a wrong password, so the box does not give away
    // which names exist.
    attempt(d, QStringLiteral("niemand"), QStringLiteral("Geheim"));
    EXPECT_EQ(d.attempt(), 3);
    // Right apart from its case, so it still counts as the third failure.
    attempt(d, QStringLiteral("anna"), QStringLiteral("GEHEIM"));
    EXPECT_TRUE(d.hasEnded());
    EXPECT_FALSE(d.LOGONOK());
    EXPECT_EQ(replies.boxesShown().size(), 2u) << "no third box";
    EXPECT_TRUE(taskLog().isEmpty()) << "failed attempts log nothing";
}

TEST_F(LoginTest, SecondAttemptMaySucceed)
{
    addStaff(QStringLiteral("ANNA"), QStringLiteral("Geheim"));
    testsupport::ScriptedReplies replies;
    replies.box(QStringLiteral("Ungültiges Login!"), BOXREPLYOK);
    LOGONDIALOG d(nullptr);
    // The empty password uses up an attempt and raises the box like a wrong one.
    attempt(d, QStringLiteral("anna"), QString());
    attempt(d, QStringLiteral("anna"), QStringLiteral("Geheim"));
    EXPECT_TRUE(d.LOGONOK());
    EXPECT_EQ(taskLog().size(), 1);
}

TEST_F(LoginTest, CancelAndCloseBoxEndNotLoggedIn)
{
    addStaff(QStringLiteral("ANNA"), QStringLiteral("Geheim"));
    {
        LOGONDIALOG d(nullptr);
        // Name and password are valid, so only the cancel button keeps this from being a login.
        findControl<SINGLELINEEDIT>(d, "NAME")->TEXTVALUE(QStringLiteral("anna"));
        findControl<SINGLELINEEDIT>(d, "PASSWORD")->TEXTVALUE(QStringLiteral("Geheim"));
        testsupport::pressButton(d, QStringLiteral("CANCELBUTTON"));
        EXPECT_TRUE(d.hasEnded());
        EXPECT_FALSE(d.LOGONOK());
    }
    {
        LOGONDIALOG d(nullptr);
        d.CANCELCOMMAND();
        EXPECT_TRUE(d.hasEnded());
        EXPECT_FALSE(d.LOGONOK());
    }
    EXPECT_TRUE(taskLog().isEmpty());
}

TEST_F(LoginTest, EnterInThePasswordEditLogsIn)
{
    addStaff(QStringLiteral("ANNA"), QStringLiteral("Geheim"));
    testsupport::ScriptedReplies replies;
    // The function runs while SHOW() is displaying the dialog, and it must end the dialog for
    // SHOW() to return. The cast holds because the reply is registered for LOGONDIALOG, the class
    // opened below.
    replies.dialog(QStringLiteral("LOGONDIALOG"), [](DIALOGWINDOW &dlg) {
        auto &d = static_cast<LOGONDIALOG &>(dlg);
        testsupport::typeText(findControl<SINGLELINEEDIT>(d, "NAME")->widget(), QStringLiteral("Anna"));
        auto *pw = findControl<SINGLELINEEDIT>(d, "PASSWORD")->widget();
        testsupport::typeText(pw, QStringLiteral("Geheim"));
        // Sent to the edit and not to the button, so the key has to find its own way to the OK
        // handler.
        testsupport::pressKey(pw, Qt::Key_Return);
        shelltest::processEvents();
    });
    LOGONDIALOG d(nullptr);
    d.SHOW();
    EXPECT_TRUE(d.LOGONOK());
}

} // namespace
