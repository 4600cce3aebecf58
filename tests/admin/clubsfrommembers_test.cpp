// Clubs from member data: every club a member names that the clubs table lacks is added
// once, named after the first member in name order; a second run adds nothing.
#include "admintest.h"

#include "admin/clubsfrommembers.h"
#include "admin/optionsverein.h"
#include "data/referencetables.h"

using apptest::text;

namespace {

using ClubsTest = admintest::AdminTest;

TEST_F(ClubsTest, MissingClubsAreAddedOnce)
{
    addRecord<VEREINE>({{"KURZ", text("NORD")}, {"NAME", text("Ortsverein Nord")}});
    addMember({{"NAME", text("Zander")}, {"VEREIN", text("Ortsverein Nord")}});
    addMember({{"NAME", text("Becker")}, {"VEREIN", text("Ortsverein Süd")}});
    addMember({{"NAME", text("Adler")}, {"VEREIN", text("Ortsverein Süd")}});
    addMember({{"NAME", text("Kunz")}, {"VEREIN", text("")}});
    addMember({{"NAME", text("Lang")}, {"VEREIN", text("Ortsverein mit einem sehr langen Namen")}});

    auto *w = openDialogOfClass<OPTIONSVEREIN>("OPTIONSVEREIN", "SETUP");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Datei der Vereine aus Mitgliedsdaten erstellen"));
    press(*w, "PSHSUCHEN"); // no message follows
    EXPECT_FALSE(w->isClosed());
    EXPECT_EQ(liveNames<VEREINE>(), (QStringList{QStringLiteral("Ortsverein Nord"), QStringLiteral("Ortsverein Süd"),
                                                 QStringLiteral("Ortsverein mit einem sehr lang")}));
    // A second run finds every club, the long name too (compared as the field holds it).
    const admin::ClubsFromMembersResult again = admin::clubsFromMembers();
    EXPECT_TRUE(again.written.isOk());
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(liveCount<VEREINE>(), 3);
    press(*w, "PSHCANCEL");
    EXPECT_TRUE(w->isClosed());
}

TEST_F(ClubsTest, ProgressNamesEveryMemberInNameOrder)
{
    addMember({{"NAME", text("Zander")}, {"VORNAME", text("Zoe")}});
    addMember({{"NAME", text("Adler")}, {"VORNAME", text("Anna")}});
    QStringList steps;
    const admin::ClubsFromMembersResult result = admin::clubsFromMembers([&](const QString &s) { steps << s; });
    EXPECT_EQ(result.added, 0);
    EXPECT_EQ(steps, (QStringList{QStringLiteral("Mitglied Anna Adler wird überprüft"),
                                  QStringLiteral("Mitglied Zoe Zander wird überprüft")}));
}

} // namespace
