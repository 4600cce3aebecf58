// The global store: lookups, replacement, the kill and exit actions and which objects
// the store destroys itself.
#include "core/globalstore.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A stand-in for the GUI library's graphic objects: counts the DESTROY it receives.
class FakeObject : public rt::Object
{
public:
    // The class name is free, so one fake can pose as a graphic class, a subclass or something
    // unrelated; the store judges objects by this name.
    explicit FakeObject(QString cls) : m_class(std::move(cls)) {}
    QString className() const override { return m_class; }
    bool respondsTo(rt::Symbol method) const override { return method == rt::Symbol("DESTROY"); }
    rt::Value send(rt::Symbol method, const std::vector<rt::Value> &) override
    {
        if (method == rt::Symbol("DESTROY"))
            ++destroyed;
        return rt::Value();
    }
    // A counter rather than a flag, so that a second DESTROY would be noticed.
    int destroyed = 0;

private:
    QString m_class;
};

// The test keeps its own shared pointer, so the counter can still be read after the store has
// dropped the entry.
rt::Value objectValue(const std::shared_ptr<FakeObject> &object)
{
    return rt::Value(rt::ObjectRef(object));
}

class GlobalStoreTest : public ::testing::Test
{
protected:
    // The store is global to the program, so it is emptied before and after each test. AXIT needs
    // neither key nor value.
    void SetUp() override { FUNGLOBAL(rt::Symbol(), rt::Value(), GlobalAction::AXIT); }
    void TearDown() override { FUNGLOBAL(rt::Symbol(), rt::Value(), GlobalAction::AXIT); }
};

TEST_F(GlobalStoreTest, MissingKeyGivesNilAndMakesNoEntry)
{
    EXPECT_TRUE(GETGLOBAL("DBF").isNil());
    EXPECT_TRUE(globalStoreKeys().empty());
    // The value passed along with KILL is not stored, even when the key is missing.
    EXPECT_TRUE(FUNGLOBAL("DBF", "x", GlobalAction::KILL).isNil());
    EXPECT_TRUE(globalStoreKeys().empty());
}

TEST_F(GlobalStoreTest, SetReturnsNewValueFirstThenThePrevious)
{
    // With no previous value the new one comes back; the second call returns "/daten/a/" although
    // "/daten/b/" is now stored. A caller cannot take the result for the current value.
    EXPECT_EQ(SETGLOBAL("DBF", "/daten/a/"), rt::Value("/daten/a/"));
    EXPECT_EQ(SETGLOBAL("DBF", "/daten/b/"), rt::Value("/daten/a/"));
    EXPECT_EQ(GETGLOBAL("DBF"), rt::Value("/daten/b/"));
    EXPECT_EQ(globalStoreKeys().size(), 1u);
}

TEST_F(GlobalStoreTest, KeysIgnoreCaseAndAddReplacesWhatSetStored)
{
    SETGLOBAL("BrushFocus", 1);
    // Finds the entry SETGLOBAL made under another spelling, replaces it and returns the old 1, so
    // both functions work on the same entries.
    EXPECT_EQ(ADDGLOBAL("BRUSHFOCUS", 2), rt::Value(1));
    EXPECT_EQ(GETGLOBAL("brushfocus"), rt::Value(2));
    EXPECT_EQ(globalStoreKeys().size(), 1u);
}

TEST_F(GlobalStoreTest, EntriesKeepFirstStoredOrderAndKillMovesLaterOnesUp)
{
    SETGLOBAL("EDITFONT", 1);
    SETGLOBAL("DBF", 2);
    SETGLOBAL("UEBERGABE", 3);
    // Storing a key again changes its value but not its place: EDITFONT stays first, and UEBERGABE
    // moves from third to second when DBF is killed.
    SETGLOBAL("EDITFONT", 4);
    EXPECT_EQ(FUNGLOBAL("DBF", rt::Value(), GlobalAction::KILL), rt::Value(2));
    const std::vector<rt::Symbol> expected{"EDITFONT", "UEBERGABE"};
    EXPECT_EQ(globalStoreKeys(), expected);
    EXPECT_TRUE(GETGLOBAL("DBF").isNil());
}

TEST_F(GlobalStoreTest, KillDestroysOnlyTheExactGraphicClasses)
{
    auto brush = std::make_shared<FakeObject>("BRUSH");
    auto derived = std::make_shared<FakeObject>("MYBRUSH"); // a subclass of BRUSH
    auto server = std::make_shared<FakeObject>("MITGLIED");
    ADDGLOBAL("BRUSHFOCUS", objectValue(brush));
    ADDGLOBAL("BRUSHWINDOW", objectValue(derived));
    SETGLOBAL("SERVER", objectValue(server));

    // KILL hands back the removed value, here the same object that has just received its DESTROY.
    const rt::Value killed = FUNGLOBAL("BRUSHFOCUS", rt::Value(), GlobalAction::KILL);
    EXPECT_EQ(killed.toObject().get(), brush.get());
    EXPECT_EQ(brush->destroyed, 1);
    // These two entries leave the store as well, but their objects get no DESTROY: MYBRUSH is not
    // matched as a BRUSH, and MITGLIED is no graphic class.
    FUNGLOBAL("BRUSHWINDOW", rt::Value(), GlobalAction::KILL);
    FUNGLOBAL("SERVER", rt::Value(), GlobalAction::KILL);
    EXPECT_EQ(derived->destroyed, 0);
    EXPECT_EQ(server->destroyed, 0);
    EXPECT_TRUE(globalStoreKeys().empty());
}

TEST_F(GlobalStoreTest, ExitDestroysGraphicsAndEmptiesTheStore)
{
    auto font = std::make_shared<FakeObject>("FONT");
    auto help = std::make_shared<FakeObject>("HELPDISPLAY");
    auto other = std::make_shared<FakeObject>("DTAWINDOW");
    ADDGLOBAL("EDITFONT", objectValue(font));
    ADDGLOBAL("HELP", objectValue(help));
    SETGLOBAL("WIN", objectValue(other));
    SETGLOBAL("DBF", "/daten/");

    // AXIT ignores the key and value given here and clears everything, not just DBF.
    EXPECT_TRUE(FUNGLOBAL("DBF", "ignored", GlobalAction::AXIT).isNil());
    EXPECT_EQ(font->destroyed, 1);
    EXPECT_EQ(help->destroyed, 1);
    // An object outside the graphic classes is only dropped from the store; ending it is left to
    // its other holders.
    EXPECT_EQ(other->destroyed, 0);
    EXPECT_TRUE(globalStoreKeys().empty());
    EXPECT_TRUE(GETGLOBAL("DBF").isNil());
    EXPECT_TRUE(GETGLOBAL("EDITFONT").isNil());
    // The store starts anew.
    EXPECT_EQ(SETGLOBAL("DBF", "/neu/"), rt::Value("/neu/"));
    EXPECT_EQ(GETGLOBAL("DBF"), rt::Value("/neu/"));
}

// A DESTROY that looks into the store must find it consistent.
TEST_F(GlobalStoreTest, DestroyMayCallBackIntoTheStore)
{
    class Reentrant : public FakeObject
    {
    public:
        Reentrant() : FakeObject("BRUSH") {}
        rt::Value send(rt::Symbol method, const std::vector<rt::Value> &args) override
        {
            // Reads the very key being killed. Nil shows that the entry is taken out before
            // DESTROY is sent, so the callback never meets a half-removed object.
            seen = GETGLOBAL("BRUSHFOCUS");
            // An entry added in the middle of the kill must still be there once the kill has
            // finished.
            SETGLOBAL("AFTER", 1);
            return FakeObject::send(method, args);
        }
        // Starts as a text, so that a nil found later proves the lookup ran.
        rt::Value seen = "unset";
    };
    auto brush = std::make_shared<Reentrant>();
    ADDGLOBAL("BRUSHFOCUS", rt::Value(rt::ObjectRef(brush)));
    FUNGLOBAL("BRUSHFOCUS", rt::Value(), GlobalAction::KILL);
    EXPECT_EQ(brush->destroyed, 1);
    EXPECT_TRUE(brush->seen.isNil());
    EXPECT_EQ(GETGLOBAL("AFTER"), rt::Value(1));
}

TEST(IsInstanceInListTest, ExactClassOnly)
{
    auto brush = std::make_shared<FakeObject>("BRUSH");
    const rt::Value value{rt::ObjectRef(brush)};
    EXPECT_TRUE(ISINSTANCEINLIST(value, {"FONT", "BRUSH"}));
    // The list ignores case, but the whole name has to match.
    EXPECT_TRUE(ISINSTANCEINLIST(value, {"brush"}));
    EXPECT_FALSE(ISINSTANCEINLIST(value, {}));
    EXPECT_FALSE(ISINSTANCEINLIST(value, {"FONT", "DRAWOBJECT"}));
    // A text that reads like a class name is not an object, and an empty object reference has no
    // class; both give false.
    EXPECT_FALSE(ISINSTANCEINLIST(rt::Value("BRUSH"), {"BRUSH"}));
    EXPECT_FALSE(ISINSTANCEINLIST(rt::Value(rt::ObjectRef()), {"BRUSH"}));
}

} // namespace
