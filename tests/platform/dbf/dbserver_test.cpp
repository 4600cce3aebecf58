// DBSERVER on real tables: navigation with hidden deleted records and the phantom
// record, field access and its errors, two servers of one table as two workstations,
// notifications and late-bound sends.
#include "platform/dbf/dbserver.h"
#include "platform/runtime/settings.h"
#include "tablehelpers.h"

#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

using namespace dbftest;

namespace {

// Gives the column rows for CREATE as name, type, width and decimals. The order matters to the
// tests: positions 1 to 5 are used in FIELDPOS and FIELDGET, and the raw file writes further down
// count on NAME coming first and BETRAG directly after its 20 bytes.
rt::Value structure()
{
    auto row = [](const char *n, const char *t, int l, int d) {
        return rt::Value::array({rt::Value(n), rt::Value(t), rt::Value(l), rt::Value(d)});
    };
    return rt::Value::array({row("NAME", "C", 20, 0), row("BETRAG", "N", 10, 2), row("GEBDAT", "D", 8, 0),
                             row("AKTIV", "L", 1, 0), row("BEMERKUNG", "M", 10, 0)});
}

// Records every notification it gets; refuses intent-to-move while `refuse` is set.
class Recorder : public rt::Object
{
public:
    QString className() const override { return QStringLiteral("RECORDER"); }
    bool respondsTo(rt::Symbol m) const override { return m == rt::Symbol("NOTIFY"); }
    // The first argument is the kind of notification; for a field change the second is the field's
    // symbol. The kind is stored before the refusal is decided, so a refused move is recorded too.
    // Only an intent-to-move is ever answered with false; NIL is the answer in the other cases and
    // lets the server go on.
    rt::Value send(rt::Symbol m, const std::vector<rt::Value> &args) override
    {
        if (!(m == rt::Symbol("NOTIFY")))
            return {};
        const int kind = static_cast<int>(args.at(0).toNumber().toLongLong());
        kinds.push_back(kind);
        if (kind == dbf::notify::kFieldChange)
            fields.push_back(args.at(1).toSymbol().name());
        if (kind == dbf::notify::kIntentToMove && refuse)
            return false;
        return {};
    }
    std::vector<int> kinds;
    std::vector<std::string> fields;
    bool refuse = false;
};

// Gives each test a new, empty Mitglied.dbf in the data directory and the German default settings.
// The settings are global to the process, so a test may change them but must not pass them on to
// the next one.
class DbServerTest : public DataDir
{
protected:
    void SetUp() override
    {
        // The defaults go in first because the tests below compare German messages and expect
        // deleted records to be hidden. A failed CREATE ends SetUp with a fatal failure, and the
        // test body is then not run.
        rt::applyGermanDefaults();
        DBFILESPEC spec;
        ASSERT_TRUE(spec.CREATE(QString::fromStdString(path("Mitglied.dbf")), structure())) << spec.STATUS().toString();
    }
    void TearDown() override { rt::applyGermanDefaults(); }

    QString table() const { return QString::fromStdString(path("Mitglied.dbf")); }

    // Appends rows named N1..Nn; the names in `deleted` are marked deleted.
    void fill(int n, std::vector<int> deleted = {})
    {
        DBSERVER s(table());
        ASSERT_TRUE(s.USED());
        for (int i = 1; i <= n; ++i) {
            ASSERT_TRUE(s.APPEND());
            ASSERT_FALSE(s.FIELDPUT("NAME", QStringLiteral("N%1").arg(i)).isNil());
            ASSERT_FALSE(s.FIELDPUT("BETRAG", rt::Decimal(i)).isNil());
            // DELETE needs no RLOCK before it: the record was appended just above and is still
            // locked by this server.
            if (std::find(deleted.begin(), deleted.end(), i) != deleted.end()) {
                ASSERT_TRUE(s.DELETE());
            }
        }
        // No COMMIT is called in the loop, so the last record's fields depend on CLOSE to write
        // them.
        ASSERT_TRUE(s.CLOSE());
    }
};

// Five records with 2 and 5 deleted leave 1, 3 and 4 visible, and the phantom record is 6, one
// behind LASTREC. The steps run on one server, each starting where the one before it ended, so
// their order is part of the test.
TEST_F(DbServerTest, NavigationPassesHiddenDeletedRecords)
{
    fill(5, {2, 5});
    DBSERVER s(table());
    ASSERT_TRUE(s.USED());
    struct Step
    {
        const char *what;
        // The result tells whether the move went without error, not whether it found a record:
        // running past either end still returns true and shows only in EOF_ or BOF.
        std::function<bool(DBSERVER &)> move;
        long long recno;
        bool eof;
        bool bof;
    };
    // Moving by SKIP counts visible records only: from 1, SKIP(2) passes 2 and lands on 4, after
    // 3. GOTO is literal and does stand on the deleted record 2. Going back too far stays on the
    // first visible record with BOF set, while going too far forward, or to a number outside the
    // table such as 99 or 0, ends on 6 with EOF set.
    const Step steps[] = {
        {"open", [](DBSERVER &) { return true; }, 1, false, false},
        {"skip", [](DBSERVER &x) { return x.SKIP(); }, 3, false, false},
        {"skip", [](DBSERVER &x) { return x.SKIP(); }, 4, false, false},
        {"skip past end", [](DBSERVER &x) { return x.SKIP(); }, 6, true, false},
        {"skip at end", [](DBSERVER &x) { return x.SKIP(); }, 6, true, false},
        {"back from end", [](DBSERVER &x) { return x.SKIP(-1); }, 4, false, false},
        {"gobottom", [](DBSERVER &x) { return x.GOBOTTOM(); }, 4, false, false},
        {"far back", [](DBSERVER &x) { return x.SKIP(-10); }, 1, false, true},
        {"back at top", [](DBSERVER &x) { return x.SKIP(-1); }, 1, false, true},
        {"skip 2", [](DBSERVER &x) { return x.SKIP(2); }, 4, false, false},
        {"goto deleted", [](DBSERVER &x) { return x.GOTO(2); }, 2, false, false},
        {"skip from deleted", [](DBSERVER &x) { return x.SKIP(); }, 3, false, false},
        {"goto beyond", [](DBSERVER &x) { return x.GOTO(99); }, 6, true, false},
        {"goto 0", [](DBSERVER &x) { return x.GOTO(0); }, 6, true, false},
        {"skip 0 re-reads", [](DBSERVER &x) { return x.GOTO(3) && x.SKIP(0); }, 3, false, false},
    };
    for (const Step &st : steps) {
        ASSERT_TRUE(st.move(s)) << st.what;
        EXPECT_EQ(s.RECNO(), st.recno) << st.what;
        EXPECT_EQ(s.EOF_(), st.eof) << st.what;
        EXPECT_EQ(s.BOF(), st.bof) << st.what;
    }
    // Deleted records count here although navigation passes them: 5 and not 3.
    EXPECT_EQ(s.LASTREC(), 5);
    // The phantom record reads blank and 0.
    EXPECT_TRUE(s.GOTO(99));
    // A blank text field keeps its full width, so the comparison is with 20 spaces and not with an
    // empty string.
    EXPECT_EQ(s.FIELDGET("NAME").toString(), QString(20, QLatin1Char(' ')));
    EXPECT_EQ(s.FIELDGET("BETRAG").toNumber(), rt::Decimal(0));
    EXPECT_TRUE(s.FIELDGET("GEBDAT").toDate().isEmpty());
    EXPECT_FALSE(s.FIELDGET("AKTIV").toLogic());
    EXPECT_TRUE(s.FIELDPUT("NAME", "X").isNil()) << "nothing is written to the phantom record";

    // Takes effect on the server that is already open: its last record becomes 5, and a SKIP from
    // 1 now stops on 2. The test leaves the setting changed; the fixture applies the defaults
    // again.
    rt::settings().deletedHidden = false;
    ASSERT_TRUE(s.GOBOTTOM());
    EXPECT_EQ(s.RECNO(), 5);
    EXPECT_TRUE(s.DELETED());
    ASSERT_TRUE(s.GOTOP() && s.SKIP());
    EXPECT_EQ(s.RECNO(), 2);
}

// With nothing visible there is no record to stand on, so the server is at the phantom record with
// both EOF and BOF true. Its number still comes from the physical count: 1 in an empty table, 4
// with three deleted records.
TEST_F(DbServerTest, EmptyAndAllDeletedTablesStandAtTheEnd)
{
    {
        DBSERVER s(table());
        EXPECT_TRUE(s.EOF_());
        EXPECT_TRUE(s.BOF());
        EXPECT_EQ(s.RECNO(), 1);
        // Moves in an empty table are no error; each returns true and leaves the server at the
        // end.
        ASSERT_TRUE(s.SKIP(-1) && s.GOBOTTOM() && s.SKIP(1));
        EXPECT_TRUE(s.EOF_());
    }
    fill(3, {1, 2, 3});
    DBSERVER s(table());
    EXPECT_TRUE(s.EOF_());
    EXPECT_EQ(s.RECNO(), 4);
    ASSERT_TRUE(s.SKIP(-1));
    EXPECT_TRUE(s.EOF_());
    EXPECT_TRUE(s.BOF());
    EXPECT_EQ(s.LASTREC(), 3);
}

TEST_F(DbServerTest, FieldsByNameOrPositionWithTheirErrors)
{
    fill(1);
    // The file on disk is Mitglied.dbf. The open finds it whatever the case of the name, and the
    // messages below show the spelling on disk, not the one passed here.
    DBSERVER s(QString::fromStdString(path("MITGLIED.DBF")));
    ASSERT_TRUE(s.USED()) << s.STATUS().toString();
    EXPECT_EQ(s.FCOUNT(), 5);
    EXPECT_EQ(s.FIELDPOS(rt::Symbol("name")), 1);
    EXPECT_EQ(s.FIELDPOS("Betrag"), 2);
    EXPECT_EQ(s.FIELDPOS(3), 3);
    // Position 0 means there is no such field. With five fields, 6 is the first position out of
    // range.
    EXPECT_EQ(s.FIELDPOS(6), 0);
    EXPECT_EQ(s.FIELDGET(1).toString(), QStringLiteral("N1").leftJustified(20));

    // A missing field gives NIL and a status, not an exception, so callers have to look at the
    // result or at STATUS.
    EXPECT_TRUE(s.FIELDGET("NAMEN").isNil());
    EXPECT_EQ(s.STATUS().code(), dbf::Code::NotFound);
    EXPECT_EQ(s.ERRORMESSAGE(), QStringLiteral("Das Feld NAMEN gibt es in der Tabelle Mitglied.dbf nicht."));
    EXPECT_TRUE(s.FIELDPUT(rt::Symbol("NAMEN"), "x").isNil());

    // Text is cut to the width; Windows-1252 letters survive.
    const QString longName = QStringLiteral("Müller-Lüdenscheidt-Großmann");
    // FIELDPUT returns the value it was given, not what was stored. The name has 28 letters; the
    // field keeps the first 20, "Müller-Lüdenscheidt-". A non-NIL result therefore does not mean
    // the text was stored whole.
    EXPECT_EQ(s.FIELDPUT("NAME", longName).toString(), longName);
    EXPECT_EQ(s.FIELDGET("NAME").toString(), longName.left(20));
    // A number that does not fit is refused and the field keeps its value.
    EXPECT_TRUE(s.FIELDPUT("BETRAG", *rt::Decimal::parse("12345678.90")).isNil());
    EXPECT_EQ(s.STATUS().code(), dbf::Code::DoesNotFit);
    EXPECT_EQ(s.ERRORMESSAGE(), QStringLiteral("Der Wert passt nicht in das Feld BETRAG der Tabelle Mitglied.dbf."));
    EXPECT_EQ(s.FIELDGET("BETRAG").toNumber(), rt::Decimal(1));
    EXPECT_TRUE(s.FIELDPUT("BETRAG", "12").isNil()) << "a text is no number";
    // The Ł has no place in Windows-1252. The whole text is refused, and the next FIELDGET shows
    // that the field still holds the earlier name.
    EXPECT_TRUE(s.FIELDPUT("NAME", QStringLiteral("Łukasz")).isNil()) << "no '?' stored for a missing letter";
    EXPECT_EQ(s.ERRORMESSAGE(), QStringLiteral("Der Text für das Feld NAME der Tabelle Mitglied.dbf enthält Zeichen, "
                                               "die die Tabelle nicht speichern kann."));
    EXPECT_EQ(s.FIELDGET("NAME").toString(), longName.left(20));
    EXPECT_FALSE(s.FIELDPUT("BEMERKUNG", QStringLiteral("5 € für Ärzte")).isNil()) << "€ is in the code page";
    EXPECT_FALSE(s.FIELDPUT("BETRAG", *rt::Decimal::parse("1234567.89")).isNil());
    EXPECT_FALSE(s.FIELDPUT("GEBDAT", rt::Date::fromYmd(1950, 2, 28)).isNil());
    EXPECT_FALSE(s.FIELDPUT("AKTIV", true).isNil());
    EXPECT_FALSE(s.FIELDPUT("BEMERKUNG", QStringLiteral("Erste Zeile\r\nzweite – mit Strich")).isNil());
    ASSERT_TRUE(s.COMMIT());
    ASSERT_TRUE(s.CLOSE());

    // A second server on the closed table proves that the values reached the file, the memo text
    // with its line break and dash included.
    DBSERVER r(table());
    EXPECT_EQ(r.FIELDGET("NAME").toString(), longName.left(20));
    EXPECT_EQ(r.FIELDGET("BETRAG").toNumber().toString(2), "1234567.89");
    EXPECT_EQ(r.FIELDGET("GEBDAT").toDate(), rt::Date::fromYmd(1950, 2, 28));
    EXPECT_TRUE(r.FIELDGET("AKTIV").toLogic());
    EXPECT_EQ(r.FIELDGET("BEMERKUNG").toString(), QStringLiteral("Erste Zeile\r\nzweite – mit Strich"));
    // The first argument selects the property: 2 is the type, 3 the width and 4 the decimals. The
    // field can be named as in FIELDGET.
    EXPECT_EQ(r.FIELDINFO(2, "BETRAG").toString(), "N");
    EXPECT_EQ(r.FIELDINFO(3, "BETRAG").toNumber(), rt::Decimal(10));
    EXPECT_EQ(r.FIELDINFO(4, "BETRAG").toNumber(), rt::Decimal(2));
    const rt::ArrayRef st = r.DBSTRUCT().toArray();
    ASSERT_EQ(st->size(), 5u);
    // Both arrays count from 0 in C++, so row 4 is the fifth field, and columns 0 and 1 are its
    // name and type.
    EXPECT_EQ((*(*st)[4].toArray())[0].toString(), "BEMERKUNG");
    EXPECT_EQ((*(*st)[4].toArray())[1].toString(), "M");
}

// Text fields come back letter for letter from the code page, wherever in the field the
// letters stand: the Latin-1 range and the bytes 0x80..0x9F where Windows-1252 differs.
TEST_F(DbServerTest, TextFieldsReadBackEveryLetterOfTheCodePage)
{
    fill(1);
    // None of the texts is longer than the 20 characters of NAME, so a difference in the
    // comparison comes from the conversion and never from cutting.
    const QString texts[] = {
        QStringLiteral("Schmidt"),             // plain ASCII
        QStringLiteral("€ „Fähre“ – Öl"),      // 0x80.. at the start
        QStringLiteral("Grundstück Nr. 12 €"), // beyond the first eight bytes
        QStringLiteral("abcdefghijklmnop—…‰"), // only in the last word
        QStringLiteral("ÄÖÜäöüßéàçñ¿¡ÿ"),      // Latin-1 letters above 0x9F
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        {
            DBSERVER w(table());
            ASSERT_FALSE(w.FIELDPUT("NAME", text).isNil()) << w.ERRORMESSAGE().toStdString();
            ASSERT_TRUE(w.COMMIT());
        }
        // Reading through another server makes the text pass through the file's bytes; the writer
        // could answer from its own buffer.
        DBSERVER r(table());
        EXPECT_EQ(r.FIELDGET("NAME").toString(), text.leftJustified(20));
    }
}

// Both servers live in one process and still shut each other out, so a lock belongs to the server
// object and not to the process. Servers start on record 1, which is the one RLOCK without an
// argument takes.
TEST_F(DbServerTest, TwoServersConflictLikeTwoWorkstations)
{
    fill(2);
    DBSERVER a(table());
    DBSERVER b(table());
    ASSERT_TRUE(a.RLOCK());
    EXPECT_FALSE(b.RLOCK());
    EXPECT_EQ(b.STATUS().code(), dbf::Code::Locked);
    EXPECT_EQ(
        b.ERRORMESSAGE(),
        QStringLiteral("Der Datensatz 1 der Tabelle Mitglied.dbf wird gerade von einem anderen Benutzer bearbeitet."));
    EXPECT_TRUE(b.FIELDPUT("NAME", "B").isNil()) << "a write of a record another server holds is refused";
    EXPECT_TRUE(b.RLOCK(2)) << "other records stay free";
    // A file lock would cover record 1, which a holds, so it fails as a whole. DELETEALL fails for
    // the same reason before it marks anything.
    EXPECT_FALSE(b.FLOCK());
    EXPECT_FALSE(b.DELETEALL()) << "no record marked while one is held elsewhere";
    // The moves away and back make a read the record again, so the check on DELETED looks at the
    // file and not at an old buffer.
    ASSERT_TRUE(a.SKIP() && a.GOTOP());
    EXPECT_FALSE(a.DELETED());
    // b still holds record 2 from above. It is let go here so that the lock list checked after b's
    // commit can be empty.
    ASSERT_TRUE(b.UNLOCK());

    // Only the fields a server changed are written: b's stale buffer does not undo a.
    ASSERT_FALSE(a.FIELDPUT("NAME", "GEAENDERT").isNil());
    ASSERT_TRUE(a.COMMIT());
    // a took record 1 with RLOCK and has to release it before b's FIELDPUT can lock it.
    ASSERT_TRUE(a.UNLOCK());
    ASSERT_FALSE(b.FIELDPUT("BETRAG", rt::Decimal(77)).isNil());
    ASSERT_TRUE(b.COMMIT());
    EXPECT_TRUE(b.DBRLOCKLIST().empty()) << "the lock a FIELDPUT took is released by its commit";
    // SKIP(0) reads the current record again. Without it a would still show the BETRAG of 1 from
    // its own buffer and not b's 77.
    ASSERT_TRUE(a.SKIP(0));
    EXPECT_EQ(a.FIELDGET("NAME").toString().trimmed(), "GEAENDERT");
    EXPECT_EQ(a.FIELDGET("BETRAG").toNumber(), rt::Decimal(77));

    // An append of one is seen by the other at its next read, and both lock it apart.
    ASSERT_TRUE(a.APPEND());
    ASSERT_FALSE(a.FIELDPUT("NAME", "NEU").isNil());
    ASSERT_TRUE(a.COMMIT());
    EXPECT_EQ(a.DBRLOCKLIST(), std::vector<long long>{3}) << "the appended record stays locked";
    EXPECT_EQ(b.LASTREC(), 3);
    ASSERT_TRUE(b.GOBOTTOM());
    EXPECT_EQ(b.FIELDGET("NAME").toString().trimmed(), "NEU");
    EXPECT_FALSE(b.RLOCK());
    // The argument decides what happens to locks already held. With false they are kept and the
    // new record joins them, giving 3 and 4; with true they are released first, leaving only 5.
    ASSERT_TRUE(a.APPEND(false));
    EXPECT_EQ(a.DBRLOCKLIST(), (std::vector<long long>{3, 4}));
    ASSERT_TRUE(a.APPEND(true));
    EXPECT_EQ(a.DBRLOCKLIST(), std::vector<long long>{5});
    ASSERT_TRUE(a.UNLOCK());
    // Locks the visible records, here all five: two from fill and three appended. It can only
    // succeed after a has released record 5.
    EXPECT_TRUE(b.LOCKSELECTION());
    EXPECT_EQ(b.DBRLOCKLIST().size(), 5u);
    EXPECT_FALSE(a.RLOCK(4));
}

// Two workstations count up one record under RLOCK without REFRESH: every increment starts
// from the value the other committed, so none is lost; a caller's own REFRESH after the lock
// changes nothing.
TEST_F(DbServerTest, RlockReadsTheRecordAgainSoNoIncrementIsLost)
{
    fill(1);
    DBSERVER a(table());
    DBSERVER b(table());
    // Both servers now hold BETRAG 1 in their buffers. If RLOCK did not read again, the second one
    // to write would start from that old 1.
    ASSERT_TRUE(a.GOTO(1) && b.GOTO(1));
    constexpr int kRounds = 200;
    for (int i = 0; i < kRounds; ++i) {
        DBSERVER &s = (i * 7 / 3) % 2 ? a : b; // runs of one and of two in a row
        ASSERT_TRUE(s.RLOCK()) << s.STATUS().toString();
        if (i % 5 == 0) {
            ASSERT_TRUE(s.REFRESH());
        }
        const rt::Decimal v = s.FIELDGET("BETRAG").toNumber();
        ASSERT_FALSE(s.FIELDPUT("BETRAG", v + rt::Decimal(1)).isNil()) << s.STATUS().toString();
        // UNLOCK writes the pending change before it lets the record go. No COMMIT is called here,
        // so writing after the release, or not at all, would lose increments.
        ASSERT_TRUE(s.UNLOCK()) << s.STATUS().toString();
    }
    DBSERVER c(table());
    // The start value 1 plus 200 rounds gives 201; every lost increment would make the result
    // smaller by one.
    EXPECT_EQ(c.FIELDGET("BETRAG").toNumber().toLongLong(), 1 + kRounds);
}

// A FIELDPUT before the RLOCK (it locked the record itself) survives the lock's re-read;
// the fields it did not touch come from the disk.
TEST_F(DbServerTest, RlockKeepsTheServersOwnUnwrittenChanges)
{
    fill(2);
    DBSERVER a(table());
    DBSERVER b(table());
    // a loads record 1 before b changes it, so a's buffer has BETRAG 1 while the file gets 55. The
    // RLOCK below has to bring in the 55 and keep a's own NAME.
    ASSERT_TRUE(a.GOTO(1) && b.GOTO(1));
    ASSERT_FALSE(b.FIELDPUT("BETRAG", rt::Decimal(55)).isNil());
    ASSERT_TRUE(b.UNLOCK());
    ASSERT_FALSE(a.FIELDPUT("NAME", "EIGEN").isNil());
    ASSERT_FALSE(a.FIELDPUT("BEMERKUNG", "Notiz").isNil());
    ASSERT_TRUE(a.RLOCK());
    EXPECT_EQ(a.FIELDGET("NAME").toString().trimmed(), "EIGEN");
    EXPECT_EQ(a.FIELDGET("BETRAG").toNumber().toLongLong(), 55);
    // Locking by number does not move the server: record 2 is locked while record 1 and its
    // unwritten changes stay current.
    ASSERT_TRUE(a.RLOCK(2)); // another record: the current buffer stays as it is
    EXPECT_EQ(a.FIELDGET("NAME").toString().trimmed(), "EIGEN");
    // This is the only step that writes a's NAME and memo text; the new server below reads both
    // from the file.
    ASSERT_TRUE(a.UNLOCK());
    DBSERVER c(table());
    EXPECT_EQ(c.FIELDGET("NAME").toString().trimmed(), "EIGEN");
    EXPECT_EQ(c.FIELDGET("BETRAG").toNumber().toLongLong(), 55);
    EXPECT_EQ(c.FIELDGET("BEMERKUNG").toString(), "Notiz");
}

TEST_F(DbServerTest, ScanSeesWritesOfOtherServersAtOnce)
{
    fill(5);
    DBSERVER reader(table());
    DBSERVER writer(table());
    ASSERT_TRUE(reader.SKIP()); // record 2; the records after it are read ahead
    ASSERT_TRUE(writer.GOTO(3));
    ASSERT_FALSE(writer.FIELDPUT("NAME", "NEU3").isNil());
    ASSERT_TRUE(writer.COMMIT());
    // No COMMIT follows this DELETE, and the reader has to pass record 4 all the same.
    ASSERT_TRUE(writer.GOTO(4) && writer.DELETE());
    ASSERT_TRUE(reader.SKIP());
    EXPECT_EQ(reader.FIELDGET("NAME").toString().trimmed(), "NEU3");
    ASSERT_TRUE(reader.SKIP());
    EXPECT_EQ(reader.RECNO(), 5) << "the record deleted meanwhile is passed";
}

// Another program writes the file behind the engine's back (no lock, nothing this process
// is told of): a scan in record order shows its write at once, and when it cuts the file
// shorter in the middle of the scan the scan ends where the file now ends.
TEST_F(DbServerTest, ScanInRecordOrderFollowsTheFileAnotherProgramChanges)
{
    fill(300); // several pages of records
    auto opened = dbf::Table::open(path("Mitglied.dbf"));
    ASSERT_TRUE(opened.isOk());
    // Record n starts at the header length plus n - 1 record lengths. The two values are copied
    // out and the table is closed again, so the server under test opens the file by itself.
    const uint64_t headerLength = (*opened)->headerLength(), recordLength = (*opened)->recordLength();
    opened->reset();
    DBSERVER reader(table());
    ASSERT_TRUE(reader.SKIP());
    ASSERT_EQ(reader.RECNO(), 2);

    const int fd = ::open(path("Mitglied.dbf").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    const std::string name = "FREMD";
    // Record 100 starts 99 record lengths behind the header, and the 1 steps over its deletion
    // flag to NAME. The five letters cover the old "N100" completely, so nothing of it remains
    // after trimming.
    ASSERT_EQ(::pwrite(fd, name.data(), name.size(), off_t(headerLength + 99 * recordLength + 1)),
              ssize_t(name.size()));
    // Leaves exactly 150 whole records. The record count in the file's header is not touched and
    // still says 300, so the scan must go by the file's real length.
    ASSERT_EQ(::ftruncate(fd, off_t(headerLength + 150 * recordLength)), 0);
    ::close(fd);

    // Holds the last record seen before EOF. The end of the file must arrive as a normal EOF: a
    // SKIP that reported an error at the cut would fail the test.
    long long last = 0;
    QString hundredth;
    while (!reader.EOF_()) {
        last = reader.RECNO();
        if (last == 100)
            hundredth = reader.FIELDGET("NAME").toString().trimmed();
        ASSERT_TRUE(reader.SKIP()) << last;
    }
    EXPECT_EQ(hundredth, "FREMD");
    EXPECT_EQ(last, 150);
}

// A cut in the middle of a record leaves zeros behind it in the mapped page and no bus
// error: that record is gone for the scan and for a fetch by number, as for a read.
TEST_F(DbServerTest, ACutInsideARecordEndsTheScanBeforeIt)
{
    fill(300);
    auto opened = dbf::Table::open(path("Mitglied.dbf"));
    ASSERT_TRUE(opened.isOk());
    // This table stays open across the cut, unlike in the test before, because its existing
    // mapping is what the mapped reads below are about.
    dbf::Table &engine = **opened;
    const uint64_t headerLength = engine.headerLength(), recordLength = engine.recordLength();
    std::string bytes;
    ASSERT_TRUE(engine.readRecordMapped(200, bytes).isOk()); // maps every record
    DBSERVER reader(table());
    ASSERT_TRUE(reader.SKIP());

    const int fd = ::open(path("Mitglied.dbf").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // The file now ends in the middle of record 150: 149 whole records and half of the next.
    ASSERT_EQ(::ftruncate(fd, off_t(headerLength + 149 * recordLength + recordLength / 2)), 0);
    ::close(fd);

    // Half of record 150 is still in the file, but its end lies past the cut, so it counts as not
    // found. Record 149 ends before the cut and must still be readable.
    EXPECT_EQ(engine.readRecordMapped(150, bytes).code(), dbf::Code::NotFound);
    EXPECT_TRUE(engine.readRecordMapped(149, bytes).isOk());
    long long last = 0;
    while (!reader.EOF_()) {
        last = reader.RECNO();
        ASSERT_TRUE(reader.SKIP()) << last;
    }
    EXPECT_EQ(last, 149);
}

// GOTO and SEEK after a walk has mapped the table: what another program wrote behind our
// back shows at once, and a record it cut off is gone for GOTO.
TEST_F(DbServerTest, GotoAndSeekShowWhatAnotherProgramWroteAndCut)
{
    fill(300);
    {
        // The false opens the table exclusively. The block closes this server before the reader's
        // shared open, which would otherwise be refused.
        DBSERVER s(table(), false);
        ASSERT_TRUE(s.CREATEORDER(QStringLiteral("NAME"), {}, QStringLiteral("NAME"))) << s.STATUS().toString();
    }
    auto opened = dbf::Table::open(path("Mitglied.dbf"));
    ASSERT_TRUE(opened.isOk());
    const uint64_t headerLength = (*opened)->headerLength(), recordLength = (*opened)->recordLength();
    opened->reset();
    DBSERVER reader(table());
    ASSERT_TRUE(reader.SETORDER(QStringLiteral("NAME")));
    // The order sorts by letters, so N10 and N100 come before N2 and the walk jumps about in the
    // file. From the first of 300 records, SKIP(299) reaches the last.
    ASSERT_TRUE(reader.GOTOP() && reader.SKIP(299)); // the walk maps every record
    // Both records that are changed below have been read once before, 250 by GOTO and 120 by SEEK,
    // so an old copy of either would be noticed.
    ASSERT_TRUE(reader.GOTO(250) && reader.SEEK(QStringLiteral("N120")));
    ASSERT_EQ(reader.RECNO(), 120);
    EXPECT_EQ(reader.FIELDGET("BETRAG").toNumber().toString(2), "120.00");

    const int fd = ::open(path("Mitglied.dbf").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    const std::string amount = "    999.50"; // BETRAG, behind the flag and NAME
    // BETRAG is not part of the order's key, so the index still fits the table after this write
    // and SEEK finds N120 as before. The text is right-aligned to the full ten characters and
    // replaces the old number completely.
    for (uint64_t recno : {120u, 250u})
        ASSERT_EQ(::pwrite(fd, amount.data(), amount.size(), off_t(headerLength + (recno - 1) * recordLength + 21)),
                  ssize_t(amount.size()));

    ASSERT_TRUE(reader.SEEK(QStringLiteral("N120")));
    EXPECT_EQ(reader.FIELDGET("BETRAG").toNumber().toString(2), "999.50") << "SEEK";
    ASSERT_TRUE(reader.GOTO(250));
    EXPECT_EQ(reader.FIELDGET("BETRAG").toNumber().toString(2), "999.50") << "GOTO";

    ASSERT_EQ(::ftruncate(fd, off_t(headerLength + 200 * recordLength)), 0);
    ::close(fd);
    // GOTO to a record that no longer exists succeeds, as for any number outside the table, and
    // puts the server at the end. Record 200 is the last whole one left.
    ASSERT_TRUE(reader.GOTO(250));
    EXPECT_TRUE(reader.EOF_()) << "a record cut off is the phantom record";
    ASSERT_TRUE(reader.GOTO(200));
    EXPECT_FALSE(reader.EOF_());
    EXPECT_EQ(reader.FIELDGET("NAME").toString().trimmed(), "N200");
}

TEST_F(DbServerTest, SumOverTheVisibleRecords)
{
    fill(5, {4});
    auto s = std::make_shared<DBSERVER>(table());
    ASSERT_TRUE(s->GOTO(2));
    DBSERVER *raw = s.get();
    // The block takes no argument; it reads the server's current record, so SUM has to move the
    // server itself from record to record. It holds a plain pointer and must not be used after the
    // server is gone.
    const rt::Value odd = rt::CodeBlock([raw](const std::vector<rt::Value> &) -> rt::Value {
        return raw->FIELDGET("BETRAG").toNumber().toLongLong() % 2 == 1;
    });
    // Fields may be given as symbols or as texts. The result has one total per field in the order
    // asked for, and the text field NAME adds up to 0. With the block the total is 9, not 11,
    // because record 2 drops out.
    const rt::ArrayRef all = s->SUM(rt::Value::array({rt::Symbol("BETRAG"), "NAME"})).toArray();
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[0].toNumber(), rt::Decimal(1 + 2 + 3 + 5)) << "the deleted record 4 does not count";
    EXPECT_EQ((*all)[1].toNumber(), rt::Decimal(0));
    EXPECT_EQ((*s->SUM(rt::Value::array({"BETRAG"}), odd).toArray())[0].toNumber(), rt::Decimal(1 + 3 + 5));
    EXPECT_EQ(s->RECNO(), 2) << "the position is kept";
    EXPECT_EQ(s->FIELDGET("NAME").toString().trimmed(), "N2");
}

TEST_F(DbServerTest, CopyDbWritesTheVisibleRecordsWithTheirMemos)
{
    fill(4, {2});
    {
        DBSERVER s(table());
        ASSERT_TRUE(s.GOTO(3));
        ASSERT_FALSE(s.FIELDPUT("BEMERKUNG", QStringLiteral("Notiz für drei")).isNil());
        ASSERT_TRUE(s.COMMIT());
    }
    const QString target = QString::fromStdString(path("iw1234.DBF"));
    // An empty file under the target name does not stop the copy, while a real table there does,
    // as the end of this test shows.
    writeFile(target.toStdString(), ""); // the reserved temporary name, as Windows leaves it
    DBSERVER s(table());
    ASSERT_TRUE(s.GOTO(4));
    int steps = 0;
    // The block runs once for each record copied, three times here because record 2 is deleted.
    // Returning true lets the copy go on.
    ASSERT_TRUE(s.COPYDB(target, {}, {}, rt::CodeBlock([&](const std::vector<rt::Value> &) -> rt::Value {
                             ++steps;
                             return true;
                         })))
        << s.STATUS().toString();
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(s.RECNO(), 4) << "the position stays";
    DBSERVER copy(target);
    ASSERT_TRUE(copy.USED()) << copy.STATUS().toString();
    EXPECT_EQ(copy.LASTREC(), 3);
    std::vector<QString> names;
    // A SKIP that fails ends the loop as well, so an error cannot make it run forever; the
    // comparison of the names then shows what is missing.
    for (bool moved = true; moved && !copy.EOF_(); moved = copy.SKIP())
        names.push_back(copy.FIELDGET("NAME").toString().trimmed());
    EXPECT_EQ(names, (std::vector<QString>{"N1", "N3", "N4"}));
    ASSERT_TRUE(copy.GOTO(2));
    EXPECT_EQ(copy.FIELDGET("BEMERKUNG").toString(), QStringLiteral("Notiz für drei"));
    EXPECT_EQ(copy.FIELDGET("BETRAG").toNumber(), rt::Decimal(3));
    EXPECT_TRUE(copy.CLOSE());
    // The copy's DBF renamed over the table beside the table's own memo file (the pack
    // of the shell renames only the DBF) still reads the right memos.
    EXPECT_TRUE(s.CLOSE());
    // Only the DBF changes its name, so the copied records now use the memo file of the old table.
    // Record 2, the former 3, finds its text only if the memo reference in the copy is also right
    // in that file.
    ASSERT_EQ(std::rename(target.toStdString().c_str(), path("Mitglied.dbf").c_str()), 0);
    {
        DBSERVER packed(table());
        ASSERT_TRUE(packed.GOTO(2));
        EXPECT_EQ(packed.FIELDGET("NAME").toString().trimmed(), "N3");
        EXPECT_EQ(packed.FIELDGET("BEMERKUNG").toString(), QStringLiteral("Notiz für drei"));
    }
    // The rename left the copy's memo file behind without its DBF. It is removed and the empty
    // target put back, so the next copy starts like the first.
    std::remove(path("iw1234.fpt").c_str());
    DBSERVER again(table());
    writeFile(target.toStdString(), "");
    ASSERT_TRUE(again.COPYDB(target));
    // A cancel removes the copy; an existing table is never overwritten.
    const QString second = QString::fromStdString(path("Zweite.dbf"));
    // Returning false at the first record cancels the copy. By then the target files may have been
    // started, so both the DBF and the memo file are checked to be gone.
    EXPECT_FALSE(
        again.COPYDB(second, {}, {}, rt::CodeBlock([](const std::vector<rt::Value> &) -> rt::Value { return false; })));
    EXPECT_EQ(again.STATUS().detail(), "copy cancelled");
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("Zweite.fpt"))));
    EXPECT_FALSE(again.COPYDB(target));
    EXPECT_EQ(again.STATUS().code(), dbf::Code::InvalidArgument) << "an existing table is not overwritten";
    // The refused copy must also leave the existing table as it was, with its three records.
    DBSERVER still(target);
    EXPECT_EQ(still.LASTREC(), 3);
}

TEST_F(DbServerTest, DeleteAllZapAndPack)
{
    fill(4);
    {
        DBSERVER s(table());
        ASSERT_TRUE(s.DELETEALL());
        // All four records are marked and so hidden, which leaves the server at the end. They stay
        // in the file until PACK or ZAP, so LASTREC is still 4.
        EXPECT_TRUE(s.EOF_());
        EXPECT_EQ(s.LASTREC(), 4);
        EXPECT_FALSE(s.ZAP());
        EXPECT_EQ(s.STATUS().code(), dbf::Code::NotExclusive);
        EXPECT_EQ(s.ERRORMESSAGE(), QStringLiteral("Die Tabelle Mitglied.dbf muss dafür exklusiv geöffnet sein."));
        rt::settings().deletedHidden = false;
        ASSERT_TRUE(s.GOTO(2) && s.RECALL());
        rt::settings().deletedHidden = true;
    }
    // The shared server above is closed by the end of its block; the exclusive open needs the
    // table to itself.
    DBSERVER ex(table(), false);
    ASSERT_TRUE(ex.USED());
    DBSERVER other(table());
    EXPECT_FALSE(other.USED()) << "a shared open waits for no exclusive holder";
    EXPECT_EQ(other.STATUS().code(), dbf::Code::Locked);
    // PACK removes the three deleted records for good and renumbers the rest: N2 was record 2 and
    // is now record 1. ZAP then removes that one too.
    ASSERT_TRUE(ex.PACK());
    EXPECT_EQ(ex.LASTREC(), 1);
    EXPECT_EQ(ex.FIELDGET("NAME").toString().trimmed(), "N2");
    ASSERT_TRUE(ex.ZAP());
    EXPECT_EQ(ex.LASTREC(), 0);
    EXPECT_TRUE(ex.EOF_());
}

TEST_F(DbServerTest, NotificationsReachClientsUnlessSuspended)
{
    fill(2);
    auto rec = std::make_shared<Recorder>();
    auto s = std::make_shared<DBSERVER>(table());
    ASSERT_TRUE(s->REGISTERCLIENT(rec));
    // Registering the same client again succeeds but does not list it twice; otherwise each
    // notification would arrive twice in the list below.
    ASSERT_TRUE(s->REGISTERCLIENT(rec));
    EXPECT_EQ(s->CLIENTS().size(), 1u);
    using namespace dbf::notify;
    EXPECT_TRUE(s->GOBOTTOM());
    EXPECT_TRUE(s->SKIP());
    EXPECT_TRUE(s->GOTOP());
    EXPECT_FALSE(s->FIELDPUT("NAME", "X").isNil());
    EXPECT_TRUE(s->DELETE());
    EXPECT_TRUE(s->APPEND());
    // Each move asks first with an intent and then reports what it did: GOBOTTOM, SKIP, GOTOP and
    // APPEND give two entries each, FIELDPUT and DELETE one, ten in all. The SKIP past the end is
    // reported as a record change like any other.
    EXPECT_EQ(rec->kinds, (std::vector<int>{kIntentToMove, kGoBottom, kIntentToMove, kRecordChange, kIntentToMove,
                                            kGoTop, kFieldChange, kDelete, kIntentToMove, kAppend}));
    EXPECT_EQ(rec->fields, std::vector<std::string>{"NAME"});

    rec->kinds.clear();
    EXPECT_TRUE(s->GOTO(1));
    rec->refuse = true;
    EXPECT_FALSE(s->SKIP());
    EXPECT_EQ(s->RECNO(), 1) << "a refused move stays";
    rec->refuse = false;

    // Suspensions are counted: two minus one leaves one, so the SKIP below is still silent. The
    // intent is not sent either, so no client could refuse that move.
    s->SUSPENDNOTIFICATION();
    s->SUSPENDNOTIFICATION();
    s->RESETNOTIFICATION();
    rec->kinds.clear();
    EXPECT_TRUE(s->SKIP());
    EXPECT_TRUE(rec->kinds.empty());
    s->RESETNOTIFICATION();
    s->RESETNOTIFICATION(); // never below zero
    EXPECT_EQ(s->notificationSuspension(), 0);
    s->NOTIFY(kRecordChange);
    EXPECT_EQ(rec->kinds, std::vector<int>{kRecordChange});

    // The last client leaving closes the server when it may; CLOSE twice is harmless.
    rec->kinds.clear();
    // After this the server is closed: CLOSE still returns true, but a move fails with the code
    // Closed.
    EXPECT_TRUE(s->UNREGISTERCLIENT(rec, true));
    EXPECT_FALSE(s->USED());
    EXPECT_TRUE(s->CLOSE());
    EXPECT_FALSE(s->GOTOP());
    EXPECT_EQ(s->STATUS().code(), dbf::Code::Closed);
}

// Calls the server by message name through the general object reference. Names are found whatever
// their case, and EOF is sent without the underscore that the C++ method has.
TEST_F(DbServerTest, LateBoundSends)
{
    fill(3);
    auto s = std::make_shared<DBSERVER>(table());
    rt::ObjectRef o = s;
    EXPECT_TRUE(o->respondsTo("gotop"));
    EXPECT_FALSE(o->respondsTo("NOSUCHMETHOD"));
    EXPECT_TRUE(o->send("GOBOTTOM", {}).toLogic());
    EXPECT_EQ(o->send("RECNO", {}).toNumber(), rt::Decimal(3));
    EXPECT_EQ(o->send("FIELDGET", {rt::Symbol("NAME")}).toString().trimmed(), "N3");
    EXPECT_EQ(o->send("FIELDPUT", {rt::Symbol("NAME"), "Z"}).toString(), "Z");
    EXPECT_TRUE(o->send("SKIP", {rt::Value(-1)}).toLogic());
    // SKIP(-1) went from 3 to 2, yet RECNO sent with 1 answers 1: the argument is not ignored.
    EXPECT_EQ(o->send("RECNO", {rt::Value(1)}).toNumber(), rt::Decimal(1));
    EXPECT_FALSE(o->send("EOF", {}).toLogic());
    // An unknown message gives NIL and no error. NIL alone does not tell a missing method from an
    // empty answer; respondsTo does.
    EXPECT_TRUE(o->send("NOSUCHMETHOD", {}).isNil());
}

TEST_F(DbServerTest, FileSpecAndCreate)
{
    // A path with a backslash and capital letters is accepted. Nothing is there yet, so FIND is
    // false; after CREATE the same object describes the new file.
    DBFILESPEC spec(QStringLiteral("%1\\KASSIERER.DBF").arg(QString::fromStdString(dir())));
    EXPECT_FALSE(spec.FIND());
    auto row = [](const char *n, const char *t, int l, int d) {
        return rt::Value::array({rt::Value(n), rt::Value(t), rt::Value(l), rt::Value(d)});
    };
    ASSERT_TRUE(spec.CREATE(QString::fromStdString(path("Kassierer.dbf")),
                            rt::Value::array({row("KASSIERER", "C", 3, 0), row("ANGELEGT", "D", 8, 0)})));
    EXPECT_TRUE(spec.FIND());
    EXPECT_TRUE(spec.FULLPATH().endsWith(QStringLiteral("/Kassierer.dbf"))) << spec.FULLPATH().toStdString();
    EXPECT_EQ(spec.FILENAME(), "Kassierer");
    EXPECT_EQ(spec.EXTENSION(), ".dbf");
    EXPECT_TRUE(spec.PATH().endsWith(QLatin1Char('/')));
    // Q is not a field type the engine can create, so the structure is refused with
    // InvalidArgument.
    EXPECT_FALSE(spec.CREATE(QString::fromStdString(path("Bad.dbf")), rt::Value::array({row("X", "Q", 3, 0)})));
    EXPECT_EQ(spec.STATUS().code(), dbf::Code::InvalidArgument);
    // Neither the extension nor the capital letter is given, and the open still finds
    // Kassierer.dbf.
    DBSERVER s(QString::fromStdString(path("kassierer")));
    ASSERT_TRUE(s.USED()) << s.STATUS().toString();
    EXPECT_EQ(s.RDDNAME(), "DBFCDX");
    EXPECT_TRUE(s.EOF_());
    DBSERVER missing(QString::fromStdString(path("Fehlt.dbf")));
    EXPECT_FALSE(missing.USED());
    EXPECT_EQ(missing.ERRORMESSAGE(), QStringLiteral("Die Datei Fehlt.dbf wurde nicht gefunden."));
    // A data directory that is not there: a clear error, no file anywhere.
    const QString noDir = QString::fromStdString(path("gibtsnicht/Orte.dbf"));
    EXPECT_FALSE(DBFILESPEC().CREATE(noDir, rt::Value::array({row("ORT", "C", 27, 0)})));
    DBSERVER inNoDir(noDir);
    EXPECT_FALSE(inNoDir.USED());
    EXPECT_EQ(inNoDir.STATUS().code(), dbf::Code::NotFound);
    // Read-only: reads work, locks and writes are refused with their own reason.
    DBSERVER ro(QString::fromStdString(path("Kassierer.dbf")), true, true);
    ASSERT_TRUE(ro.USED());
    EXPECT_FALSE(ro.APPEND());
    EXPECT_EQ(ro.ERRORMESSAGE(), QStringLiteral("Die Tabelle Kassierer.dbf ist nur zum Lesen geöffnet."));
    EXPECT_FALSE(ro.FLOCK());
    EXPECT_EQ(ro.STATUS().code(), dbf::Code::ReadOnly);
}

} // namespace
