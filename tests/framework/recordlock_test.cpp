// The record lock a window holds: another server (a second workstation) is refused while
// it is held, and it goes back on release or when the guard goes, however that happens; a
// lock the window holds goes back when the window closes, whichever way.
#include "frameworktest.h"

#include "data/membertables.h"
#include "framework/dtawindow.h"
#include "framework/heldresource.h"
#include "framework/recordlock.h"

#include <functional>

namespace {

class RecordLockTest : public fwtest::DataDirTest
{
protected:
    long long addMember()
    {
        MITGLIED m;
        EXPECT_TRUE(m.APPEND());
        EXPECT_TRUE(m.COMMIT());
        const long long recno = m.RECNO();
        EXPECT_TRUE(m.CLOSE());
        return recno;
    }
    // Whether a second workstation could lock the record now.
    static bool freeElsewhere(long long recno)
    {
        MITGLIED other;
        const bool free = other.GOTO(recno) && other.RLOCK();
        EXPECT_TRUE(other.CLOSE());
        return free;
    }
};

TEST_F(RecordLockTest, HeldUntilReleasedOrDestroyed)
{
    const long long recno = addMember();
    MITGLIED m;
    ASSERT_TRUE(m.GOTO(recno));
    {
        framework::RecordLock lock;
        ASSERT_TRUE(lock.lock(m, recno));
        EXPECT_TRUE(lock.held());
        EXPECT_FALSE(freeElsewhere(recno));
    }
    EXPECT_TRUE(freeElsewhere(recno));

    framework::RecordLock lock;
    ASSERT_TRUE(lock.lock(m, recno));
    lock.release();
    EXPECT_FALSE(lock.held());
    EXPECT_TRUE(freeElsewhere(recno));
    lock.release(); // a second release does nothing
    EXPECT_TRUE(m.CLOSE());
}

TEST_F(RecordLockTest, ARecordHeldElsewhereIsRefusedAndNothingIsHeld)
{
    const long long recno = addMember();
    MITGLIED other;
    ASSERT_TRUE(other.GOTO(recno));
    ASSERT_TRUE(other.RLOCK());
    MITGLIED m;
    ASSERT_TRUE(m.GOTO(recno));
    framework::RecordLock lock;
    EXPECT_FALSE(lock.lock(m, recno));
    EXPECT_FALSE(lock.held());
    EXPECT_TRUE(m.DBRLOCKLIST().empty());
    // The other holder keeps its lock.
    EXPECT_EQ(other.DBRLOCKLIST(), std::vector<long long>{recno});
    EXPECT_TRUE(other.CLOSE());
    EXPECT_TRUE(m.CLOSE());
}

TEST_F(RecordLockTest, AWindowGivesBackWhatItHoldsWhenItClosesWhicheverWay)
{
    const long long recno = addMember();
    MITGLIED m;
    ASSERT_TRUE(m.GOTO(recno));
    const struct
    {
        const char *way;
        std::function<void(DTAWINDOW &)> close;
    } ways[] = {
        {"ENDWINDOW", [](DTAWINDOW &w) { EXPECT_TRUE(w.ENDWINDOW()); }},
        {"close box",
         [](DTAWINDOW &w) {
             w.widget()->close();
             fwtest::processEvents();
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.way);
        DTAWINDOW w(nullptr, fwtest::templatePath("_fwBinding.json"));
        bool heldWhenClosing = false;
        framework::HeldBy<framework::RecordLock> lock(
            w, [&heldWhenClosing](framework::RecordLock &l) { heldWhenClosing = l.held(); });
        ASSERT_TRUE(lock.lock(m, recno));
        EXPECT_FALSE(freeElsewhere(recno));
        way.close(w);
        EXPECT_TRUE(w.isClosed());
        EXPECT_TRUE(heldWhenClosing); // the closing step runs before the lock goes
        EXPECT_FALSE(lock.held());
        EXPECT_TRUE(freeElsewhere(recno));
    }
    EXPECT_TRUE(m.CLOSE());
}

} // namespace
