// Person numbers: maximum over active and former table plus one, under the numbering lock.
#include "data/personnumber.h"

#include "data/numberinglock.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Inputs are the highest number in each of the two tables and the allowed count of digits. An
// expected value of 0 stands for failure, which works because a valid next number starts at 1.
struct NextCase
{
    int64_t active;
    int64_t former;
    int length;
    int64_t expected; // 0: does not fit
};

TEST(PersonNumber, NextAfterBothTables)
{
    // The larger maximum wins: 41 and 57 give 58. The length limits the digits of the result, so
    // 99998 with length 5 still gives 99999, while 99999 would need six digits and is refused.
    // Negative maxima count as zero: -4 and -2 give 1, not -1.
    const NextCase cases[] = {
        {0, 0, 10, 1},
        {41, 0, 10, 42},
        {41, 57, 10, 58}, // a left member's number is not reused
        {9999999998, 0, 10, 9999999999},
        {9999999999, 0, 10, 0},
        {99998, 3, 5, 99999},
        {99999, 0, 5, 0},
        {-4, -2, 10, 1},
    };
    for (const NextCase &c : cases) {
        const auto next = data::nextPersonNumber(c.active, c.former, c.length);
        if (c.expected == 0) {
            // The assertion ends the test if a number did come back, so the status is read only
            // from a failed result.
            ASSERT_FALSE(next) << c.active;
            EXPECT_EQ(next.status().code(), dbf::Code::DoesNotFit);
        } else {
            ASSERT_TRUE(next) << c.active;
            EXPECT_EQ(*next, c.expected);
        }
    }
}

// The table is a one-byte dummy. The lock needs the file to exist, as MissingTable shows, but not
// to be a readable table, since the maxima come from callbacks.
class NumberingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_table = m_dir.filePath(QStringLiteral("Mitglied.dbf")).toStdString();
        QFile f(QString::fromStdString(m_table));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QTemporaryDir m_dir;
    std::string m_table;
};

TEST_F(NumberingTest, StoresUnderTheLock)
{
    std::vector<int64_t> stored;
    // The callbacks return 12 and 30, so the number handed to the store callback is 31, and the
    // same number is the result.
    const auto number = data::assignPersonNumber(
        m_table, [] { return dbf::Result<int64_t>(int64_t(12)); }, [] { return dbf::Result<int64_t>(int64_t(30)); },
        [&](int64_t n) {
            // While storing, a second workstation cannot take the lock.
            EXPECT_FALSE(data::NumberingLock::acquire(m_table, std::chrono::milliseconds(0)));
            stored.push_back(n);
            return dbf::Status::ok();
        });
    ASSERT_TRUE(number);
    EXPECT_EQ(*number, 31);
    EXPECT_EQ(stored, std::vector<int64_t>{31});
    EXPECT_TRUE(data::NumberingLock::acquire(m_table, std::chrono::milliseconds(0))) << "released afterwards";
}

TEST_F(NumberingTest, HeldLockIsReportedAndNothingStored)
{
    // This lock lives until the end of the test, so the whole call below runs against a held lock.
    auto other = data::NumberingLock::acquire(m_table, std::chrono::milliseconds(0));
    ASSERT_TRUE(other);
    bool called = false;
    // The number length is spelled out only to reach the timeout behind it. 50 ms keeps the wait
    // for the held lock short.
    const auto number = data::assignPersonNumber(
        m_table, [] { return dbf::Result<int64_t>(int64_t(1)); }, [] { return dbf::Result<int64_t>(int64_t(1)); },
        [&](int64_t) {
            called = true;
            return dbf::Status::ok();
        },
        data::kPersonNumberLength, std::chrono::milliseconds(50));
    // The lock is held by `other` in this process: open-file-description locks conflict.
    ASSERT_FALSE(number);
    EXPECT_EQ(number.status().code(), dbf::Code::Locked);
    EXPECT_FALSE(called);
}

TEST_F(NumberingTest, FailuresPassThrough)
{
    const auto failingMax = data::assignPersonNumber(
        m_table, [] { return dbf::Result<int64_t>(dbf::Status(dbf::Code::Corrupt, "x", "bad")); },
        [] { return dbf::Result<int64_t>(int64_t(0)); }, [](int64_t) { return dbf::Status::ok(); });
    EXPECT_EQ(failingMax.status().code(), dbf::Code::Corrupt);
    // Both maxima read well here, so the failure comes from the store callback. Its code must
    // reach the caller, and no number may be reported as assigned.
    const auto failingStore = data::assignPersonNumber(
        m_table, [] { return dbf::Result<int64_t>(int64_t(0)); }, [] { return dbf::Result<int64_t>(int64_t(0)); },
        [](int64_t) { return dbf::Status(dbf::Code::DiskFull, "x", "full"); });
    EXPECT_EQ(failingStore.status().code(), dbf::Code::DiskFull);
    EXPECT_TRUE(data::NumberingLock::acquire(m_table, std::chrono::milliseconds(0))) << "released after a failure";
}

TEST_F(NumberingTest, MissingTable)
{
    const auto lock = data::NumberingLock::acquire(m_dir.filePath(QStringLiteral("none.dbf")).toStdString());
    ASSERT_FALSE(lock);
    EXPECT_EQ(lock.status().code(), dbf::Code::NotFound);
}

TEST_F(NumberingTest, WaitsForAShortHolder)
{
    auto first = data::NumberingLock::acquire(m_table, std::chrono::milliseconds(0));
    ASSERT_TRUE(first);
    // The release is explicit because `first` stays in scope to the end of the test and would
    // otherwise still hold the lock at the next acquire.
    first->release();
    EXPECT_TRUE(data::NumberingLock::acquire(m_table, std::chrono::milliseconds(100)));
}

} // namespace
