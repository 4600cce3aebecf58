// The DTAUS runs through their windows over real tables in a temporary data directory: the
// member quarter run against our golden file, the work rows read back with python3-dbfread,
// the new-member run leaving the dues ledger as it was, the donor runs, the cover slip and
// the collection list read back from the recorded pages and the PDF, and the work tables
// emptied when a window is left.
#include "debitstest.h"
#include "support/boxwatch.h"
#include "support/closingwhilebusy.h"

#include "core/settingsfiles.h"
#include "data/donortables.h"
#include "data/duestables.h"
#include "data/records.h"
#include "data/referencetables.h"
#include "data/wir.h"
#include "data/worktablelock.h"
#include "debits/dtausdonorwindow.h"
#include "debits/dtausmemberwindow.h"
#include "debits/dtausrun.h"
#include "debits/dtausrunwindow.h"
#include "debits/dtausslip.h"
#include "framework/runstep.h"
#include "platform/dbf/dbfilespec.h"
#include "platform/printing/recorder.h"
#include "shell/dispatch.h"
#include "support/apptest.h"
#include "support/dbfreadrows.h"
#include "support/printtesting.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <algorithm>

using apptest::text;
using testsupport::ScriptedReplies;

namespace {

// The literal must be a valid decimal, since the parse result is dereferenced without a check.
// Passing text such as "12.50" instead of a double keeps the cents exact.
rt::Value amount(const char *s)
{
    return rt::Value(*rt::Decimal::parse(s));
}
rt::Value day(int y, int m, int d)
{
    return rt::Value(rt::Date::fromYmd(y, m, d));
}

// Cuts out a field by the one-based, inclusive positions in which the record layout is written
// down. For 8 to 23 that is mid(7, 16), sixteen bytes. A record shorter than the field yields
// fewer bytes, so the comparison fails instead of reading past the end.
QByteArray at(const QByteArray &record, int from, int to)
{
    return record.mid(from - 1, to - from + 1);
}

// Each test starts with one club, a bank folder that holds no file yet, and a fixed date. The
// tests add their own members or donors, open a window through openRun and press its buttons, then
// read the tables and the written file. The club's bank code differs from the one in the ini, so a
// file header with 37040044 shows that the club record was used.
class DtausRunTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // 15 August 2016 lies in the third quarter. The preset period 3.2016, the file date 150816
        // and the slip date 15.08.2016 asserted further down all follow from it. Tests that need
        // another period set the date again before they open their window, because the period is
        // preset on opening.
        rt::Date::setToday(rt::Date::fromYmd(2016, 8, 15));
        m_out = m_dir.filePath(QStringLiteral("bank"));
        // The folder has to exist before a run, and the ini written next names it in DtausPfad. It
        // starts empty, which is why the tests may check for a missing dtaus1.txt.
        ASSERT_TRUE(QDir().mkpath(m_out));
        writeIni(QStringLiteral("[Uebergabe]\nDtausPfad=%1\n[Dtaus]\nName=Kreisverband\nBLZ=37050198\nKonto="
                                "1111\nBank=Sparkasse\n")
                     .arg(m_out));
        // Also the sole entry of the club list, so a window that offers clubs has this one
        // preselected and the tests needn't choose it.
        addRecord<VEREINE>({{"NAME", text("Förderverein Nord")},
                            {"BLZ", text("37040044")},
                            {"KONTONR", text("532013000")},
                            {"KASSE", text("Commerzbank Köln")}});
    }
    void TearDown() override
    {
        // The settings are reached through a function and are not owned by the fixture. They are
        // initialised anew before the base class tears down, because the ini they were read from
        // lies in m_dir.
        MITGLIEDINI().INIT(QString());
        AppTest::TearDown();
    }
    // The file is closed before INIT reads it, so that the buffered text is on disk by then. The
    // ASSERT leaves just this helper when the file can't be opened; the calling test goes on.
    void writeIni(const QString &content)
    {
        const QString ini = m_dir.filePath(QStringLiteral("MITGLIED.INI"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content.toUtf8());
        f.close();
        MITGLIEDINI().INIT(ini);
    }
    // The defaults describe a member whom the quarter run collects from: right club, cashier BLA,
    // paid CASH. A test changes the one value that should exclude a member or alter the result.
    // The new-member run wants SOLL instead, so its tests pass that. All members share one bank
    // code, which leaves surname and account to decide whether two are merged.
    int member(const char *name, const char *first, const char *fris, const char *euro, const char *zahlweise,
               rt::Value entry, const char *account, const char *holder = "N", const char *club = "Förderverein Nord",
               const char *cashier = "BLA", const char *paid = "CASH", const char *quar = "")
    {
        return addMember({{"VEREIN", text(club)},
                          {"NAME", text(name)},
                          {"VORNAME", text(first)},
                          {"KASSIERER", text(cashier)},
                          {"BEZAHLT", text(paid)},
                          {"BEITFRIS", text(fris)},
                          {"BEITEURO", amount(euro)},
                          {"BEITQUAR", text(quar)},
                          {"ZAHLWEISE", text(zahlweise)},
                          {"EINTR", entry},
                          {"LFD_NR_PER", rt::Value(++m_number)},
                          {"BLZ", text("12030000")},
                          {"KONTONR", text(account)},
                          {"KASSE", text("DKB")},
                          {"INHABER", text(holder)},
                          {"STRASSE", text("Hauptstraße 1")},
                          {"PLZ", text("56130")},
                          {"ORT", text("Bad Ems")}});
    }
    QString outFile() const { return m_out + QStringLiteral("/dtaus1.txt"); }
    QString table(const char *file) const { return dataPath(QString::fromLatin1(file)); }
    // A failed open is merely recorded here and null is returned, because an ASSERT can't be used
    // in a function that returns a value. Callers therefore check the pointer with ASSERT_NE
    // before they use it.
    template <class T> T *openRun(const char *cls)
    {
        auto *w = openDialogOfClass<T>(cls);
        EXPECT_NE(w, nullptr) << cls;
        return w;
    }
    // The control has to exist in the window, as the result of the search is used without a null
    // check. Note that the slip button is PSHZETTEL1 in some windows and PSHZETTEL in the periodic
    // donor window.
    static bool enabled(WINDOW &w, const char *control)
    {
        return testsupport::findControl<CONTROL>(w, QString::fromLatin1(control))->ISENABLED();
    }
    // Answers the two print questions with "Nein".
    static void declinePrints(ScriptedReplies &replies)
    {
        // Callers script the report and any refusal box first and call this last, because the run
        // asks about printing after it has reported.
        replies.box(QStringLiteral("Datenträgerbegleitzettel drucken?"), BOXREPLYNO)
            .box(QStringLiteral("Sammeleinziehungsauftragsliste drucken?"), BOXREPLYNO);
    }

    QString m_out;
    // Counted up before use, so the first member of a test gets number 1. The new-member test
    // relies on that when it books a ledger row for number 1.
    long long m_number = 0;
};

// Nine members, of whom five are selected and three debits remain. Jürgen and Anna share surname
// and account once "12-34 56" is reduced to 123456, so they become one debit; Paul has the same
// surname but another account and stays apart. Kim is selected but her account holds a letter, so
// the file refuses her. The other four fail on cashier, club, entry date or payment interval.
TEST_F(DtausRunTest, QuarterRunMergesPerAccountAndWritesTheGoldenFile)
{
    const rt::Value before = day(2010, 1, 1);
    // Monthly rates are multiplied by the months due in the quarter: 3 × 5.00 = 15.00 here and 3 ×
    // 2.50 = 7.50 for Anna. The final "J" marks him as account holder, so his first name survives
    // the merge.
    member("Größer", "Jürgen", "M", "5.00", "4", before, "12-34 56", "J");
    member("Größer", "Anna", "M", "2.50", "4", before, "123456");
    // A yearly payer is collected with the whole 60.00 in the quarter held in BEITQUAR, here 3.
    // The entry date of 2020 does not hold him back, unlike the monthly payer Bauer below. The
    // lower-case "bla" shows that the cashier is compared without regard to case.
    member("Übel", "Ötzi", "J", "60.00", "1", day(2020, 1, 1), "4711", "N", "Förderverein Nord", "bla", "CASH", "3");
    member("Größer", "Paul", "M", "5.00", "4", before, "999"); // same surname, other account
    member("Adler", "Axel", "M", "5.00", "4", before, "1", "N", "Förderverein Nord", "K1"); // pays cash
    member("Berg", "Bea", "M", "5.00", "4", before, "2", "N", "Süd");                       // other club
    member("Bauer", "Ben", "M", "5.00", "4", day(2017, 1, 1), "3");                         // joins later
    member("Kaiser", "Kim", "M", "5.00", "4", before, "47x1");                              // bad account
    member("Zander", "Zoe", "X", "5.00", "4", before, "5");                                 // neither M nor J

    auto *w = openRun<QUARTKASS>("QUARTKASS");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Datenträgeraustauschdiskette erstellen"));
    EXPECT_EQ(testsupport::findControl<CONTROL>(*w, QStringLiteral("MONAT"))->TEXTVALUE(), QStringLiteral("3.2016"));
    EXPECT_EQ(testsupport::findControl<COMBOBOX>(*w, QStringLiteral("MLAUFKAP"))->CURRENTITEM(),
              QStringLiteral("1,44 MB"));
    // Before a run there is nothing to print, so both print buttons start disabled. The run
    // releases them further down.
    EXPECT_FALSE(enabled(*w, "PSHZETTEL1"));
    EXPECT_FALSE(enabled(*w, "PSHLISTE"));
    {
        ScriptedReplies replies;
        // The sum is 22.50 for the merged pair, 15.00 for Paul and 60.00 for Ötzi, which makes
        // 97.50. Kim's 15.00 is not in it; she is told in a box of her own after the report.
        replies.boxContaining(QStringLiteral("mit 3 Lastschriften über 97,50 EUR erstellt"), BOXREPLYOK)
            .boxContaining(QStringLiteral("Die Kontonummer „47x1“ von"), BOXREPLYOK);
        declinePrints(replies);
        testsupport::pressButton(*w, QStringLiteral("PSHRECHNEN"));
    }
    // A finished run locks its own start button, so a second press can't repeat it by accident.
    // Tests that run twice in one window have to enable the button by hand.
    EXPECT_FALSE(enabled(*w, "PSHRECHNEN"));
    EXPECT_TRUE(enabled(*w, "PSHZETTEL1"));
    EXPECT_TRUE(enabled(*w, "PSHLISTE"));
    EXPECT_TRUE(enabled(*w, "PSHCANCEL"));

    // Compared byte for byte, so a change in padding, character set or record order fails here
    // even if the totals still agree.
    EXPECT_EQ(debitstest::readAll(outFile()), debitstest::readAll(debitstest::goldenPath("dtausquart.txt")));

    // One work row per member; the merged rows keep the account holder's first name. The
    // debit the file refused is not in BEITKASS either, so the list prints what the file holds.
    EXPECT_EQ(testsupport::dbfreadRows(table("Beithilf.dbf"), {QStringLiteral("NAME"), QStringLiteral("VORNAME"),
                                                               QStringLiteral("KONTONR"), QStringLiteral("BEITOFFEN"),
                                                               QStringLiteral("BEITJAHR"), QStringLiteral("KLIENT2")}),
              (QStringList{QStringLiteral("Groesser|Anna|123456|7.50|Beitr. Juli-September 16|Beitrag 3.2016"),
                           QStringLiteral("Groesser|Juergen|123456|15.00|Beitr. Juli-September 16|Beitrag 3.2016"),
                           QStringLiteral("Groesser|Paul|999|15.00|Beitr. Juli-September 16|Beitrag 3.2016"),
                           QStringLiteral("Kaiser|Kim|47x1|15.00|Beitr. Juli-September 16|Beitrag 3.2016"),
                           QStringLiteral("Übel|Ötzi|4711|60.00|Jahresbeitrag  2016|Beitrag 3.2016")}));
    // BEITKASS holds one row per debit, where Beithilf holds one per selected member. BEITJAHR is
    // cut to twelve characters here, so "Beitr. Juli-September 16" ends as "Beitr. Juli-". Paul is
    // not marked as holder and loses his first name. Small umlauts and ß are written out in the
    // name, while the capital Ü stays.
    EXPECT_EQ(testsupport::dbfreadRows(table("BeitKass.dbf"),
                                       {QStringLiteral("NAME"), QStringLiteral("VORNAME"), QStringLiteral("KONTONR"),
                                        QStringLiteral("BEITOFFEN"), QStringLiteral("BEITJAHR")}),
              (QStringList{QStringLiteral("Groesser|Juergen|123456|22.50|Beitr. Juli-"),
                           QStringLiteral("Groesser||999|15.00|Beitr. Juli-"),
                           QStringLiteral("Übel||4711|60.00|Jahresbeitra")}));
    // The check sums run over debits and not over members: account 123456 counts once although two
    // members stand behind it, and the bank code is added three times. Kim's refused account adds
    // nothing to either sum.
    const debits::DtausTotals totals = debits::handOverTotals();
    EXPECT_EQ(totals.count, 3);
    EXPECT_EQ(totals.cents, 9750);
    EXPECT_EQ(totals.accountSum, 123456 + 999 + 4711);
    EXPECT_EQ(totals.bankCodeSum, 3 * 12030000LL);
    // The club record's texts as stored.
    EXPECT_EQ(debits::handOverParty(),
              (debits::DtausParty{rt::PADR(QStringLiteral("Förderverein Nord"), 30), QStringLiteral("37040044"),
                                  QStringLiteral("532013000 "), rt::PADR(QStringLiteral("Commerzbank Köln"), 27)}));

    // Leaving empties both work tables.
    testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
    // The object can still be asked after the window was closed by its button, so this is checked
    // before the row counts.
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(liveCount<BEITKASS>(), 0);
    EXPECT_EQ(liveCount<BEITHILF>(), 0);
}

// Reads single fields of the smallest possible file, which tells a maintainer which field broke
// where the golden comparison shows merely that something differs.
TEST_F(DtausRunTest, QuarterRunRecordLayout)
{
    // Joining on 1 December leaves one month of the quarter, so the debit is 1 × 12.50. The blanks
    // around 4711 must vanish before the account is filled with zeros to ten digits.
    member("Größer", "", "M", "12.50", "1", day(2016, 12, 1), " 4711 ", "J"); // 1 month in quarter 4
    auto *w = openRun<QUARTKASS>("QUARTKASS");
    ASSERT_NE(w, nullptr);
    apptest::setText(*w, "MONAT", QStringLiteral("4.2016"));
    {
        ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("mit 1 Lastschrift über 12,50 EUR"), BOXREPLYOK);
        declinePrints(replies);
        testsupport::pressButton(*w, QStringLiteral("PSHRECHNEN"));
    }
    const QByteArray file = debitstest::readAll(outFile());
    // One header of 128 bytes, one debit of 256 and one trailer of 128. The ASSERT comes first
    // because the fixed offsets in the next line mean nothing for another size.
    ASSERT_EQ(file.size(), 512);
    const QByteArray a = file.left(128), c = file.mid(128, 256), e = file.right(128);
    // Positions are one-based within the record. Amounts stand in cents, so 12.50 reads
    // 00000001250, and the trailer repeats count, account sum, bank code sum and amount. The name
    // field begins with a blank because there is no first name. The purpose text stops at "BEITR.
    // DEZEM" because it comes from the label cut to twelve characters. In the header the ö becomes
    // a capital Ö, whereas in the debtor's name it is written out as OE.
    const struct
    {
        const QByteArray *record;
        int from, to;
        const char *bytes;
    } fields[] = {
        {&a, 1, 7, "0128ALK"},
        {&a, 8, 23, "3704004400000000"},
        {&a, 24, 50, "FÖRDERVEREIN NORD          "},
        {&a, 51, 56, "150816"},
        {&a, 61, 70, "0532013000"},
        {&a, 128, 128, "1"},
        {&c, 1, 21, "0187C3704004412030000"},
        {&c, 22, 31, "0000004711"},
        {&c, 45, 50, "05000 "},
        {&c, 62, 79, "370400440532013000"},
        {&c, 80, 90, "00000001250"},
        {&c, 94, 120, " GROESSER                  "},
        {&c, 156, 182, "BEITR. DEZEM               "},
        {&c, 183, 187, "1  00"},
        {&e, 1, 17, "0128E     0000001"},
        {&e, 31, 47, "00000000000004711"},
        {&e, 48, 64, "00000000012030000"},
        {&e, 65, 77, "0000000001250"},
    };
    // The expected text is UTF-8 in the source but the file holds one byte per character. Without
    // the conversion to Latin-1 the Ö would count as two bytes and the club field would never
    // match.
    for (const auto &f : fields)
        EXPECT_EQ(at(*f.record, f.from, f.to), QString::fromUtf8(f.bytes).toLatin1()) << f.from << "-" << f.to;
}

TEST_F(DtausRunTest, NobodyDueWritesNoFileAndTheSlipKeepsTheLastTotals)
{
    // Stands for the totals of an earlier run. If the empty run set its own, the count would read
    // 0 at the end and the slip would no longer fit the file still lying in the folder.
    debits::setHandOverTotals({2, 3000, 11, 22});
    // With an old file in place, the missing question about replacing it shows that the run stops
    // before it gets as far as the target file. The copy holds "alt", which must be unchanged
    // afterwards.
    ASSERT_TRUE(debitstest::writeOldCopy(outFile()));
    // Differs from a collected member just in the cashier K1, so that alone leaves the run with
    // nobody due.
    member("Adler", "Axel", "M", "5.00", "4", day(2010, 1, 1), "1", "N", "Förderverein Nord", "K1");
    auto *w = openRun<QUARTKASS>("QUARTKASS");
    ASSERT_NE(w, nullptr);
    {
        ScriptedReplies replies;
        replies.box(QStringLiteral("Es wurden keine Lastschriften gefunden. Es wurde keine DTAUS-Datei erstellt."),
                    BOXREPLYOK);
        testsupport::pressButton(*w, QStringLiteral("PSHRECHNEN"));
    }
    EXPECT_EQ(debitstest::readAll(outFile()), QByteArray("alt"));
    // The slip can be printed even though no file was made, and it then states the kept totals of
    // the earlier run.
    EXPECT_TRUE(enabled(*w, "PSHZETTEL1"));
    EXPECT_EQ(debits::handOverTotals().count, 2);

    // A quarter that is none is refused before anything is emptied.
    addRecord<BEITKASS>({{"NAME", text("Fremd")}});
    testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
    auto *again = openRun<QUARTKASS>("QUARTKASS");
    ASSERT_NE(again, nullptr);
    // Leaving the first window emptied the table, so the row is added again, this time with the
    // window already open. The count of 1 after the refusal proves both: the first row went with
    // the close, and the wrong quarter was caught before the run emptied anything.
    addRecord<BEITKASS>({{"NAME", text("Fremd")}});
    apptest::setText(*again, "MONAT", QStringLiteral("5.2016"));
    {
        ScriptedReplies replies;
        replies.box(QStringLiteral("Bitte geben Sie das Quartal in der Form q.jjjj ein (q von 1 bis 4)."), BOXREPLYOK);
        testsupport::pressButton(*again, QStringLiteral("PSHRECHNEN"));
    }
    EXPECT_EQ(liveCount<BEITKASS>(), 1);
    again->ENDWINDOW();
}

// One member is due, so the run would have work to do; the lock is what stops it. Leaving the
// window must respect the lock too, otherwise it would empty rows that belong to the other holder.
TEST_F(DtausRunTest, WorkTablesHeldElsewhereAreNotTouched)
{
    member("Größer", "Jürgen", "M", "5.00", "4", day(2010, 1, 1), "123456", "J");
    addRecord<BEITKASS>({{"NAME", text("Fremd")}});
    // The lock lasts as long as this variable, so it has to stay in the test's outer scope until
    // the last check.
    auto lock = data::WorkTableLock::acquire(table("BeitKass.dbf").toStdString());
    ASSERT_TRUE(lock.isOk());
    auto *w = openRun<QUARTKASS>("QUARTKASS");
    ASSERT_NE(w, nullptr);
    {
        ScriptedReplies replies;
        // One reply covers both button presses: the run is refused with a box, while leaving the
        // window adds none.
        replies.boxContaining(QStringLiteral("werden gerade in einem anderen Fenster"), BOXREPLYOK);
        testsupport::pressButton(*w, QStringLiteral("PSHRECHNEN"));
        testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
    }
    EXPECT_FALSE(QFile::exists(outFile()));
    // The foreign row is still there after a refused run and a close, although a close normally
    // empties the table.
    EXPECT_EQ(liveNames<BEITKASS>(), QStringList{QStringLiteral("Fremd")});
}

// Three runs in one window: the entry quarter, the quarter after it with the file replaced, and
// the same quarter again with the replacement declined. Jürgen and Jana share surname and account
// and are merged each time. Zoe, paid as CASH, is left out throughout.
TEST_F(DtausRunTest, NewMemberRunMergesWithoutFirstNamesAndLeavesTheLedger)
{
    // Puts today into the second quarter, which the window then presets as 2.2016. It must come
    // before the window is opened.
    rt::Date::setToday(rt::Date::fromYmd(2016, 5, 10));
    // Entry on 3 May leaves May and June, so 2 × 4.00 = 8.00. Jana's April entry gives 3 × 4.00 =
    // 12.00, and together they make the 20.00 of the report. The lower-case "soll" and "bla" count
    // like the upper-case ones.
    member("Weiß", "Jürgen", "M", "4.00", "4", day(2016, 5, 3), "12 34-5", "J", "Förderverein Nord", "bla", "soll");
    member("Weiß", "Jana", "M", "4.00", "4", day(2016, 4, 3), "12345", "N", "Förderverein Nord", "BLA", "SOLL");
    // Collected once a year in quarter 3, so he is missing from the first run and brings his 48.00
    // into the second.
    member("Adler", "Axel", "J", "48.00", "4", day(2016, 4, 1), "777", "N", "Förderverein Nord", "BLA", "SOLL", "3");
    member("Zander", "Zoe", "M", "4.00", "4", day(2016, 4, 1), "888", "N", "Förderverein Nord", "BLA", "CASH");
    // Belongs to Jürgen, who has number 1 as the first member added, and holds exactly the 8.00
    // the run collects from him. A run that booked his payment would change this row.
    addRecord<BEITRAG>({{"NAME", text("Weiß")}, {"LFD_NR_PER", rt::Value(1)}, {"BEITOFFEN", amount("8.00")}});
    const QStringList ledgerFields = {QStringLiteral("NAME"), QStringLiteral("LFD_NR_PER"),
                                      QStringLiteral("BEITOFFEN")};
    // Read before the window is opened, so the later comparison also covers whatever opening the
    // window might write.
    const QStringList ledger = testsupport::dbfreadRows(table("Beitrag.dbf"), ledgerFields);

    auto *w = openRun<QUARTNEU>("QUARTNEU");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Datenträgeraustauschdiskette für neue Mitglieder erstellen"));
    EXPECT_EQ(testsupport::findControl<CONTROL>(*w, QStringLiteral("MONAT"))->TEXTVALUE(), QStringLiteral("2.2016"));
    {
        ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("mit 1 Lastschrift über 20,00 EUR"), BOXREPLYOK);
        declinePrints(replies);
        testsupport::pressButton(*w, QStringLiteral("PSHRECHNEN"));
    }
    // MARKEN counts the months collected, 3 from April and 2 from May, and agrees with the label
    // beside it.
    EXPECT_EQ(testsupport::dbfreadRows(table("Beithilf.dbf"),
                                       {QStringLiteral("NAME"), QStringLiteral("VORNAME"), QStringLiteral("KONTONR"),
                                        QStringLiteral("BEITOFFEN"), QStringLiteral("BEITJAHR"),
                                        QStringLiteral("MARKEN"), QStringLiteral("PLZ")}),
              (QStringList{QStringLiteral("Weiss|Jana|12345|12.00|Beitr. April-Juni 16|3|56130"),
                           QStringLiteral("Weiss|Juergen|12345|8.00|Beitr. Mai-Juni 16|2|56130")}));
    // Unlike the quarter run, the merged row has no first name even though Jürgen is marked as
    // holder. Number and label come from his row, hence 1 and "Beitr. Mai-J", while the amount is
    // the sum of both.
    EXPECT_EQ(testsupport::dbfreadRows(table("BeitKass.dbf"),
                                       {QStringLiteral("NAME"), QStringLiteral("VORNAME"), QStringLiteral("BEITOFFEN"),
                                        QStringLiteral("BEITJAHR"), QStringLiteral("LFD_NR_PER")}),
              QStringList{QStringLiteral("Weiss||20.00|Beitr. Mai-J|1")});
    const QByteArray file = debitstest::readAll(outFile());
    ASSERT_EQ(file.size(), 512);
    EXPECT_EQ(at(file.mid(128), 94, 120), QByteArray(" WEISS                     "));
    // Nothing is booked: the ledger reads as before.
    EXPECT_EQ(testsupport::dbfreadRows(table("Beitrag.dbf"), ledgerFields), ledger);
    EXPECT_EQ(ledger, QStringList{QStringLiteral("Weiß|1|8.00")});

    // A yearly payer is collected in his quarter only; the monthly payers of the entry year
    // go on with the quarters after their entry, as the dues booking books them.
    apptest::setText(*w, "MONAT", QStringLiteral("3.2016"));
    // Kept to show that the second run really wrote a new file; the message alone would not prove
    // it.
    const QByteArray first = debitstest::readAll(outFile());
    {
        // The file of the first run is replaced only when the user says so.
        ScriptedReplies replies;
        // The question comes before the report, since the answer decides whether a file is written
        // at all.
        replies.box(
            QStringLiteral("Die DTAUS-Datei %1 gibt es schon; vielleicht ist sie noch nicht bei der Bank.\nSoll "
                           "sie ersetzt werden?")
                .arg(QDir::toNativeSeparators(outFile())),
            BOXREPLYYES);
        // The Weiß debit is now a full quarter for both, 2 × 3 × 4.00 = 24.00, and with Adler's
        // 48.00 this makes 72.00.
        replies.boxContaining(QStringLiteral("mit 2 Lastschriften über 72,00 EUR"), BOXREPLYOK);
        declinePrints(replies);
        testsupport::findControl<CONTROL>(*w, QStringLiteral("PSHRECHNEN"))->ENABLE(); // a club chosen again
        testsupport::pressButton(*w, QStringLiteral("PSHRECHNEN"));
    }
    EXPECT_EQ(testsupport::dbfreadRows(table("BeitKass.dbf"), {QStringLiteral("NAME"), QStringLiteral("BEITJAHR")}),
              (QStringList{QStringLiteral("Adler|Jahresbeitra"), QStringLiteral("Weiss|Beitr. Juli-")}));
    const QByteArray second = debitstest::readAll(outFile());
    EXPECT_NE(second, first);

    // "Nein" keeps the file there: nothing is written, and no rows stay for a list.
    {
        ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("Soll sie ersetzt werden?"), BOXREPLYNO);
        replies.box(QStringLiteral("Die DTAUS-Datei %1 gibt es schon; sie wurde nicht ersetzt. Es wurde keine "
                                   "DTAUS-Datei erstellt.")
                        .arg(QDir::toNativeSeparators(outFile())),
                    BOXREPLYOK);
        // Enabled by hand again, because the successful second run had locked the button.
        testsupport::findControl<CONTROL>(*w, QStringLiteral("PSHRECHNEN"))->ENABLE();
        testsupport::pressButton(*w, QStringLiteral("PSHRECHNEN"));
        // Checked inside the block, before the tables are read, so that a box that did not appear
        // is noticed here and not mistaken for a table fault.
        replies.verify();
    }
    EXPECT_EQ(debitstest::readAll(outFile()), second);
    // The rows of the second run are gone as well. Were they left, the list could be printed for a
    // run that wrote no file.
    EXPECT_TRUE(testsupport::dbfreadRows(table("BeitKass.dbf"), {QStringLiteral("NAME")}).isEmpty());
    w->ENDWINDOW();
}

// Monthly donors are collected under the organisation's own account from WIR, not the club's.
// Jürgen and Jana share surname and account, yet two debits are expected: unlike members, donors
// are not merged.
TEST_F(DtausRunTest, MonthlyDonorRunWritesFromTheLongLabels)
{
    // LIZ9, LIZ7 and LIZ8 end up as bank code, account and bank name of the party that collects.
    // They differ from the club's values, so the header checks below can tell the two sources
    // apart.
    addRecord<WIR>({{"LIZ1", text("Kreisverband Nord")},
                    {"LIZ7", text("99887766")},
                    {"LIZ8", text("Volksbank")},
                    {"LIZ9", text("57090000")}});
    const auto donor = [&](const char *name, const char *first, const char *code, const char *rate, const char *account,
                           const char *cashier = "BLA") {
        addRecord<SPENDER>({{"NAME", text(name)},
                            {"VORNAME", text(first)},
                            {"KASSIERER", text(cashier)},
                            {"ZAHLWEISE", text(code)},
                            {"BEITRAG", amount(rate)},
                            {"VEREIN", text("Förderverein Nord")},
                            {"BLZ", text("12030000")},
                            {"KONTONR", text(account)},
                            {"EINTR", day(2015, 1, 1)}});
    };
    // The account "1-2 3" is reduced to 123, the same as Jana's, and the lower-case code and
    // cashier still count. Nina drops out with a rate of zero, and Quentin because his code Q
    // belongs to the periodic run.
    donor("Weiß", "Jürgen", "p", "10.00", "1-2 3", "bla");
    donor("Weiß", "Jana", "P", "5.00", "123");
    donor("Null", "Nina", "P", "0.00", "9");
    donor("Quart", "Quentin", "Q", "30.00", "8");
    // The bank code has seven digits instead of eight. This donor is selected and then refused
    // with a box, so her 7.00 is missing from the 15.00 reported.
    addRecord<SPENDER>({{"NAME", text("Krumm")},
                        {"KASSIERER", text("BLA")},
                        {"ZAHLWEISE", text("P")},
                        {"BEITRAG", amount("7.00")},
                        {"BLZ", text("1203000")},
                        {"KONTONR", text("77")}});
    // Set just before opening, as the window presets the month from it. A single-digit month is
    // shown with a leading zero, 09.2016.
    rt::Date::setToday(rt::Date::fromYmd(2016, 9, 3));
    auto *w = openRun<MONATSPENDKASS>("MONATSPENDKASS");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(testsupport::findControl<CONTROL>(*w, QStringLiteral("MONAT"))->TEXTVALUE(), QStringLiteral("09.2016"));
    EXPECT_EQ(testsupport::findControl<CONTROL>(*w, QStringLiteral("FESTERTEXT1"))->CAPTION(),
              QStringLiteral("Beitrag kassieren für Monat:"));
    // The monthly run collects for the organisation, so there is no club to choose and the list
    // stays hidden.
    EXPECT_FALSE(testsupport::findControl<CONTROL>(*w, QStringLiteral("MVEREIN"))->ISVISIBLE());
    {
        ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("mit 2 Lastschriften über 15,00 EUR"), BOXREPLYOK)
            .boxContaining(QStringLiteral("Die Bankleitzahl „1203000“ von Krumm"), BOXREPLYOK);
        declinePrints(replies);
        testsupport::pressButton(*w, QStringLiteral("PSHRECHNEN"));
    }
    // The refused donor is in neither table: the list prints the file's debits.
    EXPECT_EQ(testsupport::dbfreadRows(table("Beithilf.dbf"),
                                       {QStringLiteral("NAME"), QStringLiteral("VORNAME"), QStringLiteral("KONTONR"),
                                        QStringLiteral("BEITJAHR"), QStringLiteral("KLIENT2")}),
              (QStringList{QStringLiteral("Weiss|Jana|123|Spende September 2016|Spende 09.2016"),
                           QStringLiteral("Weiss|Juergen|123|Spende September 2016|Spende 09.2016")}));
    // BEITJAHR cuts the label to "Spende Septe", so KLIENT2 carries the full text in this table.
    // In Beithilf the same field holds the short "Spende 09.2016" instead.
    EXPECT_EQ(testsupport::dbfreadRows(table("BeitKass.dbf"),
                                       {QStringLiteral("NAME"), QStringLiteral("BEITJAHR"), QStringLiteral("KLIENT2")}),
              (QStringList{QStringLiteral("Weiss|Spende Septe|Spende September 2016"),
                           QStringLiteral("Weiss|Spende Septe|Spende September 2016")}));
    const QByteArray file = debitstest::readAll(outFile());
    // Two debits of 256 bytes between header and trailer, 768 bytes in all, confirm that the two
    // equal accounts were not joined.
    ASSERT_EQ(file.size(), 128 + 2 * 256 + 128);
    EXPECT_EQ(at(file, 8, 15), QByteArray("57090000"));
    EXPECT_EQ(at(file, 61, 70), QByteArray("0099887766"));
    // The purpose is taken from the full label. Had it come from BEITJAHR as in the member run, it
    // would stop after "SPENDE SEPTE".
    EXPECT_EQ(at(file.mid(128), 156, 182), QByteArray("SPENDE SEPTEMBER 2016      "));
    EXPECT_EQ(rt::RTRIM(debits::handOverParty().bankName), QStringLiteral("Volksbank"));
    w->ENDWINDOW();
}

// Calls the selection directly for three quarters and then goes once through the window. Code Q
// falls due each quarter and R in quarters 1 and 3 of those tried, with a label that spans the
// half year; S falls due in quarter 1.
TEST_F(DtausRunTest, PeriodicDonorsByTheirDueQuarters)
{
    const auto donor = [&](const char *name, const char *code, rt::Value entry, const char *club) {
        return addRecord<SPENDER>({{"NAME", text(name)},
                                   {"VORNAME", text("X")},
                                   {"KASSIERER", text("BLA")},
                                   {"ZAHLWEISE", text(code)},
                                   {"BEITRAG", amount("30.00")},
                                   {"VEREIN", text(club)},
                                   {"BLZ", text("12030000")},
                                   {"KONTONR", text("42")},
                                   {"EINTR", entry}});
    };
    donor("Quart", "Q", day(2015, 3, 1), "Förderverein Nord");
    donor("Halb", "R", day(2015, 3, 1), "Förderverein Nord");
    // An empty entry date counts as having joined already. The donor is collected in quarter 1 and
    // isn't dropped for the missing date.
    donor("Jahr", "S", rt::Value(rt::Date()), "Förderverein Nord");
    // Entry in mid-February shortens the first label to February and March; from the second
    // quarter on the label covers the full three months. The donor below joins in 2017 and so
    // appears in none of the cases.
    donor("Neu", "Q", day(2016, 2, 15), "Förderverein Nord");
    donor("Spaet", "Q", day(2017, 1, 1), "Förderverein Nord");
    donor("Monat", "P", day(2015, 1, 1), "Förderverein Nord");
    donor("Fremd", "Q", day(2015, 1, 1), "Süd");
    const struct
    {
        int quarter;
        const char *rows;
    } cases[] = {
        {1, "Halb|Beitr. Januar-Juni 16,Jahr|Jahresbeitrag  2016,Neu|Beitr. Februar-Maerz 16,"
            "Quart|Beitr. Januar-Maerz 16"},
        {2, "Neu|Beitr. April-Juni 16,Quart|Beitr. April-Juni 16"},
        {3, "Halb|Beitr. Juli-Dezember 16,Neu|Beitr. Juli-September 16,Quart|Beitr. Juli-September 16"},
    };
    for (const auto &c : cases) {
        SPENDER donors;
        debits::DonorRunRequest request;
        request.kind = debits::DonorRunKind::Periodic;
        request.period = {core::PeriodKind::Quarter, c.quarter, 2016};
        // The trailing blank is deliberate: club names may arrive padded, and the comparison must
        // still find the donors stored under the name.
        request.club = QStringLiteral("Förderverein Nord ");
        QStringList advanced;
        // The callback is told of each donor of the club looked at, due or not. Seven donors are
        // stored and one belongs to another club, which gives the 6 expected below for each
        // quarter.
        dbf::Result<QList<debits::DtausWorkRow>> rows =
            debits::selectDonors(donors, request, [&](const QString &t) { advanced << t; });
        ASSERT_TRUE(rows.isOk());
        QStringList got;
        for (const debits::DtausWorkRow &r : *rows) {
            // Names are padded as stored, so the blanks are trimmed before joining. The order of
            // the rows is part of the expectation: they come sorted by name and not in the order
            // in which they were added.
            got << rt::RTRIM(r.name) + QLatin1Char('|') + r.label;
            EXPECT_EQ(r.clientText, QStringLiteral("Beitrag %1.2016").arg(c.quarter));
        }
        EXPECT_EQ(got.join(QLatin1Char(',')), QString::fromUtf8(c.rows)) << c.quarter;
        // The club's donors are told, the others are not.
        EXPECT_EQ(advanced.size(), 6) << c.quarter;
        EXPECT_FALSE(advanced.join(QString()).contains(QStringLiteral("Fremd")));
    }

    // The window's club run: the club's bank data head the file.
    rt::Date::setToday(rt::Date::fromYmd(2016, 5, 10));
    auto *w = openRun<QUARTSPENDKASSWINDOW>("QUARTSPENDKASSWINDOW");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(testsupport::findControl<CONTROL>(*w, QStringLiteral("MONAT"))->TEXTVALUE(), QStringLiteral("2.2016"));
    // Choosing the club run shows the club list and makes the club's account collect the money.
    auto *club = testsupport::findControl<RADIOBUTTON>(*w, QStringLiteral("VEREINBUTTON"));
    club->CLICK();
    EXPECT_TRUE(club->PRESSED());
    EXPECT_TRUE(testsupport::findControl<CONTROL>(*w, QStringLiteral("MVEREIN"))->ISVISIBLE());
    {
        ScriptedReplies replies;
        // Quarter 2 finds Neu and Quart, each with the full rate of 30.00, so the sum is 60.00.
        // The rate is per due period and is not multiplied by months.
        replies.boxContaining(QStringLiteral("mit 2 Lastschriften über 60,00 EUR"), BOXREPLYOK);
        declinePrints(replies);
        testsupport::pressButton(*w, QStringLiteral("PSHRECHNEN"));
    }
    EXPECT_EQ(at(debitstest::readAll(outFile()), 8, 15), QByteArray("37040044"));
    EXPECT_EQ(testsupport::dbfreadRows(table("BeitKass.dbf"), {QStringLiteral("NAME"), QStringLiteral("BEITJAHR")}),
              (QStringList{QStringLiteral("Neu|Beitr. April"), QStringLiteral("Quart|Beitr. April")}));
    // A changed selection no longer matches the file just made. The slip button is therefore
    // locked again and the start button released, without the test enabling it by hand.
    testsupport::findControl<RADIOBUTTON>(*w, QStringLiteral("ALLEBUTTON"))->CLICK();
    EXPECT_FALSE(testsupport::findControl<CONTROL>(*w, QStringLiteral("MVEREIN"))->ISVISIBLE());
    EXPECT_FALSE(enabled(*w, "PSHZETTEL"));
    EXPECT_TRUE(enabled(*w, "PSHRECHNEN"));
    testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
    EXPECT_EQ(liveCount<BEITKASS>(), 0);
    EXPECT_EQ(liveCount<BEITHILF>(), 0);
}

// The fault lies with the party that collects, so no debit can be written at all. That differs
// from a bad debtor account, where one debit is refused and the rest of the file is made.
TEST_F(DtausRunTest, AFileThatIsRefusedLeavesNoRowsForTheList)
{
    // The organisation's bank code has seven digits: the file is refused.
    addRecord<WIR>({{"LIZ1", text("Kreisverband Nord")},
                    {"LIZ7", text("99887766")},
                    {"LIZ8", text("Volksbank")},
                    {"LIZ9", text("5709000")}});
    // Nothing is wrong with this donor, so the refusal can come just from the organisation's bank
    // code.
    addRecord<SPENDER>({{"NAME", text("Weiß")},
                        {"KASSIERER", text("BLA")},
                        {"ZAHLWEISE", text("P")},
                        {"BEITRAG", amount("10.00")},
                        {"BLZ", text("12030000")},
                        {"KONTONR", text("123")}});
    // Totals of an earlier run; the refused file must not overwrite them, so the count still reads
    // 2 afterwards.
    debits::setHandOverTotals({2, 3000, 11, 22});
    auto *w = openRun<MONATSPENDKASS>("MONATSPENDKASS");
    ASSERT_NE(w, nullptr);
    {
        ScriptedReplies replies;
        // The one box expected. No report and no print question follow, as there is neither a file
        // nor a list to print.
        replies.boxContaining(QStringLiteral("Die Bankleitzahl „5709000“ des Auftraggebers ist nicht achtstellig."),
                              BOXREPLYOK);
        testsupport::pressButton(*w, QStringLiteral("PSHRECHNEN"));
    }
    EXPECT_FALSE(QFile::exists(outFile()));
    EXPECT_EQ(liveCount<BEITKASS>(), 0);
    EXPECT_EQ(liveCount<BEITHILF>(), 0);
    EXPECT_EQ(debits::handOverTotals().count, 2);
    w->ENDWINDOW();
    // A file refused before it was written leaves nothing half done: the next start is silent
    // (it would otherwise tell the user to make anew a file that was never begun).
    {
        ScriptedReplies replies;
        auto *again = openRun<MONATSPENDKASS>("MONATSPENDKASS");
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(replies.boxesShown().empty());
        again->ENDWINDOW();
    }
    // Asks for the note directly as well, under the same path and run name the window uses, so the
    // silent start above can't be due to a box shown elsewhere.
    EXPECT_EQ(
        framework::unfinishedRuns(data::tablePath<BEITHILF>(), debits::dtausRunName(debits::DonorRunKind::Monthly)),
        QStringList());
}

// The question about an earlier file comes in the middle of the run: it, the refusal and
// the report stand over a window that is free again.
TEST_F(DtausRunTest, EveryBoxOfTheRunStandsOverAFreeWindow)
{
    rt::Date::setToday(rt::Date::fromYmd(2016, 5, 10));
    member("Weiß", "Jana", "M", "4.00", "4", day(2016, 4, 3), "12345", "N", "Förderverein Nord", "BLA", "SOLL");
    // An existing file is what makes the run stop in the middle and ask; without it the question
    // would not come.
    ASSERT_TRUE(debitstest::writeOldCopy(outFile()));
    auto *w = openRun<QUARTNEU>("QUARTNEU");
    ASSERT_NE(w, nullptr);
    {
        ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("Soll sie ersetzt werden?"), BOXREPLYNO);
        replies.boxContaining(QStringLiteral("sie wurde nicht ersetzt"), BOXREPLYOK);
        // Created before the button is pressed, because it can record just the boxes that appear
        // during its life. It notes the boxes shown and, separately, those that stood over a
        // window still marked busy.
        testsupport::BoxWatch watch(*w);
        testsupport::pressButton(*w, QStringLiteral("PSHRECHNEN"));
        // Guards the next check: with no box seen at all, the list of boxes over a busy window
        // would be empty too and prove nothing.
        EXPECT_EQ(watch.shown.size(), 2);
        EXPECT_EQ(watch.overBusyWindow.join(QLatin1Char('\n')).toStdString(), "");
    }
    EXPECT_EQ(debitstest::readAll(outFile()), QByteArray("alt"));
    {
        ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("Soll sie ersetzt werden?"), BOXREPLYYES);
        // A monthly rate of 4.00 from an April entry gives 3 × 4.00 = 12.00.
        replies.boxContaining(QStringLiteral("mit 1 Lastschrift über 12,00 EUR"), BOXREPLYOK);
        declinePrints(replies);
        testsupport::BoxWatch watch(*w);
        testsupport::findControl<CONTROL>(*w, QStringLiteral("PSHRECHNEN"))->ENABLE();
        testsupport::pressButton(*w, QStringLiteral("PSHRECHNEN"));
        // The question, the report and the two print questions make four.
        EXPECT_EQ(watch.shown.size(), 4);
        EXPECT_EQ(watch.overBusyWindow.join(QLatin1Char('\n')).toStdString(), "");
    }
    // The busy mark must also be lifted at the end, after the run had freed the window for its
    // boxes and taken it up again in between. The cursor is checked separately, as it could stay
    // an hourglass on its own.
    EXPECT_FALSE(framework::isBusy(w));
    EXPECT_EQ(w->widget()->cursor().shape(), Qt::ArrowCursor);
    w->ENDWINDOW();
}

// The run takes no input while it works: the close box is refused, the file is written.
TEST_F(DtausRunTest, TheRunningWindowRefusesToClose)
{
    member("Größer", "Jürgen", "M", "5.00", "4", day(2010, 1, 1), "123456", "J");
    auto *w = openRun<QUARTKASS>("QUARTKASS");
    ASSERT_NE(w, nullptr);
    {
        ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("mit 1 Lastschrift über 15,00 EUR erstellt"), BOXREPLYOK);
        declinePrints(replies);
        // Keeps trying to close the window while it is busy. It has to exist before the button is
        // pressed, since the run is over when pressButton returns.
        testsupport::ClosingWhileBusy closer(*w);
        testsupport::pressButton(*w, QStringLiteral("PSHRECHNEN"));
        // Shows that the attempts really fell into the busy time. At zero ticks the window would
        // still be open, but nothing would have been tested.
        EXPECT_GT(closer.busyTicks, 0);
    }
    // Asked before anything is called on w: had the close gone through, the pointer might no
    // longer refer to a window. Hence ASSERT and not EXPECT.
    ASSERT_TRUE(gui::isLiveWindow(w));
    EXPECT_FALSE(w->isClosed());
    EXPECT_EQ(liveCount<BEITKASS>(), 1);
    EXPECT_TRUE(QFile::exists(outFile()));
    w->ENDWINDOW();
    EXPECT_EQ(liveCount<BEITKASS>(), 0); // the close gave back what the window held, emptied
}

// A run cut off leaves its note beside Beithilf.dbf: the window of its kind tells it once
// at its next start, and not while a run may still go on elsewhere.
TEST_F(DtausRunTest, ACutOffRunIsToldOnceAtTheNextStart)
{
    // Both the lock and the note of an unfinished run are found by this one path, so the test has
    // to use the same path for each of them.
    const QString lockPath = data::tablePath<BEITHILF>();
    const QString what = QStringLiteral("3.2016 (Verein Förderverein Nord)");
    // Each window looks for notes under its own run name. A wrong pairing here would show as a
    // missing box in that window's turn.
    const struct
    {
        const char *windowClass, *runName;
    } windows[] = {
        {"QUARTKASS", "DtausQuart"},
        {"QUARTNEU", "DtausNeu"},
        {"MONATSPENDKASS", "DtausSpendMonat"},
        {"QUARTSPENDKASSWINDOW", "DtausSpendPeriode"},
    };
    for (const auto &c : windows) {
        const QString runName = QString::fromLatin1(c.runName);
        // Writes the note a run leaves on starting and never takes it back, which is the state
        // after a run was cut off.
        ASSERT_TRUE(framework::noteRunBegun(lockPath, runName, what).isOk());
        {
            // While the lock is held the run might still be working, so the window opens without a
            // box and must leave the note in place. The lock ends with this block, which lets the
            // next opening tell the user.
            auto lock = data::WorkTableLock::acquire(lockPath.toStdString()); // a run going on elsewhere
            ASSERT_TRUE(lock.isOk());
            // Opened as the base class WINDOW, because the loop goes through different window
            // classes and needs nothing but opening and closing.
            auto *w = openRun<WINDOW>(c.windowClass);
            ASSERT_NE(w, nullptr);
            w->ENDWINDOW();
        }
        {
            ScriptedReplies replies;
            replies.box(framework::unfinishedRunText(what, data::RunKind::File), BOXREPLYOK);
            auto *w = openRun<WINDOW>(c.windowClass);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(replies.boxesShown().size(), 1u) << c.windowClass;
            w->ENDWINDOW();
        }
        // Telling the user also removes the note. This is read before the third opening, so that a
        // box appearing there could not be blamed on a note left behind.
        EXPECT_EQ(framework::unfinishedRuns(lockPath, runName), QStringList()) << c.windowClass;
        auto *again = openRun<WINDOW>(c.windowClass); // told once: no box now
        ASSERT_NE(again, nullptr);
        again->ENDWINDOW();
    }
    EXPECT_TRUE(
        framework::unfinishedRunText(what, data::RunKind::File)
            .startsWith(QStringLiteral("Die Datei für 3.2016 (Verein Förderverein Nord) wurde nicht fertig erstellt")));
}

// No run is started here: the rows come from elsewhere and are emptied merely because the window
// closes. Unlike in the lock test, nobody holds the tables.
TEST_F(DtausRunTest, ClosingEmptiesRowsAnotherWindowLeft)
{
    addRecord<BEITKASS>({{"NAME", text("Sepa")}});
    addRecord<BEITHILF>({{"NAME", text("Sepa")}});
    auto *other = openListener();
    auto *w = openRun<MONATSPENDKASS>("MONATSPENDKASS");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(other->ISENABLED()); // modal while it is open
    w->ENDWINDOW();                   // the close box
    // The other window is released through the event loop, so the pending events have to run
    // before it is asked whether it takes input again.
    apptest::processEvents();
    EXPECT_TRUE(other->ISENABLED());
    EXPECT_EQ(liveCount<BEITKASS>(), 0);
    EXPECT_EQ(liveCount<BEITHILF>(), 0);
}

// Goes the way the shell does: the event name leads to a command, and the command names the window
// class to open. The class is compared with the command's own entry, so a command pointing to an
// unknown class fails at the null check.
TEST_F(DtausRunTest, ShellMethodsOpenTheRunsByClassName)
{
    for (const char *event : {"PSHQUARTKASS", "PSHQUARTNEU", "PSHMONATSPENDKASS", "PSHQUARTSPENDKASSWINDOW"}) {
        const shell::TaskCommand *command = shell::findTaskCommand(rt::Symbol(event));
        ASSERT_NE(command, nullptr) << event;
        WINDOW *w = shell::openTaskWindow(*command, m_shell);
        ASSERT_NE(w, nullptr) << event;
        EXPECT_EQ(w->className(), QString::fromLatin1(command->windowClass));
        EXPECT_TRUE(enabled(*w, "PSHRECHNEN")) << event;
        EXPECT_FALSE(enabled(*w, "PSHLISTE")) << event;
        EXPECT_EQ(testsupport::findControl<COMBOBOX>(*w, QStringLiteral("MVEREIN"))->CURRENTITEM(),
                  QStringLiteral("Förderverein Nord"));
        w->ENDWINDOW();
    }
}

// Gives the print tests a known party and known totals without a run, so that each printed value
// can be told apart. The run test below replaces them with its own.
class DtausPrintTest : public DtausRunTest
{
protected:
    void SetUp() override
    {
        DtausRunTest::SetUp();
        // The ampersand in the name is there on purpose: it must come out of the print as a single
        // character, in the recorded page as well as in the PDF.
        debits::setHandOverParty({QStringLiteral("Förderverein Nord & Co"), QStringLiteral("37040044"),
                                  QStringLiteral("532013000"), QStringLiteral("Commerzbank Köln")});
        // 123456 is in cents and must print as 1234,56. The count 46 matches the number of rows
        // the list test adds.
        debits::setHandOverTotals({46, 123456, 4711, 12030000});
        SETGLOBAL(rt::Symbol("VOLUMENLABEL"), rt::Value(QStringLiteral("1,44 MB")));
    }
    void TearDown() override
    {
        // The title is a global and would otherwise carry over into the next test.
        SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value());
        DtausRunTest::TearDown();
    }
    // Lays the form out and returns the drawn pages as data, so positions can be checked without a
    // printer or a dialog.
    template <class Form> std::vector<opl::RecordedPage> layout()
    {
        auto form = createPrintForm<Form>(QStringLiteral("Dokument"), nullptr, kPrintDialogOptions);
        return opl::recordDocument(form->DOCUMENT_HANDLE());
    }
    // Print dialogs take their answers from its queue, so a test has to push one before it presses
    // a button that prints.
    printtest::UiGuard m_ui;
};

TEST_F(DtausPrintTest, CoverSlipStatesTheFileAndReadsBackFromThePdf)
{
    const auto pages = layout<PRNBEIZETTEL>();
    ASSERT_EQ(pages.size(), 1u);
    const auto *head = pages[0].findText(QStringLiteral("DATENTRÄGERBEGLEITZETTEL"));
    ASSERT_TRUE(head);
    const auto *sub = pages[0].findText(QStringLiteral("Belegloser Datenträgeraustausch"));
    ASSERT_TRUE(sub);
    // Takes the subtitle as the point of reference, 150 units below the origin of the form. The
    // positions in the table are then independent of the page margins.
    const int x0 = sub->x1, y0 = sub->y1 - 150;
    const struct
    {
        const char *label;
        const char *value;
        int y;
    } rows[] = {
        {"Sammeleinzugsauftrag an         : ", "Commerzbank Köln", 280},
        {"Volumenlabel der Diskette : ", "1,44 MB", 340},
        {"Erstellungsdatum : ", "15.08.2016", 400},
        {"Dateiname :  ", "DTAUS1.TXT", 460},
        {"Anzahl Datensätze C : ", "46", 520},
        {"Summe EUR der Datensätze C   :  ", "1234,56", 580},
        {"Kontrollsumme Kontonummern  : ", "4711", 640},
        {"Kontrollsumme Bankleitzahlen  : ", "12030000", 700},
        {"Auftraggeber : ", "Förderverein Nord & Co", 760},
        {"Bankleitzahl Auftraggeber : ", "37040044", 820},
        {"Verrechnungskontonummer      : ", "532013000", 880},
        {"____________________________________", nullptr, 1180},
        {"Ort, Datum, Unterschrift", nullptr, 1240},
    };
    // Labels start at the left edge and lie 60 units apart from 280 to 880; the values stand 700
    // units to the right on the same height. The last two entries are the signature line and its
    // caption, which have no value.
    for (const auto &r : rows) {
        const auto *label = pages[0].findText(QString::fromUtf8(r.label));
        ASSERT_TRUE(label) << r.label;
        EXPECT_EQ(label->x1 - x0, 0) << r.label;
        EXPECT_EQ(label->y1 - y0, r.y) << r.label;
        if (!r.value)
            continue;
        const auto *value = pages[0].findText(QString::fromUtf8(r.value));
        ASSERT_TRUE(value) << r.value;
        EXPECT_EQ(value->x1 - x0, 700) << r.value;
        EXPECT_EQ(value->y1 - y0, r.y) << r.value;
    }

    const QString file = m_dir.filePath(QStringLiteral("zettel.pdf"));
    // Answers the dialog with output to a file, one copy, and has to be queued before the button
    // is pressed.
    m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, file));
    auto *w = openRun<QUARTNEUNACH>("QUARTNEUNACH");
    ASSERT_NE(w, nullptr);
    testsupport::pressButton(*w, QStringLiteral("PSHZETTEL1"));
    const QString pdf = printtest::pdfText(file);
    for (const char *t : {"DATENTRÄGERBEGLEITZETTEL", "Anzahl Datensätze C", "1234,56", "Förderverein Nord & Co",
                          "Ort, Datum, Unterschrift"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(pdf.contains(QStringLiteral("&&")));
    testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
}

TEST_F(DtausPrintTest, CollectionListSumsPagesOfFortyFiveLines)
{
    // The number is padded to two digits so that sorting by name gives the order 01 to 46. The
    // last row has its own amount, which makes the second page's sum differ from that of the
    // first.
    for (int i = 1; i <= 46; ++i)
        addRecord<BEITKASS>({{"NAME", rt::Value(QStringLiteral("Name %1").arg(i, 2, 10, QLatin1Char('0')))},
                             {"VORNAME", text("Anna")},
                             {"KONTONR", text("4711")},
                             {"BLZ", text("12030000")},
                             {"BEITOFFEN", amount(i == 46 ? "1234.50" : "7.50")}});
    SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(QStringLiteral("Sammeleinziehungsliste")));
    const auto pages = layout<PRNBEILISTE>();
    // 45 rows fill the first page and the 46th opens the second. One row fewer would fit on a
    // single page and leave the carry-over untested.
    ASSERT_EQ(pages.size(), 2u);
    const auto *title = pages[0].findText(QStringLiteral("Sammeleinziehungsliste"));
    ASSERT_TRUE(title);
    EXPECT_TRUE(pages[0].findText(QStringLiteral("Stand: 15.08.2016")));
    EXPECT_TRUE(pages[0].findText(QStringLiteral("Konto: 532013000  Commerzbank Köln")));
    const auto *first = pages[0].findText(QStringLiteral("Name 01, Anna"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->y1 - title->y1, 180);
    EXPECT_TRUE(pages[0].findText(QStringLiteral("Name 45, Anna")));
    EXPECT_TRUE(pages[0].findText(QStringLiteral("   7,50  EUR ")));
    // 45 × 7,50 on the first page; the second adds 1234,50.
    const std::vector<QString> texts = pages[0].texts();
    // On the first page the page sum and the running total are both 45 × 7.50 = 337.50, so the
    // same text appears twice. From the second page on they differ.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QStringLiteral("    337,50  EUR ")), 2);
    // Row amounts are seven characters wide and sums ten. The leading blanks therefore tell the
    // row of 1234,50 from the page sum of the same value in the next check; the running total is
    // 337.50 + 1234.50 = 1572.00.
    EXPECT_TRUE(pages[1].findText(QStringLiteral("1234,50  EUR ")));
    EXPECT_TRUE(pages[1].findText(QStringLiteral("   1234,50  EUR ")));
    EXPECT_TRUE(pages[1].findText(QStringLiteral("   1572,00  EUR ")));
    EXPECT_TRUE(pages[1].findText(QStringLiteral("Seite: 2 von 2")));
    // The list leaves its running total in this global, so the value stands there after printing
    // and can be compared without reading the page.
    EXPECT_EQ(GETGLOBAL(rt::Symbol("STATWERT2")).toNumber().toString(2), "1572.00");

    const QString file = m_dir.filePath(QStringLiteral("liste.pdf"));
    m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, file));
    auto *w = openRun<QUARTNEUNACH>("QUARTNEUNACH");
    ASSERT_NE(w, nullptr);
    testsupport::pressButton(*w, QStringLiteral("PSHLISTE"));
    const QStringList pdf = printtest::pdfPages(file);
    ASSERT_EQ(pdf.size(), 2);
    EXPECT_TRUE(pdf[0].contains(QStringLiteral("Seitensumme")));
    EXPECT_TRUE(pdf[1].contains(QStringLiteral("1572,00")));
    w->ENDWINDOW();
}

TEST_F(DtausPrintTest, TheRunPrintsTheSlipOnYes)
{
    // Three months at 5.00 give the 15.00 that must appear in the report and again on the slip.
    member("Größer", "Jürgen", "M", "5.00", "4", day(2010, 1, 1), "123456", "J");
    const QString file = m_dir.filePath(QStringLiteral("lauf.pdf"));
    // One queued answer is enough: the slip is printed and the list declined, so a single dialog
    // opens.
    m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, file));
    auto *w = openRun<QUARTKASS>("QUARTKASS");
    ASSERT_NE(w, nullptr);
    {
        ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("mit 1 Lastschrift über 15,00 EUR"), BOXREPLYOK)
            .box(QStringLiteral("Datenträgerbegleitzettel drucken?"), BOXREPLYYES)
            .box(QStringLiteral("Sammeleinziehungsauftragsliste drucken?"), BOXREPLYNO);
        testsupport::pressButton(*w, QStringLiteral("PSHRECHNEN"));
    }
    // The values come from this run and not from the fixture, which had set 4711 and 1234,56. So
    // the run has handed over its totals before it asks about printing.
    const QString pdf = printtest::pdfText(file);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Kontrollsumme Kontonummern"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("123456")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("15,00")));
    EXPECT_EQ(GETGLOBAL(rt::Symbol("STATWERT1")).toNumber().toString(2), "0.00");

    // The statement list takes its title from the handler.
    m_ui->dialogReplies.push_back(printtest::cancelled());
    // Called directly and not through a button. The dialog is cancelled, yet the title is set,
    // because the handler writes the global before it prints.
    w->PSHMARKLIST();
    EXPECT_EQ(GETGLOBAL(rt::Symbol("LISTENTITEL")).toString(), QStringLiteral("Markenliste"));
    m_ui->dialogReplies.push_back(printtest::cancelled());
    w->PSHMARKETIK();
    w->ENDWINDOW();
}

// BEITKASS is left empty so that just the frame is drawn: sender, headings, date and page number
// must appear without any row. The label form is asked for its grid alone, 3 across and 7 down,
// which is 21 labels to a sheet.
TEST_F(DtausPrintTest, StatementListFrameAndLabelGeometry)
{
    // The three fields are joined with commas into the one sender line expected below.
    addRecord<WIR>(
        {{"LIZ2", text("Kreisverband Nord")}, {"LIZ3", text("Hauptstr. 1")}, {"LIZ4", text("56130 Bad Ems")}});
    SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(QStringLiteral("Markenliste")));
    const auto pages = layout<PRNAUFSTLIST01>();
    // No row and no page of its own: the one page the print layer gives carries the frame.
    ASSERT_EQ(pages.size(), 1u);
    for (const char *t : {"Kreisverband Nord, Hauptstr. 1, 56130 Bad Ems", "Markenliste", "Name, Vorname", "Strasse",
                          "Ort", "Beitrag", "Marken", "Stand: 15.08.2016", "Seite: 1 von 1"})
        EXPECT_TRUE(pages[0].findText(QString::fromUtf8(t))) << t;
    PRNAUFSTETIK3490 labels;
    EXPECT_EQ(labels.across(), 3);
    EXPECT_EQ(labels.rows(), 7);
    EXPECT_EQ(labels.labelWidth(), 700);
    EXPECT_EQ(labels.labelHeight(), 360);
}

// The report names the count in singular or plural and the sum with thousands points.
TEST(DtausRunReport, CountAndSumAsTheMessageGivesThem)
{
    const struct
    {
        int64_t count, cents;
        const char *told;
    } cases[] = {
        {1, 1250, "mit 1 Lastschrift über 12,50 EUR erstellt."},
        {2, 207852696, "mit 2 Lastschriften über 2.078.526,96 EUR erstellt."},
    };
    for (const auto &c : cases) {
        debits::DtausResult result;
        result.path = QStringLiteral("/tmp/dtaus1.txt");
        result.totals.count = c.count;
        result.totals.cents = c.cents;
        // Compares the end of the message, because the beginning contains the path, whose notation
        // depends on the platform. 207852696 cents become 2.078.526,96, which tests two thousands
        // points at once.
        EXPECT_TRUE(debits::runFileReport(result).endsWith(QString::fromUtf8(c.told)))
            << debits::runFileReport(result).toStdString();
    }
}

} // namespace
