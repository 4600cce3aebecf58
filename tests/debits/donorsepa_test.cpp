// The donor SEPA runs as services over a temporary data directory: who the monthly and the
// quarterly search select, what the work record holds, and the file step that books the
// donations (read back with dbfread) and writes a file each version's schema accepts, or
// books nothing when the file fails.
#include "debitstest.h"

#include "core/globalstore.h"
#include "core/settingsfiles.h"
#include "data/donationtables.h"
#include "data/donortables.h"
#include "data/duestables.h"
#include "data/records.h"
#include "debits/donorsepa.h"
#include "framework/worktablerun.h"
#include "platform/runtime/strings.h"
#include "support/dbfreadrows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace debits;
using namespace debitstest;

namespace {

rt::Value txt(const char *s)
{
    return rt::Value(QString::fromUtf8(s));
}

const char *const kIban = "DE02120300000000202051";
const char *const kBic = "BYLADEM1001";

class DonorSepaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        SETGLOBAL(rt::Symbol("DBF"), rt::Value(m_dir.path() + QLatin1Char('/')));
        m_transfer = m_dir.filePath(QStringLiteral("uebergabe"));
        ASSERT_TRUE(QDir().mkpath(m_transfer));
        writeIni(QStringLiteral("[Uebergabe]\nUeberga=%1\n").arg(m_transfer));
        // Number, surname, first name, cashier, code, amount, entry, IBAN.
        addDonor(1, "Müßig", "Jörg", "BLA", "P", "10.00", rt::Date(), kIban);
        addDonor(2, "Ölmann", "Grüße", "bla", "p", "12.29", rt::Date::fromYmd(2020, 1, 1), kIban);
        addDonor(3, "Adler", "Anna", "BLA", "Q", "30.00", rt::Date::fromYmd(2026, 8, 10), kIban);
        addDonor(4, "Berg", "Bernd", "BLA", "q", "25.00", rt::Date::fromYmd(2026, 10, 1), kIban); // later
        addDonor(5, "Cramer", "Carl", "KAS", "P", "5.00", rt::Date(), kIban);                     // cashier
        addDonor(6, "Dorn", "Dora", "BLA", "P", "0.00", rt::Date(), kIban);                       // nothing
        addDonor(7, "Ernst", "Emil", "BLA", "P", "7.00", rt::Date(), "DEXXXXXXXXXX");             // placeholder
        addDonor(8, "Fink", "Frida", "BLA", "P", "8.00", rt::Date::fromYmd(2026, 9, 2), kIban);   // later
        addDonor(9, "Gross", "Gerd", "BLA", "P", "9.00", rt::Date(), kIban);                      // booked
        addDonor(10, "Haas", "Hanna", "BLA", "Q", "40.00", rt::Date(), kIban);                    // booked
        addDonor(11, "Iser", "Ida", "BLA", "S", "50.00", rt::Date(), kIban);                      // yearly
        addDonor(12, "Jung", "Jens", "BLA", "Q", "20.00", rt::Date(), kIban);                     // other fields only
        addDonation(9, "08.2026", "", "");
        addDonation(10, "", "3.2026", "");
        addDonation(12, "08.2026", "2.2026", "2026");
        addDonation(1, "07.2026", "", ""); // another month
    }
    void TearDown() override
    {
        MITGLIEDINI().INIT(QString());
        SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString()));
    }
    void writeIni(const QString &text)
    {
        const QString ini = m_dir.filePath(QStringLiteral("MITGLIED.INI"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        f.close();
        MITGLIEDINI().INIT(ini);
    }
    static void put(DBSERVER &s, const char *name, const rt::Value &v)
    {
        EXPECT_FALSE(s.FIELDPUT(rt::Value(rt::Symbol(name)), v).isNil()) << name;
    }
    static void addDonor(int number, const char *name, const char *first, const char *cashier, const char *code,
                         const char *amount, rt::Date entry, const char *iban)
    {
        SPENDER s;
        ASSERT_TRUE(s.APPEND());
        put(s, "LFD_NR_PER", rt::Value(number));
        put(s, "NAME", txt(name));
        put(s, "VORNAME", txt(first));
        put(s, "KASSIERER", txt(cashier));
        put(s, "ZAHLWEISE", txt(code));
        put(s, "BEITRAG", rt::Value(money(amount)));
        put(s, "BEITEURO", rt::Value(money("1.00")));
        put(s, "EINTR", rt::Value(entry));
        put(s, "IBAN", txt(iban));
        put(s, "BIC", txt(kBic));
        put(s, "MANDATSID", rt::Value(QStringLiteral("SP-%1").arg(number)));
        put(s, "MANDATAB", rt::Value(rt::Date::fromYmd(2015, 1, 1)));
        ASSERT_TRUE(s.COMMIT());
        EXPECT_TRUE(s.CLOSE());
    }
    static void addDonation(int person, const char *month, const char *quarter, const char *year)
    {
        SPENDEN s;
        ASSERT_TRUE(s.APPEND());
        put(s, "LFD_NR_PER", rt::Value(person));
        put(s, "BETRAG", rt::Value(money("1.00")));
        put(s, "MONAT", txt(month));
        put(s, "VIERTEL", txt(quarter));
        put(s, "JAHR", txt(year));
        ASSERT_TRUE(s.COMMIT());
        EXPECT_TRUE(s.CLOSE());
    }

    // The search into an emptied work table; `rows` gets "number first name amount|KLIENT2"
    // of each row in the table's order.
    DonorSepaSelection search(DonorSepaRun run, const char *period, PainVersion version = PainVersion::V25,
                              QStringList *rows = nullptr)
    {
        const std::optional<DonorSepaPeriod> p = donorSepaPeriod(run, QString::fromLatin1(period));
        EXPECT_TRUE(p) << period;
        SepaSearchInput input;
        input.version = version;
        input.yearText = QString::fromLatin1(period);
        input.collection = rt::Date::fromYmd(2026, 9, 1);
        input.sequenceText = QStringLiteral("Folgelastschrift");
        input.runDate = rt::Date::fromYmd(2026, 8, 20);
        input.creditorId = QStringLiteral("DE98ZZZ09999999999");
        QStringList steps;
        BEITKASS work;
        EXPECT_TRUE(framework::deleteAllRows(work).isOk());
        const DonorSepaSelection out = selectDonorDebits(work, *p, input, [&steps](const QString &t) { steps << t; });
        EXPECT_TRUE(out.selection.status.isOk()) << out.selection.status.toString();
        SPENDER donors;
        EXPECT_EQ(steps.size(), donors.LASTREC());
        EXPECT_TRUE(donors.CLOSE());
        EXPECT_EQ(steps.value(0), QStringLiteral("Spender Adler wird überprüft"));
        if (rows) {
            rows->clear();
            for (bool moved = work.GOTOP(); moved && !work.EOF_(); moved = work.SKIP(1))
                *rows << QStringLiteral("%1 %2 %3 %4|%5")
                             .arg(data::number(work, "LFD_NR_PER").toLongLong())
                             .arg(rt::RTRIM(data::text(work, "VORNAME")), rt::RTRIM(data::text(work, "NAME")),
                                  QString::fromLatin1(amountText(data::number(work, "BEITOFFEN"))),
                                  rt::RTRIM(data::text(work, "KLIENT2")));
        }
        EXPECT_TRUE(work.CLOSE());
        return out;
    }

    // The file step over what the work table holds.
    DonorSepaFileResult writeFile(DonorSepaRun run, const char *period, PainVersion version)
    {
        BEITKASS work;
        const DonorSepaFileResult out = createDonorSepaFile(*donorSepaPeriod(run, QString::fromLatin1(period)),
                                                            fileRequest(version), readSepaDebits(work));
        EXPECT_TRUE(work.CLOSE());
        return out;
    }

    SepaFileRequest fileRequest(PainVersion version) const
    {
        SepaFileRequest r;
        r.version = version;
        r.sequence = SequenceType::Recurring;
        r.collectionDate = rt::Date::fromYmd(2026, 9, 1);
        r.created = QDateTime(QDate(2026, 8, 20), QTime(10, 0), QTimeZone::utc());
        r.creditor = validCreditor();
        r.outputDirectory = m_dir.path();
        return r;
    }

    QStringList donations() const
    {
        return testsupport::dbfreadRows(m_dir.filePath(QStringLiteral("Spenden.dbf")),
                                        {QStringLiteral("LFD_NR_PER"), QStringLiteral("BETRAG"),
                                         QStringLiteral("SPENDTAG"), QStringLiteral("MONAT"), QStringLiteral("VIERTEL"),
                                         QStringLiteral("HALB"), QStringLiteral("JAHR"), QStringLiteral("VEREIN"),
                                         QStringLiteral("KASSIERER")});
    }

    QTemporaryDir m_dir;
    QString m_transfer;
};

TEST_F(DonorSepaTest, EachSearchSelectsTheDueDonorsOfItsCode)
{
    QStringList rows;
    const DonorSepaSelection month = search(DonorSepaRun::Monthly, "08.2026", PainVersion::V25, &rows);
    // Not Cramer (cashier), Dorn (0.00), Fink (entered in September), Gross (booked); Müßig's
    // July donation does not count for August; "bla" and "p" in lower case do. Names for the
    // bank.
    EXPECT_EQ(rows.join(QLatin1Char(';')).toStdString(),
              "1 Joerg Muessig 10.00|Spende August 2026;2 Grueße Oelmann 12.29|Spende August 2026"); // ß stays in a
                                                                                                     // first name
    EXPECT_EQ(month.selection.appended, 2);
    ASSERT_EQ(month.selection.refused.size(), 1); // the placeholder IBAN is listed, not selected
    EXPECT_EQ(month.selection.refused[0].debit.personNumber, 7);
    EXPECT_EQ(month.alreadyBooked, 1);
    EXPECT_EQ(month.notYetEntered, 1);
    EXPECT_EQ(month.donorsRead, 12);

    const DonorSepaSelection quarter = search(DonorSepaRun::Quarterly, "3.2026", PainVersion::V25, &rows);
    // Adler entered in August: the months from August; Berg enters after the quarter; Haas
    // holds 3.2026 in VIERTEL; Jung's donations of other quarters and of the year do not
    // count; the yearly donor is no quarterly one.
    EXPECT_EQ(rows,
              (QStringList{"3 Anna Adler 30.00|Beitr. August-September", "12 Jens Jung 20.00|Beitr. Juli-September"}));
    EXPECT_TRUE(quarter.selection.refused.isEmpty());
    EXPECT_EQ(quarter.alreadyBooked, 1);
    EXPECT_EQ(quarter.notYetEntered, 1);
}

// The cashier and the payment code count in any case but only whole: a shorter text, or an
// umlaut whose upper case is no ASCII letter, is another code.
TEST_F(DonorSepaTest, CashierAndCodeCountInAnyCaseButOnlyWhole)
{
    addDonor(20, "Mixed", "Mia", "bLa", "p", "5.00", rt::Date(), kIban);
    addDonor(21, "Short", "Sina", "BL", "P", "6.00", rt::Date(), kIban);
    addDonor(22, "Umlaut", "Uwe", "BLÄ", "P", "7.00", rt::Date(), kIban);
    addDonor(23, "Other", "Otto", "BLA", "Ü", "8.00", rt::Date(), kIban);
    QStringList rows;
    search(DonorSepaRun::Monthly, "08.2026", PainVersion::V25, &rows);
    EXPECT_EQ(rows.join(QLatin1Char(';')).toStdString(),
              "20 Mia Mixed 5.00|Spende August 2026;1 Joerg Muessig 10.00|Spende August 2026;"
              "2 Grueße Oelmann 12.29|Spende August 2026");
}

TEST_F(DonorSepaTest, PeriodTextsAreCheckedAndQuarterSharesNamed)
{
    EXPECT_EQ(donorSepaPeriodProblem(DonorSepaRun::Monthly, QStringLiteral("08.2026")), QString());
    EXPECT_EQ(donorSepaPeriod(DonorSepaRun::Monthly, QStringLiteral("8.2026"))->text, QStringLiteral("08.2026"));
    for (const char *bad : {"13.2025", "00.2026", "08.26", "", "2026"})
        EXPECT_FALSE(donorSepaPeriodProblem(DonorSepaRun::Monthly, QString::fromLatin1(bad)).isEmpty()) << bad;
    for (const char *bad : {"5.2026", "0.2026", "12.2026", "1.26"})
        EXPECT_FALSE(donorSepaPeriodProblem(DonorSepaRun::Quarterly, QString::fromLatin1(bad)).isEmpty()) << bad;

    const struct
    {
        int quarter;
        rt::Date entry;
        int months;
        const char *period;
    } cases[] = {
        {1, rt::Date(), 3, "Januar-Maerz"},
        {4, rt::Date::fromYmd(2025, 12, 1), 3, "Oktober-Dezember"}, // an earlier year
        {1, rt::Date::fromYmd(2026, 3, 31), 1, "Maerz"},            // the last month alone
        {2, rt::Date::fromYmd(2026, 5, 2), 2, "Mai-Juni"},
        {3, rt::Date::fromYmd(2026, 9, 1), 1, "September"},
        {4, rt::Date::fromYmd(2026, 2, 1), 3, "Oktober-Dezember"}, // before the quarter, same year
        {2, rt::Date::fromYmd(2026, 7, 1), 0, ""},                 // after the quarter
        {1, rt::Date::fromYmd(2027, 1, 1), 0, ""},
    };
    for (const auto &c : cases) {
        const QuarterShare s = quarterShare(2026, c.quarter, c.entry);
        EXPECT_EQ(s.months, c.months) << c.period;
        EXPECT_EQ(s.period, QString::fromLatin1(c.period));
    }
    EXPECT_EQ(monthlyDonationText(*core::parsePeriod(core::PeriodKind::Month, "07.2025")),
              QStringLiteral("Spende Juli 2025"));
}

TEST_F(DonorSepaTest, TheFileStepBooksWhatItWritesInEveryVersion)
{
    const struct
    {
        DonorSepaRun run;
        const char *period;
        PainVersion version;
        QStringList booked; // person|amount|day|MONAT|VIERTEL|HALB|JAHR|VEREIN|KASSIERER
    } cases[] = {
        {DonorSepaRun::Monthly,
         "08.2026",
         PainVersion::V24,
         {"1|10.00|20260901|08.2026|||||", "2|12.29|20260901|08.2026|||||"}},
        {DonorSepaRun::Quarterly,
         "3.2026",
         PainVersion::V25,
         {"3|30.00|20260901||3.2026||||", "12|20.00|20260901||3.2026||||"}},
        // September: the donor who entered on the 2nd is due now, and Gross, who holds
        // August only.
        {DonorSepaRun::Monthly,
         "9.2026",
         PainVersion::V27,
         {"1|10.00|20260901|09.2026|||||", "8|8.00|20260901|09.2026|||||", "9|9.00|20260901|09.2026|||||",
          "2|12.29|20260901|09.2026|||||"}},
    };
    int fileNumber = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.period);
        const qsizetype before = donations().size();
        search(c.run, c.period, c.version);
        const DonorSepaFileResult out = writeFile(c.run, c.period, c.version);
        ASSERT_TRUE(out.ok()) << out.error.toStdString();
        EXPECT_EQ(out.booked, c.booked.size());
        EXPECT_EQ(out.file.written, c.booked.size());
        EXPECT_EQ(out.file.fileNumber, fileNumber++);
        EXPECT_EQ(schemaErrors(out.file.path, c.version), QString());
        // The work table is in name order, the donations follow it.
        QStringList added = donations().mid(before);
        QStringList expected = c.booked;
        added.sort();
        expected.sort();
        EXPECT_EQ(added, expected);
        // A second search for the same period finds every donor booked.
        EXPECT_EQ(search(c.run, c.period, c.version).selection.appended, 0);
    }
}

TEST_F(DonorSepaTest, AFileThatFailsTakesItsBookingsBack)
{
    ASSERT_EQ(search(DonorSepaRun::Monthly, "08.2026").selection.appended, 2);
    const qsizetype before = donations().size();
    writeIni(QStringLiteral("[Uebergabe]\n")); // no transfer directory
    const DonorSepaFileResult out = writeFile(DonorSepaRun::Monthly, "08.2026", PainVersion::V27);
    EXPECT_FALSE(out.ok());
    EXPECT_TRUE(out.bookingsTakenBack);
    EXPECT_FALSE(out.bookingsLeft);
    EXPECT_EQ(donations().size(), before);
    QString error;
    EXPECT_EQ(sepaFileNumber(&error), 0);
    // Nothing stays booked: the next search selects the same donors.
    EXPECT_EQ(search(DonorSepaRun::Monthly, "08.2026").selection.appended, 2);

    // A donor booked between search and file is left out of both.
    addDonation(2, "08.2026", "", "");
    writeIni(QStringLiteral("[Uebergabe]\nUeberga=%1\n").arg(m_transfer));
    const DonorSepaFileResult second = writeFile(DonorSepaRun::Monthly, "08.2026", PainVersion::V27);
    ASSERT_TRUE(second.ok()) << second.error.toStdString();
    EXPECT_EQ(second.booked, 1);
    EXPECT_EQ(second.file.written, 1);
    ASSERT_EQ(second.leftOut.size(), 1);
    EXPECT_EQ(second.leftOut[0].debit.personNumber, 2);
}

// The copy into the transfer directory fails (a folder stands under the file's name): the
// bookings are taken back and no complete file of their debits stays anywhere to be sent.
TEST_F(DonorSepaTest, ACopyThatFailsLeavesNoFileOfItsDebits)
{
    ASSERT_EQ(search(DonorSepaRun::Monthly, "08.2026").selection.appended, 2);
    const qsizetype before = donations().size();
    const QString target = m_transfer + QStringLiteral("/dta00000.xml");
    ASSERT_TRUE(QDir().mkpath(target));
    SepaFileRequest request = fileRequest(PainVersion::V27);
    request.confirmReplace = [](const QString &) { return true; };
    BEITKASS work;
    const DonorSepaFileResult out = createDonorSepaFile(
        *donorSepaPeriod(DonorSepaRun::Monthly, QStringLiteral("08.2026")), request, readSepaDebits(work));
    EXPECT_TRUE(work.CLOSE());
    EXPECT_FALSE(out.ok());
    EXPECT_TRUE(out.error.startsWith(QStringLiteral("Die Datei %1 kann nicht geschrieben werden. ").arg(target)))
        << out.error.toStdString();
    EXPECT_TRUE(out.error.endsWith(QStringLiteral(". Es wurde keine SEPA-Datei erstellt; die Nummer der SEPA-Datei "
                                                  "bleibt 00.")))
        << out.error.toStdString();
    EXPECT_TRUE(out.bookingsTakenBack);
    EXPECT_EQ(donations().size(), before);
    EXPECT_TRUE(out.file.path.isEmpty());
    EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("dta*")}, QDir::Files).isEmpty());
    QString error;
    EXPECT_EQ(sepaFileNumber(&error), 0);
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("SepaSpendeMonat.buchung"))));
}

// A donor whose record another user holds is left out alone, neither booked nor written; a
// debit repeated for one donor is booked once. Released, the next step books the donor.
TEST_F(DonorSepaTest, ADonorInUseIsLeftOutAloneAndARepeatIsBookedOnce)
{
    ASSERT_EQ(search(DonorSepaRun::Monthly, "08.2026").selection.appended, 2);
    QList<SepaDebit> debits;
    {
        BEITKASS work;
        debits = readSepaDebits(work);
        EXPECT_TRUE(work.CLOSE());
    }
    ASSERT_EQ(debits.size(), 2);
    debits << debits[1]; // person 2 twice
    SPENDER elsewhere;   // another workstation holds donor 1
    long long heldRecord = 0;
    for (bool moved = elsewhere.GOTOP(); moved && !elsewhere.EOF_(); moved = elsewhere.SKIP(1))
        if (data::number(elsewhere, "LFD_NR_PER").toLongLong() == 1)
            heldRecord = elsewhere.RECNO();
    ASSERT_GT(heldRecord, 0);
    ASSERT_TRUE(elsewhere.RLOCK(rt::Value(heldRecord)));

    const std::optional<DonorSepaPeriod> period = donorSepaPeriod(DonorSepaRun::Monthly, QStringLiteral("08.2026"));
    const DonorSepaFileResult out = createDonorSepaFile(*period, fileRequest(PainVersion::V27), debits);
    ASSERT_TRUE(out.ok()) << out.error.toStdString();
    EXPECT_EQ(out.booked, 1);
    EXPECT_EQ(out.file.written, 1);
    ASSERT_EQ(out.leftOut.size(), 2);
    EXPECT_EQ(out.leftOut[0].debit.personNumber, 1);
    EXPECT_EQ(out.leftOut[0].reason, QStringLiteral("Datensatz wird gerade bearbeitet"));
    EXPECT_EQ(out.leftOut[1].debit.personNumber, 2);
    EXPECT_EQ(out.leftOut[1].reason, QStringLiteral("Für 08.2026 ist schon eine Spende gebucht."));
    EXPECT_FALSE(readAll(out.file.path).contains("Muessig"));
    EXPECT_EQ(donations().filter(QStringLiteral("|20260901|08.2026|")),
              QStringList{QStringLiteral("2|12.29|20260901|08.2026|||||")});

    // The step let go of every donor it locked; the one held elsewhere is booked once free.
    SPENDER another;
    for (long long r = 1; r <= another.LASTREC(); ++r) {
        if (r != heldRecord) {
            EXPECT_TRUE(another.RLOCK(rt::Value(r))) << r;
        }
    }
    ASSERT_TRUE(another.UNLOCK());
    ASSERT_TRUE(elsewhere.UNLOCK());
    const DonorSepaFileResult next = createDonorSepaFile(*period, fileRequest(PainVersion::V27), debits.mid(0, 1));
    ASSERT_TRUE(next.ok()) << next.error.toStdString();
    EXPECT_EQ(next.booked, 1);
    EXPECT_TRUE(next.leftOut.isEmpty());
    EXPECT_EQ(donations().filter(QStringLiteral("|20260901|08.2026|")).size(), 2);
}

// The file reached the transfer directory and only its next number could not be stored:
// the bank collects these debits, so their donations stay booked and the period is done.
TEST_F(DonorSepaTest, AFileDeliveredWithoutItsNextNumberKeepsItsBookings)
{
    ASSERT_EQ(search(DonorSepaRun::Monthly, "08.2026").selection.appended, 2);
    const qsizetype before = donations().size();
    // An older file of the same name waits in the transfer directory; while the question
    // whether to replace it is open, another program cuts the counter's record off.
    ASSERT_TRUE(QDir().mkpath(m_transfer));
    for (const QString &name : {QStringLiteral("dta0000.xml"), QStringLiteral("dta00000.xml")}) {
        ASSERT_TRUE(debitstest::writeOldCopy(m_transfer + QLatin1Char('/') + name));
    }
    SepaFileRequest request = fileRequest(PainVersion::V27);
    bool asked = false;
    request.confirmReplace = [&](const QString &) {
        asked = true;
        QFile counter(m_dir.filePath(QStringLiteral("SepaNum.dbf")));
        EXPECT_TRUE(counter.open(QIODevice::ReadWrite));
        const QByteArray header = counter.read(12);
        const auto byte = [&](int i) { return qint64(static_cast<unsigned char>(header.at(i))); };
        EXPECT_TRUE(counter.resize(byte(8) | byte(9) << 8));
        return true;
    };
    BEITKASS work;
    const DonorSepaFileResult out = createDonorSepaFile(
        *donorSepaPeriod(DonorSepaRun::Monthly, QStringLiteral("08.2026")), request, readSepaDebits(work));
    EXPECT_TRUE(work.CLOSE());
    ASSERT_TRUE(asked);
    EXPECT_FALSE(out.ok());
    EXPECT_FALSE(out.file.copyPath.isEmpty());
    EXPECT_FALSE(out.bookingsTakenBack);
    EXPECT_EQ(out.booked, 2);
    EXPECT_EQ(donations().size(), before + 2);
    EXPECT_EQ(search(DonorSepaRun::Monthly, "08.2026").selection.appended, 0);
    // Its note stays until the counter is past it: no other run writes a file of its number.
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("SepaSpendeMonat.buchung"))));
    EXPECT_FALSE(debits::donorSepaNumberWaiting(0).isEmpty());
}

} // namespace
