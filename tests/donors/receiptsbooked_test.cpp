// A year of donations booked by the donation booking run, then the receipts, the payment
// lists and the donors without payment over what it booked: the receipt records read back
// with python3-dbfread, the receipt form and the lists read back from their PDFs.
#include "donors/donationbooking.h"
#include "donors/prnquittung.h"
#include "donors/prnzahllist.h"
#include "donors/unpaiddonors.h"
#include "donors/yearlyreceipts.h"

#include "core/globalstore.h"
#include "receipttesting.h"

using apptest::text;

namespace {

// Books a whole year for three donors through the booking run and then checks the receipts,
// payment lists and unpaid search against those bookings. SetUp does the booking, four quarters
// and twelve months, so the test starts from a finished year. The receipt run turns the bookings
// into receipt records, which the receipt form then prints. The lists and the form take year,
// period or day from globals, which are reset afterwards.
class ReceiptsOfABookedYearTest : public receipttest::ReceiptTest
{
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        addIssuer();
        // Person number, name, code, amount of one period.
        addBookedDonor(1, "Adler", "Q", "15.00");
        // Berg is the donor who misses the threshold: 12 x 4.00 = 48.00 stays just under the 50.00
        // used by the receipt run.
        addBookedDonor(2, "Berg", "P", "4.00");
        addBookedDonor(3, "Czerny", "P", "5.00");
        // Code Q is booked by these quarter runs, code P by the month runs below. The day is the
        // 5th of the quarter's first month: 3 x 1 - 2 gives January, 3 x 4 - 2 October.
        for (int q = 1; q <= 4; ++q)
            book(donors::BookingRun::QuarterAll, QStringLiteral("%1.2025").arg(q),
                 rt::Date::fromYmd(2025, 3 * q - 2, 5));
        // Months are written with two digits ("03.2025"), quarters with one ("1.2025"). Booking on
        // the 10th keeps these payments apart from the quarterly ones on the 5th, which the day
        // list relies on.
        for (int m = 1; m <= 12; ++m)
            book(donors::BookingRun::MonthAll, QStringLiteral("%1.2025").arg(m, 2, 10, QLatin1Char('0')),
                 rt::Date::fromYmd(2025, m, 10));
    }
    void TearDown() override
    {
        for (const char *name : {"DRUCKAUSWAHL", "LISTENTITEL", "LISTZEITRAUM", "LISTDATUM"})
            SETGLOBAL(rt::Symbol(name), rt::Value());
        ReceiptTest::TearDown();
    }
    // The donors share address, club and member number, so only person number, name, code and
    // amount tell them apart.
    void addBookedDonor(long long person, const char *name, const char *code, const char *amount)
    {
        addRecord<SPENDER>({{"LFD_NR_PER", rt::Value(person)},
                            {"NAME", text(name)},
                            {"VORNAME", text("Vera")},
                            {"STRASSE", text("Lindenweg 4")},
                            {"PLZ", text("56130")},
                            {"ORT", text("Bad Ems")},
                            {"KASSIERER", text("BLA")},
                            {"VEREIN", text("Nord")},
                            {"ZAHLWEISE", text(code)},
                            {"MITNUMMER", text("0042")},
                            {"BEITRAG", rt::Value(*rt::Decimal::parse(amount))},
                            {"EINTR", rt::Value(rt::Date::fromYmd(2020, 1, 1))}});
    }
    // Returns void because the ASSERT macros of GoogleTest need it. A failed ASSERT leaves only
    // this function; the loops in SetUp go on with the next period.
    void book(donors::BookingRun run, const QString &period, rt::Date day)
    {
        const donors::BookingRequest request{run, period, QStringLiteral("BLA"), QString(), day};
        // An empty text means that the request has no problem; the period is worked out only after
        // that.
        ASSERT_EQ(donors::requestProblem(request), QString());
        const auto p = donors::bookingPeriod(run, period);
        ASSERT_TRUE(p);
        const auto out = donors::bookDonations(request, *p);
        ASSERT_TRUE(out) << out.status().toString();
    }
    // Prints a list to a PDF and returns its text. The check is an EXPECT because an ASSERT cannot
    // be used in a function that returns a value.
    template <class Form> QString printed(const char *file)
    {
        const QString pdf = dataPath(QString::fromLatin1(file));
        m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, pdf));
        EXPECT_TRUE(printForm<Form>(QStringLiteral("Liste"), m_shell));
        return printtest::pdfText(pdf, true);
    }
    printtest::UiGuard m_ui;
};

TEST_F(ReceiptsOfABookedYearTest, ReceiptsListsAndMissingPaymentsOfTheBookedYear)
{
    donors::YearlyRunInput input{QStringLiteral("50.00"),
                                 QStringLiteral("2025"),
                                 QStringLiteral("20250001"),
                                 rt::Date::fromYmd(2025, 12, 31),
                                 rt::Date::fromYmd(2026, 1, 20),
                                 QStringLiteral("Falkenrot, Vorstand"),
                                 std::nullopt};
    // The input is checked first, and the run takes the checked result rather than the raw texts.
    const auto run = donors::checkYearlyRun(input, nullptr);
    ASSERT_TRUE(run);
    const auto result = donors::runYearlyReceipts(*run, false);
    ASSERT_TRUE(result) << result.status().toString();

    // Adler 4 x 15.00 and Czerny 12 x 5.00 reach the threshold, Berg's 48.00 does not.
    const QJsonArray rows = receiptsByDbfread();
    // The rows are accessed by index next, so the count has to be right before going on.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject()["NAME"].toString(), QStringLiteral("Adler"));
    // This is the number as the DBF reader gives it, hence "60.0" and not the printed form
    // "60,00".
    EXPECT_EQ(rows[0].toObject()["SPEBETRAG"].toString(), QStringLiteral("60.0"));
    EXPECT_EQ(rows[0].toObject()["SPENUM"].toString(), QStringLiteral("20250001"));
    EXPECT_EQ(rows[1].toObject()["NAME"].toString(), QStringLiteral("Czerny"));
    // Numbers count up from the first one given. Berg gets no receipt and uses up no number, so
    // Czerny follows directly with 20250002.
    EXPECT_EQ(rows[1].toObject()["SPENUM"].toString(), QStringLiteral("20250002"));

    SETGLOBAL(rt::Symbol("DRUCKAUSWAHL"), rt::Value(QStringLiteral("2025")));
    const QString pdf = dataPath(QStringLiteral("quittungen.pdf"));
    m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, pdf));
    EXPECT_TRUE(printForm<PRNQUITTUNG01>(QStringLiteral("Spendenbescheinigung"), m_shell));
    const QStringList pages = printtest::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2);
    // Both pages can be checked alike, as 4 x 15.00 and 12 x 5.00 both come to 60.00.
    for (const QString &page : pages) {
        EXPECT_TRUE(page.contains(QStringLiteral("60,00 € --------")));
        EXPECT_TRUE(page.contains(QStringLiteral("SECHZIG EUR")));
    }

    // The month list of March: the two monthly donors.
    SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(QStringLiteral("Liste der Buchungen für den Monat 03.2025")));
    SETGLOBAL(rt::Symbol("LISTZEITRAUM"), rt::Value(QStringLiteral("03.2025")));
    QString list = printed<PRNZAHLLIST02>("monat.pdf");
    EXPECT_TRUE(list.contains(QStringLiteral("Vera Berg")));
    EXPECT_TRUE(list.contains(QStringLiteral("Vera Czerny")));
    // Adler's first quarter covers March, but it was booked under the period 1.2025 and so does
    // not belong to the month list.
    EXPECT_FALSE(list.contains(QStringLiteral("Vera Adler")));
    // The sum of the two monthly amounts, 4.00 + 5.00.
    EXPECT_TRUE(list.contains(QStringLiteral("9,00")));
    // The day list of the first quarter's booking day: Adler's quarter.
    SETGLOBAL(rt::Symbol("LISTDATUM"), rt::Value(rt::Date::fromYmd(2025, 1, 5)));
    // LISTZEITRAUM still holds March, yet the payment of 1.2025 must appear: this list goes by the
    // booking day in LISTDATUM.
    list = printed<PRNZAHLLIST01>("tag.pdf");
    EXPECT_TRUE(list.contains(QStringLiteral("Vera Adler")));
    EXPECT_TRUE(list.contains(QStringLiteral("1.2025")));
    EXPECT_TRUE(list.contains(QStringLiteral("15,00")));

    // Nobody paid January 2026 yet; every month of 2025 is paid.
    for (const auto &[month, expected] :
         {std::pair{"01.2026", QStringList{QStringLiteral("Berg"), QStringLiteral("Czerny")}},
          std::pair{"12.2025", QStringList{}}}) {
        SPENDERHILF work;
        // Both passes use the same work table, so donors found for January 2026 have to go before
        // December 2025 is searched.
        ASSERT_TRUE(work.DELETEALL());
        const auto period = donors::checkSearchPeriod(core::PeriodKind::Month, QString::fromLatin1(month), nullptr);
        ASSERT_TRUE(period);
        ASSERT_TRUE(donors::findUnpaidDonors({*period, std::nullopt}, work));
        // The table is closed here because liveNames reads it by itself, without this object.
        ASSERT_TRUE(work.CLOSE());
        // Adler is missing for 01.2026 although nothing was booked for him then: a search by month
        // does not ask for quarterly payers.
        EXPECT_EQ(liveNames<SPENDERHILF>(), expected) << month;
    }
}

} // namespace
