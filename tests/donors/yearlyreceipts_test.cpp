// The yearly receipt run over real donor and donation tables: sums, threshold, numbering,
// the question before a second set, the input checks, and the records read back with
// python3-dbfread.
#include "donors/yearlyreceipts.h"

#include "data/numberinglock.h"
#include "donors/dtaspendquit.h"
#include "receipttesting.h"

#include "platform/gui/edits.h"

#include <set>

using receipttest::Donation;

namespace {

// Builds a small year of donors and donations, sends it through the yearly receipt run and
// compares both the returned result and the stored rows with fixed expectations. addYear fills the
// two tables, run turns typed input into a checked YearlyRun, and runYearlyReceipts takes that
// together with the answer to the question about second receipts. Tests change year, threshold or
// club on the checked run when they need another case. The dialog tests reach the same run through
// PSHSUCHEN. Sums, counts and numbers in the tests depend on the amounts in addYear, so a new
// donation there shifts many of them.
class YearlyReceiptsTest : public receipttest::ReceiptTest
{
protected:
    // Donors in name order Adler, Berg, Czerny, Dorn, Engel; the donor table presents them
    // in that order.
    void addYear()
    {
        // Engel is added first but carries person 5, so the place of a record and the person
        // number differ. Donations refer to the person number.
        addDonor(5, "Engel", "Eva");
        addDonor(1, "Adler", "Anna", "Nord");
        // Berg is the one donor given Süd here and reaches 40.00, so a run for Süd finds a donor
        // and still has nothing to store. The report test relies on that.
        addDonor(2, "Berg", "Bernd", "Süd");
        addDonor(3, "Czerny", "Carl", "Nord  ");
        addDonor(4, "Dorn", "Dora", "Nord");
        // Adler: four quarters of 2025, 60.00.
        for (const char *q : {"1.2025", "2.2025", "3.2025", "4.2025"})
            addDonation({1, "15.00", "", q});
        // Berg: 40.00, below the threshold.
        addDonation({2, "40.00", "", "", "", "2025"});
        // Czerny: exactly 50.00; one record carries the year twice and counts once.
        addDonation({3, "25.00", "12.2025", "4.2025"});
        // Two donations of 25.00 make exactly 50.00. If the record above counted once for each of
        // its two period fields, Czerny would come to 75.00 and the doubled count would show.
        addDonation({3, "25.00", "", "", "2.2025"});
        // Both period fields name 2026. Were this record taken into 2025, the sum would be 149.00
        // instead of 50.00.
        addDonation({3, "99.00", "01.2026", "1.2026"});
        // Dorn: nothing; Engel: only 2026, but the next person number has 2025 donations.
        addDonation({5, "80.00", "", "", "", "2026"});
        // Person 6 has donations but no donor record, so the sums know 70.00 that no receipt is
        // written for. A seek for Engel that ran on past person 5 would pick up this amount and
        // lift Engel over the threshold.
        addDonation({6, "70.00", "", "", "", "2025"});
    }
    // Passes the input through checkYearlyRun as the starting point for the tests, which may then
    // overwrite single members of the result. The first number has to be one the check accepts,
    // because the result is dereferenced; ten digits such as 9999999999 still pass.
    donors::YearlyRun run(const char *first = "20250001")
    {
        // The two days differ so that a mix-up of donation day and receipt day shows in ZUDATUM
        // and SPEDATUM. The signature has 19 characters and 19 blanks, so cutting it to 30 loses
        // blanks and no letters. Without a club the run covers the donors of all clubs.
        donors::YearlyRunInput in{QStringLiteral("50.00"),
                                  QStringLiteral("2025"),
                                  QString::fromLatin1(first),
                                  rt::Date::fromYmd(2025, 12, 31),
                                  rt::Date::fromYmd(2026, 1, 20),
                                  QStringLiteral("Falkenrot, Vorstand") + rt::SPACE(19),
                                  std::nullopt};
        QString problem;
        auto checked = donors::checkYearlyRun(in, &problem);
        EXPECT_TRUE(checked) << problem.toStdString();
        return *checked;
    }
};

// Checks one table of expected sums against two ways of adding up. Both must agree, or a single
// receipt and the yearly run could show different amounts for the same donor.
TEST_F(YearlyReceiptsTest, SumsOfTheYearCountEachDonationOnce)
{
    addYear();
    SPENDEN donations;
    const struct
    {
        // Adler is 4 x 15.00 = 60, Czerny 25.00 + 25.00 = 50. Dorn stays at 0 only if the deleted
        // 500.00 is left out, and Engel only if the 2026 donation is.
        long long person;
        const char *sum;
    } cases[] = {{1, "60"}, {2, "40"}, {3, "50"}, {4, "0"}, {5, "0"}, {6, "70"}};
    // A deleted donation counts nowhere.
    ASSERT_TRUE(donations.GOTO(addDonation({4, "500.00", "", "", "", "2025"})));
    // The record is locked before it is deleted, and the change is committed before yearSums runs,
    // since that function gets just the year and not this table object.
    ASSERT_TRUE(donations.RLOCK() && donations.DELETE() && donations.COMMIT() && donations.UNLOCK());
    // The seek per donor (single receipt) and the one pass of the run agree.
    auto all = donors::yearSums(QStringLiteral("2025"));
    ASSERT_TRUE(all) << all.status().toString();
    for (const auto &c : cases) {
        auto sum = donors::donorYearSum(donations, c.person, QStringLiteral("2025"));
        ASSERT_TRUE(sum) << c.person;
        EXPECT_EQ(*sum, *rt::Decimal::parse(c.sum)) << c.person;
        const auto found = all->find(c.person);
        // A person without donations in the year may have no entry in the map, so no entry is read
        // as zero. Dorn and Engel need this.
        EXPECT_EQ(found == all->end() ? rt::Decimal() : found->second, *rt::Decimal::parse(c.sum)) << c.person;
    }
    EXPECT_TRUE(donations.CLOSE());
}

// Five donors are visited and two stored: Berg has 40.00, Dorn and Engel have nothing for 2025.
// Czerny's exact 50.00 shows that reaching the threshold is enough.
TEST_F(YearlyReceiptsTest, RunStoresNumberedReceiptsAtOrAboveTheThreshold)
{
    addYear();
    // The seven-digit start shows that the length of the typed number is kept: 2025001 is followed
    // by 2025002.
    auto result = donors::runYearlyReceipts(run("2025001"), false);
    ASSERT_TRUE(result) << result.status().toString();
    EXPECT_EQ(result->donorsVisited, 5);
    EXPECT_EQ(result->receiptsStored, 2);

    const QJsonArray rows = receiptsByDbfread();
    ASSERT_EQ(rows.size(), 2);
    const QJsonObject adler = rows[0].toObject(), czerny = rows[1].toObject();
    EXPECT_EQ(adler["NAME"].toString(), QStringLiteral("Adler"));
    EXPECT_EQ(adler["VORNAME"].toString(), QStringLiteral("Anna"));
    EXPECT_EQ(adler["LFD_NR_PER"].toString(), QStringLiteral("1"));
    // The reader delivers numbers and dates as Python writes them, which is why 60.00 arrives as
    // 60.0 and the days arrive in year-month-day form.
    EXPECT_EQ(adler["SPEBETRAG"].toString(), QStringLiteral("60.0"));
    // The first number stands as typed, the next is its value plus one without blanks.
    EXPECT_EQ(adler["SPENUM"].toString(), QStringLiteral("2025001"));
    EXPECT_EQ(czerny["SPENUM"].toString(), QStringLiteral("2025002"));
    EXPECT_EQ(czerny["SPEBETRAG"].toString(), QStringLiteral("50.0"));
    EXPECT_EQ(adler["SPEJAHR"].toString(), QStringLiteral("2025"));
    EXPECT_EQ(adler["ZUDATUM"].toString(), QStringLiteral("2025-12-31"));
    EXPECT_EQ(adler["SPEDATUM"].toString(), QStringLiteral("2026-01-20"));
    // The signature of 38 characters is cut to the field's 30.
    EXPECT_EQ(adler["UNTERSCHR"].toString(), QStringLiteral("Falkenrot, Vorstand"));
    // addYear passes just number, names and club, so the other values here have to match the
    // defaults of the receipt fixture. A change to those defaults must be followed in this table.
    const struct
    {
        const char *field;
        const char *value;
    } copied[] = {{"STRASSE", "Lindenweg 4"}, {"PLZ", "56130"},   {"ORT", "Bad Ems"},   {"SEX", "W"},
                  {"ANREDE", "Frau"},         {"VEREIN", "Nord"}, {"KASSIERER", "BLA"}, {"MITNUMMER", "0042"}};
    for (const auto &c : copied)
        EXPECT_EQ(adler[c.field].toString(), QString::fromUtf8(c.value)) << c.field;
    // An empty member number may come back as a JSON null or as Python's text for no value; both
    // count as empty.
    EXPECT_TRUE(adler["MITGLNR"].isNull() || adler["MITGLNR"].toString() == QStringLiteral("None"));
}

TEST_F(YearlyReceiptsTest, ARunWaitsForNoOtherNumbering)
{
    addYear();
    // Another workstation is numbering receipts: the run stores nothing and says why.
    auto held = data::NumberingLock::acquire(dataPath(QStringLiteral("Spendqui.dbf")).toStdString());
    // The lock object lives until the end of the test, so the run meets a held lock from start to
    // finish. It has to fail with Locked and not report zero receipts, since a caller must be able
    // to tell a busy table from a year with nothing due.
    ASSERT_TRUE(held);
    auto result = donors::runYearlyReceipts(run(), false);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.status().code(), dbf::Code::Locked);
    EXPECT_EQ(receiptsByDbfread().size(), 0);
}

TEST_F(YearlyReceiptsTest, ARunThatFailsTakesBackItsReceipts)
{
    addYear();
    // The second number would have 11 digits: the run fails there and the first receipt
    // goes again, so a corrected run starts from a clean year.
    auto result = donors::runYearlyReceipts(run("9999999999"), false);
    // The start number itself has ten digits and passes the check in run. Adler could take
    // 9999999999, but Czerny would need 10000000000, so the failure comes after the first number
    // has been given out.
    ASSERT_FALSE(result);
    EXPECT_EQ(result.status().code(), dbf::Code::DoesNotFit);
    EXPECT_EQ(receiptsByDbfread().size(), 0);
    // The receipts must be gone for the program's own count as well as for the outside reader.
    EXPECT_EQ(*donors::countReceipts(QStringLiteral("2025"), std::nullopt), 0);
    // This run does not allow second receipts. If Adler's withdrawn receipt still counted, Adler
    // would be passed over and one row would be found instead of two.
    ASSERT_TRUE(donors::runYearlyReceipts(run(), false));
    EXPECT_EQ(receiptsByDbfread().size(), 2);
}

TEST_F(YearlyReceiptsTest, ClubRunComparesTrimmedClubs)
{
    addYear();
    donors::YearlyRun r = run();
    // The club is set after the check, with a blank on both sides, so the run itself has to trim
    // this value as well as the one stored with the donor.
    r.club = QStringLiteral(" Nord ");
    auto result = donors::runYearlyReceipts(r, false);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->donorsVisited, 3); // Adler, Czerny (stored with blanks), Dorn
    const QJsonArray rows = receiptsByDbfread();
    // Dorn belongs to Nord and is visited, but has no donations, so three visits lead to two
    // receipts.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].toObject()["NAME"].toString(), QStringLiteral("Czerny"));
}

TEST_F(YearlyReceiptsTest, InputsAreCheckedBeforeAnythingIsWritten)
{
    // Each row spoils one input and leaves the others valid, so the problem text can be tied to
    // that input. A null club leaves the club unset, which means no restriction, while a club of
    // blanks is an error. The year 2025 with a trailing blank is refused and not trimmed.
    const struct
    {
        const char *threshold, *year, *number;
        bool withDates;
        const char *club;
        const char *problem;
    } cases[] = {
        {"abc", "2025", "20250001", true, nullptr, "Mindestbetrag"},
        {"-5", "2025", "20250001", true, nullptr, "Mindestbetrag"},
        {"50.00", "25", "20250001", true, nullptr, "Jahr vierstellig"},
        {"50.00", "2025 ", "20250001", true, nullptr, "Jahr vierstellig"},
        {"50.00", "2025", "2025 01", true, nullptr, "Bescheinigungsnummer"},
        {"50.00", "2025", "", true, nullptr, "Bescheinigungsnummer"},
        {"50.00", "2025", "20250001", false, nullptr, "Tag der Zuwendung"},
        {"50.00", "2025", "20250001", true, "  ", "Verein"},
    };
    for (const auto &c : cases) {
        donors::YearlyRunInput in;
        in.threshold = QString::fromLatin1(c.threshold);
        in.year = QString::fromLatin1(c.year);
        in.firstNumber = QString::fromLatin1(c.number);
        if (c.withDates)
            in.donationDay = in.receiptDay = rt::Date::fromYmd(2026, 1, 2);
        if (c.club)
            in.club = QString::fromLatin1(c.club);
        QString problem;
        EXPECT_FALSE(donors::checkYearlyRun(in, &problem)) << c.threshold << c.year << c.number;
        // A fragment is compared and not the whole sentence, so the wording may change as long as
        // it still names the input at fault.
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem))) << problem.toStdString();
    }
    // "50.00" and "49.99" are made whole numbers: 50 and 49.
    donors::YearlyRunInput in{QStringLiteral("49.99"),
                              QStringLiteral("2025"),
                              QStringLiteral("1"),
                              rt::Date::fromYmd(2026, 1, 2),
                              rt::Date::fromYmd(2026, 1, 2),
                              {},
                              std::nullopt};
    // Cents are cut and not rounded: 49.99 gives 49, so a donor with 49.00 would reach it. The
    // call also shows that the problem pointer may be null and that an empty signature is
    // accepted.
    EXPECT_EQ(donors::checkYearlyRun(in, nullptr)->threshold, 49);
}

TEST_F(YearlyReceiptsTest, DonorsHoldingAReceiptGetNoSecondWithoutTheAnswer)
{
    addYear();
    ASSERT_TRUE(donors::runYearlyReceipts(run(), false));
    // Without the yes a repeated run stores nothing for the same donors.
    auto again = donors::runYearlyReceipts(run("20250100"), false);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->receiptsStored, 0);
    // Adler and Czerny reach the threshold again but are counted as already holding a receipt, so
    // the result can tell this case from one where nobody reached the amount.
    EXPECT_EQ(again->donorsWithReceipt, 2);
    EXPECT_EQ(receiptsByDbfread().size(), 2);
    auto counted = donors::countReceipts(QStringLiteral("2025"), std::nullopt);
    ASSERT_TRUE(counted);
    EXPECT_EQ(*counted, 2);
    // Both receipts belong to donors of Nord, so a count restricted to Süd finds none.
    EXPECT_EQ(*donors::countReceipts(QStringLiteral("2025"), QStringLiteral("Süd")), 0);
    // With it a second set follows, numbered from the field again.
    auto second = donors::runYearlyReceipts(run("20250100"), true);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->receiptsStored, 2);
    const QJsonArray rows = receiptsByDbfread();
    ASSERT_EQ(rows.size(), 4);
    // The highest number so far is 20250002, below the typed 20250100, so the typed one stands for
    // Adler and Czerny gets 20250101.
    EXPECT_EQ(rows[3].toObject()["SPENUM"].toString(), QStringLiteral("20250101"));
}

// The dialog: the defaults, the question before a second set and the receipts printed.
TEST_F(YearlyReceiptsTest, DialogAsksBeforeASecondSetAndPrintsTheYear)
{
    addYear();
    // The clubs are added in reverse so that the sorted list of the combo box can be told from the
    // order of the records.
    addClub("Süd");
    addClub("Nord");
    auto *w = open<DTASPENDQUIT>("PSHDTASPENDQUIT");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(testsupport::findControl<CONTROL>(*w, QStringLiteral("SPENDJAHR"))->TEXTVALUE(), QStringLiteral("2025"));
    EXPECT_EQ(testsupport::findControl<CONTROL>(*w, QStringLiteral("SPENDNUM"))->TEXTVALUE(),
              QStringLiteral("20250001"));
    EXPECT_EQ(testsupport::findControl<CONTROL>(*w, QStringLiteral("SPENDSUM"))->TEXTVALUE(), QStringLiteral("50,00"));
    EXPECT_EQ(apptest::comboItems(testsupport::findControl<COMBOBOX>(*w, QStringLiteral("MVEREIN"))),
              QStringList({QStringLiteral("Nord"), QStringLiteral("Süd")}));
    auto *print = testsupport::findControl<PUSHBUTTON>(*w, QStringLiteral("PSHPRINT"));
    // Printing stays off until the year has receipts; the first successful PSHSUCHEN switches it
    // on.
    EXPECT_FALSE(print->ISENABLED());

    printtest::UiGuard ui;
    // The reply is queued before the call, because the box opens while PSHSUCHEN is still running.
    ui.replies().box(QStringLiteral("2 Spendenquittungen gespeichert, Nummern 20250001 bis 20250002."), BOXREPLYOK);
    w->PSHSUCHEN();
    EXPECT_TRUE(print->ISENABLED());
    EXPECT_EQ(receiptsByDbfread().size(), 2);

    ui.replies().boxContaining(QStringLiteral("Für das Jahr 2025 sind schon 2 Spendenquittungen gespeichert."),
                               BOXREPLYNO);
    w->PSHSUCHEN();
    EXPECT_EQ(receiptsByDbfread().size(), 2);

    const QString pdf = dataPath(QStringLiteral("quittungen.pdf"));
    // Sending the print to a PDF file makes the pages readable afterwards: one page per receipt,
    // Adler before Czerny.
    ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, pdf));
    w->PSHPRINT();
    const QStringList pages = printtest::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Anna Adler")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Carl Czerny")));
    EXPECT_EQ(GETGLOBAL(rt::Symbol("DRUCKAUSWAHL")).toString(), QStringLiteral("2025"));
    w->PSHCANCEL();
}

// What a run that ran through tells: the receipts stored with their numbers, why none was
// stored, the proposed number that a higher one of the year displaced.
TEST_F(YearlyReceiptsTest, ARunSaysWhatItStoredOrWhyNothing)
{
    addYear();
    // The rows lean on the sums of addYear. A threshold of 55 leaves Adler's 60.00 and drops
    // Czerny's 50.00, which brings out the singular wording. Süd has Berg with 40.00, Ost has no
    // donor, and 2024 has no donations, so these three give three different reasons for storing
    // nothing.
    const struct
    {
        const char *receiptBefore; // a number of 2025 stored before the run
        const char *year;
        const char *threshold;
        const char *club;
        bool twice; // run once before, without second receipts
        const char *told;
    } cases[] = {
        {nullptr, "2025", "50.00", nullptr, false, "2 Spendenquittungen gespeichert, Nummern 20250001 bis 20250002."},
        {nullptr, "2025", "55", nullptr, false, "1 Spendenquittung gespeichert, Nummer 20250001."},
        {"99990001", "2025", "50.00", nullptr, false,
         "2 Spendenquittungen gespeichert, Nummern 99990002 bis 99990003.\nDie vorgeschlagene erste Nummer 20250001 "
         "konnte nicht verwendet werden, weil für das Jahr 2025 schon die Nummer 99990001 vergeben ist; die "
         "Nummerierung beginnt bei 99990002."},
        {nullptr, "2024", "50.00", nullptr, false,
         "Es wurden keine Spendenquittungen erstellt: Für das Jahr 2024 sind keine Spenden gebucht."},
        {nullptr, "2025", "5000", nullptr, false,
         "Es wurden keine Spendenquittungen erstellt: Kein Spender erreicht für das Jahr 2025 den Mindestbetrag von "
         "5.000,00 EUR."},
        {nullptr, "2025", "50.00", "Ost", false,
         "Es wurden keine Spendenquittungen erstellt: Der Verein Ost hat keine "
         "Spender."},
        {nullptr, "2025", "50.00", "Süd", false,
         "Es wurden keine Spendenquittungen erstellt: Kein Spender des Vereins Süd erreicht für das Jahr 2025 den "
         "Mindestbetrag von 50,00 EUR."},
        {nullptr, "2025", "50.00", nullptr, true,
         "Es wurden keine Spendenquittungen erstellt: Alle Spender, die den Mindestbetrag erreichen, haben für das "
         "Jahr 2025 schon eine Spendenquittung.\n2 Spender haben für das Jahr 2025 schon eine Spendenquittung und "
         "erhielten keine weitere."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.told);
        {
            SPENDENQUITTUNG receipts;
            // Order 0 walks the records as they lie in the file. The loop clears the receipts of
            // the previous case, since leftovers would change both the numbering and the donors
            // that still qualify. The table is closed before the run starts.
            ASSERT_TRUE(receipts.SETORDER(rt::Value(0)));
            for (bool moved = receipts.GOTOP(); moved && !receipts.EOF_(); moved = receipts.SKIP(1))
                ASSERT_TRUE(receipts.RLOCK() && receipts.DELETE() && receipts.COMMIT() && receipts.UNLOCK());
            ASSERT_TRUE(receipts.CLOSE());
        }
        // With 99990001 stored, the proposed 20250001 would fall below a number already used in
        // the year. The run therefore begins at 99990002 and the report explains the jump.
        if (c.receiptBefore)
            addReceipt("Früher", "2025", "10.00", "Nord", c.receiptBefore);
        donors::YearlyRun r = run();
        r.year = QString::fromLatin1(c.year);
        r.threshold = rt::Decimal::parse(c.threshold)->toLongLong();
        if (c.club)
            r.club = QString::fromUtf8(c.club);
        // The first run gives Adler and Czerny their receipts, so the reported one finds two
        // donors who reach the amount and stores nothing.
        if (c.twice)
            ASSERT_TRUE(donors::runYearlyReceipts(r, false));
        auto result = donors::runYearlyReceipts(r, false);
        ASSERT_TRUE(result) << result.status().toString();
        EXPECT_EQ(donors::yearlyRunReport(r, *result), QString::fromUtf8(c.told));
    }
}

// A run that stores nothing in a year without receipts leaves "Drucken" off, and "Drucken"
// for a year without receipts says so instead of showing an empty preview.
TEST_F(YearlyReceiptsTest, DialogTellsAnEmptyYearAndPrintsNoEmptyPreview)
{
    addYear();
    auto *w = open<DTASPENDQUIT>("PSHDTASPENDQUIT");
    ASSERT_NE(w, nullptr);
    auto *print = testsupport::findControl<PUSHBUTTON>(*w, QStringLiteral("PSHPRINT"));
    apptest::setText(*w, "SPENDJAHR", QStringLiteral("2024"));
    printtest::UiGuard ui;
    ui.replies().box(
        QStringLiteral("Es wurden keine Spendenquittungen erstellt: Für das Jahr 2024 sind keine Spenden gebucht."),
        BOXREPLYOK);
    w->PSHSUCHEN();
    EXPECT_FALSE(print->ISENABLED());
    // No print dialog is asked for.
    ui.replies().box(
        QStringLiteral("Für das Jahr 2024 sind keine Spendenquittungen gespeichert; es gibt nichts zu drucken."),
        BOXREPLYOK);
    // The method is called directly although its button is off, so it has to notice the empty year
    // by itself.
    w->PSHPRINT();
    // Nothing left in the queue means that both expected boxes really came up.
    EXPECT_EQ(ui.replies().remaining(), 0);
    w->PSHCANCEL();
}

TEST_F(YearlyReceiptsTest, DialogRefusesAWrongYearWithoutWriting)
{
    addYear();
    auto *w = open<DTASPENDQUIT>("PSHDTASPENDQUIT");
    ASSERT_NE(w, nullptr);
    apptest::setText(*w, "SPENDJAHR", QStringLiteral("25"));
    testsupport::ScriptedReplies replies;
    replies.box(QStringLiteral("Bitte geben Sie das Jahr vierstellig ein (jjjj)."), BOXREPLYOK);
    // The year is refused before the run, so the box is the whole outcome and the receipt table
    // stays empty.
    w->PSHSUCHEN();
    EXPECT_EQ(receiptsByDbfread().size(), 0);
    w->PSHCANCEL();
}

} // namespace

namespace {

// A run of more receipts than one batch: the numbers run on without a gap across the
// batches, one receipt per donor; a run that fails in its third batch takes back the
// batches already appended.
TEST_F(YearlyReceiptsTest, ARunOfSeveralBatchesNumbersOnAndTakesBackWhole)
{
    // The count has to exceed two batches, and the failing number has to fall into the third. If
    // the batch size changes, this constant and the start number of the failing run may have to
    // change with it.
    constexpr long long kDonors = 1100;
    {
        SPENDER donors;
        SPENDEN donations;
        for (long long person = 1; person <= kDonors; ++person) {
            ASSERT_TRUE(donors.APPEND());
            ASSERT_FALSE(donors.FIELDPUT(rt::Value(rt::Symbol("LFD_NR_PER")), rt::Value(person)).isNil());
            ASSERT_FALSE(
                donors.FIELDPUT(rt::Value(rt::Symbol("NAME")), rt::Value(QStringLiteral("Spender%1").arg(person)))
                    .isNil());
            ASSERT_TRUE(donors.COMMIT());
            ASSERT_TRUE(donations.APPEND());
            ASSERT_FALSE(donations.FIELDPUT(rt::Value(rt::Symbol("LFD_NR_PER")), rt::Value(person)).isNil());
            // With 60 for each person everybody passes the threshold of 50, so donors and receipts
            // must match one to one.
            ASSERT_FALSE(donations.FIELDPUT(rt::Value(rt::Symbol("BETRAG")), rt::Value(rt::Decimal(60))).isNil());
            ASSERT_FALSE(donations.FIELDPUT(rt::Value(rt::Symbol("JAHR")), rt::Value(QStringLiteral("2025"))).isNil());
            ASSERT_TRUE(donations.COMMIT());
        }
        ASSERT_TRUE(donors.CLOSE());
        ASSERT_TRUE(donations.CLOSE());
    }
    // The 1,051st number would have 11 digits.
    auto failed = donors::runYearlyReceipts(run("9999998950"), false);
    // From 9999998950 to 9999999999 there are 1,050 numbers of ten digits, so the next donor has
    // none left.
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.status().code(), dbf::Code::DoesNotFit);
    EXPECT_EQ(*donors::countReceipts(QStringLiteral("2025"), std::nullopt), 0);

    // The same year is run again at once. A receipt left over from the failed run would either bar
    // its donor from this run or push the numbering up behind its high number.
    auto result = donors::runYearlyReceipts(run(), false);
    ASSERT_TRUE(result) << result.status().toString();
    EXPECT_EQ(result->receiptsStored, kDonors);
    // 20250001 plus 1,100 receipts gives 20251101, the first number still free.
    EXPECT_EQ(result->nextNumber, QStringLiteral("20251101"));
    SPENDENQUITTUNG receipts;
    ASSERT_TRUE(receipts.SETORDER(rt::Value(0)));
    // The set tells whether a donor was served twice: a repeated person would leave it smaller
    // than the number of receipts. It makes no demand on the order of the persons.
    std::set<long long> persons;
    long long expected = 20250001;
    for (bool moved = receipts.GOTOP(); moved && !receipts.EOF_(); moved = receipts.SKIP(1)) {
        // Read in file order, the numbers must rise by one from record to record, also where one
        // batch ends and the next begins. The field's blanks are trimmed before comparing.
        EXPECT_EQ(rt::ALLTRIM(receipts.FIELDGET(rt::Value(rt::Symbol("SPENUM"))).toString()),
                  QString::number(expected++));
        persons.insert(receipts.FIELDGET(rt::Value(rt::Symbol("LFD_NR_PER"))).toNumber().toLongLong());
    }
    EXPECT_EQ(expected, 20250001 + kDonors);
    EXPECT_EQ(persons.size(), size_t(kDonors));
    EXPECT_TRUE(receipts.CLOSE());
}

} // namespace
