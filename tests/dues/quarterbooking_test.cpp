// The quarter booking runs over real tables: which members they take, the rows they
// append (read back by an independent reader too), the marks, the rerun count, and a
// member locked elsewhere.
#include "dues/quarterbooking.h"

#include "dues/duestest.h"
#include "dues/ledgerrows.h"

#include <QDir>

#include <map>

using apptest::AppTest;
using duestest::amount;
using duestest::date;
using duestest::Row;
using duestest::text;

namespace {

class QuarterBookingTest : public duestest::DuesTest
{
protected:
    dues::BookingResult run(dues::BookingKind kind, const char *quarter, const char *club, const char *cashier)
    {
        MITGLIED members;
        dues::LedgerRows ledger;
        dues::BookingRequest r;
        r.kind = kind;
        r.quarter = *dues::parseQuarter(QString::fromLatin1(quarter));
        r.club = QString::fromLatin1(club);
        r.cashier = QString::fromLatin1(cashier);
        r.today = rt::Date::fromYmd(2016, 5, 20);
        const dues::BookingResult result = dues::bookQuarter(members, ledger, r);
        EXPECT_TRUE(ledger.CLOSE());
        EXPECT_TRUE(members.CLOSE());
        return result;
    }
    static Row byPerson(const std::vector<Row> &rows, const char *person)
    {
        for (const Row &r : rows)
            if (r.at(QStringLiteral("LFD_NR_PER")) == QLatin1String(person))
                return r;
        return {};
    }
};

TEST(QuarterTextTest, ParsesOnlyDigitPointYear)
{
    EXPECT_EQ(dues::parseQuarter(QStringLiteral("2.2016"))->number, 2);
    EXPECT_EQ(dues::parseQuarter(QStringLiteral(" 4.2017 "))->year, 2017);
    for (const char *bad : {"", "5.2016", "0.2016", "2.16", "2016", "2,2016", "2.2016x", "a.2016"})
        EXPECT_FALSE(dues::parseQuarter(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(dues::currentQuarterText(rt::Date::fromYmd(2016, 8, 3)), QStringLiteral("3.2016"));
    EXPECT_EQ(dues::currentQuarterText(rt::Date::fromYmd(2016, 12, 31)), QStringLiteral("4.2016"));
    EXPECT_EQ(dues::periodLabel("April-Juni", 2016), QStringLiteral("Beitr. April-Juni 16"));
    EXPECT_EQ(dues::periodLabel("", 2009), QStringLiteral("Beitr.  09"));
}

TEST_F(QuarterBookingTest, QuarterBookingOfOneClubAndCashier)
{
    const int monthly = member("Meier", "Anna", "Nord", "K1", "M", "4", "5.00", date(2010, 3, 1), 1);
    const int yearly = member("Berg", "Bernd", " Nord ", "K1 ", "J", "1", "60.00", date(2009, 1, 1), 2, "2");
    const int halfYearly = member("Cramer", "Clara", "Nord", "K1", "M", "2", "4.00", date(2010, 1, 1), 3);
    const int otherQuarter = member("Dorn", "Dora", "Nord", "K1", "J", "1", "60.00", date(2010, 1, 1), 4, "1", "SOLL");
    member("Ernst", "Emil", "Nordstadt", "K1", "M", "4", "5.00", date(2010, 1, 1), 5);
    member("Fink", "Fritz", "Nord", "k1", "M", "4", "5.00", date(2010, 1, 1), 6);
    const int longName =
        member("Graf", "Maximilian-Alexander Theodor", "Nord", "K1", "M", "4", "2.50", date(2016, 5, 9), 7);
    const int later = member("Hahn", "Hugo", "Nord", "K1", "J", "1", "30.00", date(2017, 1, 1), 8, "2", "SOLL");

    const dues::BookingResult result = run(dues::BookingKind::Quarter, "2.2016", "Nord", "K1");
    ASSERT_TRUE(result.status.isOk()) << result.status.detail();
    EXPECT_EQ(result.rows, 4);
    EXPECT_EQ(result.total.toString(2), "110.00");

    const std::vector<Row> rows = duestest::rowsOf<BEITRAG>();
    ASSERT_EQ(rows.size(), 4u);
    const Row m = byPerson(rows, "1");
    EXPECT_EQ(m.at("NAME"), QStringLiteral("Meier"));
    EXPECT_EQ(m.at("BEITOFFEN"), QStringLiteral("15.00"));
    EXPECT_EQ(m.at("BEITBEZ"), QStringLiteral("0.00"));
    EXPECT_EQ(m.at("BEITJAHR"), QStringLiteral("Beitr. April-Juni 16"));
    EXPECT_EQ(m.at("KLIENT2"), QStringLiteral("Beitrag 2.2016"));
    EXPECT_EQ(m.at("KASSIERER"), QStringLiteral("K1"));
    EXPECT_EQ(m.at("VEREIN"), QStringLiteral("Nord"));
    EXPECT_EQ(m.at("BEZDAT"), QStringLiteral("20.05.2016"));
    EXPECT_EQ(m.at("BEITEURO"), QStringLiteral("5.00"));
    EXPECT_EQ(m.at("ZAHLWEISE"), QStringLiteral("4"));
    EXPECT_EQ(m.at("INHABER"), QStringLiteral("J"));
    EXPECT_EQ(m.at("KASSE"), QStringLiteral("Sparkasse"));
    EXPECT_EQ(m.at("BLZ"), QStringLiteral("37050198"));
    EXPECT_EQ(m.at("KONTONR"), QStringLiteral("12345"));
    for (const char *empty : {"STRASSE", "PLZ", "ORT", "KOMPA"})
        EXPECT_EQ(m.at(empty), QString()) << empty;
    EXPECT_EQ(m.at("BEITRAG"), QStringLiteral("0.00"));
    EXPECT_EQ(m.at("SATZNUM"), QStringLiteral("0"));

    const Row y = byPerson(rows, "2");
    EXPECT_EQ(y.at("BEITOFFEN"), QStringLiteral("60.00"));
    EXPECT_EQ(y.at("BEITJAHR"), QStringLiteral("Beitr.  16"));
    // Entered in the billing quarter: May and June.
    const Row g = byPerson(rows, "7");
    EXPECT_EQ(g.at("VORNAME"), QStringLiteral("Maximilian-Alexander"));
    EXPECT_EQ(g.at("BEITOFFEN"), QStringLiteral("5.00"));
    EXPECT_EQ(g.at("BEITJAHR"), QStringLiteral("Beitr. Mai-Juni 16"));
    // A yearly rate in its quarter is due whole, even before the entry.
    EXPECT_EQ(byPerson(rows, "8").at("BEITOFFEN"), QStringLiteral("30.00"));
    EXPECT_EQ(byPerson(rows, "8").at("BEITJAHR"), QStringLiteral("Beitr.  16"));

    // Marked: every due member, also one with nothing due; not a yearly payer outside its
    // quarter, nor members of another club or cashier.
    for (int recno : {monthly, yearly, halfYearly, longName, later})
        EXPECT_EQ(rt::RTRIM(stored(recno, "BEZAHLT").toString()), QStringLiteral("CASH")) << recno;
    EXPECT_EQ(rt::RTRIM(stored(otherQuarter, "BEZAHLT").toString()), QStringLiteral("SOLL"));
    EXPECT_EQ(result.marked, 5);

    // The rerun test counts this club, cashier and quarter only.
    BEITRAG ledger;
    EXPECT_EQ(*dues::countBookedRows(ledger, *dues::parseQuarter(QStringLiteral("2.2016")), QStringLiteral(" Nord"),
                                     QStringLiteral("K1")),
              4);
    EXPECT_EQ(*dues::countBookedRows(ledger, *dues::parseQuarter(QStringLiteral("2.2016")), QStringLiteral("Nordstadt"),
                                     QStringLiteral("K1")),
              0);
    EXPECT_EQ(*dues::countBookedRows(ledger, *dues::parseQuarter(QStringLiteral("3.2016")), QStringLiteral("Nord"),
                                     QStringLiteral("K1")),
              0);
    EXPECT_EQ(*dues::countBookedRows(ledger, *dues::parseQuarter(QStringLiteral("2.2016")), QStringLiteral("Nord"),
                                     QStringLiteral("k1")),
              0);
    EXPECT_TRUE(ledger.CLOSE());
}

// Bank debit is booked as collected; the new-member run books the "SOLL" members as paid,
// with the member's own code and no club, and a second run finds nobody left.
TEST_F(QuarterBookingTest, BankDebitAndNewMembersAreBookedAsPaid)
{
    member("Adler", "Axel", "Nord", "BLA", "M", "4", "5.00", date(2010, 1, 1), 1);
    const int newOne = member("Bauer", "Berta", "Nord", "bla", "M", "4", "4.00", date(2016, 5, 10), 2, "", "SOLL");
    const int paidOne = member("Claus", "Carl", "Nord", "BLA", "M", "4", "4.00", date(2016, 5, 10), 3, "", "CASH");
    const int notThisQuarter =
        member("Dahl", "Dirk", "Nord", "BLA", "J", "1", "40.00", date(2016, 1, 1), 4, "3", "SOLL");
    const int laterEntry = member("Eck", "Eva", "Nord", "BLA", "M", "4", "4.00", date(2016, 9, 1), 5, "", "SOLL");

    const dues::BookingResult bank = run(dues::BookingKind::Quarter, "2.2016", "Nord", "BLA");
    ASSERT_TRUE(bank.status.isOk());
    std::vector<Row> rows = duestest::rowsOf<BEITRAG>();
    ASSERT_EQ(rows.size(), 2u); // Adler and Claus; Eck gets nothing yet (but is marked), "bla" is another code
    for (const Row &r : rows) {
        EXPECT_EQ(r.at("BEITOFFEN"), QStringLiteral("0.00"));
        EXPECT_NE(r.at("BEITBEZ"), QStringLiteral("0.00"));
    }
    EXPECT_EQ(rt::RTRIM(stored(laterEntry, "BEZAHLT").toString()), QStringLiteral("CASH"));

    // Back to "SOLL" for the new-member run of the same quarter.
    for (int recno : {newOne, laterEntry}) {
        MITGLIED m;
        ASSERT_TRUE(m.GOTO(recno));
        ASSERT_FALSE(m.FIELDPUT(rt::Value(rt::Symbol("BEZAHLT")), text("SOLL")).isNil());
        ASSERT_TRUE(m.COMMIT());
        ASSERT_TRUE(m.CLOSE());
    }
    const dues::BookingResult fresh = run(dues::BookingKind::NewMembers, "2.2016", "Nord", "BLA");
    ASSERT_TRUE(fresh.status.isOk());
    rows = duestest::rowsOf<BEITRAG>();
    ASSERT_EQ(rows.size(), 3u);
    const Row n = byPerson(rows, "2");
    EXPECT_EQ(n.at("BEITOFFEN"), QStringLiteral("0.00"));
    EXPECT_EQ(n.at("BEITBEZ"), QStringLiteral("8.00"));
    EXPECT_EQ(n.at("BEITJAHR"), QStringLiteral("Beitr. Mai-Juni 16"));
    EXPECT_EQ(n.at("KASSIERER"), QStringLiteral("bla"));
    EXPECT_EQ(n.at("VEREIN"), QString());
    EXPECT_EQ(rt::RTRIM(stored(newOne, "BEZAHLT").toString()), QStringLiteral("CASH"));
    EXPECT_EQ(rt::RTRIM(stored(paidOne, "BEZAHLT").toString()), QStringLiteral("CASH"));
    EXPECT_EQ(rt::RTRIM(stored(notThisQuarter, "BEZAHLT").toString()), QStringLiteral("SOLL"));
    EXPECT_EQ(rt::RTRIM(stored(laterEntry, "BEZAHLT").toString()), QStringLiteral("CASH"));
    EXPECT_EQ(fresh.marked, 2);

    const dues::BookingResult again = run(dues::BookingKind::NewMembers, "2.2016", "Nord", "BLA");
    EXPECT_EQ(again.rows, 0);
    EXPECT_EQ(duestest::rowsOf<BEITRAG>().size(), 3u);
}

// A member another workstation holds is left out whole and named; the others are booked.
TEST_F(QuarterBookingTest, MemberLockedElsewhereIsLeftOutWhole)
{
    member("Adler", "Axel", "Nord", "K1", "M", "4", "5.00", date(2010, 1, 1), 1);
    const int held = member("Bauer", "Berta", "Nord", "K1", "M", "4", "5.00", date(2010, 1, 1), 2, "", "SOLL");
    MITGLIED other;
    ASSERT_TRUE(other.GOTO(held));
    ASSERT_TRUE(other.RLOCK());

    const dues::BookingResult result = run(dues::BookingKind::Quarter, "2.2016", "Nord", "K1");
    EXPECT_TRUE(result.status.isOk());
    EXPECT_EQ(result.rows, 1);
    EXPECT_EQ(result.lockedOut, QStringList{QStringLiteral("Bauer, Berta")});
    ASSERT_TRUE(other.UNLOCK());
    ASSERT_TRUE(other.CLOSE());
    EXPECT_EQ(rt::RTRIM(stored(held, "BEZAHLT").toString()), QStringLiteral("SOLL"));
    const std::vector<Row> rows = duestest::rowsOf<BEITRAG>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("NAME"), QStringLiteral("Adler"));
}

// What the run wrote, as python3-dbfread reads the file: the independent check of the
// row format. The fields no booking writes stay blank.
TEST_F(QuarterBookingTest, LedgerRowsReadByAnIndependentReader)
{
    if (!duestest::havePythonDbfread())
        GTEST_SKIP() << "python3-dbfread not installed; skipped";
    member("Meier", "Anna", "Nord", "K1", "M", "4", "5.00", date(2010, 3, 1), 41);
    member("Müller", "Jörg", "Nord", "BLA", "M", "2", "3.50", date(2010, 3, 1), 42);
    ASSERT_TRUE(run(dues::BookingKind::Quarter, "1.2016", "Nord", "K1").status.isOk());
    ASSERT_TRUE(run(dues::BookingKind::Quarter, "1.2016", "Nord", "BLA").status.isOk());
    QString ledgerFile;
    for (const QString &f : QDir(m_dir.path()).entryList({QStringLiteral("*.dbf")}, QDir::Files))
        if (f.compare(QStringLiteral("Beitrag.dbf"), Qt::CaseInsensitive) == 0)
            ledgerFile = m_dir.filePath(f);
    ASSERT_FALSE(ledgerFile.isEmpty());
    const QStringList lines = duestest::readWithDbfread(ledgerFile);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].toStdString(),
              std::string("NAME=Meier|VORNAME=Anna|LFD_NR_PER=41|BEITRAG=|KONTONR=12345|KASSIERER=K1|"
                          "BEITOFFEN=15.0|BEITBEZ=0.0|BEZDAT=2016-05-20|BEITJAHR=Beitr. Januar-Maerz 16|"
                          "VEREIN=Nord|SATZNUM=|KOMPA=|KLIENT2=Beitrag 1.2016|BEITEURO=5.0|ZAHLWEISE=4|"
                          "INHABER=J|KASSE=Sparkasse|BLZ=37050198|STRASSE=|PLZ=|ORT="));
    EXPECT_EQ(lines[1].toStdString(),
              std::string("NAME=Müller|VORNAME=Jörg|LFD_NR_PER=42|BEITRAG=|KONTONR=12345|KASSIERER=BLA|"
                          "BEITOFFEN=0.0|BEITBEZ=21.0|BEZDAT=2016-05-20|BEITJAHR=Beitr. Januar-Juni 16|"
                          "VEREIN=Nord|SATZNUM=|KOMPA=|KLIENT2=Beitrag 1.2016|BEITEURO=3.5|ZAHLWEISE=2|"
                          "INHABER=J|KASSE=Sparkasse|BLZ=37050198|STRASSE=|PLZ=|ORT="));
}

} // namespace

namespace {

// Rows appended whole keep both tags of the ledger's bag right, and a value the row cannot
// hold appends nothing.
TEST_F(QuarterBookingTest, WholeRowAppendsKeepTheIndexAndRefuseBadValues)
{
    for (int person : {7, 3, 5})
        member("Zahn", "Zoe", "Nord", "K1", "M", "4", "5.00", date(2010, 1, 1), person);
    member("Adler", "Axel", "Nord", "K1", "M", "4", "5.00", date(2010, 1, 1), 9);
    ASSERT_TRUE(run(dues::BookingKind::Quarter, "2.2016", "Nord", "K1").status.isOk());

    dues::LedgerRows ledger;
    ASSERT_TRUE(ledger.SETORDER(rt::Value(QStringLiteral("Beitper"))));
    for (int person : {3, 5, 7, 9}) {
        ASSERT_TRUE(ledger.SEEK(rt::Value(rt::Decimal(person))));
        EXPECT_TRUE(ledger.FOUND()) << person;
        EXPECT_EQ(ledger.FIELDGET(rt::Value(rt::Symbol("LFD_NR_PER"))).toNumber(), rt::Decimal(person));
    }
    ASSERT_TRUE(ledger.SETORDER(rt::Value(QStringLiteral("Beitrag"))));
    ASSERT_TRUE(ledger.GOTOP());
    EXPECT_EQ(rt::RTRIM(ledger.FIELDGET(rt::Value(rt::Symbol("NAME"))).toString()), QStringLiteral("Adler"));

    const long long before = ledger.LASTREC();
    auto refused = ledger.appendRow({{"NAME", rt::Value(QStringLiteral("Łukasz"))}});
    EXPECT_EQ(refused.status().code(), dbf::Code::InvalidArgument);
    refused = ledger.appendRow({{"BEITOFFEN", text("7,50")}});
    EXPECT_EQ(refused.status().code(), dbf::Code::InvalidArgument);
    refused = ledger.appendRow({{"BEITOFFEN", amount("123456789.00")}});
    EXPECT_FALSE(refused.isOk());
    refused = ledger.appendRow({{"NOSUCHFIELD", text("x")}});
    EXPECT_EQ(refused.status().code(), dbf::Code::NotFound);
    EXPECT_EQ(ledger.LASTREC(), before);
    // The appended row is nobody's lock: another server can take it at once.
    const auto added = ledger.appendRow({{"NAME", text("Berg")}, {"LFD_NR_PER", rt::Value(11)}});
    ASSERT_TRUE(added.isOk());
    EXPECT_TRUE(ledger.CLOSE());
    EXPECT_TRUE(lockable<BEITRAG>(int(*added)));
}

} // namespace

namespace {

// A member of cashier K1 for the runs over many members, monthly dues of 2.00 with the
// mark `paid`; the names in an order of their own, so a pass jumps about the record numbers.
void appendRunMember(MITGLIED &s, int person, const char *club, const char *paid)
{
    const auto put = [&s](const char *field, const rt::Value &v) {
        EXPECT_FALSE(s.FIELDPUT(rt::Value(rt::Symbol(field)), v).isNil()) << field;
    };
    ASSERT_TRUE(s.APPEND());
    put("NAME", rt::Value(QStringLiteral("Name%1").arg(person * 7919 % 10007, 5, 10, QLatin1Char('0'))));
    put("VORNAME", text("Eva"));
    put("VEREIN", text(club));
    put("KASSIERER", text("K1"));
    put("BEITFRIS", text("M"));
    put("ZAHLWEISE", text("4"));
    put("BEITEURO", amount("2.00"));
    put("EINTR", date(2010, 1, 1));
    put("LFD_NR_PER", rt::Value(person));
    put("BEZAHLT", text(paid));
    ASSERT_TRUE(s.COMMIT());
}

// A run over more members than one batch of rows: every member of the club gets exactly
// one row and its mark, in name order across the batches, and a member locked elsewhere
// in the second batch is left out whole.
TEST_F(QuarterBookingTest, ARunOfSeveralBatchesBooksAndMarksEveryMemberOnce)
{
    constexpr int kMembers = 1100;
    int held = 0;
    {
        MITGLIED s;
        for (int person = 1; person <= kMembers + 3; ++person) {
            ASSERT_NO_FATAL_FAILURE(
                appendRunMember(s, person, person > kMembers ? "Süd" : "Nord", person % 3 == 0 ? "CASH" : "SOLL"));
            if (person == 800)
                held = int(s.RECNO());
        }
        ASSERT_TRUE(s.CLOSE());
    }
    MITGLIED other;
    ASSERT_TRUE(other.GOTO(held));
    ASSERT_TRUE(other.RLOCK());

    const dues::BookingResult result = run(dues::BookingKind::Quarter, "2.2016", "Nord", "K1");
    ASSERT_TRUE(result.status.isOk()) << result.status.toString();
    EXPECT_EQ(result.rows, kMembers - 1);
    EXPECT_EQ(result.marked, kMembers - kMembers / 3 - 1); // the CASH ones and the held one are not written
    EXPECT_EQ(result.total, rt::Decimal((kMembers - 1) * 6));
    EXPECT_EQ(result.lockedOut.size(), 1);
    ASSERT_TRUE(other.UNLOCK());
    ASSERT_TRUE(other.CLOSE());

    {
        MITGLIED s;
        ASSERT_TRUE(s.SETORDER(rt::Value(0)));
        for (bool moved = s.GOTOP(); moved && !s.EOF_(); moved = s.SKIP(1)) {
            const long long person = s.FIELDGET(rt::Value(rt::Symbol("LFD_NR_PER"))).toNumber().toLongLong();
            const QString mark = rt::RTRIM(s.FIELDGET(rt::Value(rt::Symbol("BEZAHLT"))).toString());
            const bool untouched = person > kMembers || person == 800;
            EXPECT_EQ(mark, untouched && person % 3 != 0 ? QStringLiteral("SOLL") : QStringLiteral("CASH")) << person;
        }
        ASSERT_TRUE(s.CLOSE());
    }
    // One row per booked member, each found through the ledger's person tag.
    dues::LedgerRows ledger;
    ASSERT_TRUE(ledger.SETORDER(rt::Value(QStringLiteral("Beitper"))));
    int expected = 1, rows = 0;
    for (bool moved = ledger.GOTOP(); moved && !ledger.EOF_(); moved = ledger.SKIP(1), ++rows) {
        if (expected == 800)
            ++expected;
        EXPECT_EQ(ledger.FIELDGET(rt::Value(rt::Symbol("LFD_NR_PER"))).toNumber().toLongLong(), expected++);
    }
    EXPECT_EQ(rows, kMembers - 1);
    EXPECT_EQ(ledger.LASTREC(), kMembers - 1);
    EXPECT_TRUE(ledger.CLOSE());
}

// Members that all need their mark: a batch is settled once it holds 128 member locks, so
// no lock call walks more than that many; while a batch's rows are written its members are
// locked for every other workstation, and when the run ends it holds none.
TEST_F(QuarterBookingTest, MembersThatNeedTheirMarkAreSettledAtABoundOfHeldLocks)
{
    constexpr int kMembers = 300;
    {
        MITGLIED s;
        for (int person = 1; person <= kMembers; ++person)
            ASSERT_NO_FATAL_FAILURE(appendRunMember(s, person, "Nord", "SOLL"));
        ASSERT_TRUE(s.CLOSE());
    }
    MITGLIED members;
    MITGLIED other;
    ASSERT_TRUE(other.USED());
    dues::LedgerRows ledger;
    dues::BookingRequest r;
    r.quarter = *dues::parseQuarter(QStringLiteral("2.2016"));
    r.club = QStringLiteral("Nord");
    r.cashier = QStringLiteral("K1");
    r.today = rt::Date::fromYmd(2016, 5, 20);
    std::vector<size_t> held; // member locks at each batch's rows
    r.rowsWritten = [&] {
        const std::vector<long long> locked = members.DBRLOCKLIST();
        held.push_back(locked.size());
        for (long long recno : {locked.front(), locked.back()})
            EXPECT_FALSE(other.RLOCK(rt::Value(recno))) << recno;
    };
    const dues::BookingResult result = dues::bookQuarter(members, ledger, r);
    ASSERT_TRUE(result.status.isOk()) << result.status.toString();
    EXPECT_EQ(result.rows, kMembers);
    EXPECT_EQ(result.marked, kMembers);
    EXPECT_EQ(held, (std::vector<size_t>{128, 128, 44}));
    EXPECT_TRUE(members.DBRLOCKLIST().empty());
    ASSERT_TRUE(ledger.CLOSE());
    ASSERT_TRUE(members.CLOSE());
    for (long long recno = 1; recno <= kMembers; ++recno) {
        ASSERT_TRUE(other.GOTO(recno));
        EXPECT_EQ(rt::RTRIM(other.FIELDGET(rt::Value(rt::Symbol("BEZAHLT"))).toString()), QStringLiteral("CASH"))
            << recno;
        EXPECT_TRUE(other.RLOCK()) << recno; // let go by the run
    }
    ASSERT_TRUE(other.CLOSE());
    EXPECT_EQ(duestest::rowsOf<BEITRAG>().size(), size_t(kMembers));
}

} // namespace

namespace {

// Members whose mark write fails once, at the failAt-th mark of the run.
class MarkFailingMembers : public MITGLIED
{
public:
    explicit MarkFailingMembers(int failAt) : m_failAt(failAt) {}
    // The marks arrive in batches: the one numbered failAt fails as a refused write would, the
    // marks before it in its batch are written.
    bool WRITEBATCH(const std::vector<BatchRow> &rows, size_t *written) override
    {
        const int before = m_marks;
        m_marks += static_cast<int>(rows.size());
        if (m_marks < m_failAt || before >= m_failAt)
            return MITGLIED::WRITEBATCH(rows, written);
        const std::vector<BatchRow> prefix(rows.begin(), rows.begin() + (m_failAt - 1 - before));
        size_t done = 0;
        if (!prefix.empty() && !MITGLIED::WRITEBATCH(prefix, &done))
            return false;
        if (written)
            *written = prefix.size();
        setStatus(dbf::Status(dbf::Code::DoesNotFit, "Mitglied.dbf", "mark refused"));
        return false;
    }

private:
    int m_failAt;
    int m_marks = 0;
};

// A mark that fails in the second batch: the members before it keep row and mark, its row
// and those of the later members of its batch are deleted again, so the rows that stand
// (and the rerun warning's count) are those of the marked members.
TEST_F(QuarterBookingTest, AFailedMarkInABatchTakesBackTheRowsFromItsMemberOn)
{
    constexpr int kMembers = 600, kFailAt = 515;
    {
        MITGLIED s;
        for (int person = 1; person <= kMembers; ++person)
            ASSERT_NO_FATAL_FAILURE(appendRunMember(s, person, "Nord", "SOLL"));
        ASSERT_TRUE(s.CLOSE());
    }
    {
        MarkFailingMembers members(kFailAt);
        dues::LedgerRows ledger;
        dues::BookingRequest r;
        r.kind = dues::BookingKind::Quarter;
        r.quarter = *dues::parseQuarter(QStringLiteral("2.2016"));
        r.club = QStringLiteral("Nord");
        r.cashier = QStringLiteral("K1");
        r.today = rt::Date::fromYmd(2016, 5, 20);
        const dues::BookingResult failed = dues::bookQuarter(members, ledger, r);
        EXPECT_FALSE(failed.status.isOk());
        EXPECT_EQ(failed.rows, kFailAt - 1);
        EXPECT_EQ(failed.marked, kFailAt - 1);
        EXPECT_EQ(failed.total, rt::Decimal((kFailAt - 1) * 6));
        EXPECT_TRUE(ledger.CLOSE());
        EXPECT_TRUE(members.CLOSE());
    }
    // Marked members and live rows agree: one row for each marked member, none for the others.
    const auto check = [&](int booked) {
        std::map<long long, bool> marked;
        MITGLIED s;
        for (bool moved = s.GOTOP(); moved && !s.EOF_(); moved = s.SKIP(1))
            marked[s.FIELDGET(rt::Value(rt::Symbol("LFD_NR_PER"))).toNumber().toLongLong()] =
                rt::RTRIM(s.FIELDGET(rt::Value(rt::Symbol("BEZAHLT"))).toString()) == QStringLiteral("CASH");
        ASSERT_TRUE(s.CLOSE());
        std::map<long long, int> live;
        dues::LedgerRows ledger;
        for (bool moved = ledger.GOTOP(); moved && !ledger.EOF_(); moved = ledger.SKIP(1))
            if (!ledger.DELETED())
                ++live[ledger.FIELDGET(rt::Value(rt::Symbol("LFD_NR_PER"))).toNumber().toLongLong()];
        EXPECT_TRUE(ledger.CLOSE());
        int markedCount = 0;
        for (const auto &[person, isMarked] : marked) {
            markedCount += isMarked;
            EXPECT_EQ(live.count(person) ? live[person] : 0, isMarked ? 1 : 0) << person;
        }
        EXPECT_EQ(markedCount, booked);
    };
    check(kFailAt - 1);
    // The rerun warning counts the rows that stand, not those taken back.
    BEITRAG ledger;
    EXPECT_EQ(*dues::countBookedRows(ledger, *dues::parseQuarter(QStringLiteral("2.2016")), QStringLiteral("Nord"),
                                     QStringLiteral("K1")),
              kFailAt - 1);
    EXPECT_TRUE(ledger.CLOSE());
}

} // namespace
