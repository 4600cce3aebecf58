// The fixture itself: the main window has created the member tables in the data directory.
#include "memberstest.h"

#include <QFileInfo>

using memberstest::MembersTest;

TEST_F(MembersTest, MainWindowCreatesTheMemberTables)
{
    for (const char *file : {"Mitglied.dbf", "Aust.dbf", "Mithilf.dbf", "MitNr.dbf", "Orte.dbf"})
        EXPECT_TRUE(QFileInfo::exists(dataPath(QString::fromLatin1(file)))) << file;
    EXPECT_EQ(addMember({{"NAME", memberstest::text("Albers")}}), 1);
}
