// The member SEPA run over a small member table in a temporary data directory: the search
// (who is selected, how names are spelled, who is refused and said so), and the window
// from the menu with its own buttons writing one file per version, each valid against its
// schema, the 2.7 text byte for byte, the counter moved once per delivered file only.
#include "debitstest.h"

#include "core/settingsfiles.h"
#include "data/duestables.h"
#include "data/wir.h"
#include "data/worktablelock.h"
#include "debits/dtasepalast.h"
#include "debits/dtasepanum.h"
#include "platform/runtime/datefunctions.h"
#include "support/apptest.h"
#include "support/boxwatch.h"
#include "support/killedrun.h"
#include "support/printtesting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <ctime>
#include <functional>

using apptest::text;
using debits::PainVersion;
using testsupport::findControl;
using testsupport::pressButton;
using testsupport::ScriptedReplies;

namespace {

rt::Value money(const char *amount)
{
    // The qualified name is needed: plain money() would find this function itself and call it
    // without end.
    return rt::Value(debitstest::money(amount));
}
rt::Value day(int y, int m, int d)
{
    return rt::Value(rt::Date::fromYmd(y, m, d));
}

// Runs the search and the window over tables in a temporary data directory. The time zone, today's
// date, the time of day and the settings file belong to the whole process; SetUp fixes them
// because they reach the golden files and the date rules, so a change to any of them changes the
// expected bytes.
class SepaRunTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        // Local time is an hour ahead of UTC here, so the creation time the golden file
        // holds is fixed.
        m_tz = qgetenv("TZ");
        // In this POSIX notation the minus sign means east of Greenwich, so "CET-1" is UTC plus
        // one hour. It names no summer time, so the offset is the same all year. tzset makes the C
        // library take the new value.
        qputenv("TZ", "CET-1");
        tzset();
        AppTest::SetUp();
        rt::Date::setToday(rt::Date::fromYmd(2016, 3, 19));
        // Seconds since midnight: 14 * 3600 + 5 * 60 + 33 = 50733, which is 14:05:33.
        rt::setTimeOfDay(14 * 3600 + 5 * 60 + 33);
        m_transfer = dataPath(QStringLiteral("Übergabe"));
        ASSERT_TRUE(QDir().mkpath(m_transfer));
        writeIni(QStringLiteral("[Uebergabe]\nUeberga=%1\n").arg(m_transfer));
        // The organisation's own record, from which the file takes its creditor. The run needs its
        // IBAN, BIC and creditor id to be valid; single tests overwrite one of them.
        addRecord<WIR>({{"LIZ1", text("  Förderverein Nord  ")},
                        {"IBAN", text("DE89370400440532013000")},
                        {"BIC", text("COBADEFF")},
                        {"GLAEUID", text("DE98ZZZ09999999999")}});
        setFileNumber(5);
    }
    // Undoes what SetUp set for the whole process, so tests running later in it do not inherit
    // this time zone, time of day or settings file.
    void TearDown() override
    {
        AppTest::TearDown();
        MITGLIEDINI().INIT(QString());
        rt::setTimeOfDay(-1);
        // qgetenv returns a null array when the variable was not set. Testing for null rather than
        // for empty restores an unset TZ as unset and an empty one as empty.
        if (m_tz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_tz);
        tzset();
    }
    // Here MITGLIED.INI lies in the data directory itself, so the local file of a run is written
    // next to the tables; that is why the tests look for it with dataPath.
    void writeIni(const QString &content)
    {
        const QString ini = dataPath(QStringLiteral("MITGLIED.INI"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content.toUtf8());
        f.close();
        MITGLIEDINI().INIT(ini);
    }
    static void setFileNumber(int n)
    {
        QString error;
        ASSERT_TRUE(debits::setSepaFileNumber(n, &error)) << error.toStdString();
    }
    // A counter that cannot be read comes back as -1, which no test expects, so the comparison
    // fails.
    static int fileNumber()
    {
        QString error;
        return debits::sepaFileNumber(&error).value_or(-1);
    }
    // A member who pays by bank debit with valid bank data, varied per case.
    int debtor(const char *name, const char *first, const char *amount,
               std::initializer_list<apptest::FieldValue> more = {})
    {
        // BEITRAG takes the amount of the case while BEITEURO is a fixed 5, so a run that
        // collected the wrong field would show up in the sums. LFD_NR_PER counts up from 1 in the
        // order of the calls.
        const int recno = addMember({{"NAME", text(name)},
                                     {"VORNAME", text(first)},
                                     {"KASSIERER", text("BLA")},
                                     {"BEITRAG", money(amount)},
                                     {"BEITEURO", money("5")},
                                     {"LFD_NR_PER", rt::Value(rt::Decimal(recnoSeed++))},
                                     {"MANDATSID", text("M-0001")},
                                     {"MANDATAB", day(2014, 2, 1)},
                                     {"IBAN", text("DE02120300000000202051")},
                                     {"BIC", text("BYLADEM1001")},
                                     {"EINTR", day(2010, 1, 1)}});
        MITGLIED m;
        EXPECT_TRUE(m.GOTO(recno));
        // The special values of a case are written over the defaults after the record exists. A
        // misspelled field name is reported here by name; otherwise the case would quietly run
        // with the default.
        for (const apptest::FieldValue &f : more)
            EXPECT_FALSE(m.FIELDPUT(rt::Value(rt::Symbol(f.first)), f.second).isNil()) << f.first;
        EXPECT_TRUE(m.COMMIT());
        EXPECT_TRUE(m.CLOSE());
        return recno;
    }
    // The members of the run: two due debtors whose names need spelling out and escaping,
    // the members the search passes over, and three it refuses.
    void smallMemberTable()
    {
        // The edge of what is taken: the cashier code in small letters and an entry date on the
        // last day of the billing year both still count. With the next member this gives the two
        // debits and the total of the tests, 60.00 + 12.50 = 72.50.
        debtor("Müßig & Söhne", "Jörg", "60", {{"KASSIERER", text("bla")}, {"EINTR", day(2016, 12, 31)}});
        debtor("Ölmann", "Käthe <Kä>", "12.5",
               {{"MANDATSID", text("M-0002")},
                {"IBAN", text("DE89370400440532013000")},
                {"BIC", text("COBADEFFXXX")},
                {"MANDATAB", day(2015, 6, 30)}});
        // Joined one day after the end of 2016, so not due. This is record 3, which a later test
        // looks up by that number; members added before it would shift it.
        debtor("Later", "Lara", "30", {{"EINTR", day(2017, 1, 1)}});
        // No BEITRAG but a BEITEURO of 9: passed over without a word, since the run collects
        // BEITRAG.
        debtor("Null", "Nina", "0", {{"BEITEURO", money("9")}});
        debtor("Kasse", "Karl", "30", {{"KASSIERER", text("K1")}});
        // This member and the next two are due and pay by debit, but their bank data fail the
        // check: a placeholder IBAN, no mandate id, and a mandate id with characters that are not
        // allowed. They are the "3 Lastschriften" the search box speaks of.
        debtor("Platz", "Paul", "30", {{"IBAN", text("DEXX000000000000000000")}});
        debtor("Ohne", "Olga", "30", {{"MANDATSID", text("")}});
        debtor("Zeichen", "Zora", "30", {{"MANDATSID", text("M_01*")}});
    }
    // EXPECT_NE rather than ASSERT_NE, because a fatal assertion cannot be used in a function that
    // returns a value. Callers check the pointer again before they use it.
    DTASEPALAST *openRun()
    {
        auto *w = open<DTASEPALAST>("PSHDTASEPALAST");
        EXPECT_NE(w, nullptr);
        return w;
    }
    static bool enabled(const WINDOW &w, const char *name)
    {
        return findControl<CONTROL>(w, QString::fromLatin1(name))->ISENABLED();
    }
    static QString textOf(const WINDOW &w, const char *name)
    {
        return findControl<CONTROL>(w, QString::fromLatin1(name))->TEXTVALUE();
    }
    // Fits the small member table only, as it waits for a box about exactly three refused debits.
    // The replies must be in place before the button is pressed, because the box is answered while
    // pressButton is still running.
    void search(DTASEPALAST &w)
    {
        ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("3 Lastschriften wurden nicht übernommen"), BOXREPLYOK);
        pressButton(w, QStringLiteral("PSHSUCHEN"));
    }
    // "&Datei erstellen" with the delivery note answered; the file's path.
    QString writeFile(DTASEPALAST &w, int number)
    {
        ScriptedReplies replies;
        // With number 5 the text begins with dta00005.xml: "dta000" and the two digits from
        // fileNumberText. The count and the sum are those of the small member table.
        replies.boxContaining(QStringLiteral("dta000%1.xml mit 2 Lastschriften über 72,50 EUR wurde erstellt")
                                  .arg(debits::fileNumberText(number)),
                              BOXREPLYOK);
        pressButton(w, QStringLiteral("PSHDATEI"));
        // The path returned is that of the copy in the transfer directory; expectValid finds the
        // local file by its name.
        return m_transfer + QLatin1Char('/') + debits::sepaFileName(number);
    }
    void expectValid(const QString &file, PainVersion version)
    {
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
        // Compares the copy with the local file in the data directory before the schema check, so
        // the result of that check holds for both.
        EXPECT_EQ(debitstest::readAll(file), debitstest::readAll(dataPath(QFileInfo(file).fileName())));
        EXPECT_EQ(debitstest::schemaErrors(file, version), QString()) << file.toStdString();
    }

    QByteArray m_tz;
    QString m_transfer;
    int recnoSeed = 1;
};

// Calls the search without the window. The rows are read back from the work table and compared
// field by field.
TEST_F(SepaRunTest, TheSearchTakesTheDueBankDebitMembersSpelledForTheBank)
{
    smallMemberTable();
    debits::SepaSearchInput input;
    input.version = PainVersion::V27;
    input.yearText = QStringLiteral("2016");
    input.year = 2016;
    input.sequenceText = QStringLiteral("Erstlastschrift");
    input.collection = rt::Date::fromYmd(2016, 4, 1);
    input.runDate = rt::Date::fromYmd(2016, 3, 19);
    input.creditorId = QStringLiteral("DE98ZZZ09999999999");
    BEITKASS work;
    MITGLIED members;
    const debits::SepaSelection s = debits::selectMemberDebits(members, work, input);
    ASSERT_TRUE(s.status.isOk());
    EXPECT_EQ(s.appended, 2);
    QStringList refused;
    for (const debits::RefusedDebit &r : s.refused)
        refused << r.debit.name;
    // The refused members come in the order of their names. In the member table Platz was added
    // before Ohne, so the order of the records would give another list.
    EXPECT_EQ(refused, (QStringList{QStringLiteral("Ohne"), QStringLiteral("Platz"), QStringLiteral("Zeichen")}));

    ASSERT_TRUE(work.GOTOP());
    struct Expected
    {
        const char *name, *first, *amount, *mandate;
    };
    // Umlauts and sharp s are spelled out, while "&" and "<" stay as they are in the work table:
    // Müßig becomes Muessig, and "<Kä>" becomes "<Kae>".
    for (const Expected &e : {Expected{"Muessig & Soehne", "Joerg", "60.00", "M-0001"},
                              Expected{"Oelmann", "Kaethe <Kae>", "12.50", "M-0002"}}) {
        // Fatal, so that a missing row ends the test here instead of comparing fields read past
        // the end of the table.
        ASSERT_FALSE(work.EOF_());
        EXPECT_EQ(apptest::trimmed(work, "NAME"), QString::fromUtf8(e.name));
        EXPECT_EQ(apptest::trimmed(work, "VORNAME"), QString::fromUtf8(e.first));
        // Both the open and the paid amount are the member's BEITRAG, 60.00 or 12.50. The 5 from
        // BEITEURO is carried along in its own field and is not added.
        EXPECT_EQ(apptest::field(work, "BEITOFFEN").toNumber(), debitstest::money(e.amount));
        EXPECT_EQ(apptest::field(work, "BEITBEZ").toNumber(), debitstest::money(e.amount));
        EXPECT_EQ(apptest::trimmed(work, "MANDATSID"), QString::fromUtf8(e.mandate));
        EXPECT_EQ(apptest::trimmed(work, "KLIENT2"), QStringLiteral("Jahresbeitrag 2016"));
        EXPECT_EQ(apptest::trimmed(work, "MANFRIST"), QStringLiteral("Erstlastschrift"));
        EXPECT_EQ(apptest::trimmed(work, "GLAEUID"), QStringLiteral("DE98ZZZ09999999999"));
        EXPECT_EQ(apptest::field(work, "ZAHLTAG").toDate(), rt::Date::fromYmd(2016, 4, 1));
        EXPECT_EQ(apptest::field(work, "BEZDAT").toDate(), rt::Date::fromYmd(2016, 3, 19));
        EXPECT_EQ(apptest::field(work, "BEITEURO").toNumber(), debitstest::money("5"));
        EXPECT_EQ(apptest::trimmed(work, "BEITJAHR"), QString());
        static_cast<void>(work.SKIP(1));
    }
    // After two rows the table must be at its end, so no member that was passed over or refused
    // got in.
    EXPECT_TRUE(work.EOF_());
    EXPECT_TRUE(work.CLOSE());
    EXPECT_TRUE(members.CLOSE());
    // The sum over the run days, both ends included.
    EXPECT_EQ(debits::DILEIMIN(rt::Date::fromYmd(2016, 3, 19), rt::Date::fromYmd(2016, 3, 19)),
              debitstest::money("72.50"));
    // The run day is the 19th, so a range beginning on the 20th finds nothing and the sum is zero.
    // The check before it uses the 19th as both ends.
    EXPECT_EQ(debits::DILEIMIN(rt::Date::fromYmd(2016, 3, 20), rt::Date::fromYmd(2016, 12, 31)), rt::Decimal());
}

TEST_F(SepaRunTest, TheDueTestAndTheNameSpellings)
{
    struct Due
    {
        rt::Date entry;
        int year;
        bool due;
    };
    // The last day of the year is still due, the first day of the next is not, and a member
    // without an entry date counts as due.
    for (const Due &c : {Due{rt::Date::fromYmd(2016, 12, 31), 2016, true},
                         Due{rt::Date::fromYmd(2017, 1, 1), 2016, false}, Due{rt::Date(), 2016, true}})
        EXPECT_EQ(debits::memberDueInYear(c.entry, c.year), c.due) << rt::DTOC(c.entry).toStdString();
    // Blanks around the year are accepted. The wrong ones below are too short, empty, not all
    // digits or too long; 0225 and 0999 have four digits and are refused all the same.
    EXPECT_EQ(debits::billingYear(QStringLiteral(" 2016 ")), 2016);
    for (const char *wrong : {"16", "", "20a6", "20166", "0225", "0999"})
        EXPECT_FALSE(debits::billingYear(QString::fromLatin1(wrong))) << wrong;
}

// Goes through the whole window once for each of the three versions. The counter starts at 5, and
// each file takes the number left by the one before: V27 gets 5, V24 gets 6 and V25 gets 7.
TEST_F(SepaRunTest, TheWindowWritesOneValidFilePerVersionAndCountsEachOnce)
{
    smallMemberTable();
    DTASEPALAST *w = openRun();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Datei für die SEPA-Lastschrift erstellen"));
    EXPECT_EQ(textOf(*w, "MRECHNUM"), QStringLiteral("05"));
    EXPECT_EQ(textOf(*w, "JAHR"), QStringLiteral("2016"));
    // Today is Saturday 19.03.2016: the earliest collection is on Monday.
    EXPECT_EQ(findControl<DATESLE>(*w, QStringLiteral("MZAHLDAT"))->VALUE().toDate(), rt::Date::fromYmd(2016, 3, 21));
    auto *sequence = findControl<COMBOBOX>(*w, QStringLiteral("CMBMAHNFRIST"));
    EXPECT_EQ(sequence->CURRENTITEM(), QStringLiteral("Folgelastschrift"));
    EXPECT_EQ(apptest::comboItems(sequence).size(), 4);
    EXPECT_TRUE(apptest::pressed(*w, "VERSION7"));
    EXPECT_FALSE(apptest::pressed(*w, "VERSION4") || apptest::pressed(*w, "VERSION5"));
    // Before a search there is nothing to list or to write, so just the search and the way back
    // are open.
    EXPECT_FALSE(enabled(*w, "PSHLISTE") || enabled(*w, "PSHDATEI"));
    EXPECT_TRUE(enabled(*w, "PSHSUCHEN") && enabled(*w, "PSHCANCEL"));

    // The golden files were made for this collection date, so it is set before the search in place
    // of the Monday the window proposes.
    findControl<DATESLE>(*w, QStringLiteral("MZAHLDAT"))->VALUE(day(2016, 4, 1));
    search(*w);
    // After a search the buttons change places: the search is closed and the list and the file are
    // open.
    EXPECT_FALSE(enabled(*w, "PSHSUCHEN"));
    EXPECT_TRUE(enabled(*w, "PSHLISTE") && enabled(*w, "PSHDATEI") && enabled(*w, "PSHCANCEL"));
    EXPECT_EQ(w->lastSelection().appended, 2);
    {
        // The pre-list of the rows found, to a PDF read back.
        printtest::UiGuard ui;
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("liste.pdf"));
        // The answer to the print dialog, output to this PDF file, is queued before the button is
        // pressed, because the dialog opens during the press.
        ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, pdf));
        pressButton(*w, QStringLiteral("PSHLISTE"));
        const QString list = printtest::pdfText(pdf);
        // The names appear as the bank gets them, spelled out. The sequence is still
        // "Folgelastschrift", since it is changed only after the list.
        for (const char *part : {"Einziehungsliste", "Muessig & Soehne, Joerg", "Oelmann, Kaethe <Kae>",
                                 "Folgelastschrift", "Gesamtsumme", "72,50"})
            EXPECT_TRUE(list.contains(QString::fromUtf8(part))) << part << "\n" << list.toStdString();
    }

    // The file reads the sequence when it is written, not at the search.
    sequence->CURRENTITEMNO(sequence->FINDITEM(QStringLiteral("Erstlastschrift")));
    const QString v27 = writeFile(*w, 5);
    expectValid(v27, PainVersion::V27);
    // The whole text is compared, so the creation time, the collection date and the number in it
    // must match too. This is why SetUp fixes the clock and the time zone.
    EXPECT_EQ(debitstest::readAll(v27), debitstest::readAll(debitstest::goldenPath("separun_v27.xml")));
    EXPECT_EQ(fileNumber(), 6);
    EXPECT_EQ(textOf(*w, "MRECHNUM"), QStringLiteral("06"));
    // Once the file has gone out, its debits cannot be written a second time from this window.
    EXPECT_FALSE(enabled(*w, "PSHDATEI"));

    // Another format wants a new search first; each file moves the counter by one.
    int number = 6;
    const struct
    {
        const char *radio;
        PainVersion version;
        const char *golden;
    } others[] = {{"VERSION4", PainVersion::V24, "separun_v24.xml"}, {"VERSION5", PainVersion::V25, "separun_v25.xml"}};
    for (const auto &o : others) {
        // Choosing another version opens the search again and closes the list and the file,
        // because the rows found were checked for the version chosen before.
        findControl<RADIOBUTTON>(*w, QString::fromLatin1(o.radio))->CLICK();
        EXPECT_TRUE(enabled(*w, "PSHSUCHEN")) << o.radio;
        EXPECT_FALSE(enabled(*w, "PSHLISTE") || enabled(*w, "PSHDATEI")) << o.radio;
        search(*w);
        const QString file = writeFile(*w, number);
        expectValid(file, o.version);
        EXPECT_EQ(debitstest::readAll(file), debitstest::readAll(debitstest::goldenPath(o.golden))) << o.golden;
        // The increment does two things: it gives the counter value expected now, and it leaves
        // the number of the next file for the next round. For VERSION4, 6 becomes 7.
        EXPECT_EQ(fileNumber(), ++number);
    }
    EXPECT_EQ(
        QDir(m_transfer).entryList(QDir::Files),
        (QStringList{QStringLiteral("dta00005.xml"), QStringLiteral("dta00006.xml"), QStringLiteral("dta00007.xml")}));

    // "Zurück" leaves the work records for the next debit run.
    pressButton(*w, QStringLiteral("PSHCANCEL"));
    EXPECT_TRUE(w->isClosed());
    // Closing the window does not empty the work table: the two rows of the last search are still
    // there.
    EXPECT_EQ(liveCount<BEITKASS>(), 2);
}

// Three attempts that fail one after the other in the same window: a copy the user keeps, no
// transfer directory, and an unusable account. After each the counter must still be 5.
TEST_F(SepaRunTest, AFileThatIsNotDeliveredKeepsTheCounter)
{
    smallMemberTable();
    DTASEPALAST *w = openRun();
    ASSERT_NE(w, nullptr);
    search(*w);

    // A copy of the same name in the transfer directory that the user keeps.
    const QString old = m_transfer + QStringLiteral("/dta00005.xml");
    ASSERT_TRUE(debitstest::writeOldCopy(old));
    {
        ScriptedReplies replies;
        // Two boxes in a row: the question, answered with no, and then the message that nothing
        // was replaced.
        replies.boxContaining(QStringLiteral("Soll sie ersetzt werden?"), BOXREPLYNO);
        replies.boxContaining(QStringLiteral("sie wurde nicht ersetzt"), BOXREPLYOK);
        pressButton(*w, QStringLiteral("PSHDATEI"));
    }
    EXPECT_EQ(debitstest::readAll(old), QByteArray("alt"));
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("dta00005.xml")))); // no file that could be sent by hand
    EXPECT_EQ(fileNumber(), 5);
    EXPECT_EQ(textOf(*w, "MRECHNUM"), QStringLiteral("05"));
    EXPECT_TRUE(enabled(*w, "PSHDATEI")); // nothing went out: it can be tried again

    // No transfer directory in MITGLIED.INI: an error, never the root directory.
    writeIni(QStringLiteral("[Path]\nDBF=x\n"));
    {
        ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("kein Übergabeverzeichnis"), BOXREPLYOK);
        pressButton(*w, QStringLiteral("PSHDATEI"));
    }
    EXPECT_EQ(fileNumber(), 5);

    // An organisation account that is a placeholder heads no file.
    writeIni(QStringLiteral("[Uebergabe]\nUeberga=%1\n").arg(m_transfer));
    {
        // The record is changed while the window is open and after the search. The refusal below
        // shows that the file step reads the organisation's data when the button is pressed.
        WIR wir;
        ASSERT_FALSE(wir.FIELDPUT(apptest::sym("IBAN"), text("DEXX370400440532013000")).isNil());
        ASSERT_TRUE(wir.COMMIT());
        EXPECT_TRUE(wir.CLOSE());
    }
    {
        ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("Es wurde keine SEPA-Datei erstellt."), BOXREPLYOK);
        pressButton(*w, QStringLiteral("PSHDATEI"));
    }
    EXPECT_EQ(fileNumber(), 5);
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("dta00005.xml"))));
}

TEST_F(SepaRunTest, AWorkTableThatCannotBeReadToItsEndWritesNoFile)
{
    smallMemberTable();
    DTASEPALAST *w = openRun();
    ASSERT_NE(w, nullptr);
    search(*w);
    ASSERT_EQ(liveCount<BEITKASS>(), 2);
    // Another program cuts the second row off the work table behind the run's back.
    QFile file(dataPath(QStringLiteral("BeitKass.dbf")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray header = file.read(12);
    // Goes through unsigned char because char may be signed; a byte of 128 or more would otherwise
    // become negative and spoil the lengths.
    const auto byte = [&](int i) { return qint64(static_cast<unsigned char>(header.at(i))); };
    // In the header of a DBF file, bytes 8 and 9 hold the length of the header and bytes 10 and 11
    // the length of a record, low byte first. The shift binds tighter than the "|", so no
    // parentheses are needed here.
    const qint64 headerLength = byte(8) | byte(9) << 8;
    const qint64 recordLength = byte(10) | byte(11) << 8;
    // Leaves the header and one record. The header itself is not changed and still counts two, so
    // the table promises a row that is no longer there.
    ASSERT_TRUE(file.resize(headerLength + recordLength));
    file.close();
    {
        ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("nicht vollständig gelesen werden. Es wurde keine SEPA-Datei erstellt."),
                              BOXREPLYOK);
        pressButton(*w, QStringLiteral("PSHDATEI"));
    }
    EXPECT_EQ(fileNumber(), 5);
    // The first row can still be read, but a file with just that debit must not go out: it would
    // look complete, and the second member would be missing unnoticed.
    EXPECT_TRUE(QDir(m_transfer).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("dta00005.xml"))));
}

// Every box of the file step, a question on its way or the refusal that ends it, stands
// over a window that is free again: no block, no hourglass.
TEST_F(SepaRunTest, EveryBoxOfTheFileStepStandsOverAFreeWindow)
{
    smallMemberTable();
    DTASEPALAST *w = openRun();
    ASSERT_NE(w, nullptr);
    search(*w);
    ASSERT_TRUE(debitstest::writeOldCopy(m_transfer + QStringLiteral("/dta00005.xml")));
    {
        ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("Soll sie ersetzt werden?"), BOXREPLYNO);
        replies.boxContaining(QStringLiteral("sie wurde nicht ersetzt"), BOXREPLYOK);
        // Watches the boxes of this one press and notes those that came up while the window was
        // still blocked.
        testsupport::BoxWatch watch(*w);
        pressButton(*w, QStringLiteral("PSHDATEI"));
        // The count guards the next check: if no box had come up, the list of boxes over a busy
        // window would be empty too.
        EXPECT_EQ(watch.shown.size(), 2);
        // Joined into one text so that a failure prints the boxes concerned.
        EXPECT_EQ(watch.overBusyWindow.join(QLatin1Char('\n')).toStdString(), "");
    }
    // A work table cut short behind the run's back: the refusal comes after the step.
    QFile file(dataPath(QStringLiteral("BeitKass.dbf")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray header = file.read(12);
    const auto byte = [&](int i) { return qint64(static_cast<unsigned char>(header.at(i))); };
    // The parentheses around both lengths are needed, since "+" binds tighter than "<<" and "|".
    // What stays is the header and one record.
    ASSERT_TRUE(file.resize((byte(8) | byte(9) << 8) + (byte(10) | byte(11) << 8)));
    file.close();
    {
        ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("nicht vollständig gelesen werden"), BOXREPLYOK);
        testsupport::BoxWatch watch(*w);
        pressButton(*w, QStringLiteral("PSHDATEI"));
        EXPECT_EQ(watch.shown.size(), 1);
        EXPECT_EQ(watch.overBusyWindow.join(QLatin1Char('\n')).toStdString(), "");
    }
    // Not only under the boxes but also after the step the window must be free, with the normal
    // cursor, even though both attempts failed.
    EXPECT_FALSE(framework::isBusy(w));
    EXPECT_EQ(w->widget()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(enabled(*w, "PSHDATEI")) << "nothing went out: it can be tried again";
    EXPECT_EQ(fileNumber(), 5);
}

TEST_F(SepaRunTest, AFileDeliveredWithoutItsNextNumberIsNotOfferedAgain)
{
    smallMemberTable();
    DTASEPALAST *w = openRun();
    ASSERT_NE(w, nullptr);
    search(*w);
    const QString old = m_transfer + QStringLiteral("/dta00005.xml");
    ASSERT_TRUE(debitstest::writeOldCopy(old));
    // While the replace question is open, another program cuts the counter's record off.
    class CutCounter : public ScriptedReplies
    {
    public:
        explicit CutCounter(QString counter) : m_counter(std::move(counter)) {}
        // The damage is done from inside the answer, so it falls between the start of the step and
        // the saving of the next number, a moment the test could not reach from outside.
        int answerBox(const gui::BoxCall &call) override
        {
            if (call.text.contains(QStringLiteral("Soll sie ersetzt werden?"))) {
                QFile file(m_counter);
                EXPECT_TRUE(file.open(QIODevice::ReadWrite));
                const QByteArray header = file.read(12);
                const auto byte = [&](int i) { return qint64(static_cast<unsigned char>(header.at(i))); };
                // Cuts the file to the length of its header, so the counter table has no record
                // left to take the next number.
                EXPECT_TRUE(file.resize(byte(8) | byte(9) << 8));
            }
            // The scripted answer, here a yes, is given after the cut, and the step goes on with
            // the damaged table.
            return ScriptedReplies::answerBox(call);
        }

    private:
        QString m_counter;
    };
    {
        CutCounter replies(dataPath(QStringLiteral("SepaNum.dbf")));
        replies.boxContaining(QStringLiteral("Soll sie ersetzt werden?"), BOXREPLYYES);
        replies.boxContaining(QStringLiteral("konnte nicht gespeichert werden"), BOXREPLYOK);
        pressButton(*w, QStringLiteral("PSHDATEI"));
    }
    // The file went out: the same debits are not offered for a second file.
    EXPECT_NE(debitstest::readAll(old), QByteArray("alt"));
    EXPECT_FALSE(enabled(*w, "PSHDATEI"));
}

// The file step killed in a process of its own with its copy in the transfer directory,
// before the counter moved on; the bank's program then takes the copy away. The next window
// asks about the file, whose local file and number stay until the user decides.
class CutOffSepaRunTest : public SepaRunTest
{
protected:
    // Contains fatal assertions, which leave only this function. Callers therefore wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void cutOff()
    {
        ASSERT_TRUE(testsupport::runCutOff(QStringLiteral(QUENDEL_KILLRUN), m_dir.path(), 1,
                                           {QStringLiteral("sepafile"), QStringLiteral("2016")}));
        // Shows that the process was stopped late enough: the copy was already there. The check of
        // the counter below shows that it was also early enough, as the number is still 5.
        ASSERT_TRUE(QFile::exists(m_transfer + QStringLiteral("/dta00005.xml")));
        ASSERT_TRUE(QFile::remove(m_transfer + QStringLiteral("/dta00005.xml"))); // taken by the bank
        EXPECT_EQ(fileNumber(), 5);
    }
    QString local() const { return dataPath(QStringLiteral("dta00005.xml")); }
    // The full text, since the user decides by it. Both paths are given in native spelling, as the
    // box shows them, and the creation time is that of the stopped process, not the clock set in
    // SetUp.
    QString question() const
    {
        return QStringLiteral("Die SEPA-Datei %1 (Nummer 05, 2 Lastschriften über 72,50 EUR, erstellt am 14.08.2026 um "
                              "10:00 Uhr) wurde vielleicht schon an die Bank gegeben: Ihr Lauf wurde abgebrochen, "
                              "nachdem sie geschrieben war, und im Übergabeverzeichnis liegt sie nicht als %2; "
                              "vielleicht hat das Bankprogramm sie dort schon abgeholt.\n\nWurde die Datei an die Bank "
                              "gegeben?\nJa: Sie gilt als übergeben; die nächste SEPA-Datei bekommt die Nummer 06.\n"
                              "Nein: Sie wird in %1.ungueltig umbenannt, damit niemand sie an die Bank gibt; die "
                              "nächste SEPA-Datei bekommt wieder die Nummer 05.\nAbbrechen: Später entscheiden; bis "
                              "dahin wird keine SEPA-Datei mit der Nummer 05 erstellt.")
            .arg(QDir::toNativeSeparators(local()),
                 QDir::toNativeSeparators(m_transfer + QStringLiteral("/dta00005.xml")));
    }
};

TEST_F(CutOffSepaRunTest, AFileTheBankMayHaveIsAskedAboutAndNeverWrittenAgainUnasked)
{
    smallMemberTable();
    ASSERT_NO_FATAL_FAILURE(cutOff());
    // Kept to show after each answer that the file the bank may have is still there, byte for
    // byte.
    const QByteArray first = debitstest::readAll(local());
    ASSERT_TRUE(first.contains("<NbOfTxs>2</NbOfTxs>"));

    // "Abbrechen": all stays, and no file of the number is written meanwhile.
    DTASEPALAST *w = nullptr;
    {
        ScriptedReplies replies;
        replies.box(question(), BOXREPLYCANCEL);
        // The question comes up while the window opens, so its answer must be ready before
        // openRun.
        w = openRun();
        // Makes sure the scripted question was really asked; without it a window that opened in
        // silence would pass as well.
        replies.verify();
    }
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(textOf(*w, "MRECHNUM"), QStringLiteral("05"));
    search(*w);
    {
        ScriptedReplies replies;
        // Having put the decision off at the opening does not count for the file: the question
        // comes again, and a second "Abbrechen" ends the step with a message of its own.
        replies.box(question(), BOXREPLYCANCEL);
        replies.boxContaining(QStringLiteral("Solange das nicht entschieden ist, wird keine SEPA-Datei mit der Nummer "
                                             "05 erstellt."),
                              BOXREPLYOK);
        pressButton(*w, QStringLiteral("PSHDATEI"));
        replies.verify();
    }
    EXPECT_EQ(debitstest::readAll(local()), first);
    EXPECT_TRUE(QDir(m_transfer).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(fileNumber(), 5);

    // "Ja", asked again before the file: the number moves past it, the file stays as it went
    // out, and the new file gets the next number.
    {
        ScriptedReplies replies;
        replies.box(question(), BOXREPLYYES);
        replies.boxContaining(QStringLiteral("dta00006.xml mit 2 Lastschriften über 72,50 EUR wurde erstellt"),
                              BOXREPLYOK);
        pressButton(*w, QStringLiteral("PSHDATEI"));
        replies.verify();
    }
    EXPECT_EQ(debitstest::readAll(local()), first);
    EXPECT_EQ(QDir(m_transfer).entryList(QDir::Files), QStringList{QStringLiteral("dta00006.xml")});
    // Two moves in one press: the yes takes the counter from 5 to 6, and the new file, number 6,
    // takes it to 7.
    EXPECT_EQ(fileNumber(), 7);
    EXPECT_EQ(textOf(*w, "MRECHNUM"), QStringLiteral("07"));
    pressButton(*w, QStringLiteral("PSHCANCEL"));
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("SepaDatei.lauf"))));

    // The counter set back by hand: the file of the number is not replaced unasked.
    setFileNumber(6);
    // With the copy gone only the local dta00006.xml is left, so the question below can come from
    // nothing but the local file.
    ASSERT_TRUE(QFile::remove(m_transfer + QStringLiteral("/dta00006.xml")));
    const QByteArray sixth = debitstest::readAll(dataPath(QStringLiteral("dta00006.xml")));
    w = openRun();
    ASSERT_NE(w, nullptr);
    search(*w);
    {
        ScriptedReplies replies;
        // After a no, neither the local file nor the counter changes, and the transfer directory
        // stays empty.
        replies.boxContaining(QStringLiteral("Soll die Datei trotzdem ersetzt werden?"), BOXREPLYNO);
        replies.boxContaining(QStringLiteral("sie wurde nicht ersetzt. Es wurde keine SEPA-Datei erstellt"),
                              BOXREPLYOK);
        pressButton(*w, QStringLiteral("PSHDATEI"));
        replies.verify();
    }
    EXPECT_EQ(debitstest::readAll(dataPath(QStringLiteral("dta00006.xml"))), sixth);
    EXPECT_TRUE(QDir(m_transfer).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(fileNumber(), 6);
}

TEST_F(CutOffSepaRunTest, AFileSaidNotToHaveGoneOutIsMadeVoidAndItsNumberWrittenAnew)
{
    smallMemberTable();
    ASSERT_NO_FATAL_FAILURE(cutOff());
    const QByteArray first = debitstest::readAll(local());
    DTASEPALAST *w = nullptr;
    {
        ScriptedReplies replies;
        // The no is followed by a second box that tells the new name of the file. Both are
        // answered while the window opens.
        replies.box(question(), BOXREPLYNO);
        replies.box(
            QStringLiteral("Die SEPA-Datei %1 gilt als nicht an die Bank gegeben; sie heißt jetzt %1.ungueltig. "
                           "Die nächste SEPA-Datei bekommt wieder die Nummer 05.")
                .arg(QDir::toNativeSeparators(local())),
            BOXREPLYOK);
        w = openRun();
        replies.verify();
    }
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(QFile::exists(local()));
    // The file is renamed, not deleted: its bytes are still there under the name ending in
    // .ungueltig, and the old name is free.
    EXPECT_EQ(debitstest::readAll(local() + QStringLiteral(".ungueltig")), first);
    EXPECT_EQ(fileNumber(), 5);
    search(*w);
    // writeFile has an answer only for the final report, so the number is written again without a
    // question about replacing a file.
    const QString copy = writeFile(*w, 5);
    EXPECT_EQ(debitstest::readAll(copy), debitstest::readAll(local()));
    EXPECT_EQ(fileNumber(), 6);
    // The transfer directory holds the new copy alone; the file made void was renamed in its own
    // directory and is not handed over.
    EXPECT_EQ(QDir(m_transfer).entryList(QDir::Files), QStringList{QStringLiteral("dta00005.xml")});
}

// The run collects the yearly BEITRAG, which no window edits: a search that finds nobody
// says which of its rules left everyone out, and the file says it again.
TEST_F(SepaRunTest, ARunThatSelectsNobodyWritesNoFileAndSaysWhy)
{
    const struct
    {
        // Adds the members of a case when its turn comes. The members of earlier cases stay in the
        // table, so the reasons build on each other.
        std::function<void()> add;
        const char *why;
    } cases[] = {
        {[this] {
             debtor("Kasse", "Karl", "30", {{"KASSIERER", text("K1")}});
         },
         "Es gibt keine Lastschriften: Kein Mitglied zahlt per Lastschrift (Kassierer „BLA“)."},
        {[this] {
             debtor("Later", "Lara", "30", {{"EINTR", day(2017, 1, 1)}});
         },
         "Es gibt keine Lastschriften: Das Mitglied, das per Lastschrift zahlt, ist erst nach 2016 eingetreten."},
        // A new installation: the dues amount of the member window is set, the yearly one not.
        {[this] {
             // BEITRAG is 0, while debtor sets BEITEURO to 5. The message counts these two: Karl
             // of the first case does not pay by debit, and Lara of the second joined after 2016.
             debtor("Neu", "Nora", "0");
             debtor("Neu", "Nils", "0");
         },
         "Es gibt keine Lastschriften: Keines der 2 Mitglieder, die per Lastschrift zahlen und bis 2016 eingetreten "
         "sind, hat einen Jahresbeitrag über 0,00 EUR.\nDieser Lauf zieht den Jahresbeitrag im Feld BEITRAG von "
         "Mitglied.dbf ein, das kein Fenster bearbeitet; der „Beitrag:“ in „Mitgliedsdaten bearbeiten“ (Feld "
         "BEITEURO) zählt hier nicht."},
    };
    for (const auto &c : cases) {
        c.add();
        DTASEPALAST *w = openRun();
        ASSERT_NE(w, nullptr);
        {
            ScriptedReplies replies;
            replies.box(QString::fromUtf8(c.why), BOXREPLYOK);
            pressButton(*w, QStringLiteral("PSHSUCHEN"));
        }
        EXPECT_EQ(liveCount<BEITKASS>(), 0);
        // The buttons open even though nothing was found, so the file button can be pressed and
        // give the reason again.
        EXPECT_TRUE(enabled(*w, "PSHLISTE") && enabled(*w, "PSHDATEI"));
        {
            ScriptedReplies replies;
            // The same reason as at the search, with one sentence added that no file was made.
            replies.box(QString::fromUtf8(c.why) + QStringLiteral("\nEs wurde keine SEPA-Datei erstellt."), BOXREPLYOK);
            pressButton(*w, QStringLiteral("PSHDATEI"));
        }
        EXPECT_EQ(fileNumber(), 5);
        EXPECT_TRUE(QDir(m_transfer).entryList(QDir::Files).isEmpty());
        // Closes the window before the next round, which opens a new one and needs the work table
        // for its own search.
        pressButton(*w, QStringLiteral("PSHCANCEL"));
    }
    // Refused debits are told as such, not as nobody found.
    debtor("Platz", "Paul", "30", {{"IBAN", text("DEXX000000000000000000")}});
    DTASEPALAST *w = openRun();
    ASSERT_NE(w, nullptr);
    ScriptedReplies replies;
    // Now one member is due and pays by debit but has a placeholder IBAN. The box speaks of one
    // refused debit instead of giving one of the reasons above.
    replies.boxContaining(QStringLiteral("1 Lastschrift wurde nicht übernommen"), BOXREPLYOK);
    pressButton(*w, QStringLiteral("PSHSUCHEN"));
}

// The search's word of a work table held elsewhere, its list of refused debits and the
// report of a written file each stand over a window that is free again.
TEST_F(SepaRunTest, EveryBoxOfTheSearchAndOfAWrittenFileStandsOverAFreeWindow)
{
    smallMemberTable();
    DTASEPALAST *w = openRun();
    ASSERT_NE(w, nullptr);
    findControl<DATESLE>(*w, QStringLiteral("MZAHLDAT"))->VALUE(day(2016, 4, 1));
    {
        // Another run holds the work table.
        auto other = data::WorkTableLock::acquire(dataPath(QStringLiteral("BeitKass.dbf")).toStdString());
        // The lock ends with this block, so the same search, pressed again below, gets the table.
        ASSERT_TRUE(other);
        ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("BeitKass.dbf"), BOXREPLYOK);
        testsupport::BoxWatch watch(*w);
        pressButton(*w, QStringLiteral("PSHSUCHEN"));
        EXPECT_EQ(watch.shown.size(), 1);
        EXPECT_EQ(watch.overBusyWindow.join(QLatin1Char('\n')).toStdString(), "");
        // The search that could not start leaves the window as before: it can be tried again, and
        // there is still nothing to write.
        EXPECT_TRUE(enabled(*w, "PSHSUCHEN"));
        EXPECT_FALSE(enabled(*w, "PSHDATEI"));
    }
    {
        ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("3 Lastschriften wurden nicht übernommen"), BOXREPLYOK);
        testsupport::BoxWatch watch(*w);
        pressButton(*w, QStringLiteral("PSHSUCHEN"));
        EXPECT_EQ(watch.shown.size(), 1);
        EXPECT_EQ(watch.overBusyWindow.join(QLatin1Char('\n')).toStdString(), "");
    }
    EXPECT_FALSE(enabled(*w, "PSHSUCHEN"));
    EXPECT_TRUE(enabled(*w, "PSHLISTE") && enabled(*w, "PSHDATEI") && enabled(*w, "PSHCANCEL"));
    // The two rows come from the second press alone, as the first one did not get the table.
    EXPECT_EQ(liveCount<BEITKASS>(), 2);
    {
        ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("dta00005.xml mit 2 Lastschriften über 72,50 EUR wurde erstellt"),
                              BOXREPLYOK);
        testsupport::BoxWatch watch(*w);
        pressButton(*w, QStringLiteral("PSHDATEI"));
        EXPECT_EQ(watch.shown.size(), 1);
        EXPECT_EQ(watch.overBusyWindow.join(QLatin1Char('\n')).toStdString(), "");
    }
    EXPECT_FALSE(framework::isBusy(w));
    EXPECT_EQ(w->widget()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(enabled(*w, "PSHDATEI"));
    EXPECT_EQ(textOf(*w, "MRECHNUM"), QStringLiteral("06"));
    EXPECT_EQ(fileNumber(), 6);
}

// Today is Saturday 19.03.2016. A collection date before Monday is refused at the search
// and at the file (which reads the date edit when it is written); nothing is written.
TEST_F(SepaRunTest, ACollectionDateBeforeTheNextBankDayIsRefused)
{
    smallMemberTable();
    DTASEPALAST *w = openRun();
    ASSERT_NE(w, nullptr);
    auto *date = findControl<DATESLE>(*w, QStringLiteral("MZAHLDAT"));
    // Gives the full message for a date as it is shown. The earliest day in it is fixed, because
    // today is the same in all these tests. Inside the lambda, "day" is the text, not the helper
    // of that name.
    const auto refusal = [](const char *day) {
        return QStringLiteral("Am %1 kann nicht mehr abgebucht werden: Die Bank bucht frühestens am 21.03.2016 ab, "
                              "dem nächsten Bankarbeitstag. Bitte geben Sie dieses oder ein späteres Datum ein.")
            .arg(QString::fromLatin1(day));
    };
    date->VALUE(day(2016, 1, 1));
    {
        ScriptedReplies replies;
        replies.box(refusal("01.01.2016"), BOXREPLYOK);
        pressButton(*w, QStringLiteral("PSHSUCHEN"));
    }
    // The date is checked before anything is selected, so the work table is still empty and the
    // search stays open.
    EXPECT_EQ(liveCount<BEITKASS>(), 0);
    EXPECT_TRUE(enabled(*w, "PSHSUCHEN"));
    EXPECT_FALSE(enabled(*w, "PSHDATEI"));

    // The Monday itself is the first date accepted. The search must succeed here, so that the
    // dates below are refused by the file step and not by the search.
    date->VALUE(day(2016, 3, 21));
    search(*w);
    ASSERT_EQ(liveCount<BEITKASS>(), 2);
    // A date long past, today's Saturday and the Sunday after it. The last one lies in the future
    // and is still too early, as the bank does not collect on it.
    const struct
    {
        rt::Value date;
        const char *text;
    } early[] = {{day(2016, 1, 1), "01.01.2016"}, {day(2016, 3, 19), "19.03.2016"}, {day(2016, 3, 20), "20.03.2016"}};
    for (const auto &e : early) {
        date->VALUE(e.date);
        ScriptedReplies replies;
        replies.box(refusal(e.text), BOXREPLYOK);
        pressButton(*w, QStringLiteral("PSHDATEI"));
        EXPECT_EQ(fileNumber(), 5) << e.text;
        EXPECT_TRUE(QDir(m_transfer).entryList(QDir::Files).isEmpty()) << e.text;
        // A refused date does not use up the search: the rows stay, and the file can be written
        // once the date is right.
        EXPECT_TRUE(enabled(*w, "PSHDATEI")) << e.text;
    }
    date->VALUE(day(2016, 3, 21));
    const QString file = writeFile(*w, 5);
    // The date in the file is the one in the edit at the moment of writing, after the three
    // refused dates had stood there.
    EXPECT_TRUE(debitstest::readAll(file).contains("<ReqdColltnDt>2016-03-21</ReqdColltnDt>"));
}

// A creditor id whose check digits are wrong is the organisation's fault: told once, at
// the search and at the file, and never written.
TEST_F(SepaRunTest, AWrongCreditorIdIsToldOnceAsTheOrganisations)
{
    smallMemberTable();
    // Commits and closes the table, so the window reads the new id at its next step. Used first
    // for the wrong id and then to put the right one back.
    const auto setCreditorId = [](const char *id) {
        WIR wir;
        ASSERT_FALSE(wir.FIELDPUT(apptest::sym("GLAEUID"), text(id)).isNil());
        ASSERT_TRUE(wir.COMMIT());
        EXPECT_TRUE(wir.CLOSE());
    };
    const QString wrong =
        QStringLiteral("Die Gläubiger-ID des Vereins „DE97ZZZ09999999999“ ist nicht gültig. Bitte die "
                       "Gläubiger-ID in den Daten des Vereins prüfen.");
    setCreditorId("DE97ZZZ09999999999");
    DTASEPALAST *w = openRun();
    ASSERT_NE(w, nullptr);
    {
        ScriptedReplies replies;
        replies.box(wrong, BOXREPLYOK); // one box, no list of members
        pressButton(*w, QStringLiteral("PSHSUCHEN"));
    }
    // Since the one wrong id would stand in each debit, no row is written and no member is listed
    // as refused.
    EXPECT_EQ(liveCount<BEITKASS>(), 0);
    EXPECT_FALSE(enabled(*w, "PSHDATEI"));

    // Rows that carry a wrong id (the id changed in the work table behind the run) write
    // no file either.
    setCreditorId("DE98ZZZ09999999999");
    search(*w);
    ASSERT_EQ(liveCount<BEITKASS>(), 2);
    {
        // A second handle on the work table, used while the window is open with its rows. Writing
        // the id into the rows gets past the check at the search, so the file step has to find it
        // by itself.
        BEITKASS work;
        ASSERT_TRUE(work.GOTOP());
        while (!work.EOF_()) {
            ASSERT_FALSE(work.FIELDPUT(apptest::sym("GLAEUID"), text("DE97ZZZ09999999999")).isNil());
            static_cast<void>(work.SKIP(1));
        }
        // Committed before the button is pressed, so the file step meets the changed rows.
        ASSERT_TRUE(work.COMMIT());
        EXPECT_TRUE(work.CLOSE());
    }
    {
        ScriptedReplies replies;
        replies.box(wrong + QStringLiteral(" Es wurde keine SEPA-Datei erstellt."), BOXREPLYOK);
        pressButton(*w, QStringLiteral("PSHDATEI"));
    }
    EXPECT_EQ(fileNumber(), 5);
    EXPECT_TRUE(QDir(m_transfer).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("dta00005.xml"))));
}

TEST_F(SepaRunTest, AFileOfOneDebitSaysSoInTheSingular)
{
    debtor("Einzel", "Erna", "30");
    DTASEPALAST *w = openRun();
    ASSERT_NE(w, nullptr);
    // Pressed directly and not through search(), which waits for the box about three refused
    // debits. Here nobody is refused.
    pressButton(*w, QStringLiteral("PSHSUCHEN"));
    {
        ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("dta00005.xml mit 1 Lastschrift über 30,00 EUR wurde erstellt"),
                              BOXREPLYOK);
        pressButton(*w, QStringLiteral("PSHDATEI"));
    }
    EXPECT_EQ(fileNumber(), 6);
}

TEST_F(SepaRunTest, WrongInputsAreRefusedBeforeTheWorkTableIsTouched)
{
    smallMemberTable();
    DTASEPALAST *w = openRun();
    ASSERT_NE(w, nullptr);
    search(*w);
    // A change of the version opens the search button again after the first search, so it can be
    // pressed with wrong inputs.
    findControl<RADIOBUTTON>(*w, QStringLiteral("VERSION5"))->CLICK();
    struct Case
    {
        const char *year;
        rt::Value date;
        const char *message;
    };
    // One wrong input per case: first a year of two digits with a good date, then a good year with
    // an empty date. The message therefore belongs to that one input.
    for (const Case &c : {Case{"16", day(2016, 4, 1), "vierstellig"},
                          Case{"2016", rt::Value(rt::Date()), "Bitte geben Sie das Datum ein"}}) {
        apptest::setText(*w, "JAHR", QString::fromLatin1(c.year));
        findControl<DATESLE>(*w, QStringLiteral("MZAHLDAT"))->VALUE(c.date);
        ScriptedReplies replies;
        replies.boxContaining(QString::fromUtf8(c.message), BOXREPLYOK);
        pressButton(*w, QStringLiteral("PSHSUCHEN"));
        EXPECT_EQ(liveCount<BEITKASS>(), 2) << c.year; // the earlier search's rows stay
        EXPECT_TRUE(enabled(*w, "PSHSUCHEN"));
    }
    // The due test on the hand-over variables: joined on 31.12.2016 (record 1) is due in
    // 2016, joined on 01.01.2017 (record 3) is not.
    SETGLOBAL(rt::Symbol("BERECHJAHR"), rt::Value(2016));
    // Pairs of a record number and the expected result. The numbers follow from the order in which
    // smallMemberTable adds its members.
    for (const auto &[recno, months] : {std::pair{1, 1}, std::pair{3, 0}}) {
        SETGLOBAL(rt::Symbol("AKTRECNO"), rt::Value(recno));
        // BEITBERECH gets its input through the globals BERECHJAHR and AKTRECNO and leaves the
        // result in BERECHMONATE: 1 when the member is due, 0 when not.
        w->BEITBERECH();
        EXPECT_EQ(GETGLOBAL(rt::Symbol("BERECHMONATE")).toNumber().toLongLong(), months) << recno;
    }
}

TEST_F(SepaRunTest, AWorkTableAnotherRunHoldsIsNotEmptied)
{
    smallMemberTable();
    DTASEPALAST *w = openRun();
    ASSERT_NE(w, nullptr);
    search(*w);
    EXPECT_EQ(liveCount<BEITKASS>(), 2);
    // The first window must give up the table before the lock is taken below, otherwise the test
    // itself could not get it.
    pressButton(*w, QStringLiteral("PSHCANCEL")); // gives the table back, keeps its rows

    // Another run holds the table now: the next search says so and leaves its rows.
    auto other = data::WorkTableLock::acquire(dataPath(QStringLiteral("BeitKass.dbf")).toStdString());
    ASSERT_TRUE(other);
    w = openRun();
    ASSERT_NE(w, nullptr);
    {
        ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("BeitKass.dbf"), BOXREPLYOK);
        pressButton(*w, QStringLiteral("PSHSUCHEN"));
    }
    // The rows of the earlier run are still there: the search asks for the table before it empties
    // it.
    EXPECT_EQ(liveCount<BEITKASS>(), 2);
    EXPECT_TRUE(enabled(*w, "PSHSUCHEN"));
    EXPECT_FALSE(enabled(*w, "PSHDATEI"));
}

TEST_F(SepaRunTest, TheFileNumberDialogFromBothMenuItems)
{
    setFileNumber(7);
    // Made by its class name, without the menu. The menu item is tried further down.
    auto *d = dynamic_cast<DTASEPANUM *>(gui::makeWindowOfClass(rt::Symbol("DTASEPANUM"), m_shell));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(textOf(*d, "ZIFFER"), QStringLiteral("7"));
    // The number stands in the caption as well as in the edit, without the leading zero it has in
    // the window of the run.
    EXPECT_EQ(d->CAPTION(), QStringLiteral("Nummer für SEPA -  Aktuell: 7"));
    apptest::setText(*d, "ZIFFER", QStringLiteral("12"));
    pressButton(*d, QStringLiteral("PSHOK"));
    EXPECT_TRUE(d->isClosed());
    EXPECT_EQ(fileNumber(), 12);

    // The menu item opens the class by its name; "Zurück" writes nothing, an empty number
    // is 0.
    const rt::Symbol name("DTASEPANUM");
    // The real factory is kept so that it can make the window and be registered again afterwards.
    const gui::WindowFactory real = gui::windowClassFactory(name);
    WINDOW *made = nullptr;
    // The menu does not hand back the window it opens. This wrapper calls the real factory and
    // notes the pointer on the way.
    gui::registerWindowClass(name, [&](WINDOW *owner) { return made = real(owner); });
    choose("DTASEPANUM");
    // Put back at once, because the wrapper refers to local variables of this test and must not be
    // called after it has ended.
    gui::registerWindowClass(name, real);
    d = dynamic_cast<DTASEPANUM *>(made);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->isClosed());
    EXPECT_EQ(textOf(*d, "ZIFFER"), QStringLiteral("12"));
    // An emptied edit followed by "Zurück" must leave 12 in place. The same empty edit with OK,
    // further down, stores 0, so the two buttons can be told apart.
    apptest::setText(*d, "ZIFFER", QString());
    pressButton(*d, QStringLiteral("PSHCANCEL"));
    EXPECT_EQ(fileNumber(), 12);
    d = dynamic_cast<DTASEPANUM *>(gui::makeWindowOfClass(rt::Symbol("DTASEPANUM"), m_shell));
    ASSERT_NE(d, nullptr);
    apptest::setText(*d, "ZIFFER", QString());
    pressButton(*d, QStringLiteral("PSHOK"));
    EXPECT_EQ(fileNumber(), 0);
    DTASEPALAST *w = openRun();
    ASSERT_NE(w, nullptr);
    // Zero is a valid number and is shown in two digits like the others.
    EXPECT_EQ(textOf(*w, "MRECHNUM"), QStringLiteral("00"));
}

} // namespace
