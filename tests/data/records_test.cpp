// The record module on real tables in a temporary data directory: whole rows appended in
// batches (keys included, FIELDPUT's type rules, nothing of a refused row or batch left),
// existing records written in batches under the run's locks, work rows copied from a source
// record, the failure of a refused step, and the pass over a table file in blocks, and that
// pass in the order of a tag.
#include "data/records.h"

#include "core/globalstore.h"
#include "data/donationtables.h"
#include "data/donortables.h"
#include "data/geblist.h"
#include "data/membertables.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

using rt::Value;
using Put = data::RowBatch::Put;

// The table classes are constructed without a path and find their files through the global DBF.
// Each test gets its own empty directory, so record numbers start at 1 and exact counts can be
// checked.
class RecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        rt::applyGermanDefaults();
        SETGLOBAL(rt::Symbol("DBF"), Value(m_dir.path() + QLatin1Char('/')));
    }
    // The global outlives the fixture. Clearing it keeps later code from using a directory that is
    // removed with m_dir.
    void TearDown() override { SETGLOBAL(rt::Symbol("DBF"), Value(QString())); }

    QTemporaryDir m_dir;
};

// Builds a valid row that the tests vary only by person, year and name. VEREIN is left out on
// purpose, so one test can check that a field not put stays blank. The name is read as UTF-8
// because callers pass umlauts.
std::vector<Put> receipt(long long person, const char *year, const char *name)
{
    return {{"LFD_NR_PER", Value(person)},
            {"SPEJAHR", Value(QString::fromLatin1(year))},
            {"NAME", Value(QString::fromUtf8(name))},
            {"SPEBETRAG", Value(*rt::Decimal::parse("12.29"))},
            {"SPEDATUM", Value(rt::Date::fromYmd(2025, 12, 31))}};
}

TEST_F(RecordsTest, QueuedRowsGoOutWholeWithTheirKeys)
{
    SPENDENQUITTUNG receipts;
    ASSERT_TRUE(receipts.USED()) << receipts.STATUS().toString();
    data::RowBatch batch(receipts);
    // A first row on its own, then three in one batch.
    auto single = batch.appendRow(receipt(7, "2024", "Einzeln"));
    ASSERT_TRUE(single) << single.status().toString();
    EXPECT_EQ(*single, 1);
    // The persons are queued out of order, so that record order (7, 30, 10, 20) differs from key
    // order and the walk through the tag below proves something.
    for (long long person : {30, 10, 20})
        ASSERT_TRUE(batch.queueRow(receipt(person, "2025", "Müller")).isOk());
    EXPECT_EQ(batch.queuedRows(), 3);
    auto first = batch.appendQueued();
    ASSERT_TRUE(first) << first.status().toString();
    // appendQueued returns the record number of the first row only. The others follow without a
    // gap: rows 30, 10 and 20 become records 2, 3 and 4, which is why record 3 is checked for
    // person 10.
    EXPECT_EQ(*first, 2);
    EXPECT_EQ(batch.queuedRows(), 0);
    EXPECT_EQ(receipts.DBRLOCKLIST().size(), 0u) << "no row stays locked";

    // Another workstation sees every row, its values as put and the keys of both tags.
    SPENDENQUITTUNG reader;
    ASSERT_EQ(reader.LASTREC(), 4);
    ASSERT_TRUE(reader.GOTO(3));
    EXPECT_EQ(data::number(reader, "LFD_NR_PER"), rt::Decimal(10));
    EXPECT_EQ(rt::ALLTRIM(data::text(reader, "NAME")), QStringLiteral("Müller"));
    EXPECT_EQ(data::number(reader, "SPEBETRAG"), *rt::Decimal::parse("12.29"));
    EXPECT_EQ(data::date(reader, "SPEDATUM"), rt::Date::fromYmd(2025, 12, 31));
    EXPECT_TRUE(data::text(reader, "VEREIN").trimmed().isEmpty()) << "a field not put stays blank";
    ASSERT_TRUE(reader.SETORDER(Value(QStringLiteral("Quitper"))));
    std::vector<long long> byPerson;
    // SKIP's result is asserted inside the loop, so a failed move ends the test instead of looping
    // on a record that never reaches the end.
    for (bool more = reader.GOTOP(); !reader.EOF_(); more = reader.SKIP(1)) {
        ASSERT_TRUE(more);
        byPerson.push_back(data::number(reader, "LFD_NR_PER").toLongLong());
    }
    EXPECT_EQ(byPerson, (std::vector<long long>{7, 10, 20, 30}));
    ASSERT_TRUE(reader.SETORDER(Value(QStringLiteral("Quitjahr"))));
    // SPEJAHR was put as text, yet this tag is searched with a number. Only the first row has the
    // year 2024, so the hit must be record 1.
    EXPECT_TRUE(reader.SEEK(Value(rt::Decimal(2024))));
    EXPECT_EQ(reader.RECNO(), 1);
}

TEST_F(RecordsTest, ARefusedRowIsNeitherAppendedNorQueued)
{
    const QString longName(60, QLatin1Char('x'));
    // Each case goes through both appendRow and queueRow, which must refuse it with the same code.
    // The expected code separates an unknown field, a value of the wrong kind and a number too
    // wide for its field.
    const struct
    {
        const char *why;
        std::vector<Put> puts;
        dbf::Code code;
    } cases[] = {
        {"no such field", {{"NOSUCH", Value(QStringLiteral("a"))}}, dbf::Code::NotFound},
        {"text into a number", {{"LFD_NR_PER", Value(QStringLiteral("12"))}}, dbf::Code::InvalidArgument},
        {"number into a date", {{"SPEDATUM", Value(rt::Decimal(3))}}, dbf::Code::InvalidArgument},
        {"nil value", {{"NAME", Value()}}, dbf::Code::InvalidArgument},
        {"no code-page byte", {{"NAME", Value(QStringLiteral("Łukasz"))}}, dbf::Code::InvalidArgument},
        {"number too wide", {{"SPEBETRAG", Value(rt::Decimal(1000000000))}}, dbf::Code::DoesNotFit},
    };
    SPENDENQUITTUNG receipts;
    ASSERT_TRUE(receipts.USED());
    data::RowBatch batch(receipts);
    // This row is queued before the refusals so that the queue has something to lose. Its count
    // must stay at 1 after each refused row.
    ASSERT_TRUE(batch.queueRow(receipt(1, "2025", "Gut")).isOk());
    for (const auto &c : cases) {
        auto appended = batch.appendRow(c.puts);
        ASSERT_FALSE(appended) << c.why;
        EXPECT_EQ(appended.status().code(), c.code) << c.why << ": " << appended.status().toString();
        const dbf::Status queued = batch.queueRow(c.puts);
        EXPECT_EQ(queued.code(), c.code) << c.why;
        EXPECT_EQ(batch.queuedRows(), 1) << c.why;
        EXPECT_EQ(receipts.LASTREC(), 0) << c.why;
    }
    // A text longer than its field is cut, as FIELDPUT cuts it.
    auto cut = batch.appendRow({{"NAME", Value(longName)}});
    ASSERT_TRUE(cut) << cut.status().toString();
    ASSERT_TRUE(receipts.GOTO(*cut));
    // The field holds 50 characters, so 10 of the 60 are dropped without an error. Text is cut,
    // while a number that is too wide is refused.
    EXPECT_EQ(data::text(receipts, "NAME"), longName.left(50));
    // The good row queued before the refusals still goes out.
    auto first = batch.appendQueued();
    ASSERT_TRUE(first);
    // The cut row and the queued good row make two; none of the refused rows left a record.
    EXPECT_EQ(receipts.LASTREC(), 2);

    // A memo needs its blocks: a whole row refuses it rather than store a blank.
    MITGLIED members;
    ASSERT_TRUE(members.USED());
    data::RowBatch memberRows(members);
    // The code is Unsupported, not NotFound: the field exists, but a row batch cannot write its
    // content. Such a field has to be written another way.
    auto memo = memberRows.appendRow({{"BEMERKUNG", Value(QStringLiteral("Notiz"))}});
    ASSERT_FALSE(memo);
    EXPECT_EQ(memo.status().code(), dbf::Code::Unsupported);
    EXPECT_EQ(members.LASTREC(), 0);
}

// Rows queued one after another with the same fields encode only what changed, and a row
// refused between them, or one of other fields, does not leave a value of another row behind.
TEST_F(RecordsTest, ANextRowKeepsNoValueOfTheRowBefore)
{
    SPENDENQUITTUNG receipts;
    ASSERT_TRUE(receipts.USED());
    data::RowBatch batch(receipts);
    // queueNext takes symbols made by data::field instead of plain names. The lambda keeps the
    // fields and their order the same in each row, which is the case where only changed values are
    // encoded again.
    const auto row = [](long long person, const char *name, const char *year, const Value &amount) {
        return std::vector<DBSERVER::RowValue>{{data::field("LFD_NR_PER"), Value(rt::Decimal(person))},
                                               {data::field("NAME"), Value(QString::fromUtf8(name))},
                                               {data::field("SPEJAHR"), Value(QString::fromLatin1(year))},
                                               {data::field("SPEBETRAG"), amount}};
    };
    const Value five(*rt::Decimal::parse("5.00"));
    ASSERT_TRUE(batch.queueNext(row(1, "Anna", "2025", five)).isOk());
    ASSERT_TRUE(batch.queueNext(row(2, "Anna", "2025", five)).isOk());
    ASSERT_TRUE(batch.queueNext(row(3, "Bert", "2025", five)).isOk());
    // Both refused rows carry the year 2026, and the second also a valid name, Carl, ahead of the
    // amount that fails. If a refused row left its values in the row buffer, row 5 would show
    // them, since its own name and year equal those of row 3.
    EXPECT_EQ(batch.queueNext(row(4, "Łukasz", "2026", five)).code(), dbf::Code::InvalidArgument);
    EXPECT_EQ(batch.queueNext(row(4, "Carl", "2026", Value(rt::Decimal(1000000000)))).code(), dbf::Code::DoesNotFit);
    ASSERT_TRUE(batch.queueNext(row(5, "Bert", "2025", five)).isOk());
    ASSERT_TRUE(batch.queueRow({{"LFD_NR_PER", Value(rt::Decimal(6))}}).isOk()); // other fields: the rest blank
    // The row before this one named only LFD_NR_PER. Name, year and amount must therefore be
    // encoded afresh here, although they equal those of row 5.
    ASSERT_TRUE(batch.queueNext(row(7, "Bert", "2025", five)).isOk());
    ASSERT_TRUE(batch.appendQueued());
    QStringList rows;
    for (long long r = 1; r <= receipts.LASTREC(); ++r) {
        ASSERT_TRUE(receipts.GOTO(r));
        // The last three values go into one arg call, so a percent sign in a name could not be
        // taken for a placeholder. Row 6 has an empty name and year, which leaves three blanks
        // between 6 and 0.00.
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(data::number(receipts, "LFD_NR_PER").toLongLong())
                    .arg(rt::RTRIM(data::text(receipts, "NAME")), rt::RTRIM(data::text(receipts, "SPEJAHR")),
                         QString::fromStdString(data::number(receipts, "SPEBETRAG").toString(2)));
    }
    EXPECT_EQ(rows, (QStringList{"1 Anna 2025 5.00", "2 Anna 2025 5.00", "3 Bert 2025 5.00", "5 Bert 2025 5.00",
                                 "6   0.00", "7 Bert 2025 5.00"}));
}

TEST_F(RecordsTest, ABatchTheTableRefusesLeavesNoRowAndAnEmptyQueue)
{
    {
        // Constructing the table object in the empty directory creates the file. The scope ends at
        // once, so that the servers below open an existing table.
        SPENDENQUITTUNG create;
    }
    // Despite its name this is a normally opened table. It supplies the full path for the
    // read-only `server` below and later shows that the file has no rows.
    SPENDENQUITTUNG readOnly;
    ASSERT_TRUE(readOnly.USED());
    // A second server that opened the file read-only takes no writes.
    DBSERVER server(readOnly.FILESPEC()->FULLPATH(), {}, Value(true));
    ASSERT_TRUE(server.USED()) << server.STATUS().toString();
    data::RowBatch batch(server);
    // Queueing succeeds even here, because rows are only checked and encoded at this point. The
    // table is first written by appendQueued, and that is where the refusal appears.
    ASSERT_TRUE(batch.queueRow(receipt(1, "2025", "A")).isOk());
    ASSERT_TRUE(batch.queueRow(receipt(2, "2025", "B")).isOk());
    auto first = batch.appendQueued();
    ASSERT_FALSE(first);
    EXPECT_FALSE(first.status().isOk());
    // A failed append empties the queue, so calling it again would not retry the rows; the caller
    // has to queue them anew. RecordBatch differs and keeps its entries after a failed write.
    EXPECT_EQ(batch.queuedRows(), 0);
    EXPECT_EQ(readOnly.LASTREC(), 0);
    EXPECT_FALSE(server.ERRORMESSAGE().isEmpty()) << "the refusal is the server's status too";
}

TEST_F(RecordsTest, AQueueHoldsOneBatchOfTheTableLayer)
{
    SPENDENQUITTUNG receipts;
    ASSERT_TRUE(receipts.USED());
    data::RowBatch batch(receipts);
    // The limit is asked from the server, so the test follows it if it changes.
    const auto limit = int(DBSERVER::rowBatchLimit());
    for (int i = 0; i < limit; ++i)
        ASSERT_TRUE(batch.queueRow({{"LFD_NR_PER", Value(rt::Decimal(i))}}).isOk());
    // The queue does not flush itself when full. The caller must call appendQueued before going
    // on, and the refused row is not part of that batch.
    EXPECT_EQ(batch.queueRow({{"LFD_NR_PER", Value(rt::Decimal(0))}}).code(), dbf::Code::DoesNotFit);
    auto first = batch.appendQueued();
    ASSERT_TRUE(first) << first.status().toString();
    EXPECT_EQ(receipts.LASTREC(), limit);
    // Rows follow one another from the first.
    ASSERT_TRUE(receipts.GOTO(*first + limit - 1));
    // Counting starts at 0, so the last row holds limit - 1. It sits in record first + limit - 1,
    // which is record `limit` in a table that was empty.
    EXPECT_EQ(data::number(receipts, "LFD_NR_PER"), rt::Decimal(limit - 1));
}

// Four receipts of persons 1..4 in year 2025, as another workstation appended them.
void fourReceipts()
{
    SPENDENQUITTUNG receipts;
    data::RowBatch rows(receipts);
    for (long long person : {1, 2, 3, 4})
        ASSERT_TRUE(rows.queueRow(receipt(person, "2025", "Alt")).isOk());
    ASSERT_TRUE(rows.appendQueued());
    data::closeRead(receipts);
}

TEST_F(RecordsTest, ARecordBatchWritesItsRecordsWithTheirKeysAndGivesTheLocksBack)
{
    fourReceipts();
    SPENDENQUITTUNG receipts;
    // The position is set to a record that is not written, so the check after the write can tell
    // whether the batch moved it.
    ASSERT_TRUE(receipts.GOTO(3));
    // A run of neighbours locked at once; only the ones written are queued.
    EXPECT_EQ(data::lockRecords(receipts, 1, 4), (std::vector<bool>{true, true, true, true}));
    // Records 1 and 3 will not be written, so their locks are given back by hand. write returns
    // the locks of the written records, 2 and 4, and the lock list can then be empty.
    data::unlockRecords(receipts, {1, 3});
    data::RecordBatch batch(receipts);
    // Record 4 is queued before record 2, so the batch must not depend on ascending record
    // numbers.
    batch.queue(4, {{data::field("NAME"), Value(QStringLiteral("Neu"))}});
    // LFD_NR_PER is a key field of the tag Quitper. Changing it from 2 to 9 makes the batch move
    // the key as well as the field.
    batch.queue(2, {{data::field("LFD_NR_PER"), Value(rt::Decimal(9))},
                    {data::field("NAME"), Value(QStringLiteral("Größer"))}});
    const data::RecordBatch::Written written = batch.write("field not written: NAME");
    ASSERT_TRUE(written.status.isOk()) << written.status.toString();
    EXPECT_EQ(written.count, 2u);
    EXPECT_TRUE(batch.empty());
    EXPECT_TRUE(receipts.DBRLOCKLIST().empty()) << "the written records are given back";
    EXPECT_EQ(receipts.RECNO(), 3) << "the position stays";

    SPENDENQUITTUNG reader;
    ASSERT_TRUE(reader.GOTO(2));
    EXPECT_EQ(rt::ALLTRIM(data::text(reader, "NAME")), QStringLiteral("Größer"));
    EXPECT_EQ(data::date(reader, "SPEDATUM"), rt::Date::fromYmd(2025, 12, 31)) << "fields not named keep theirs";
    ASSERT_TRUE(reader.GOTO(4));
    EXPECT_EQ(rt::ALLTRIM(data::text(reader, "NAME")), QStringLiteral("Neu"));
    // The changed person number is found through its tag.
    ASSERT_TRUE(reader.SETORDER(Value(QStringLiteral("Quitper"))));
    ASSERT_TRUE(reader.SEEK(Value(rt::Decimal(9))));
    EXPECT_EQ(reader.RECNO(), 2);
    // The old key must be gone. If it stayed in the tag, a search for person 2 would still lead to
    // the record that now belongs to person 9.
    EXPECT_FALSE(reader.SEEK(Value(rt::Decimal(2))));
}

TEST_F(RecordsTest, ARefusedRecordBatchWritesNothingAndKeepsItsLocksUntilReleased)
{
    fourReceipts();
    SPENDENQUITTUNG receipts;
    {
        // The scope matters: the locks are given back when the batches are destroyed, and the
        // check after the closing brace relies on it.
        data::RecordBatch batch(receipts);
        // The batch takes no locks itself. The caller locks each record before write, and an entry
        // for an unlocked record, like record 3 below, makes the write fail.
        ASSERT_TRUE(receipts.RLOCK(Value(1)));
        ASSERT_TRUE(receipts.RLOCK(Value(2)));
        // This entry is valid on its own. Because the second one is not, it must not be written
        // either, so record 1 still reads Alt afterwards.
        batch.queue(1, {{data::field("NAME"), Value(QStringLiteral("Neu"))}});
        batch.queue(2, {{data::field("SPEBETRAG"), Value(QStringLiteral("zwölf"))}}); // no number
        const data::RecordBatch::Written written = batch.write("field not written: SPEBETRAG");
        EXPECT_FALSE(written.status.isOk());
        EXPECT_EQ(written.count, 0u);
        // The entries stay queued along with their locks, so the caller can still see what was not
        // written.
        EXPECT_EQ(batch.size(), 2u);
        EXPECT_EQ(receipts.DBRLOCKLIST().size(), 2u) << "the records not written stay locked";
        // A record the run does not hold is refused as well.
        data::RecordBatch unlocked(receipts);
        unlocked.queue(3, {{data::field("NAME"), Value(QStringLiteral("Neu"))}});
        EXPECT_FALSE(unlocked.write("field not written: NAME").status.isOk());
    } // the batches give back what they still hold
    EXPECT_TRUE(receipts.DBRLOCKLIST().empty());
    SPENDENQUITTUNG reader;
    for (long long recno : {1, 2, 3}) {
        ASSERT_TRUE(reader.GOTO(recno));
        EXPECT_EQ(rt::ALLTRIM(data::text(reader, "NAME")), QStringLiteral("Alt")) << recno;
    }
    ASSERT_TRUE(reader.GOTO(2));
    EXPECT_EQ(data::number(reader, "SPEBETRAG"), *rt::Decimal::parse("12.29"));
}

TEST_F(RecordsTest, WorkRowsCopyTheNamedOrTheCommonFields)
{
    MITGLIED members;
    ASSERT_TRUE(members.USED());
    ASSERT_TRUE(members.APPEND());
    // The map is keyed by pointer, so the order of the fields is not defined. That does no harm,
    // as each put names its own field.
    for (const auto &[f, v] : std::map<const char *, Value>{{"NAME", Value(QStringLiteral("Ärger"))},
                                                            {"VORNAME", Value(QStringLiteral("Jörg"))},
                                                            {"PLZ", Value(QStringLiteral("12345"))},
                                                            {"VEREIN", Value(QStringLiteral("Nord"))}})
        ASSERT_TRUE(data::put(members, f, v).isOk()) << f;
    ASSERT_TRUE(members.COMMIT());

    GEBLIST work;
    ASSERT_TRUE(work.USED());
    // appendCopy adds the work row itself. copyCommonFields fills the current row, which is why an
    // APPEND comes before it below.
    ASSERT_TRUE(data::appendCopy(work, members, {"NAME", "VORNAME"}).isOk());
    ASSERT_TRUE(work.COMMIT());
    EXPECT_EQ(rt::ALLTRIM(data::text(work, "NAME")), QStringLiteral("Ärger"));
    EXPECT_TRUE(data::text(work, "PLZ").trimmed().isEmpty()) << "only the named fields";
    ASSERT_TRUE(work.APPEND());
    ASSERT_TRUE(data::copyCommonFields(work, members).isOk());
    ASSERT_TRUE(work.COMMIT());
    EXPECT_EQ(rt::ALLTRIM(data::text(work, "PLZ")), QStringLiteral("12345"));
    EXPECT_EQ(rt::ALLTRIM(data::text(work, "VEREIN")), QStringLiteral("Nord"));

    // A field the work table lacks is the server's own NotFound, named in the status.
    const dbf::Status missing = data::appendCopy(work, members, {"NAME", "BEMERKUNG"});
    EXPECT_EQ(missing.code(), dbf::Code::NotFound) << missing.toString();
}

TEST_F(RecordsTest, ARefusalWithoutAStatusStillFails)
{
    GEBLIST work;
    ASSERT_TRUE(work.USED());
    // This is the precondition for the next step: only with a clean status does failureOf have to
    // make up a failure of its own, with Io as the default code and the table's name in the text.
    ASSERT_TRUE(work.STATUS().isOk());
    const dbf::Status plain = data::failureOf(work, "row not appended");
    EXPECT_FALSE(plain.isOk());
    EXPECT_EQ(plain.code(), dbf::Code::Io);
    EXPECT_NE(plain.toString().find("GebList"), std::string::npos) << plain.toString();
    // The server's own status wins.
    EXPECT_TRUE(data::put(work, "NAME", Value(QStringLiteral("x"))).code() == dbf::Code::InvalidArgument)
        << "no current record";
    // The failed put left its status on the server. failureOf returns that one, and neither the
    // text nor the Corrupt code passed here shows up.
    const dbf::Status own = data::failureOf(work, "ignored", dbf::Code::Corrupt);
    EXPECT_EQ(own.code(), dbf::Code::InvalidArgument);
}

TEST_F(RecordsTest, FieldNamesAreInternedByTheirText)
{
    // A writable buffer is used so that one address can hold two names in turn. A lookup that
    // trusted the address alone would return NAME again after the second strcpy.
    char name[16];
    std::strcpy(name, "NAME");
    const Value first = data::field(name);
    EXPECT_EQ(first.toSymbol(), rt::Symbol("NAME"));
    // The same storage naming another field gets that field's symbol.
    std::strcpy(name, "VORNAME");
    EXPECT_EQ(data::field(name).toSymbol(), rt::Symbol("VORNAME"));
    EXPECT_EQ(&data::field("PLZ"), &data::field("PLZ")) << "a literal is looked up once";
}

TEST_F(RecordsTest, AFileScanReadsEveryLiveRecordInBlocks)
{
    SPENDEN donations;
    ASSERT_TRUE(donations.USED());
    data::RowBatch rows(donations);
    constexpr int kRows = 5000; // more than one block
    for (int i = 1; i <= kRows; ++i) {
        const dbf::Status queued =
            rows.queueRow({{"LFD_NR_PER", Value(rt::Decimal(i))}, {"JAHR", Value(QStringLiteral("2025"))}});
        ASSERT_TRUE(queued.isOk()) << i << ": " << queued.toString();
        // Flushing after each 1000 rows keeps the queue below the batch limit. 5000 is a multiple
        // of 1000, so the last flush falls on the last row and nothing stays queued.
        if (i % 1000 == 0) {
            ASSERT_TRUE(rows.appendQueued());
        }
    }
    // Record 17 holds person 17, as the rows were added in order to an empty table. The deletion
    // is committed before the scan opens the file.
    ASSERT_TRUE(donations.GOTO(17));
    ASSERT_TRUE(donations.DELETE());
    ASSERT_TRUE(donations.COMMIT());

    auto scan = data::FileScan::open(donations);
    ASSERT_TRUE(scan) << scan.status().toString();
    // Field names are found whatever their case. The index is looked up once before the pass, and
    // an unknown name gives -1, which has to be checked before use.
    const int person = scan->fieldIndex("lfd_nr_per"), year = scan->fieldIndex("Jahr");
    ASSERT_GE(person, 0);
    EXPECT_EQ(scan->fieldIndex("NOSUCH"), -1);
    long long count = 0, sum = 0;
    bool yearsRight = true;
    ASSERT_TRUE(scan->forEach([&](const data::FileScan::Record &r) {
                        ++count;
                        sum += std::stoll(std::string(r.trimmed(person)));
                        yearsRight = yearsRight && r.raw(year) == "2025";
                    })
                    .isOk());
    EXPECT_EQ(count, kRows - 1);
    // The persons 1 to 5000 add up to 12502500. Without the deleted 17 that is 12502483, so a
    // record skipped or read twice at a block boundary would show up here.
    EXPECT_EQ(sum, (long long)kRows * (kRows + 1) / 2 - 17);
    EXPECT_TRUE(yearsRight);

    GEBLIST closed;
    data::closeRead(closed);
    EXPECT_FALSE(data::FileScan::open(closed));
}

// The pass in a tag's order lists the records as a walk of the tag does: equal keys (also
// by case, umlauts upper-cased) in record order, deleted records left out, and the FOR,
// unique and descending tags each as their own walk; `take` keeps what it wants.
TEST_F(RecordsTest, APassInATagsOrderListsTheRecordsAsTheTagWalkDoes)
{
    SPENDER donors;
    ASSERT_TRUE(donors.USED()) << donors.STATUS().toString();
    // The list holds repeats on purpose: records 1, 3 and 8 are equal once upper-cased, as are 2
    // and 6. Record 7 has an empty key, and record 4 is deleted below.
    const std::vector<std::pair<const char *, const char *>> people = {
        {"Müller", "Anna"}, {"Adler", "Zoe"}, {"müller", "anna"}, {"Zander", "Bert"}, {"Ärger", "Otto"},
        {"Adler", "Zoe"},   {"", ""},         {"Müller", "Anna"}, {"Berg", "Uli"},    {"adler", "Carl"}};
    data::RowBatch rows(donors);
    for (const auto &[name, first] : people)
        ASSERT_TRUE(
            rows.queueRow({{"NAME", Value(QString::fromUtf8(name))}, {"VORNAME", Value(QString::fromUtf8(first))}})
                .isOk());
    ASSERT_TRUE(rows.appendQueued());
    ASSERT_TRUE(donors.GOTO(4) && donors.DELETE() && donors.COMMIT());
    // The condition applies to the order created next, so it is set before CREATEORDER and cleared
    // afterwards. Otherwise SpOnce would take over the filter of SpFor.
    ASSERT_TRUE(donors.SETORDERCONDITION({Value(QStringLiteral("Upper(Name) > 'B'"))}));
    ASSERT_TRUE(donors.CREATEORDER(QStringLiteral("SpFor"), QString(), QStringLiteral("Upper(Name)")));
    ASSERT_TRUE(donors.SETORDERCONDITION({}));
    ASSERT_TRUE(donors.CREATEORDER(QStringLiteral("SpOnce"), QString(), QStringLiteral("Upper(Name)+Upper(Vorname)"),
                                   {}, Value(true)));
    // The settings are positional: ten empty values lead up to the eleventh, which asks for
    // descending order.
    ASSERT_TRUE(donors.SETORDERCONDITION(
        {Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(true)}));
    ASSERT_TRUE(donors.CREATEORDER(QStringLiteral("SpDown"), QString(), QStringLiteral("Upper(Name)")));
    ASSERT_TRUE(donors.SETORDERCONDITION({}));

    auto scan = data::FileScan::open(donors);
    ASSERT_TRUE(scan) << scan.status().toString();
    for (const char *tag : {"Spname", "SpFor", "SpOnce", "SpDown"}) {
        SCOPED_TRACE(tag);
        ASSERT_TRUE(donors.SETORDER(Value(QString::fromLatin1(tag))));
        // The server's own walk supplies the expected list, so no order has to be written out by
        // hand for the four tags.
        std::vector<long long> walked;
        for (bool moved = donors.GOTOP(); moved && !donors.EOF_(); moved = donors.SKIP(1))
            walked.push_back(donors.RECNO());
        std::vector<long long> taken;
        // The result holds places among the records that were taken, not record numbers. The
        // callback must therefore store exactly one entry for each record it answers with true, or
        // the places point at the wrong entries.
        auto places = scan->forEachInOrder(donors, QString::fromLatin1(tag), [&](const data::FileScan::Record &r) {
            taken.push_back(r.recno());
            return true;
        });
        ASSERT_TRUE(places) << places.status().toString();
        std::vector<long long> listed;
        for (uint32_t p : *places)
            listed.push_back(taken.at(p));
        EXPECT_EQ(listed, walked);
    }
    // Only what `take` keeps is listed, in the tag's order (by the code-page bytes: "Ä" after "Z").
    std::vector<long long> taken;
    // Only odd record numbers are kept, so `taken` holds 1, 3, 5, 7, 9. The order 7, 9, 1, 3, 5
    // then comes from the places 3, 4, 0, 1, 2: the empty name first, then Berg, the two Müller
    // records in record order, and Ärger last.
    auto places = scan->forEachInOrder(donors, QStringLiteral("Spname"), [&](const data::FileScan::Record &r) {
        if (r.recno() % 2 == 0)
            return false;
        taken.push_back(r.recno());
        return true;
    });
    ASSERT_TRUE(places);
    std::vector<long long> listed;
    for (uint32_t p : *places)
        listed.push_back(taken.at(p));
    EXPECT_EQ(listed, (std::vector<long long>{7, 9, 1, 3, 5}));
    EXPECT_EQ(scan->forEachInOrder(donors, QStringLiteral("NoSuch"), [](const auto &) { return true; }).status().code(),
              dbf::Code::NotFound);
}

} // namespace
