// The runs behind the dunning, cashier, not-collected and debit-label windows, over real
// tables in a temporary data directory.
#include "dues/dueslistruns.h"

#include "dues/ledgerrows.h"
#include "dues/quarterbooking.h"

#include "data/duestables.h"
#include "data/geblist.h"
#include "data/membertables.h"
#include "framework/worktablerun.h"
#include "print/listframe.h"
#include "support/apptest.h"

using apptest::text;
using apptest::trimmed;

namespace {

// Takes negative text too, such as "-1.00" for an overpaid ledger row. The text must be a valid
// decimal, because the parse result is dereferenced without a check.
rt::Value amount(const char *value)
{
    return rt::Value(*rt::Decimal::parse(value));
}

rt::Value date(int y, int m, int d)
{
    return rt::Value(rt::Date::fromYmd(y, m, d));
}

// The tests share one pattern: fill the source tables, let a WorkTableRun call a dues function
// that writes the work table, close the tables, then read the surviving names back with rows().
// The closing comes first because rows() looks at the stored table and not at the open objects.
class DuesListRunsTest : public apptest::AppTest
{
protected:
    // The defaults describe an unpaid booking of the first quarter of 2026 with no person number.
    // Period key and period text are separate parameters, so a test can let them name different
    // years.
    void addLedgerRow(const char *name, const char *club, const char *cashier, const char *open,
                      const char *klient2 = "Beitrag 1.2026", const char *beitjahr = "Beitr. Januar-Maerz 26",
                      int person = 0)
    {
        addRecord<BEITRAG>({{"NAME", text(name)},
                            {"VORNAME", text("Eva")},
                            {"VEREIN", text(club)},
                            {"KASSIERER", text(cashier)},
                            {"BEITOFFEN", amount(open)},
                            {"BEITBEZ", amount("0")},
                            {"KLIENT2", text(klient2)},
                            {"BEITJAHR", text(beitjahr)},
                            {"LFD_NR_PER", rt::Value(person)}});
    }
    // Names of the live rows of a work table, in record order.
    template <class Work> QStringList rows() { return liveNames<Work>(); }
};

// Club names are compared without outer blanks but with their case, so " Nord " matches and "nord"
// does not. Cashiers are compared without regard to either, so "abc " matches "ABC". Only rows
// with an open amount above zero count.
TEST_F(DuesListRunsTest, DunningSearchCollectsTheOpenRowsOfTheChoice)
{
    addLedgerRow("Adler", "Nord", "ABC", "10.00");
    addLedgerRow("Berg", " Nord ", "abc ", "5.50");
    addLedgerRow("Christ", "nord", "ABC", "3.00");    // club differs in case
    addLedgerRow("Dorn", "Nord", "ABC", "0.00");      // nothing open
    addLedgerRow("Ernst", "Nord", "ABC", "-1.00");    // overpaid
    addLedgerRow("Fuchs", "Nord", "XYZ", "7.00");     // another cashier
    addLedgerRow("Graf", "Nordstadt", "ABC", "4.00"); // not a prefix match

    struct Case
    {
        // No value means the rows of all cashiers, which adds Fuchs to the second case: 10.00 +
        // 5.50 + 7.00 = 22.50.
        std::optional<QString> cashier;
        QStringList names;
        const char *sum;
    } cases[] = {
        {QStringLiteral("ABC"), {QStringLiteral("Adler"), QStringLiteral("Berg")}, "15.50"},
        {std::nullopt, {QStringLiteral("Adler"), QStringLiteral("Berg"), QStringLiteral("Fuchs")}, "22.50"},
    };
    // The second round runs on the work table the first one filled, so it also shows that a run
    // removes the old rows before it collects new ones.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cashier.value_or(QStringLiteral("alle")).toStdString());
        BEITRAG ledger;
        BEITHILF work;
        framework::WorkTableRun run;
        long long found = 0;
        ASSERT_TRUE(
            run.run(work,
                    [&](DBSERVER &w) {
                        return dues::collectOpenDues(ledger, w, {QStringLiteral("Nord"), c.cashier}, {}, &found);
                    })
                .isOk());
        // The number reported by the search and the count taken from the work table afterwards are
        // worked out separately and must agree.
        EXPECT_EQ(found, c.names.size());
        const auto total = dues::totalOpenDues(work);
        ASSERT_TRUE(total.isOk());
        EXPECT_EQ(total->count, c.names.size());
        EXPECT_EQ(total->sum, *rt::Decimal::parse(c.sum));
        ASSERT_TRUE(ledger.CLOSE());
        ASSERT_TRUE(work.CLOSE());
        EXPECT_EQ(rows<BEITHILF>(), c.names); // a second run starts from an empty table
    }
    // The running number counts every ledger row read: Fuchs is the sixth.
    BEITHILF work;
    ASSERT_TRUE(work.GOTO(3 + 2)); // rows 1, 2 deleted by the second run; 3..5 live
    EXPECT_EQ(trimmed(work, "NAME"), QStringLiteral("Fuchs"));
    // SATZNUM is the position in the ledger and not in the result: Fuchs is the third row
    // collected in this run but was the sixth one read.
    EXPECT_EQ(apptest::field(work, "SATZNUM").toNumber(), rt::Decimal(6));
    ASSERT_TRUE(work.CLOSE());
}

// One row of the table below. The first three text fields after the label are passed on as the
// member's fields, the year of the dues is fixed at 2026, and an entry date falls on the first of
// its month. The entry month has no effect when the entry year is 0.
struct DueCase
{
    const char *label;
    const char *beitfris;
    const char *zahlweise;
    const char *beitquar;
    int entryYear; // 0: no entry date
    int entryMonth;
    int quarter;
    const char *expected; // amount for BEITEURO 10
};

// Needs no tables, since quarterAmount() works on plain values. A monthly amount is charged ahead
// for the months a payment covers: 3 x 10 = 30 with four payments a year, 6 x 10 = 60 in quarters
// 1 and 3 with two, 12 x 10 = 120 in quarter 1 with one.
TEST(DuesQuarterAmount, MonthlyAndYearlyAmountsOfAQuarter)
{
    // An entry in May 2026 leaves May and June of quarter 2, so 2 x 10 = 20. A yearly amount is
    // charged once in the quarter named by beitquar, and an entry in November does not reduce it
    // for quarter 3. Unknown codes give 0, as with three payments a year even in quarter 1.
    const DueCase cases[] = {
        {"quarterly payer, earlier entry", "M", "4", "", 2020, 5, 2, "30"},
        {"half-yearly payer in quarter 1", "M", "2", "", 2020, 5, 1, "60"},
        {"half-yearly payer in quarter 2", "M", "2", "", 2020, 5, 2, "0"},
        {"half-yearly payer in quarter 3", "m", "2", "", 2020, 5, 3, "60"},
        {"yearly payer in quarter 1", "M", "1", "", 2020, 5, 1, "120"},
        {"yearly payer in quarter 4", "M", "1", "", 2020, 5, 4, "0"},
        {"entry in the year, its quarter", "M", "4", "", 2026, 5, 2, "20"},
        {"entry after the year", "M", "4", "", 2027, 1, 1, "0"},
        {"no entry date", "M", "4", "", 0, 0, 3, "30"},
        {"yearly amount in its quarter", "J", "4", "3", 2026, 11, 3, "10"},
        {"yearly amount in another quarter", "J", "4", "3", 2020, 1, 1, "0"},
        {"neither monthly nor yearly", "X", "4", "1", 2020, 1, 1, "0"},
        {"unknown payments a year", "M", "3", "", 2020, 1, 1, "0"},
    };
    for (const DueCase &c : cases) {
        SCOPED_TRACE(c.label);
        // Year 0 stands for a member without an entry date, passed as an empty date. Such a member
        // owes the full quarter.
        const rt::Date entry = c.entryYear ? rt::Date::fromYmd(c.entryYear, c.entryMonth, 1) : rt::Date();
        EXPECT_EQ(dues::quarterAmount(2026, c.quarter, QString::fromLatin1(c.beitfris),
                                      QString::fromLatin1(c.zahlweise), QString::fromLatin1(c.beitquar),
                                      rt::Decimal(10), entry),
                  *rt::Decimal::parse(c.expected));
    }
}

TEST(DuesListTexts, YearsAmountsAndMatching)
{
    EXPECT_TRUE(dues::bookedInYear(QStringLiteral("Beitrag 2.2016"), QStringLiteral("Beitr. April-Juni 16"), 2016));
    // The four-digit year of the period key decides where there is one.
    EXPECT_FALSE(dues::bookedInYear(QStringLiteral("Beitrag 2.1916"), QStringLiteral("Beitr. April-Juni 16"), 2016));
    // Rows without a period key fall back to the two digits of the period text.
    EXPECT_TRUE(dues::bookedInYear(QString(), QStringLiteral("Beitr. Mai-Juni 16   "), 2016));
    EXPECT_FALSE(dues::bookedInYear(QString(), QStringLiteral("Beitr. Mai-Juni 15"), 2016));
    // With neither a key nor a text there is no year to compare, so the row belongs to none.
    EXPECT_FALSE(dues::bookedInYear(QString(), QString(), 2016));

    // The amount gets two decimals and a comma and is then padded with blanks on the left: "12,50"
    // has five characters, so a width of 7 adds two.
    EXPECT_EQ(print::amountText(*rt::Decimal::parse("12.5"), 7), QStringLiteral("  12,50"));
    // Totals wider than their column keep every digit.
    EXPECT_EQ(print::amountText(*rt::Decimal::parse("1234567.5"), 7), QStringLiteral("1234567,50"));
    // There is no thousands separator, so "1000,00" has seven characters and a width of 10 adds
    // three blanks.
    EXPECT_EQ(print::amountText(*rt::Decimal::parse("1000"), 10), QStringLiteral("   1000,00"));

    EXPECT_TRUE(dues::sameClub(QStringLiteral("  Nord "), QStringLiteral("Nord")));
    EXPECT_FALSE(dues::sameClub(QStringLiteral("Nordstadt"), QStringLiteral("Nord")));
    // An empty name on one side does not act as a wildcard; asking for all clubs is done elsewhere
    // by passing no value.
    EXPECT_FALSE(dues::sameClub(QStringLiteral("Nord"), QString()));
    EXPECT_TRUE(dues::paysByBankDebit(QStringLiteral("bla")));
    // The whole code has to match: case is ignored, but a shortened "BL" is not bank debit.
    EXPECT_FALSE(dues::paysByBankDebit(QStringLiteral("BL")));
}

// Runs the list for quarter 2 of 2026. Adler pays monthly dues quarterly and Berg has a yearly
// amount due in quarter 2, so both owe. Christ's half-yearly payments fall in quarters 1 and 3,
// and Dorn and Ernst fail on club and cashier.
TEST_F(DuesListRunsTest, CashierListListsTheMembersWhoOweInTheQuarter)
{
    auto member = [&](const char *name, const char *club, const char *cashier, const char *beitfris,
                      const char *zahlweise, const char *bezahlt) {
        addMember({{"NAME", text(name)},
                   {"VORNAME", text("Max")},
                   {"VEREIN", text(club)},
                   {"KASSIERER", text(cashier)},
                   {"BEITFRIS", text(beitfris)},
                   {"ZAHLWEISE", text(zahlweise)},
                   {"BEITQUAR", text("2")},
                   {"BEITEURO", amount("7.50")},
                   {"EINTR", date(2019, 3, 1)},
                   {"BEZAHLT", text(bezahlt)}});
    };
    member("Adler", "Nord", "ABC", "M", "4", "CASH");
    member("Berg", "Nord", "abc", "J", "1", "SOLL");
    member("Christ", "Nord", "ABC", "M", "2", "SOLL"); // half-yearly: nothing in quarter 2
    member("Dorn", "Sued", "ABC", "M", "4", "SOLL");
    member("Ernst", "Nord", "XYZ", "M", "4", "SOLL");

    // With newOnly set, the list keeps members whose BEZAHLT is "SOLL". Adler has "CASH" and drops
    // out, which leaves Berg.
    const struct
    {
        bool newOnly;
        QStringList names;
    } cases[] = {{false, {QStringLiteral("Adler"), QStringLiteral("Berg")}}, {true, {QStringLiteral("Berg")}}};
    for (const auto &c : cases) {
        MITGLIED members;
        MITHILF work;
        framework::WorkTableRun run;
        int steps = 0;
        dues::CashierChoice choice{QStringLiteral("Nord"), QStringLiteral("ABC"), 2026, 2, c.newOnly};
        ASSERT_TRUE(run.run(work,
                            [&](DBSERVER &w) {
                                return dues::computeCashierList(members, w, choice, [&](const QString &) { ++steps; });
                            })
                        .isOk());
        // The new-members list steps for every member, the quarter list for the club's.
        EXPECT_EQ(steps, c.newOnly ? 5 : 4);
        ASSERT_TRUE(work.CLOSE());
        ASSERT_TRUE(members.CLOSE());
        EXPECT_EQ(rows<MITHILF>(), c.names);
    }
    MITHILF work;
    // Order 0 is the record order, so the last record is the one written last, which is Berg.
    // Under an index the bottom would depend on the key.
    ASSERT_TRUE(work.SETORDER(rt::Value(0)));
    ASSERT_TRUE(work.GOBOTTOM());
    // Berg's BEITEURO is a yearly amount and is taken as it stands; read as a monthly one it would
    // give 3 x 7.50 = 22.50.
    EXPECT_EQ(apptest::field(work, "BEITRAG").toNumber(), *rt::Decimal::parse("7.50")); // the yearly amount once
    ASSERT_TRUE(work.CLOSE());
}

// Any ledger row of the year takes a member off this list, paid or not: Adler is left out although
// the amount is still open. Members without such a row are listed whether they have older rows or
// none.
TEST_F(DuesListRunsTest, NotCollectedMeansNoLedgerRowOfTheYear)
{
    auto member = [&](const char *name, int person, const char *club) {
        addMember({{"NAME", text(name)}, {"LFD_NR_PER", rt::Value(person)}, {"VEREIN", text(club)}});
    };
    member("Adler", 1, "Nord");  // a row of 2026, open
    member("Berg", 2, "Nord");   // only rows of other years
    member("Christ", 3, "Nord"); // no row at all
    member("Dorn", 4, "Sued");   // no row, other club
    addLedgerRow("Adler", "Nord", "ABC", "10", "Beitrag 3.2026", "Beitr. Juli-September 26", 1);
    addLedgerRow("Berg", "Nord", "ABC", "0", "Beitrag 1.2025", "Beitr. Januar-Maerz 25", 2);
    // The text ends in 26 but the key says 1926, and the key decides. Berg therefore still has no
    // row of 2026 and stays on the list.
    addLedgerRow("Berg", "Nord", "ABC", "0", "Beitrag 1.1926", "Beitr. Januar-Maerz 26", 2);

    // No club lists the members of all clubs, including Dorn. The leading blank in " Nord" must
    // not keep it from matching.
    const struct
    {
        std::optional<QString> club;
        QStringList names;
    } cases[] = {
        {std::nullopt, {QStringLiteral("Berg"), QStringLiteral("Christ"), QStringLiteral("Dorn")}},
        {QStringLiteral(" Nord"), {QStringLiteral("Berg"), QStringLiteral("Christ")}},
    };
    for (const auto &c : cases) {
        MITGLIED members;
        BEITRAG ledger;
        MITHILF work;
        framework::WorkTableRun run;
        ASSERT_TRUE(run.run(work, [&](DBSERVER &w) { return dues::findNotCollected(members, ledger, w, 2026, c.club); })
                        .isOk());
        ASSERT_TRUE(work.CLOSE());
        ASSERT_TRUE(ledger.CLOSE());
        ASSERT_TRUE(members.CLOSE());
        EXPECT_EQ(rows<MITHILF>(), c.names);
    }
}

// A member gets a label when the cashier is BLA in either case and the amount due in quarter 3 is
// above zero. Adler owes 6 x 5 = 30 for the second half-year, and Christ owes the yearly 60
// because BEITQUAR is 3. No entry dates are set, so no amount is reduced.
TEST_F(DuesListRunsTest, DebitLabelsTakeTheBankDebitPayersDueInTheQuarter)
{
    auto member = [&](const char *name, const char *cashier, const char *beitfris, const char *zahlweise,
                      const char *euro) {
        addMember({{"NAME", text(name)},
                   {"VORNAME", text("Ida")},
                   {"VEREIN", text("Nord")},
                   {"KASSIERER", text(cashier)},
                   {"BEITFRIS", text(beitfris)},
                   {"ZAHLWEISE", text(zahlweise)},
                   {"BEITQUAR", text("3")},
                   {"BEITEURO", amount(euro)},
                   {"GEBDAT", date(1950, 4, 2)},
                   {"PLZ", text("56130")}});
    };
    member("Adler", "bla", "M", "2", "5");   // half-yearly: due in quarter 3
    member("Berg", "BLA", "M", "1", "5");    // yearly payer: quarter 1 only
    member("Christ", "BLA", "J", "4", "60"); // yearly amount in quarter 3
    member("Dorn", "ABC", "M", "4", "5");    // pays cash
    member("Ernst", "BLA", "M", "4", "0");   // nothing to collect
    MITGLIED members;
    GEBLIST work;
    framework::WorkTableRun run;
    ASSERT_TRUE(
        run.run(work,
                [&](DBSERVER &w) { return dues::findQuarterDebitMembers(members, w, QStringLiteral("Nord"), 2026, 3); })
            .isOk());
    ASSERT_TRUE(work.CLOSE());
    ASSERT_TRUE(members.CLOSE());
    EXPECT_EQ(rows<GEBLIST>(), (QStringList{QStringLiteral("Adler"), QStringLiteral("Christ")}));
    // Record 1 is Adler. The birth date moves from GEBDAT to a field named DAT, which this line
    // pins down.
    EXPECT_EQ(stored<GEBLIST>(1, "DAT").toDate(), rt::Date::fromYmd(1950, 4, 2));
    // The postcode field is six characters wide, so the stored text keeps a trailing blank; a
    // comparison with "56130" would fail.
    EXPECT_EQ(stored<GEBLIST>(1, "PLZ").toString(), QStringLiteral("56130 "));
}

} // namespace

namespace {

// What the cashier collects is what the quarter booking books: the same members with the
// same amounts, for members entered before and in the year.
TEST_F(DuesListRunsTest, CashierListAgreesWithTheQuarterBooking)
{
    const struct
    {
        const char *name;
        const char *beitfris;
        const char *zahlweise;
        int entryMonth;
        int entryYear;
    } members[] = {{"Adler", "M", "4", 1, 2010},
                   {"Berg", "M", "2", 2, 2026},
                   {"Christ", "M", "1", 11, 2025},
                   {"Dorn", "J", "4", 3, 2001},
                   {"Ernst", "M", "4", 5, 2026}};
    for (const auto &m : members)
        addMember({{"NAME", text(m.name)},
                   {"VORNAME", text("Eva")},
                   {"VEREIN", text("Nord")},
                   {"KASSIERER", text("ABC")},
                   {"BEITFRIS", text(m.beitfris)},
                   {"ZAHLWEISE", text(m.zahlweise)},
                   {"BEITQUAR", text("1")},
                   {"BEITEURO", amount("4.25")},
                   {"EINTR", date(m.entryYear, m.entryMonth, 10)},
                   {"BEZAHLT", text("SOLL")}});
    {
        MITGLIED table;
        MITHILF work;
        framework::WorkTableRun run;
        dues::CashierChoice choice{QStringLiteral("Nord"), QStringLiteral("ABC"), 2026, 1, false};
        ASSERT_TRUE(run.run(work, [&](DBSERVER &w) { return dues::computeCashierList(table, w, choice); }).isOk());
        ASSERT_TRUE(work.CLOSE());
        ASSERT_TRUE(table.CLOSE());
    }
    {
        MITGLIED table;
        dues::LedgerRows ledger;
        dues::BookingRequest request;
        // Club, cashier and quarter must repeat the choice made for the cashier list above;
        // otherwise the two results would cover different members. The booking date is passed in
        // the request.
        request.quarter = *core::parsePeriod(core::PeriodKind::Quarter, "1.2026");
        request.club = QStringLiteral("Nord");
        request.cashier = QStringLiteral("ABC");
        request.today = rt::Date::fromYmd(2026, 1, 5);
        const dues::BookingResult booked = dues::bookQuarter(table, ledger, request);
        ASSERT_TRUE(booked.status.isOk());
        ASSERT_TRUE(ledger.CLOSE());
        ASSERT_TRUE(table.CLOSE());
    }
    // Collects the positive amounts of a table by member name and closes the table. The map makes
    // the comparison independent of record order and of zero rows. A repeated name would overwrite
    // its earlier amount, so the member names have to be unique.
    auto amounts = [](DBSERVER &table, const char *amountField) {
        std::map<QString, rt::Decimal> out;
        EXPECT_TRUE(table.GOTOP());
        while (!table.EOF_()) {
            const rt::Decimal a = apptest::field(table, amountField).toNumber();
            if (a.sign() > 0)
                out[trimmed(table, "NAME")] = a;
            EXPECT_TRUE(table.SKIP(1));
        }
        EXPECT_TRUE(table.CLOSE());
        return out;
    };
    MITHILF work;
    BEITRAG ledger;
    const auto listed = amounts(work, "BEITRAG");
    const auto bookedAmounts = amounts(ledger, "BEITOFFEN");
    // Compares names and amounts together. For example, Adler owes 3 x 4.25 = 12.75, Christ 12 x
    // 4.25 = 51.00 and Dorn the yearly 4.25 once.
    EXPECT_EQ(listed, bookedAmounts);
    // The count is checked as well, because two empty maps would also be equal.
    EXPECT_EQ(listed.size(), 4u); // Ernst enters in May: nothing in quarter 1
}

} // namespace
