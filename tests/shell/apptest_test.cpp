// The shared application fixture outside the member tests: the real main window over a
// temporary data directory opens a dialog from its menu, and the fixture's readers see
// the tables the main window created.
#include "support/apptest.h"

#include "platform/gui/dialogwindow.h"
#include "shell/programinfo.h"
#include "support/guifind.h"
#include "support/scriptedreplies.h"

#include <QFile>

namespace {

using apptest::AppTest;

TEST_F(AppTest, MainMenuOpensTheInfoDialogOverTheDataDirectory)
{
    // The main window created the counter table in the temporary directory.
    EXPECT_TRUE(QFile::exists(dataPath(QStringLiteral("MitNr.dbf"))));
    setCounter(QStringLiteral("           42"));
    EXPECT_EQ(counter(), QStringLiteral("           42"));

    QString caption;
    {
        testsupport::ScriptedReplies r;
        r.dialog(QStringLiteral("HELPABOUTQOR"), [&](DIALOGWINDOW &d) {
            caption = d.CAPTION();
            testsupport::pressButton(d, QStringLiteral("PUSHBUTTON1"));
        });
        choose("HELPABOUTQOR");
        EXPECT_EQ(r.remaining(), 0);
    }
    EXPECT_EQ(caption, shell::kProgramTitle);
}

} // namespace
