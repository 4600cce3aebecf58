// The intent journal on its own: entries of a live journal are not taken for repair, those
// of a closed one are (once), and a torn entry is dropped instead of repaired.
#include "platform/dbf/engine/journal.h"
#include "tablehelpers.h"

using namespace dbftest;

namespace {

class JournalTest : public DataDir
{
protected:
    std::string table() const { return path("Mitglied.dbf"); }
    static dbf::JournalEntry update(uint32_t recno, const std::string &before)
    {
        dbf::JournalEntry e;
        e.recno = recno;
        e.bytes = before;
        return e;
    }
};

TEST_F(JournalTest, OnlyEntriesOfAWriterThatIsGoneAreTakenAndEachOnce)
{
    auto writer = dbf::Journal::open(table(), 40, true);
    ASSERT_TRUE(writer) << writer.status().toString();
    auto first = (*writer)->begin(update(7, std::string(40, 'a')));
    auto second = (*writer)->begin(update(9, std::string(40, 'b')));
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    ASSERT_TRUE((*writer)->finish(*second));

    auto repairer = dbf::Journal::open(table(), 40, false);
    ASSERT_TRUE(repairer);
    auto live = (*repairer)->takeAbandoned();
    ASSERT_TRUE(live);
    EXPECT_TRUE(live->empty()) << "the writer still holds its entry";

    (*writer)->close(); // as a killed writer's descriptor closes
    auto taken = (*repairer)->takeAbandoned();
    ASSERT_TRUE(taken);
    ASSERT_EQ(taken->size(), 1u);
    EXPECT_EQ(taken->front().entry.recno, 7u);
    EXPECT_EQ(taken->front().entry.bytes, std::string(40, 'a'));
    // A second repairer does not get the entry while the first holds it.
    auto other = dbf::Journal::open(table(), 40, false);
    ASSERT_TRUE(other);
    EXPECT_TRUE((*other)->takeAbandoned()->empty());
    ASSERT_TRUE((*repairer)->clearAbandoned(taken->front()));
    EXPECT_TRUE((*other)->takeAbandoned()->empty());
    EXPECT_TRUE(dbf::Journal::peek(table())->empty());
}

TEST_F(JournalTest, ATornEntryIsDroppedAndALongerRecordStartsTheJournalAfresh)
{
    {
        auto writer = dbf::Journal::open(table(), 40, true);
        ASSERT_TRUE(writer);
        ASSERT_TRUE((*writer)->begin(update(3, std::string(40, 'x'))));
    }
    const std::string journal = dbf::Journal::pathFor(table());
    // One byte of the record bytes changed: the checksum no longer fits.
    corruptAt(journal, dbf::Journal::kHeaderBytes + dbf::Journal::kEntryHeaderBytes + 5, "y");
    EXPECT_TRUE(dbf::Journal::peek(table())->empty());
    auto repairer = dbf::Journal::open(table(), 40, false);
    ASSERT_TRUE(repairer);
    EXPECT_TRUE((*repairer)->takeAbandoned()->empty());
    EXPECT_EQ(readFile(journal).substr(dbf::Journal::kHeaderBytes, 4), std::string(4, '\0')) << "cleared";
    repairer->reset();

    // A table restructured to longer records: the journal is made again for them.
    auto wide = dbf::Journal::open(table(), 2000, true);
    ASSERT_TRUE(wide);
    ASSERT_TRUE((*wide)->begin(update(1, std::string(2000, 'w'))));
    EXPECT_EQ(readFile(journal).size(), dbf::Journal::kHeaderBytes + 2000 + dbf::Journal::kEntryHeaderBytes);
}

} // namespace
