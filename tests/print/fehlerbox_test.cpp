// Without a scripted print interface the error box is the GUI layer's ERRORBOX and the
// file question its save-as dialog, both answered through the modal seam.
#include "platform/gui/textbox.h"
#include "platform/printing/faults.h"
#include "platform/printing/opl.h"
#include "platform/printing/userinterface.h"
#include "print/ausgabe.h"
#include "support/scriptedreplies.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the print layer with no user interface set, so its error box and its file question reach
// the modal seam, where queued replies answer them. The guard takes the interface out for one
// test; on the way out it clears the faults first and then puts the previous interface back, so
// neither state reaches the next test.
struct QtUi
{
    std::unique_ptr<opl::UserInterface> previous = opl::setUserInterface(nullptr);
    ~QtUi()
    {
        opl::faults::clear();
        opl::setUserInterface(std::move(previous));
    }
};

} // namespace

TEST(Fehlerbox, GoesThroughTheErrorBoxOfTheGuiLayer)
{
    QtUi qt;
    testsupport::ScriptedReplies replies;
    replies.box(QStringLiteral("Es wurde noch keine Seite angelegt. Fehler:Nr.:0000000003"), BOXREPLYOK);
    auto doc = std::make_shared<AUSGABE>();
    doc->INIT(QStringLiteral("Box"));
    EXPECT_EQ(doc->TXT_ABSOLUT(0, 0, QStringLiteral("vor der ersten Seite")), 3);
    // The first failure returns 3 and shows its box. The same call on the same document then
    // returns 0 without a second box, so one queued reply is enough.
    EXPECT_EQ(doc->TXT_ABSOLUT(0, 0, QStringLiteral("noch einmal")), 0);
    ASSERT_EQ(replies.boxesShown().size(), 1u);
    EXPECT_EQ(replies.boxesShown()[0].caption, QStringLiteral("Fehler"));
}

TEST(Fehlerbox, MissingFileNameIsAskedForThroughTheSaveDialog)
{
    QtUi qt;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("gefragt.pdf"));
    testsupport::ScriptedReplies replies;
    // Replies are used in order: the path answers the first question, the null string makes the
    // second print end as cancelled.
    replies.file(file).file(QString());
    const int d = opl::NewDocument(QStringLiteral("Frage"));
    opl::NewPage(d);
    // A name of 256 blanks counts as missing, just like the null string further down.
    EXPECT_EQ(opl::PrintToFile(d, QString(256, u' '), {}, 1, nullptr), opl::kOk);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(opl::PrintToFile(d, QString(), {}, 1, nullptr), opl::kErrorCancelled);
    opl::FreeDocument(d);
}
