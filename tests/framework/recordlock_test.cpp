// The record lock a window holds: another server (a second workstation) is refused while
// it is held, and it goes back on release or when the guard goes, however that happens.
#include "frameworktest.h"

#include "data/membertables.h"
#include "framework/recordlock.h"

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

} // namespace
