// The open-dues search and the payment booking over real tables: which bookings are
// listed, partial and full payments and reversals with the ledger and the work table
// agreeing, a stale work row, and two servers after the same booking.
#include "dues/duespayment.h"

#include "dues/duestest.h"
#include "dues/quarterbooking.h"

#include <QFile>
#include <QtEndian>

using apptest::AppTest;
using duestest::amount;
using duestest::date;
using duestest::Row;
using duestest::text;

namespace {

class DuesPaymentTest : public AppTest
{
protected:
    int booking(const char *name, long long person, const char *club, const char *cashier, const char *quarter,
                const char *open, const char *paid)
    {
        return addRecord<BEITRAG>({{"NAME", text(name)},
                                   {"VORNAME", text("Vor")},
                                   {"LFD_NR_PER", rt::Value(person)},
                                   {"VEREIN", text(club)},
                                   {"KASSIERER", text(cashier)},
                                   {"KLIENT2", rt::Value(QStringLiteral("Beitrag ") + QString::fromLatin1(quarter))},
                                   {"BEITOFFEN", amount(open)},
                                   {"BEITBEZ", amount(paid)},
                                   {"BEITEURO", amount("2.50")},
                                   {"ZAHLWEISE", text("4")},
                                   {"BEITJAHR", text("Beitr. Juli-September 16")},
                                   {"BEZDAT", date(2016, 7, 1)}});
    }
    dues::DuesSearchResult search(const char *cashier, std::optional<QString> club, bool openOnly)
    {
        BEITRAG ledger;
        BEITHILF work;
        EXPECT_TRUE(work.DELETEALL());
        dues::DuesSearch s{*dues::parseQuarter(QStringLiteral("3.2016")), QString::fromLatin1(cashier), club, openOnly};
        const dues::DuesSearchResult r = dues::collectDues(ledger, work, s);
        EXPECT_TRUE(work.CLOSE());
        EXPECT_TRUE(ledger.CLOSE());
        return r;
    }
    dues::PaymentResult pay(long long person, const char *payment, long long workRecno, const char *zahlweise = "2")
    {
        BEITRAG ledger;
        BEITHILF work;
        MITGLIED members;
        dues::PaymentEntry e{*dues::parsePayment(QString::fromLatin1(payment)), rt::Date::fromYmd(2016, 8, 9),
                             QString::fromLatin1(zahlweise), QStringLiteral("Beitr. Juli-September 16")};
        const dues::PaymentResult r =
            dues::bookPayment(ledger, work, members, {person, QStringLiteral("Beitrag 3.2016")}, workRecno, e);
        EXPECT_TRUE(members.CLOSE());
        EXPECT_TRUE(work.CLOSE());
        EXPECT_TRUE(ledger.CLOSE());
        return r;
    }
    static QStringList names(const std::vector<Row> &rows)
    {
        QStringList out;
        for (const Row &r : rows)
            out << r.at(QStringLiteral("NAME"));
        return out;
    }
};

TEST_F(DuesPaymentTest, SearchTakesTheBookingsOfQuarterCashierAndClub)
{
    booking("Aa", 1, "Nord", "K1", "3.2016", "0.10", "7.40");   // 0.10 open is not open
    booking("Bb", 2, "Nord", "k1", "3.2016", "0.11", "0.00");   // cashier in another case
    booking("Cc", 3, "Nordstadt", "K1", "3.2016", "5.00", "0"); // another club
    booking("Dd", 4, " Nord ", "K1", "4.2016", "5.00", "0");    // another quarter
    booking("Ee", 5, "Nord ", "K1", "3.2016", "0.00", "7.50");  // paid
    booking("Ff", 6, "", "K1", "3.2016", "5.00", "0");          // a new-member row: no club
    booking("Gg", 7, "Nord", "K2", "3.2016", "5.00", "0");      // another cashier

    EXPECT_EQ(search("K1", QStringLiteral("Nord"), true).found, 1);
    std::vector<Row> rows = duestest::rowsOf<BEITHILF>();
    EXPECT_EQ(names(rows), QStringList{QStringLiteral("Bb")});
    EXPECT_EQ(rows[0].at("SATZNUM"), QStringLiteral("2"));
    EXPECT_EQ(rows[0].at("BEITOFFEN"), QStringLiteral("0.11"));
    EXPECT_EQ(rows[0].at("KLIENT2"), QStringLiteral("Beitrag 3.2016"));
    EXPECT_EQ(rows[0].at("BEITJAHR"), QStringLiteral("Beitr. Juli-September 16"));

    // The change search lists paid ones too, of one club or of every club.
    EXPECT_EQ(search("K1", QStringLiteral("Nord"), false).found, 3);
    EXPECT_EQ(names(duestest::rowsOf<BEITHILF>()), (QStringList{"Aa", "Bb", "Ee"}));
    EXPECT_EQ(search("K1", std::nullopt, false).found, 5);
    EXPECT_EQ(names(duestest::rowsOf<BEITHILF>()), (QStringList{"Aa", "Bb", "Cc", "Ee", "Ff"}));
}

TEST(PaymentAmountTest, PaymentsAndReversals)
{
    const struct
    {
        const char *open, *paid, *payment, *newOpen, *newPaid;
    } cases[] = {
        {"7.50", "0.00", "7,50", "0.00", "7.50"},            // full
        {"7.50", "0.00", "5", "2.50", "5.00"},               // partial
        {"7.50", "0.00", "10.00", "-2.50", "10.00"},         // more than open: stored as computed
        {"0.00", "7.50", "-7,50", "7.50", "0.00"},           // reversal
        {"7.50", "0.00", "+5", "2.50", "5.00"},              // a plus sign
        {"0.00", "0.00", "9.999,99", "-9999.99", "9999.99"}, // the highest
    };
    for (const auto &c : cases) {
        const auto payment = dues::parsePayment(QString::fromLatin1(c.payment));
        ASSERT_TRUE(payment) << c.payment;
        const dues::NewAmounts n =
            dues::applyPayment({rt::Decimal(0), *rt::Decimal::parse(c.open), *rt::Decimal::parse(c.paid)}, *payment);
        EXPECT_EQ(n.open.toString(2), c.newOpen) << c.payment;
        EXPECT_EQ(n.paid.toString(2), c.newPaid) << c.payment;
    }
    for (const char *bad : {"abc", "1,234", "12345", "-", "1.2.3", "10000", "99999999", "-10000", "12.34,5", "1.2345",
                            "+-5", "-+5", "++5"})
        EXPECT_FALSE(dues::parsePayment(QString::fromLatin1(bad))) << bad;
}

// A payment reaches every ledger row of the booking, the work row and the member; the
// next search lists what is still open.
TEST_F(DuesPaymentTest, PartialThenFullPaymentKeepsLedgerAndWorkRowAgreeing)
{
    const int member = addMember({{"NAME", text("Aa")}, {"LFD_NR_PER", rt::Value(1)}, {"ZAHLWEISE", text("4")}});
    booking("Aa", 1, "Nord", "K1", "3.2016", "7.50", "0.00");
    booking("Aa", 1, "Nord", "K1", "3.2016", "7.50", "0.00"); // a confirmed rerun
    booking("Aa", 1, "Nord", "K1", "2.2016", "7.50", "0.00"); // another quarter
    ASSERT_EQ(search("K1", QStringLiteral("Nord"), true).found, 2);

    dues::PaymentResult r = pay(1, "5,00", 1);
    ASSERT_TRUE(r.status.isOk()) << r.status.detail();
    EXPECT_EQ(r.ledgerRows, 2);
    EXPECT_TRUE(r.workRow);
    EXPECT_EQ(r.memberRows, 1);
    std::vector<Row> ledger = duestest::rowsOf<BEITRAG>();
    for (int i : {0, 1}) {
        EXPECT_EQ(ledger[i].at("BEITOFFEN"), QStringLiteral("2.50"));
        EXPECT_EQ(ledger[i].at("BEITBEZ"), QStringLiteral("5.00"));
        EXPECT_EQ(ledger[i].at("BEZDAT"), QStringLiteral("09.08.2016"));
        EXPECT_EQ(ledger[i].at("ZAHLWEISE"), QStringLiteral("2"));
    }
    EXPECT_EQ(ledger[2].at("BEITOFFEN"), QStringLiteral("7.50"));
    std::vector<Row> work = duestest::rowsOf<BEITHILF>();
    for (int i : {0, 1}) { // both copies of the booking show what the ledger holds
        EXPECT_EQ(work[i].at("BEITOFFEN"), QStringLiteral("2.50"));
        EXPECT_EQ(work[i].at("BEITBEZ"), QStringLiteral("5.00"));
    }
    EXPECT_EQ(rt::RTRIM(stored(member, "ZAHLWEISE").toString()), QStringLiteral("2"));

    ASSERT_EQ(search("K1", QStringLiteral("Nord"), true).found, 2);
    EXPECT_EQ(duestest::rowsOf<BEITHILF>()[0].at("BEITOFFEN"), QStringLiteral("2.50"));
    r = pay(1, "2.50", 2);
    ASSERT_TRUE(r.status.isOk());
    EXPECT_EQ(r.amounts.open.toString(2), "0.00");
    EXPECT_EQ(search("K1", QStringLiteral("Nord"), true).found, 0);
    ledger = duestest::rowsOf<BEITRAG>();
    EXPECT_EQ(ledger[0].at("BEITBEZ"), QStringLiteral("7.50"));
}

// The work table was refilled by another window after the hand-over: the payment goes to
// the handed-over booking, and the work row of another member is left alone.
TEST_F(DuesPaymentTest, StaleWorkRowNumberDoesNotMisdirectThePayment)
{
    booking("Aa", 1, "Nord", "K1", "3.2016", "7.50", "0.00");
    booking("Bb", 2, "Nord", "K1", "3.2016", "4.00", "0.00");
    ASSERT_EQ(search("K1", QStringLiteral("Nord"), true).found, 2); // work row 1 is Aa
    {
        BEITHILF work; // another window empties and refills it: Bb first now
        ASSERT_TRUE(work.DELETEALL());
        ASSERT_TRUE(work.CLOSE());
    }
    addRecord<BEITHILF>({{"NAME", text("Bb")},
                         {"LFD_NR_PER", rt::Value(2)},
                         {"KLIENT2", text("Beitrag 3.2016")},
                         {"BEITOFFEN", amount("4.00")}});
    addRecord<BEITHILF>({{"NAME", text("Aa")},
                         {"LFD_NR_PER", rt::Value(1)},
                         {"KLIENT2", text("Beitrag 3.2016")},
                         {"BEITOFFEN", amount("7.50")}});

    const dues::PaymentResult r = pay(1, "7.50", 3); // row 3 is Bb's now
    ASSERT_TRUE(r.status.isOk());
    EXPECT_TRUE(r.workRow);
    const std::vector<Row> ledger = duestest::rowsOf<BEITRAG>();
    EXPECT_EQ(ledger[0].at("BEITOFFEN"), QStringLiteral("0.00"));
    EXPECT_EQ(ledger[1].at("BEITOFFEN"), QStringLiteral("4.00"));
    const std::vector<Row> work = duestest::rowsOf<BEITHILF>();
    EXPECT_EQ(work[0].at("NAME"), QStringLiteral("Bb"));
    EXPECT_EQ(work[0].at("BEITOFFEN"), QStringLiteral("4.00"));
    EXPECT_EQ(work[1].at("BEITOFFEN"), QStringLiteral("0.00"));
}

// Two servers after one booking: while one holds a ledger row, the other's payment writes
// nothing anywhere and says the record is locked; afterwards it books from the row as the
// first left it.
TEST_F(DuesPaymentTest, TwoServersBookingTheSameRowConflictCleanly)
{
    const int member = addMember({{"NAME", text("Aa")}, {"LFD_NR_PER", rt::Value(1)}, {"ZAHLWEISE", text("4")}});
    const int row = booking("Aa", 1, "Nord", "K1", "3.2016", "7.50", "0.00");
    ASSERT_EQ(search("K1", QStringLiteral("Nord"), true).found, 1);

    BEITRAG first;
    ASSERT_TRUE(first.GOTO(row));
    ASSERT_TRUE(first.RLOCK());
    dues::PaymentResult r = pay(1, "5.00", 1);
    EXPECT_EQ(r.status.code(), dbf::Code::Locked);
    EXPECT_EQ(r.ledgerRows, 0);
    EXPECT_EQ(duestest::rowsOf<BEITRAG>()[0].at("BEITOFFEN"), QStringLiteral("7.50"));
    EXPECT_EQ(duestest::rowsOf<BEITHILF>()[0].at("BEITOFFEN"), QStringLiteral("7.50"));
    EXPECT_EQ(rt::RTRIM(stored(member, "ZAHLWEISE").toString()), QStringLiteral("4"));

    // The first server books 2.00 meanwhile; the second computes from that.
    ASSERT_FALSE(first.FIELDPUT(rt::Value(rt::Symbol("BEITOFFEN")), amount("5.50")).isNil());
    ASSERT_FALSE(first.FIELDPUT(rt::Value(rt::Symbol("BEITBEZ")), amount("2.00")).isNil());
    ASSERT_TRUE(first.COMMIT());
    ASSERT_TRUE(first.UNLOCK());
    ASSERT_TRUE(first.CLOSE());
    r = pay(1, "5.00", 1);
    ASSERT_TRUE(r.status.isOk());
    EXPECT_EQ(r.amounts.open.toString(2), "0.50");
    EXPECT_EQ(r.amounts.paid.toString(2), "7.00");

    // A member held elsewhere stops the payment as well, before anything is written.
    MITGLIED holder;
    ASSERT_TRUE(holder.GOTO(member));
    ASSERT_TRUE(holder.RLOCK());
    r = pay(1, "0.50", 1);
    EXPECT_EQ(r.status.code(), dbf::Code::Locked);
    EXPECT_EQ(duestest::rowsOf<BEITRAG>()[0].at("BEITOFFEN"), QStringLiteral("0.50"));
    ASSERT_TRUE(holder.UNLOCK());
    ASSERT_TRUE(holder.CLOSE());

    // A booking that is no longer in the ledger is not found, and nothing is written.
    EXPECT_EQ(pay(9, "1.00", 1).status.code(), dbf::Code::NotFound);
}

// A member table whose header is damaged opens read-only and refuses the lock: the payment
// says why in the table's own words, not that a colleague edits the record, and writes nothing.
TEST_F(DuesPaymentTest, ATableThatTakesNoLocksSaysWhyAndNothingIsBooked)
{
    addMember({{"NAME", text("Aa")}, {"LFD_NR_PER", rt::Value(1)}, {"ZAHLWEISE", text("4")}});
    booking("Aa", 1, "Nord", "K1", "3.2016", "7.50", "0.00");
    ASSERT_EQ(search("K1", QStringLiteral("Nord"), true).found, 1);
    {
        // The header counts more records than the file holds.
        QFile f(dataPath(QStringLiteral("Mitglied.dbf")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(4));
        uchar count[4];
        qToLittleEndian<quint32>(9, count);
        f.write(reinterpret_cast<const char *>(count), 4);
    }

    const dues::PaymentResult r = pay(1, "5,00", 1);
    EXPECT_EQ(r.status.code(), dbf::Code::ReadOnly) << r.status.toString();
    const QString message = dbf::germanMessage(r.status);
    EXPECT_TRUE(message.contains(QStringLiteral("Mitglied.dbf"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("bearbeitet"))) << message.toStdString();
    EXPECT_EQ(r.ledgerRows, 0);
    EXPECT_EQ(duestest::rowsOf<BEITRAG>()[0].at("BEITOFFEN"), QStringLiteral("7.50"));
    EXPECT_EQ(duestest::rowsOf<BEITHILF>()[0].at("BEITOFFEN"), QStringLiteral("7.50"));
}

} // namespace
