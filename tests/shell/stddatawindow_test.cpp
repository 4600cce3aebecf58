// The standard file-open path, the standard data window and the two file-type dialogs.
#include "shelltest.h"

#include "data/membertables.h"
#include "platform/gui/edits.h"
#include "platform/gui/shellwindow.h"
#include "platform/gui/textbox.h"
#include "shell/stddatawindow.h"
#include "support/guifind.h"
#include "support/scriptedreplies.h"

#include <QFile>

using testsupport::findControl;

namespace {

// A shell that keeps a child list, as the main window does.
class ListShell : public SHELLWINDOW
{
public:
    // Adds two named handlers to those of SHELLWINDOW by passing in the base table. The table is
    // static, so it is built once and shared by all ListShell objects; it holds member functions,
    // not a particular shell.
    const gui::HandlerTable &handlers() const override
    {
        static const gui::HandlerTable table(&SHELLWINDOW::classHandlers(),
                                             {
                                                 {"ADDCHILDWINDOW", gui::on(&ListShell::ADDCHILDWINDOW)},
                                                 {"REMOVECHILD", gui::on(&ListShell::REMOVECHILD)},
                                             });
        return table;
    }
    void ADDCHILDWINDOW(WINDOW *w) { children.push_back(w); }
    // Erases by pointer value, so a window that is not in the list does no harm.
    void REMOVECHILD(WINDOW *w) { std::erase(children, w); }
    std::vector<WINDOW *> children;
};

class StdDataTest : public shelltest::DataDirTest
{
protected:
    // The base set-up comes first because it sets the DBF directory that the table class uses. The
    // one record is committed and the table closed before a test opens the same file in a window.
    void SetUp() override
    {
        shelltest::DataDirTest::SetUp();
        MITGLIED m;
        ASSERT_TRUE(m.APPEND());
        EXPECT_FALSE(m.FIELDPUT(rt::Value(rt::Symbol("NAME")), rt::Value(QStringLiteral("Albers"))).isNil());
        ASSERT_TRUE(m.COMMIT());
        EXPECT_TRUE(m.CLOSE());
    }
};

TEST(FileNames, OnlyTablesOpen)
{
    // Only the ending counts, in upper or lower case, and the dot belongs to it: ".dbf" passes
    // without a name in front, "dbf" does not.
    struct Case
    {
        const char *name;
        bool table;
    } cases[] = {{"mitglied.DbF", true},  {"a.dbf", true}, {".dbf", true},
                 {"mitglied.dbx", false}, {"dbf", false},  {"", false}};
    for (const Case &c : cases)
        EXPECT_EQ(shell::isDbfFileName(QString::fromUtf8(c.name)), c.table) << c.name;
    EXPECT_EQ(shell::notADbfFileText(QStringLiteral("liste.txt")),
              QStringLiteral("Kann liste.txt nicht öffnen  - keine .dbf-Datei"));
}

TEST_F(StdDataTest, OpenShowsTheTableAndClosingLeavesTheList)
{
    ListShell shell;
    testsupport::ScriptedReplies replies;
    // Queued before fileOpen, which asks for the name during the call.
    replies.file(dataPath(QStringLiteral("Mitglied.dbf")));
    WINDOW *w = shell::fileOpen(&shell);
    ASSERT_NE(w, nullptr);
    auto *window = static_cast<STDDATAWINDOW *>(w);
    // The new window has entered itself in the shell's list by the time fileOpen returns.
    EXPECT_EQ(shell.children, std::vector<WINDOW *>{w});
    EXPECT_EQ(window->CAPTION(),
              QStringLiteral("Datenbank-Auswahlfenster: ") + dataPath(QStringLiteral("Mitglied.dbf")));
    EXPECT_EQ(window->MENU()->className(), QStringLiteral("STANDARDSHELLMENU"));
    // The control carries the name of the table field. Character fields in a .dbf have a fixed
    // width and are filled with blanks, hence the trimming.
    EXPECT_EQ(findControl<SINGLELINEEDIT>(*window, "NAME")->TEXTVALUE().trimmed(), QStringLiteral("Albers"));
    window->FILECLOSE();
    // The list is checked only after pending events have been handled; w must not be used from
    // here on.
    shelltest::processEvents();
    EXPECT_TRUE(shell.children.empty());
}

TEST_F(StdDataTest, NoTableNoWindow)
{
    ListShell shell;
    testsupport::ScriptedReplies replies;
    // The replies are used up in order: the first call gets an empty name, which is a cancel and
    // shows no box, the second gets liste.txt. That file is not created here, so the refusal rests
    // on its name alone.
    replies.file(QString())
        .file(dataPath(QStringLiteral("liste.txt")))
        .box(shell::notADbfFileText(dataPath(QStringLiteral("liste.txt"))), BOXREPLYOK);
    EXPECT_EQ(shell::fileOpen(&shell), nullptr) << "cancelled";
    EXPECT_EQ(shell::fileOpen(&shell), nullptr);
    EXPECT_EQ(replies.boxesShown().back().caption, QStringLiteral("Fehler beim Öffnen der Datei"));
    EXPECT_TRUE(shell.children.empty());
}

TEST_F(StdDataTest, FileTypeDialogs)
{
    // With no button pressed, OK returns the preset choice, the members. Cancel returns kFileNone
    // even though a choice is preset, so a caller can tell it from OK by the file type alone.
    struct Case
    {
        const char *press; // radio button to press, or "" to keep the choice
        bool cancel;
        int open;
    } cases[] = {
        {"", false, shell::kFileMembers},
        {"MARKENRADIOBUTTON", false, shell::kFileQuarter},
        {"WIRRADIOBUTTON", false, shell::kFileMaster},
        {"", true, shell::kFileNone},
    };
    for (const Case &c : cases) {
        FILEOPENDIALOG d(nullptr);
        EXPECT_TRUE(d.buildProblems().isEmpty());
        if (*c.press)
            findControl<RADIOBUTTON>(d, QString::fromUtf8(c.press))->CLICK();
        testsupport::pressButton(d, c.cancel ? QStringLiteral("CANCELBUTTON") : QStringLiteral("OKBUTTON"));
        EXPECT_EQ(d.FILETYPE(), c.open) << c.press;
    }
    // The dialog for a new record offers the same radio button and gives the same file type for it
    // as the one for opening.
    FILENEWDIALOG n(nullptr);
    EXPECT_EQ(n.CAPTION(), QStringLiteral("Datensatz hinzufügen"));
    findControl<RADIOBUTTON>(n, "MARKENRADIOBUTTON")->CLICK();
    n.OKBUTTON();
    EXPECT_EQ(n.FILETYPE(), shell::kFileQuarter);
}

} // namespace
