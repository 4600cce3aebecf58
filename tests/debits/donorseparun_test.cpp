// The two donor SEPA run windows on the real main window, opened from their menu items:
// their presets, the search into the work table, the file of each version (checked by
// xmllint) with the donations it books (read back with dbfread), a second search that
// finds nobody, a format change that keeps the rows, and leaving without a file, which
// books nothing and empties the work table. File steps killed part way (the killrun helper)
// are finished at the next open: taken back before their file, kept once it was delivered.
#include "debitstest.h"

#include "core/settingsfiles.h"
#include "data/donationtables.h"
#include "data/donortables.h"
#include "data/duestables.h"
#include "data/wir.h"
#include "debits/dtasepspendmonat.h"
#include "debits/dtasepspendquart.h"
#include "framework/runstep.h"
#include "support/apptest.h"
#include "support/boxwatch.h"
#include "support/dbfreadrows.h"
#include "support/killedrun.h"
#include "support/printtesting.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <map>

using apptest::text;
using testsupport::findControl;

namespace {

rt::Value money(const char *a)
{
    return rt::Value(debitstest::money(a));
}

class DonorSepaRunTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_shell->SHOW();
        rt::Date::setToday(rt::Date::fromYmd(2026, 8, 14));
        ASSERT_TRUE(QDir().mkpath(dataPath(QStringLiteral("uebergabe"))));
        QFile ini(dataPath(QStringLiteral("MITGLIED.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Uebergabe]\nUeberga=%1\n").arg(dataPath(QStringLiteral("uebergabe"))).toUtf8());
        ini.close();
        MITGLIEDINI().INIT(ini.fileName());
        addRecord<WIR>({{"LIZ1", text("Förderverein Nord")},
                        {"IBAN", text("DE89370400440532013000")},
                        {"BIC", text("COBADEFF")},
                        {"GLAEUID", text("DE98ZZZ09999999999")}});
        // Monthly: two due, one already booked for August, one placeholder IBAN. Quarterly:
        // two due, one of another cashier.
        addDonor(1, "Weiß-Müller", "Jürgen", "BLA", "P", "10.00", "DE02120300000000202051");
        addDonor(2, "Adler", "Anna", "bla", "p", "12.29", "DE02120300000000202051");
        addDonor(3, "Berg", "Bernd", "BLA", "P", "5.00", "DE02120300000000202051");
        addDonor(4, "Cramer", "Carl", "BLA", "P", "7.00", "DEXXXXXXXXXX");
        addDonor(5, "Dorn", "Dora", "BLA", "Q", "30.00", "DE02120300000000202051");
        addDonor(6, "Ernst", "Emil", "BLA", "q", "40.00", "DE02120300000000202051");
        addDonor(7, "Fink", "Frida", "KAS", "Q", "50.00", "DE02120300000000202051");
        addRecord<SPENDEN>({{"LFD_NR_PER", rt::Value(3)}, {"BETRAG", money("5.00")}, {"MONAT", text("08.2026")}});
    }
    void TearDown() override
    {
        MITGLIEDINI().INIT(QString());
        AppTest::TearDown();
    }
    void addDonor(int number, const char *name, const char *first, const char *cashier, const char *code,
                  const char *amount, const char *iban)
    {
        addRecord<SPENDER>({{"LFD_NR_PER", rt::Value(number)},
                            {"NAME", text(name)},
                            {"VORNAME", text(first)},
                            {"KASSIERER", text(cashier)},
                            {"ZAHLWEISE", text(code)},
                            {"BEITRAG", money(amount)},
                            {"IBAN", text(iban)},
                            {"BIC", text("BYLADEM1001")},
                            {"MANDATSID", rt::Value(QStringLiteral("SP-%1").arg(number))},
                            {"MANDATAB", rt::Value(rt::Date::fromYmd(2015, 1, 1))}});
    }
    static bool enabled(WINDOW &w, const char *c)
    {
        return findControl<CONTROL>(w, QString::fromLatin1(c))->ISENABLED();
    }
    static QString textOf(WINDOW &w, const char *c)
    {
        return findControl<CONTROL>(w, QString::fromLatin1(c))->TEXTVALUE();
    }
    static void click(WINDOW &w, const char *radio)
    {
        findControl<RADIOBUTTON>(w, QString::fromLatin1(radio))->CLICK();
    }
    // Person|amount|day|MONAT|VIERTEL|HALB|JAHR|VEREIN|KASSIERER of every live donation.
    QStringList donations() const
    {
        return testsupport::dbfreadRows(dataPath(QStringLiteral("Spenden.dbf")),
                                        {QStringLiteral("LFD_NR_PER"), QStringLiteral("BETRAG"),
                                         QStringLiteral("SPENDTAG"), QStringLiteral("MONAT"), QStringLiteral("VIERTEL"),
                                         QStringLiteral("HALB"), QStringLiteral("JAHR"), QStringLiteral("VEREIN"),
                                         QStringLiteral("KASSIERER")});
    }
    // The work table's rows as "NAME, VORNAME: BEITOFFEN".
    QStringList workRows() const
    {
        return testsupport::dbfreadRows(dataPath(QStringLiteral("BeitKass.dbf")),
                                        {QStringLiteral("NAME"), QStringLiteral("VORNAME"), QStringLiteral("BEITOFFEN"),
                                         QStringLiteral("KLIENT2")});
    }
    void expectValid(const QString &file, debits::PainVersion version)
    {
        EXPECT_EQ(debitstest::schemaErrors(file, version), QString()) << file.toStdString();
    }
    static void search(WINDOW &w, bool refusedBox)
    {
        testsupport::ScriptedReplies r;
        if (refusedBox)
            r.boxContaining(QStringLiteral("1 Lastschrift wurde nicht übernommen"), BOXREPLYOK);
        static_cast<debits::SepaRunWindow &>(w).PSHSUCHEN();
    }
    static void writeFile(WINDOW &w, int debits)
    {
        testsupport::ScriptedReplies r;
        r.boxContaining(QStringLiteral(" mit %1 Lastschriften über ").arg(debits), BOXREPLYOK);
        static_cast<debits::SepaRunWindow &>(w).PSHDATEI();
    }
};

TEST_F(DonorSepaRunTest, TheMonthlyRunBooksWhatItsFileDebitsAndOnlyOnce)
{
    auto *w = open<DTASEPSPENDMONAT>("PSHDTASEPSPENDMONAT");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Datei für die SEPA-Lastschrift erstellen"));
    EXPECT_EQ(textOf(*w, "JAHR"), QStringLiteral("08.2026"));
    EXPECT_EQ(textOf(*w, "MRECHNUM"), QStringLiteral("00"));
    EXPECT_EQ(findControl<FIXEDTEXT>(*w, QStringLiteral("FIXEDTEXT2"))->CAPTION(),
              QStringLiteral("Spende kassieren für Monat:"));
    EXPECT_EQ(findControl<FIXEDTEXT>(*w, QStringLiteral("FIXEDTEXT3"))->CAPTION(),
              QStringLiteral("Spende abbuchen am:"));
    EXPECT_TRUE(apptest::pressed(*w, "VERSION5"));
    EXPECT_FALSE(apptest::pressed(*w, "VERSION7"));
    EXPECT_EQ(textOf(*w, "CMBMAHNFRIST"), QStringLiteral("Folgelastschrift"));
    // Today is Friday 14.08.2026: the next bank day is Monday.
    auto *collection = findControl<DATESLE>(*w, QStringLiteral("MZAHLDAT"));
    EXPECT_EQ(collection->VALUE().toDate(), rt::Date::fromYmd(2026, 8, 17));
    EXPECT_FALSE(enabled(*w, "PSHLISTE"));
    EXPECT_FALSE(enabled(*w, "PSHDATEI"));

    search(*w, true); // Cramer's placeholder IBAN
    EXPECT_EQ(workRows(),
              (QStringList{"Adler|Anna|12.29|Spende August 2026", "Weiss-Mueller|Juergen|10.00|Spende August 2026"}));
    EXPECT_EQ(donations().size(), 1); // nothing booked by the search
    EXPECT_FALSE(enabled(*w, "PSHSUCHEN"));
    EXPECT_TRUE(enabled(*w, "PSHDATEI"));
    {
        // The pre-list of the rows found, to a PDF read back.
        printtest::UiGuard ui;
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("liste.pdf"));
        ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, pdf));
        testsupport::pressButton(*w, QStringLiteral("PSHLISTE"));
        const QString list = printtest::pdfText(pdf);
        for (const char *part : {"Einziehungsliste", "Adler, Anna", "Weiss-Mueller, Juergen", "SP-1",
                                 "Folgelastschrift", "Gesamtsumme", "22,29"})
            EXPECT_TRUE(list.contains(QString::fromUtf8(part))) << part << "\n" << list.toStdString();
    }

    // Another format: the rows stay and the file can be written at once.
    click(*w, "VERSION7");
    EXPECT_TRUE(enabled(*w, "PSHDATEI"));
    EXPECT_TRUE(enabled(*w, "PSHLISTE"));
    EXPECT_TRUE(enabled(*w, "PSHSUCHEN"));
    // A collection date set back to today after the search books and writes nothing.
    collection->VALUE(rt::Value(rt::Date::fromYmd(2026, 8, 14)));
    {
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Am 14.08.2026 kann nicht mehr abgebucht werden: Die Bank bucht frühestens am "
                             "17.08.2026 ab, dem nächsten Bankarbeitstag. Bitte geben Sie dieses oder ein späteres "
                             "Datum ein."),
              BOXREPLYOK);
        w->PSHDATEI();
    }
    EXPECT_EQ(donations().size(), 1);
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("dta00000.xml"))));
    EXPECT_TRUE(enabled(*w, "PSHDATEI"));
    collection->VALUE(rt::Value(rt::Date::fromYmd(2026, 8, 17)));
    writeFile(*w, 2);
    expectValid(dataPath(QStringLiteral("dta00000.xml")), debits::PainVersion::V27);
    EXPECT_TRUE(QFile::exists(dataPath(QStringLiteral("uebergabe/dta00000.xml"))));
    EXPECT_EQ(textOf(*w, "MRECHNUM"), QStringLiteral("01"));
    EXPECT_FALSE(enabled(*w, "PSHDATEI"));
    // The run's donations follow one another in person order.
    EXPECT_EQ(donations(),
              (QStringList{"3|5.00||08.2026|||||", "1|10.00|20260817|08.2026|||||", "2|12.29|20260817|08.2026|||||"}));

    // After the file a format change asks for a new search, which finds everyone booked.
    click(*w, "VERSION5");
    EXPECT_FALSE(enabled(*w, "PSHDATEI"));
    search(*w, true);
    EXPECT_TRUE(workRows().isEmpty());
    {
        testsupport::ScriptedReplies r;
        r.boxContaining(QStringLiteral("keine SEPA-Datei"), BOXREPLYOK);
        w->PSHDATEI();
    }
    EXPECT_EQ(textOf(*w, "MRECHNUM"), QStringLiteral("01"));
    EXPECT_EQ(donations().size(), 3);
    w->PSHCANCEL();
    EXPECT_TRUE(w->isClosed());
}

// The search's list of refused debits and the report of a written file, with its bookings,
// stand over a window that is free again.
TEST_F(DonorSepaRunTest, TheSearchAndAWrittenFileTellOverAFreeWindow)
{
    auto *w = open<DTASEPSPENDMONAT>("PSHDTASEPSPENDMONAT");
    ASSERT_NE(w, nullptr);
    {
        testsupport::ScriptedReplies r;
        r.boxContaining(QStringLiteral("1 Lastschrift wurde nicht übernommen"), BOXREPLYOK);
        testsupport::BoxWatch watch(*w);
        static_cast<debits::SepaRunWindow &>(*w).PSHSUCHEN();
        EXPECT_EQ(watch.shown.size(), 1);
        EXPECT_EQ(watch.overBusyWindow.join(QLatin1Char('\n')).toStdString(), "");
    }
    {
        testsupport::ScriptedReplies r;
        r.boxContaining(QStringLiteral(" mit 2 Lastschriften über "), BOXREPLYOK);
        testsupport::BoxWatch watch(*w);
        static_cast<debits::SepaRunWindow &>(*w).PSHDATEI();
        EXPECT_EQ(watch.shown.size(), 1);
        EXPECT_EQ(watch.overBusyWindow.join(QLatin1Char('\n')).toStdString(), "");
    }
    EXPECT_FALSE(framework::isBusy(w));
    EXPECT_EQ(w->widget()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(donations().size(), 3);
    EXPECT_FALSE(enabled(*w, "PSHDATEI"));
    w->PSHCANCEL();
}

// The file step's question and its refusal stand over a window that is free again; nothing
// is booked without the file.
TEST_F(DonorSepaRunTest, EveryBoxOfTheFileStepStandsOverAFreeWindow)
{
    auto *w = open<DTASEPSPENDQUART>("PSHDTASEPSPENDQUART");
    ASSERT_NE(w, nullptr);
    apptest::setText(*w, "JAHR", QStringLiteral("3.2026"));
    search(*w, false);
    ASSERT_TRUE(debitstest::writeOldCopy(dataPath(QStringLiteral("uebergabe/dta00000.xml"))));
    {
        testsupport::ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("Soll sie ersetzt werden?"), BOXREPLYNO);
        replies.boxContaining(QStringLiteral("sie wurde nicht ersetzt"), BOXREPLYOK);
        testsupport::BoxWatch watch(*w);
        static_cast<debits::SepaRunWindow &>(*w).PSHDATEI();
        EXPECT_EQ(watch.shown.size(), 2);
        EXPECT_EQ(watch.overBusyWindow.join(QLatin1Char('\n')).toStdString(), "");
    }
    EXPECT_FALSE(framework::isBusy(w));
    EXPECT_EQ(w->widget()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(donations().size(), 1);
    w->PSHCANCEL();
}

TEST_F(DonorSepaRunTest, TheQuarterlyRunLeftWithoutAFileBooksNothing)
{
    auto *w = open<DTASEPSPENDQUART>("PSHDTASEPSPENDQUART");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(textOf(*w, "JAHR"), QStringLiteral("1.2026")); // the first quarter, whatever today's
    EXPECT_EQ(findControl<FIXEDTEXT>(*w, QStringLiteral("FIXEDTEXT2"))->CAPTION(),
              QStringLiteral("Spende kassieren für Quartal:"));
    apptest::setText(*w, "JAHR", QStringLiteral("3.2026"));
    search(*w, false);
    EXPECT_EQ(workRows(),
              (QStringList{"Dorn|Dora|30.00|Beitr. Juli-September", "Ernst|Emil|40.00|Beitr. Juli-September"}));
    w->PSHCANCEL();
    EXPECT_TRUE(w->isClosed());
    EXPECT_TRUE(workRows().isEmpty());
    EXPECT_EQ(donations().size(), 1);

    // The next window finds the same donors and books them with its file of version 2.4.
    w = open<DTASEPSPENDQUART>("PSHDTASEPSPENDQUART");
    ASSERT_NE(w, nullptr);
    apptest::setText(*w, "JAHR", QStringLiteral("3.2026"));
    search(*w, false);
    click(*w, "VERSION4");
    writeFile(*w, 2);
    expectValid(dataPath(QStringLiteral("dta00000.xml")), debits::PainVersion::V24);
    EXPECT_EQ(donations().mid(1), (QStringList{"5|30.00|20260817||3.2026||||", "6|40.00|20260817||3.2026||||"}));
    w->ENDWINDOW(); // closing empties the work table too
    EXPECT_TRUE(workRows().isEmpty());

    // Version 2.5/2.6 for the next quarter; then a third window for 3.2026 finds nobody.
    w = open<DTASEPSPENDQUART>("PSHDTASEPSPENDQUART");
    apptest::setText(*w, "JAHR", QStringLiteral("4.2026"));
    search(*w, false);
    writeFile(*w, 2);
    expectValid(dataPath(QStringLiteral("dta00001.xml")), debits::PainVersion::V25);
    w->PSHCANCEL();
    w = open<DTASEPSPENDQUART>("PSHDTASEPSPENDQUART");
    apptest::setText(*w, "JAHR", QStringLiteral("3.2026"));
    search(*w, false);
    EXPECT_TRUE(workRows().isEmpty());
    w->PSHCANCEL();
    EXPECT_EQ(donations().size(), 5);
}

TEST_F(DonorSepaRunTest, AWrongPeriodIsRefusedBeforeAnythingIsRead)
{
    const struct
    {
        const char *event;
        const char *period;
        core::PeriodKind kind;
    } cases[] = {
        {"PSHDTASEPSPENDMONAT", "13.2025", core::PeriodKind::Month},
        {"PSHDTASEPSPENDMONAT", "8.26", core::PeriodKind::Month},
        {"PSHDTASEPSPENDQUART", "5.2026", core::PeriodKind::Quarter},
        {"PSHDTASEPSPENDQUART", "0.2026", core::PeriodKind::Quarter},
    };
    for (const auto &c : cases) {
        auto *w = open<debits::DonorSepaRunWindow>(c.event);
        ASSERT_NE(w, nullptr) << c.event;
        apptest::setText(*w, "JAHR", QString::fromLatin1(c.period));
        {
            testsupport::ScriptedReplies r;
            r.box(QString::fromStdString(core::periodInputProblem(c.kind)), BOXREPLYOK);
            w->PSHSUCHEN();
        }
        EXPECT_TRUE(enabled(*w, "PSHSUCHEN")) << c.period;
        EXPECT_FALSE(enabled(*w, "PSHDATEI")) << c.period;
        w->PSHCANCEL();
    }
    EXPECT_TRUE(workRows().isEmpty());
    EXPECT_EQ(donations().size(), 1);
}

// A monthly file step killed part way by the killrun helper, and the window that finishes it:
// 400 more monthly donors, so the step books in several batches.
class CutOffDonorSepaRunTest : public DonorSepaRunTest
{
protected:
    static constexpr int kExtra = 400;
    static constexpr int kDue = kExtra + 2; // with Weiß-Müller and Adler

    void SetUp() override
    {
        DonorSepaRunTest::SetUp();
        SPENDER donors;
        // Each due donor is followed by one who pays cash: no two due records are neighbours,
        // so a batch locks as few donors as it locks runs of records, and the step books in
        // several batches.
        for (int n = 101; n <= 100 + 2 * kExtra; ++n) {
            ASSERT_TRUE(donors.APPEND());
            const bool due = n % 2 == 1;
            for (const auto &[name, value] : std::initializer_list<std::pair<const char *, rt::Value>>{
                     {"LFD_NR_PER", rt::Value(n)},
                     {"NAME", rt::Value(QStringLiteral("Spender%1").arg(n))},
                     {"KASSIERER", text(due ? "BLA" : "BAR")},
                     {"ZAHLWEISE", text("P")},
                     {"BEITRAG", money("3.00")},
                     {"IBAN", text("DE02120300000000202051")},
                     {"BIC", text("BYLADEM1001")},
                     {"MANDATSID", rt::Value(QStringLiteral("SP-%1").arg(n))},
                     {"MANDATAB", rt::Value(rt::Date::fromYmd(2015, 1, 1))}})
                ASSERT_FALSE(donors.FIELDPUT(rt::Value(rt::Symbol(name)), value).isNil()) << name;
        }
        ASSERT_TRUE(donors.COMMIT());
        ASSERT_TRUE(donors.CLOSE());
    }
    // The monthly file step in the killrun helper, killed the `nth` time it reaches `step`.
    void cutOff(const char *period, const char *step, int nth)
    {
        ASSERT_TRUE(testsupport::runCutOff(QStringLiteral(QUENDEL_KILLRUN), m_dir.path(), nth,
                                           {QStringLiteral("donorsepa"), QStringLiteral("Monat"),
                                            QString::fromLatin1(period), QString::fromLatin1(step)}));
    }
    // Live donations per person for the month, as dbfread reads them.
    std::map<long long, int> bookedFor(const char *month) const
    {
        std::map<long long, int> n;
        for (const QString &row : donations())
            if (row.section(QLatin1Char('|'), 3, 3) == QLatin1String(month))
                ++n[row.section(QLatin1Char('|'), 0, 0).toLongLong()];
        return n;
    }
    static int sepaCounter()
    {
        QString error;
        return debits::sepaFileNumber(&error).value_or(-1);
    }
    // A window of the monthly run opened, telling `told`.
    DTASEPSPENDMONAT *openTelling(const QString &told)
    {
        testsupport::ScriptedReplies r;
        r.box(told, BOXREPLYOK);
        auto *w = open<DTASEPSPENDMONAT>("PSHDTASEPSPENDMONAT");
        r.verify();
        return w;
    }
    static QString takenBackText(int n)
    {
        return QStringLiteral("Die SEPA-Lastschrift für 08.2026 wurde abgebrochen, bevor ihre Datei erstellt war. Ihre "
                              "%1 Spendenbuchungen wurden zurückgenommen.\nSuchen Sie die Daten noch einmal, um die "
                              "Datei zu erstellen.")
            .arg(n);
    }
    QString keptText(const char *period, const char *file, int n, const char *next) const
    {
        return QStringLiteral("Die SEPA-Lastschrift für %1 wurde abgebrochen, nachdem ihre Datei %2 übergeben war. "
                              "Ihre %3 Spendenbuchungen bleiben gebucht.%4")
            .arg(QString::fromLatin1(period),
                 QDir::toNativeSeparators(dataPath(QStringLiteral("uebergabe/") + QString::fromLatin1(file))))
            .arg(n)
            .arg(
                *next
                    ? QStringLiteral(" Die Nummer der nächsten SEPA-Datei ist jetzt %1.").arg(QString::fromLatin1(next))
                    : QString());
    }
    static void expectEachOnce(const std::map<long long, int> &n, int people)
    {
        EXPECT_EQ(static_cast<int>(n.size()), people);
        for (const auto &[person, count] : n)
            EXPECT_EQ(count, 1) << "person " << person;
    }
};

TEST_F(CutOffDonorSepaRunTest, AStepCutOffBeforeItsFileIsTakenBackAndTheNextRunDebitsEveryoneOnce)
{
    // Killed among its bookings: after two batches.
    ASSERT_NO_FATAL_FAILURE(cutOff("08.2026", "batch", 2));
    const int partly = static_cast<int>(bookedFor("08.2026").size()) - 1; // Berg's earlier donation
    EXPECT_GT(partly, 0);
    EXPECT_LT(partly, kDue);
    auto *w = openTelling(takenBackText(partly));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(bookedFor("08.2026"), (std::map<long long, int>{{3, 1}})); // the earlier donation stays
    w->PSHCANCEL();

    // Killed with every donation booked, before its file: no file anywhere, all taken back.
    ASSERT_NO_FATAL_FAILURE(cutOff("08.2026", "booked", 1));
    EXPECT_EQ(static_cast<int>(bookedFor("08.2026").size()), kDue + 1);
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("uebergabe/dta00000.xml"))));
    w = openTelling(takenBackText(kDue));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(sepaCounter(), 0);

    // The next run finds every due donor and books and debits each exactly once.
    search(*w, true);
    EXPECT_EQ(workRows().size(), kDue);
    writeFile(*w, kDue);
    std::map<long long, int> booked = bookedFor("08.2026");
    booked.erase(3);
    expectEachOnce(booked, kDue);
    const QByteArray file = debitstest::readAll(dataPath(QStringLiteral("uebergabe/dta00000.xml")));
    EXPECT_EQ(file.count("<DrctDbtTxInf>"), kDue);
    expectValid(dataPath(QStringLiteral("uebergabe/dta00000.xml")), debits::PainVersion::V25);
    w->PSHCANCEL();
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("SepaSpendeMonat.buchung"))));
}

TEST_F(CutOffDonorSepaRunTest, AStepCutOffAfterItsFileWasDeliveredKeepsItsBookings)
{
    // Killed with the file in the transfer directory, before the counter moved on: the
    // bookings stay and the counter is moved past the file.
    ASSERT_NO_FATAL_FAILURE(cutOff("08.2026", "delivered", 1));
    EXPECT_EQ(sepaCounter(), 0);
    auto *w = openTelling(keptText("08.2026", "dta00000.xml", kDue, "01"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(textOf(*w, "MRECHNUM"), QStringLiteral("01"));
    EXPECT_EQ(sepaCounter(), 1);
    search(*w, true);
    EXPECT_TRUE(workRows().isEmpty()); // a second run selects nobody
    w->PSHCANCEL();

    // Killed after the counter moved on: the bookings stay, the counter as it is. (Berg, booked
    // for August by hand, is due for September too.)
    ASSERT_NO_FATAL_FAILURE(cutOff("09.2026", "counted", 1));
    EXPECT_EQ(sepaCounter(), 2);
    // The bank's program has taken the file from the transfer directory meanwhile: the
    // bookings of a delivered file stay all the same.
    ASSERT_TRUE(QFile::remove(dataPath(QStringLiteral("uebergabe/dta00001.xml"))));
    w = openTelling(keptText("09.2026", "dta00001.xml", kDue + 1, ""));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(sepaCounter(), 2);
    apptest::setText(*w, "JAHR", QStringLiteral("09.2026"));
    search(*w, true);
    EXPECT_TRUE(workRows().isEmpty());
    w->PSHCANCEL();
    std::map<long long, int> august = bookedFor("08.2026");
    august.erase(3);
    expectEachOnce(august, kDue);
    expectEachOnce(bookedFor("09.2026"), kDue + 1);
}

TEST_F(CutOffDonorSepaRunTest, AFileTheBankTookBeforeItsHandOverLineIsAskedAboutAndItsBookingsKept)
{
    // Killed between the copy and its hand-over line; the bank's program then takes the copy.
    ASSERT_NO_FATAL_FAILURE(cutOff("08.2026", "copied", 1));
    const QString target = dataPath(QStringLiteral("uebergabe/dta00000.xml"));
    const QString local = dataPath(QStringLiteral("dta00000.xml"));
    ASSERT_TRUE(QFile::remove(target));
    const QByteArray first = debitstest::readAll(local);
    const QString question =
        QStringLiteral("Die SEPA-Datei %1 (Nummer 00, %2 Lastschriften über 1222,29 EUR, erstellt am 14.08.2026 um "
                       "10:00 Uhr) wurde vielleicht schon an die Bank gegeben")
            .arg(QDir::toNativeSeparators(local))
            .arg(kDue);
    const QString ifYes = QStringLiteral("Ja: Sie gilt als übergeben; die nächste SEPA-Datei bekommt die Nummer 01. "
                                         "Ihre %1 Spendenbuchungen für 08.2026 bleiben gebucht.\n")
                              .arg(kDue);

    // "Abbrechen": all stays; the search and the file say why they do not run.
    DTASEPSPENDMONAT *w = nullptr;
    {
        testsupport::ScriptedReplies r;
        r.boxContaining(question, BOXREPLYCANCEL);
        w = open<DTASEPSPENDMONAT>("PSHDTASEPSPENDMONAT");
        r.verify();
        ASSERT_EQ(r.boxesShown().size(), 1u);
        EXPECT_TRUE(r.boxesShown()[0].text.contains(ifYes)) << r.boxesShown()[0].text.toStdString();
    }
    ASSERT_NE(w, nullptr);
    {
        testsupport::ScriptedReplies r;
        r.boxContaining(question, BOXREPLYCANCEL);
        r.boxContaining(
            QStringLiteral("Solange das nicht entschieden ist, bleiben ihre %1 Spendenbuchungen gebucht").arg(kDue),
            BOXREPLYOK);
        w->PSHSUCHEN();
        r.verify();
    }
    std::map<long long, int> booked = bookedFor("08.2026");
    booked.erase(3); // Berg's earlier donation
    expectEachOnce(booked, kDue);
    EXPECT_EQ(sepaCounter(), 0);
    EXPECT_EQ(debitstest::readAll(local), first);
    w->PSHCANCEL();

    // "Ja": the bookings stay, the number moves past the file, and a new search finds nobody.
    w = nullptr;
    {
        testsupport::ScriptedReplies r;
        r.boxContaining(question, BOXREPLYYES);
        r.box(keptText("08.2026", "dta00000.xml", kDue, "01"), BOXREPLYOK);
        w = open<DTASEPSPENDMONAT>("PSHDTASEPSPENDMONAT");
        r.verify();
    }
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(textOf(*w, "MRECHNUM"), QStringLiteral("01"));
    search(*w, true);
    EXPECT_TRUE(workRows().isEmpty());
    w->PSHCANCEL();
    booked = bookedFor("08.2026");
    booked.erase(3);
    expectEachOnce(booked, kDue);
    EXPECT_EQ(debitstest::readAll(local), first);
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("SepaSpendeMonat.buchung"))));

    // September, "Nein": the file is made void, its bookings go, and the next file debits
    // everyone once under the same number.
    ASSERT_NO_FATAL_FAILURE(cutOff("09.2026", "copied", 1));
    const QString september = dataPath(QStringLiteral("dta00001.xml"));
    ASSERT_TRUE(QFile::remove(dataPath(QStringLiteral("uebergabe/dta00001.xml"))));
    const QByteArray void1 = debitstest::readAll(september);
    {
        testsupport::ScriptedReplies r;
        r.boxContaining(QStringLiteral("wurde vielleicht schon an die Bank gegeben"), BOXREPLYNO);
        r.box(QStringLiteral("Die SEPA-Datei %1 gilt als nicht an die Bank gegeben; sie heißt jetzt %1.ungueltig. Die "
                             "%2 Spendenbuchungen der SEPA-Lastschrift für 09.2026 wurden zurückgenommen.\nSuchen Sie "
                             "die Daten noch einmal, um die Datei zu erstellen.")
                  .arg(QDir::toNativeSeparators(september))
                  .arg(kDue + 1),
              BOXREPLYOK);
        w = open<DTASEPSPENDMONAT>("PSHDTASEPSPENDMONAT");
        r.verify();
    }
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(bookedFor("09.2026").empty());
    EXPECT_EQ(debitstest::readAll(september + QStringLiteral(".ungueltig")), void1);
    EXPECT_FALSE(QFile::exists(september));
    EXPECT_EQ(sepaCounter(), 1);
    apptest::setText(*w, "JAHR", QStringLiteral("09.2026"));
    search(*w, true);
    writeFile(*w, kDue + 1);
    expectEachOnce(bookedFor("09.2026"), kDue + 1);
    EXPECT_EQ(debitstest::readAll(dataPath(QStringLiteral("uebergabe/dta00001.xml"))).count("<DrctDbtTxInf>"),
              kDue + 1);
    EXPECT_EQ(sepaCounter(), 2);
    w->PSHCANCEL();
}

// The file numbers of the member and donor runs are one counter: while a donor file that
// may have gone to the bank waits for its answer, the member run writes no file of its
// number, even where the user would let it replace the file of that name.
TEST_F(CutOffDonorSepaRunTest, AMemberFileWaitsForTheDonorFileOfItsNumber)
{
    ASSERT_NO_FATAL_FAILURE(cutOff("08.2026", "copied", 1));
    const QString local = dataPath(QStringLiteral("dta00000.xml"));
    ASSERT_TRUE(QFile::remove(dataPath(QStringLiteral("uebergabe/dta00000.xml")))); // the bank took it
    const QByteArray donorFile = debitstest::readAll(local);

    debits::SepaFileRequest request;
    request.collectionDate = rt::Date::fromYmd(2026, 9, 1);
    request.created = QDateTime(QDate(2026, 8, 20), QTime(9, 0), QTimeZone(7200));
    request.creditor = debitstest::validCreditor();
    request.confirmReplace = [](const QString &) { return true; };
    request.confirmReplaceLocal = [](const QString &) { return true; };
    request.askDelivered = [](const debits::NotedSepaFile &, const QString &) {
        return debits::DeliveryAnswer::Delivered; // the member run's own note has nothing
    };
    const debits::SepaFileResult refused = debits::createSepaFile(request, {debitstest::validDebit()});
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error.contains(
        QStringLiteral("Die SEPA-Datei %1 eines Spendenlaufs wurde vielleicht schon an die Bank gegeben")
            .arg(QDir::toNativeSeparators(local))))
        << refused.error.toStdString();
    EXPECT_EQ(debitstest::readAll(local), donorFile);
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("uebergabe/dta00000.xml"))));
    EXPECT_EQ(sepaCounter(), 0);

    // Once the donor run is told the file went to the bank, the member file gets the next number.
    {
        testsupport::ScriptedReplies r;
        r.boxContaining(QStringLiteral("wurde vielleicht schon an die Bank gegeben"), BOXREPLYYES);
        r.boxContaining(QStringLiteral("bleiben gebucht"), BOXREPLYOK);
        auto *w = open<DTASEPSPENDMONAT>("PSHDTASEPSPENDMONAT");
        ASSERT_NE(w, nullptr);
        w->PSHCANCEL();
    }
    const debits::SepaFileResult written = debits::createSepaFile(request, {debitstest::validDebit()});
    EXPECT_TRUE(written.ok()) << written.error.toStdString();
    EXPECT_TRUE(written.path.endsWith(QStringLiteral("dta00001.xml"))) << written.path.toStdString();
    EXPECT_EQ(debitstest::readAll(local), donorFile);
}

// A note damaged anywhere (a byte changed, dropped or added) is refused with a German message,
// and nothing of the step is taken back or kept on its word.
TEST_F(CutOffDonorSepaRunTest, ADamagedNoteIsRefusedWholeAndTakesNothingBack)
{
    ASSERT_NO_FATAL_FAILURE(cutOff("08.2026", "booked", 1));
    const QString notePath = dataPath(QStringLiteral("SepaSpendeMonat.buchung"));
    const QByteArray note = debitstest::readAll(notePath);
    ASSERT_FALSE(note.isEmpty());
    const auto put = [&](const QByteArray &bytes) {
        QFile f(notePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    const QString refused =
        QStringLiteral("Die Notiz %1 eines abgebrochenen Laufs ist beschädigt; nach ihr wird nichts "
                       "zurückgenommen und nichts gebucht.")
            .arg(QDir::toNativeSeparators(notePath));
    // Every byte of the head and the lines after the persons, and a sample of the persons.
    const qsizetype persons = note.indexOf("personen");
    const qsizetype after = note.indexOf('\n', persons);
    int tried = 0;
    for (qsizetype at = 0; at <= note.size(); ++at) {
        if (at > persons + 64 && at < after - 32 && at % 97 != 0)
            continue;
        for (int kind = 0; kind < 3; ++kind) {
            QByteArray damaged = note;
            if (kind == 0 && at < note.size())
                damaged[at] = char(damaged[at] ^ (1 << (at % 7)));
            else if (kind == 1 && at < note.size())
                damaged.remove(at, 1);
            else if (kind == 2)
                damaged.insert(at, at % 2 ? ' ' : '7');
            else
                continue;
            ASSERT_NO_FATAL_FAILURE(put(damaged));
            const debits::DonorSepaRecovery done = debits::finishCutOffDonorSepaRun(debits::DonorSepaRun::Monthly);
            ++tried;
            EXPECT_TRUE(done.error.startsWith(refused))
                << "byte " << at << " kind " << kind << ": " << done.error.toStdString();
            EXPECT_FALSE(done.takenBack) << "byte " << at << " kind " << kind;
            EXPECT_EQ(debitstest::readAll(notePath), damaged) << "byte " << at << " kind " << kind;
        }
    }
    EXPECT_GT(tried, 300);
    RecordProperty("damagedNotes", tried);
    EXPECT_EQ(static_cast<int>(bookedFor("08.2026").size()), kDue + 1);
    // The note as written still finishes the step whole.
    ASSERT_NO_FATAL_FAILURE(put(note));
    const debits::DonorSepaRecovery done = debits::finishCutOffDonorSepaRun(debits::DonorSepaRun::Monthly);
    EXPECT_TRUE(done.ok()) << done.error.toStdString();
    EXPECT_EQ(done.bookings, kDue);
    EXPECT_EQ(bookedFor("08.2026"), (std::map<long long, int>{{3, 1}}));
}

TEST_F(CutOffDonorSepaRunTest, AFileCopiedBeforeItsHandOverLineIsKnownByItsMark)
{
    // The step cut off between the copy and the note's line after it: the step's own file in
    // the transfer directory (known by the mark the note holds of it, as this step writes it
    // or as a note of the earlier version of the step did) was delivered; another file of the
    // name there leaves the step's own beside MITGLIED.INI perhaps delivered, which the user
    // decides ("Nein" here: it is made void and its bookings go).
    struct Case
    {
        const char *what;
        bool otherFile;   // another file of the name lies there instead
        bool earlierNote; // the note as the earlier version wrote it: no line marks, a BLAKE2b digest
    };
    for (const Case &c :
         {Case{"own file", false, false}, Case{"another file", true, false},
          Case{"own file, earlier note", false, true}, Case{"another file, earlier note", true, true}}) {
        SCOPED_TRACE(c.what);
        const QString notePath = dataPath(QStringLiteral("SepaSpendeMonat.buchung"));
        const QString target = dataPath(QStringLiteral("uebergabe/dta00000.xml"));
        const QString local = dataPath(QStringLiteral("dta00000.xml"));
        ASSERT_NO_FATAL_FAILURE(cutOff("08.2026", "copied", 1));
        QByteArray note = debitstest::readAll(notePath);
        ASSERT_FALSE(note.contains("uebergeben"));
        const QByteArray own = debitstest::readAll(target);
        EXPECT_EQ(debitstest::readAll(local), own);
        if (c.earlierNote) {
            QByteArray earlier;
            for (const QByteArray &line : note.split('\n')) {
                if (line.isEmpty())
                    continue;
                QByteArray text = line.left(line.lastIndexOf(" #"));
                if (text.startsWith("inhalt "))
                    continue;
                if (text == "Spendenlauf 2")
                    text = "Spendenlauf 1";
                if (text.startsWith("datei ")) {
                    QList<QByteArray> parts = text.split(' ');
                    parts[2] = QCryptographicHash::hash(own, QCryptographicHash::Blake2b_256).toHex();
                    text = parts.join(' ');
                }
                earlier += text + '\n';
            }
            QFile f(notePath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(earlier), earlier.size());
        }
        if (c.otherFile) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QByteArray other = own;
            other.replace("<NbOfTxs>", "<NbOfTxs>1");
            ASSERT_EQ(f.write(other), other.size());
        }
        DTASEPSPENDMONAT *w = nullptr;
        if (c.otherFile) {
            testsupport::ScriptedReplies r;
            r.boxContaining(QStringLiteral("wurde vielleicht schon an die Bank gegeben"), BOXREPLYNO);
            r.boxContaining(QStringLiteral("gilt als nicht an die Bank gegeben"), BOXREPLYOK);
            w = open<DTASEPSPENDMONAT>("PSHDTASEPSPENDMONAT");
            r.verify();
        } else {
            w = openTelling(keptText("08.2026", "dta00000.xml", kDue, "01"));
        }
        ASSERT_NE(w, nullptr);
        std::map<long long, int> booked = bookedFor("08.2026");
        booked.erase(3); // Berg's earlier donation
        if (c.otherFile)
            EXPECT_TRUE(booked.empty());
        else
            expectEachOnce(booked, kDue);
        EXPECT_EQ(sepaCounter(), c.otherFile ? 0 : 1);
        // A file whose bookings went is nowhere under a name that could be sent.
        EXPECT_EQ(QFile::exists(local), !c.otherFile);
        EXPECT_EQ(QFile::exists(local + QStringLiteral(".ungueltig")), c.otherFile);
        w->PSHCANCEL();
        EXPECT_FALSE(QFile::exists(notePath));
        // The next case starts from the same tables.
        SPENDEN donations;
        for (bool moved = donations.GOTOP(); moved && !donations.EOF_(); moved = donations.SKIP(1)) {
            if (donations.FIELDGET(rt::Value(rt::Symbol("MONAT"))).toString().trimmed() == QLatin1String("08.2026") &&
                donations.FIELDGET(rt::Value(rt::Symbol("LFD_NR_PER"))).toNumber().toLongLong() != 3) {
                ASSERT_TRUE(donations.DELETE());
            }
        }
        ASSERT_TRUE(donations.COMMIT());
        ASSERT_TRUE(donations.CLOSE());
        QString error;
        ASSERT_TRUE(debits::setSepaFileNumber(0, &error)) << error.toStdString();
        ASSERT_TRUE(QFile::remove(target));
        QFile::remove(local);
        QFile::remove(local + QStringLiteral(".ungueltig"));
    }
}

TEST_F(DonorSepaRunTest, TheQuarterlyShareAnswersOverTheHandOverVariables)
{
    const int recno = addRecord<SPENDER>(
        {{"LFD_NR_PER", rt::Value(9)}, {"ZAHLWEISE", text("Q")}, {"EINTR", rt::Value(rt::Date::fromYmd(2026, 5, 3))}});
    auto *w = open<DTASEPSPENDQUART>("PSHDTASEPSPENDQUART");
    ASSERT_NE(w, nullptr);
    SETGLOBAL(rt::Symbol("AKTRECNO"), rt::Value(recno));
    SETGLOBAL(rt::Symbol("BERECHJAHR"), rt::Value(2026));
    SETGLOBAL(rt::Symbol("BERECHQUARTAL"), rt::Value(QStringLiteral("2")));
    w->BEITBERECH();
    EXPECT_EQ(GETGLOBAL(rt::Symbol("BERECHZEITRAUM")).toString(), QStringLiteral("Mai-Juni"));
    EXPECT_EQ(GETGLOBAL(rt::Symbol("BERECHMONATE")).toNumber().toLongLong(), 2);
    w->PSHCANCEL();
}

} // namespace
