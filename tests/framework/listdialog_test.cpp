// The list-dialog base without a task dialog: the label places a sheet lacks, print forms by
// class name (a name no form is entered under is said, not ignored), and the club extract
// on real tables in a temporary data directory.
#include "framework/listdialog.h"

#include "data/geblist.h"
#include "data/membertables.h"
#include "frameworktest.h"
#include "platform/gui/textbox.h"
#include "platform/runtime/strings.h"
#include "support/scriptedreplies.h"

namespace {

rt::Value sym(const char *name)
{
    return rt::Value(rt::Symbol(name));
}

TEST(ListDialogBaseTest, PrintFormsByClassName)
{
    int runs = 0;
    QString document;
    const auto previous =
        framework::registerPrintForm(QStringLiteral("PRNPROBE"), [&](const QString &d, WINDOW *, int) {
            ++runs;
            document = d;
            return true;
        });
    EXPECT_FALSE(previous);
    EXPECT_TRUE(framework::runPrintForm(QStringLiteral("prnprobe"), QStringLiteral("Probe"), nullptr));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(document, QStringLiteral("Probe"));
    // Replacing answers the one replaced; an empty runner takes the form out again.
    EXPECT_TRUE(framework::registerPrintForm(QStringLiteral("PRNPROBE"), {}));
    testsupport::ScriptedReplies replies;
    replies.box(QStringLiteral("Die Druckform PRNPROBE ist nicht vorhanden."), BOXREPLYOK);
    EXPECT_FALSE(framework::runPrintForm(QStringLiteral("PRNPROBE"), QStringLiteral("Probe"), nullptr));
    EXPECT_EQ(runs, 1);
}

class ClubExtractTest : public fwtest::DataDirTest
{
protected:
    void addMember(const char *name, const char *club)
    {
        MITGLIED s;
        ASSERT_TRUE(s.APPEND());
        ASSERT_FALSE(s.FIELDPUT(sym("NAME"), rt::Value(QString::fromUtf8(name))).isNil());
        ASSERT_FALSE(s.FIELDPUT(sym("VEREIN"), rt::Value(QString::fromUtf8(club))).isNil());
        ASSERT_FALSE(s.FIELDPUT(sym("STRASSE"), rt::Value(QStringLiteral("Weg 1"))).isNil());
        ASSERT_TRUE(s.COMMIT());
        ASSERT_TRUE(s.CLOSE());
    }
};

TEST_F(ClubExtractTest, CopiesTheClubsMembersTrimmedAndCaseSensitive)
{
    addMember("Trail", "Nord   ");
    addMember("Lead", "  Nord");
    addMember("Case", "nord");
    addMember("Longer", "Nordstadt");
    addMember("Blank", "");
    MITGLIED members;
    GEBLIST work;
    ASSERT_TRUE(framework::extractClubRows(members, QStringLiteral("Miname"), work, QStringLiteral(" Nord ")).isOk());
    ASSERT_TRUE(work.COMMIT());
    QStringList names;
    ASSERT_TRUE(work.GOTOP());
    while (!work.EOF_()) {
        names << rt::ALLTRIM(work.FIELDGET(sym("NAME")).toString());
        EXPECT_EQ(rt::ALLTRIM(work.FIELDGET(sym("STRASSE")).toString()), QStringLiteral("Weg 1"));
        ASSERT_TRUE(work.SKIP(1));
    }
    // In name order: the member table was made with its bag.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Lead"), QStringLiteral("Trail")}));
    EXPECT_TRUE(members.CLOSE());
    EXPECT_TRUE(work.CLOSE());
}

} // namespace
