// The IBAN and BIC conversion over real member and donor tables: exactly the bank-debit
// payers get their IBAN and BIC (read back by an independent DBF reader), placeholders where
// none can be made, a record locked elsewhere is named and left alone; and the window runs
// it from the menu.
#include "iban/conversion.h"

#include "data/bankdata.h"
#include "data/donortables.h"
#include "data/records.h"
#include "data/referencetables.h"
#include "data/worktablelock.h"
#include "framework/busyguard.h"
#include "framework/runstep.h"
#include "iban/dtaibanumsetz.h"
#include "support/apptest.h"
#include "support/boxwatch.h"
#include "support/closingwhilebusy.h"
#include "support/dbfreadrows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

using apptest::text;

namespace {

// Rows as one text, so a failure shows them readably.
std::string rows(const QStringList &list)
{
    return list.join(QLatin1Char('\n')).toStdString();
}

class ConversionTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        addRecord<BLZ>({{"BLZ", text("37040044")}, {"BIC", text("COBADEFFXXX")}});
        addRecord<BLZ>({{"BLZ", text("50010517")}, {"BIC", text("INGDDEFFXXX")}});
        addRecord<BLZ>({{"BLZ", text("1234567")}, {"BIC", text("SEVENDIGIT1")}});
    }
    template <class Server> void person(const char *name, const char *kassierer, const char *blz, const char *konto)
    {
        addRecord<Server>({{"NAME", text(name)},
                           {"VORNAME", text("Anna")},
                           {"KASSIERER", text(kassierer)},
                           {"BLZ", text(blz)},
                           {"KONTONR", text(konto)},
                           {"IBAN", text("ALT")},
                           {"BIC", text("ALTBIC")}});
    }
    // Both runs over the table, as the window runs them.
    template <class Server> iban::ConversionResult convert(const char *order, iban::Target target)
    {
        Server persons;
        BLZ directory;
        const data::BicDirectory bics = data::BicDirectory::read(directory);
        EXPECT_TRUE(directory.CLOSE());
        iban::ConversionResult r = iban::convertTable(persons, QString::fromLatin1(order), target, &bics,
                                                      QStringLiteral("IBAN-Nummer für Mitglied "));
        EXPECT_TRUE(persons.CLOSE());
        return r;
    }
    void fillBoth()
    {
        person<MITGLIED>("Adler", "BLA", "37040044", "532013000");
        person<MITGLIED>("Berger", "bla", "50010517", "12-34 5");   // lower case, typed separators
        person<MITGLIED>("Cramer", "K01", "37040044", "532013000"); // pays his cashier
        person<MITGLIED>("Dorn", "BLA", "1234567", "1234567890");   // seven-digit bank code
        person<MITGLIED>("Eck", "BLA", "99999999", "1234/56");      // unknown bank, not an account
        person<SPENDER>("Adler", "BLA", "50010517", " 12 345 ");
        person<SPENDER>("Berger", "", "37040044", "532013000");
    }
};

TEST_F(ConversionTest, ExactlyTheBankDebitPayersGetIbanAndBic)
{
    fillBoth();
    for (iban::Target target : {iban::Target::Iban, iban::Target::Bic}) {
        const iban::ConversionResult members = convert<MITGLIED>("Miname", target);
        EXPECT_TRUE(members.status.isOk()) << members.status.toString();
        EXPECT_EQ(members.payers, 4);
        EXPECT_EQ(members.written, 4);
        const iban::ConversionResult donors = convert<SPENDER>("Spname", target);
        EXPECT_TRUE(donors.status.isOk()) << donors.status.toString();
        EXPECT_EQ(donors.written, 1);
    }
    const QStringList fields{QStringLiteral("NAME"), QStringLiteral("IBAN"), QStringLiteral("BIC")};
    EXPECT_EQ(rows(testsupport::dbfreadRows(dataPath(QStringLiteral("Mitglied.dbf")), fields)),
              rows({QStringLiteral("Adler|DE89370400440532013000|COBADEFFXXX"),
                    QStringLiteral("Berger|DE04500105170000012345|INGDDEFFXXX"), QStringLiteral("Cramer|ALT|ALTBIC"),
                    // the BIC of the entry with the same numeric bank code
                    QStringLiteral("Dorn|DEXXXXXXXXXX|SEVENDIGIT1"), QStringLiteral("Eck|DEXXXXXXXXXX|XXXXXXXX")}));
    // A donor typed with blanks gets the IBAN of a member with the same bank data.
    EXPECT_EQ(rows(testsupport::dbfreadRows(dataPath(QStringLiteral("Spender.dbf")), fields)),
              rows({QStringLiteral("Adler|DE04500105170000012345|INGDDEFFXXX"), QStringLiteral("Berger|ALT|ALTBIC")}));

    // A second run finds nothing to change and changes nothing.
    const iban::ConversionResult again = convert<MITGLIED>("Miname", iban::Target::Iban);
    EXPECT_EQ(again.payers, 4);
    EXPECT_EQ(again.written, 0);
}

TEST_F(ConversionTest, ABicIsStoredWholeOrAsThePlaceholder)
{
    addRecord<BLZ>({{"BLZ", text("20050550")}, {"BIC", text("HASPDEHH123")}});
    addRecord<BLZ>({{"BLZ", text("20050551")}, {"BIC", text("")}});
    BLZ table;
    const data::BicDirectory directory = data::BicDirectory::read(table);
    EXPECT_TRUE(table.CLOSE());
    const struct
    {
        const char *blz;
        int width;
        const char *bic;
    } cases[] = {
        {"37040044", 11, "COBADEFFXXX"},
        {"37040044", 8, "COBADEFF"}, // the head office's short form names the same bank
        {"20050550", 8, "XXXXXXXX"}, // a cut branch code would name another branch
        {"20050550", 11, "HASPDEHH123"},
        {"20050551", 8, ""},             // the directory's blank BIC stays blank
        {"01234567", 11, "SEVENDIGIT1"}, // the numeric value of the bank code counts
        {"88888888", 11, "XXXXXXXX"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(iban::payerBic(directory, QString::fromLatin1(c.blz), c.width), QString::fromLatin1(c.bic))
            << c.blz << " " << c.width;
}

TEST_F(ConversionTest, ARecordLockedElsewhereIsNamedAndLeftAsItWas)
{
    person<MITGLIED>("Adler", "BLA", "37040044", "532013000");
    const int berger = addMember({{"NAME", text("Berger")},
                                  {"VORNAME", text("Bernd")},
                                  {"KASSIERER", text("BLA")},
                                  {"BLZ", text("50010517")},
                                  {"KONTONR", text("12345")}});
    MITGLIED holder; // another window edits Berger
    ASSERT_TRUE(holder.GOTO(berger));
    ASSERT_TRUE(holder.RLOCK());
    const iban::ConversionResult r = convert<MITGLIED>("Miname", iban::Target::Iban);
    EXPECT_TRUE(r.status.isOk());
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(r.lockedOut, QStringList{QStringLiteral("Berger, Bernd")});
    EXPECT_TRUE(holder.UNLOCK());
    EXPECT_TRUE(holder.CLOSE());
    EXPECT_EQ(rt::RTRIM(stored(berger, "IBAN").toString()), QString());
    EXPECT_EQ(rt::RTRIM(stored(1, "IBAN").toString()), QStringLiteral("DE89370400440532013000"));
    EXPECT_TRUE(lockable<MITGLIED>(1)); // the run gave its locks back
}

TEST_F(ConversionTest, TheWindowRunsFromTheMenuAndNamesLockedDonors)
{
    person<SPENDER>("Adler", "BLA", "37040044", "532013000");
    const int berger = addRecord<SPENDER>(
        {{"NAME", text("Berger")}, {"VORNAME", text("Bea")}, {"KASSIERER", text("BLA")}, {"BLZ", text("123")}});
    auto *w = open<DTASPENDIBANUMSETZ>("PSHDTASPENDIBANUMSETZ");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CAPTION(), QStringLiteral("SEPA-Nummern aus den Kontodaten erstellen"));
    SPENDER holder;
    ASSERT_TRUE(holder.GOTO(berger));
    ASSERT_TRUE(holder.RLOCK());
    {
        testsupport::ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("gerade bearbeitet, nicht umgesetzt: 1"), BOXREPLYOK);
        replies.box(QStringLiteral("Diese Spender werden gerade bearbeitet und wurden nicht umgesetzt:\nBerger, Bea"),
                    BOXREPLYOK);
        testsupport::pressButton(*w, QStringLiteral("PSHUMSETZ"));
    }
    EXPECT_TRUE(holder.UNLOCK());
    EXPECT_TRUE(holder.CLOSE());
    {
        // The summary at the end of the run, in the window's caption.
        testsupport::ScriptedReplies replies;
        replies.box(QStringLiteral("Die BIC sind erstellt.\n"
                                   "Spender mit Bankeinzug: 2\n"
                                   "umgesetzt: 1\n"
                                   "schon richtig, unverändert: 0\n"
                                   "gültige BIC behalten, das Bankleitzahlenverzeichnis hat keine passende: 0\n"
                                   "mit Platzhalter „XXXXXXXX“: 1\n"
                                   "    Bankleitzahl nicht im Bankleitzahlenverzeichnis: 1"),
                    BOXREPLYOK);
        testsupport::pressButton(*w, QStringLiteral("PSHUMSETZ1"));
        ASSERT_EQ(replies.boxesShown().size(), 1u);
        EXPECT_EQ(replies.boxesShown()[0].caption, QStringLiteral("SEPA-Nummern aus den Kontodaten erstellen"));
    }
    EXPECT_EQ(rows(testsupport::dbfreadRows(dataPath(QStringLiteral("Spender.dbf")),
                                            {QStringLiteral("NAME"), QStringLiteral("IBAN"), QStringLiteral("BIC")})),
              rows({QStringLiteral("Adler|DE89370400440532013000|COBADEFFXXX"), QStringLiteral("Berger||XXXXXXXX")}));
    // Idle again: every button enabled.
    for (const char *button : {"PSHCANCEL", "PSHUMSETZ", "PSHUMSETZ1"})
        EXPECT_TRUE(testsupport::findControl<CONTROL>(*w, QString::fromLatin1(button))->ISENABLED()) << button;
    testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
    EXPECT_TRUE(w->isClosed());
}

// The run blocks the window (its close box is refused) and every box it shows stands over
// the window free again: the summary and the payers it had to leave out.
TEST_F(ConversionTest, TheRunBlocksItsWindowAndReportsOverAFreeOne)
{
    person<MITGLIED>("Adler", "BLA", "37040044", "532013000");
    const int berger = addRecord<MITGLIED>(
        {{"NAME", text("Berger")}, {"VORNAME", text("Bea")}, {"KASSIERER", text("BLA")}, {"BLZ", text("123")}});
    auto *w = open<DTAIBANUMSETZ>("PSHDTAIBANUMSETZ");
    ASSERT_TRUE(w);
    MITGLIED holder;
    ASSERT_TRUE(holder.GOTO(berger));
    ASSERT_TRUE(holder.RLOCK());
    {
        testsupport::ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("Die IBAN-Nummern sind erstellt.\nMitglieder mit Bankeinzug: 2\n"
                                             "umgesetzt: 1\n"),
                              BOXREPLYOK);
        replies.box(
            QStringLiteral("Diese Mitglieder werden gerade bearbeitet und wurden nicht umgesetzt:\nBerger, Bea"),
            BOXREPLYOK);
        testsupport::BoxWatch watch(*w);
        testsupport::ClosingWhileBusy closer(*w);
        testsupport::pressButton(*w, QStringLiteral("PSHUMSETZ"));
        EXPECT_GT(closer.busyTicks, 0);
        EXPECT_EQ(watch.shown.size(), 2);
        EXPECT_EQ(watch.overBusyWindow.join(QLatin1Char('\n')).toStdString(), "");
    }
    EXPECT_TRUE(holder.UNLOCK());
    EXPECT_TRUE(holder.CLOSE());
    ASSERT_TRUE(gui::isLiveWindow(w));
    EXPECT_FALSE(w->isClosed());
    EXPECT_FALSE(framework::isBusy(w));
    EXPECT_EQ(rt::RTRIM(stored(1, "IBAN").toString()), QStringLiteral("DE89370400440532013000"));
    testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
}

// A table without a bank-debit payer: the run says why it changed nothing.
TEST_F(ConversionTest, WithoutPayersTheRunSaysWhyNothingChanged)
{
    person<SPENDER>("Bar", "K1", "37040044", "532013000");
    auto *w = open<DTASPENDIBANUMSETZ>("PSHDTASPENDIBANUMSETZ");
    ASSERT_TRUE(w);
    {
        testsupport::ScriptedReplies replies;
        replies.box(QStringLiteral("Es gibt keine Spender mit Bankeinzug (Kassierer „BLA“); es wurde nichts "
                                   "umgesetzt."),
                    BOXREPLYOK);
        testsupport::pressButton(*w, QStringLiteral("PSHUMSETZ"));
    }
    testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
}

// A conversion cut off leaves its note beside the table: the window tells it when it shows,
// not while a run may still go on elsewhere, and no more once a run of it ran through.
TEST_F(ConversionTest, ACutOffConversionIsToldUntilOneRunsThrough)
{
    person<MITGLIED>("Adler", "BLA", "37040044", "532013000");
    const QString lockPath = data::tablePath<MITGLIED>();
    const QString what = QStringLiteral("IBAN-Nummern für Mitglied erstellen");
    ASSERT_TRUE(framework::noteRunBegun(lockPath, QStringLiteral("Ibanumsetz"), what).isOk());
    {
        auto lock = data::WorkTableLock::acquire(lockPath.toStdString()); // a run going on elsewhere
        ASSERT_TRUE(lock.isOk());
        auto *w = open<DTAIBANUMSETZ>("PSHDTAIBANUMSETZ");
        ASSERT_TRUE(w);
        testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
    }
    // The donors' window knows nothing of the members' runs.
    auto *donors = open<DTASPENDIBANUMSETZ>("PSHDTASPENDIBANUMSETZ");
    ASSERT_TRUE(donors);
    testsupport::pressButton(*donors, QStringLiteral("PSHCANCEL"));
    for (int start = 0; start < 2; ++start) {
        testsupport::ScriptedReplies replies;
        replies.box(framework::unfinishedRunText(what, data::RunKind::Conversion), BOXREPLYOK);
        auto *w = open<DTAIBANUMSETZ>("PSHDTAIBANUMSETZ");
        ASSERT_TRUE(w);
        if (start == 1) {
            replies.boxContaining(QStringLiteral("Die IBAN-Nummern sind erstellt."), BOXREPLYOK);
            testsupport::pressButton(*w, QStringLiteral("PSHUMSETZ"));
        }
        testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
    }
    EXPECT_EQ(framework::unfinishedRuns(lockPath, QStringLiteral("Ibanumsetz")), QStringList());
    auto *w = open<DTAIBANUMSETZ>("PSHDTAIBANUMSETZ");
    ASSERT_TRUE(w);
    testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
    EXPECT_TRUE(
        framework::unfinishedRunText(what, data::RunKind::Conversion)
            .startsWith(QStringLiteral("Die Umsetzung „IBAN-Nummern für Mitglied erstellen“ wurde nicht beendet")));
}

// What the conversion must not destroy: a payer with a valid IBAN or BIC of his own keeps
// it where the conversion has none to give, and the summary counts every payer once.
TEST_F(ConversionTest, ValidValuesAreKeptWhereTheConversionHasNoneAndCounted)
{
    addRecord<BLZ>({{"BLZ", text("20050550")}, {"BIC", text("HASPDEHH123")}}); // branch BIC
    addRecord<BLZ>({{"BLZ", text("60050101")}, {"BIC", text("")}});            // entry without a BIC
    const auto payer = [&](const char *name, const char *blz, const char *konto, const char *ibanText,
                           const char *bicText) {
        addRecord<MITGLIED>({{"NAME", text(name)},
                             {"KASSIERER", text("BLA")},
                             {"BLZ", text(blz)},
                             {"KONTONR", text(konto)},
                             {"IBAN", text(ibanText)},
                             {"BIC", text(bicText)}});
    };
    // name, bank code, account, stored IBAN, stored BIC
    payer("Adler", "37040044", "532013000", "", "");                                   // converted
    payer("Berger", "", "", "DE89370400440532013000", "COBADEFFXXX");                  // both kept
    payer("Cramer", "37040044", "532013000", "DE89370400440532013000", "COBADEFFXXX"); // unchanged
    payer("Dorn", "50010517", "12345", "AT611904300234573201", "BKAUATWW");            // replaced
    payer("Eck", "3704004", "532013000", "DEXXXXXXXXXX", "XXXXXXXX");                  // bank code
    payer("Fink", "37040044", " - ", "ALT", "ALTBIC");                                 // no account
    payer("Gans", "37040044", "1234/56", "de89370400440532013001", "");                // bad check digits
    payer("Haas", "60050101", "12345", "", "SOLADEST600");                             // blank entry: kept
    payer("Igel", "60050101", "12345", "", "XXXXXXXX");                                // blank entry: blank
    payer("Jung", "99999999", "12345", "", "xxxxdeff");                                // the placeholder
    payer("Kurz", "20050550", "12345", "", "");                                        // fits 11
    payer("Lamm", "37040044", "532013000", "de89370400440532013000", "cobadeffxxx");   // lower case raised

    const iban::ConversionResult ibans = convert<MITGLIED>("Miname", iban::Target::Iban);
    ASSERT_TRUE(ibans.status.isOk()) << ibans.status.toString();
    EXPECT_EQ(ibans.payers, 12);
    EXPECT_EQ(ibans.converted, 7); // Adler, Dorn, Haas, Igel, Jung, Kurz, Lamm
    EXPECT_EQ(ibans.replaced, 1);  // Dorn's Austrian IBAN
    EXPECT_EQ(ibans.unchanged, 1);
    EXPECT_EQ(ibans.kept, 1);
    EXPECT_EQ(ibans.leftOf(iban::Left::BankCode), 1);
    EXPECT_EQ(ibans.leftOf(iban::Left::NoAccount), 1);
    EXPECT_EQ(ibans.leftOf(iban::Left::Account), 1);
    EXPECT_EQ(ibans.written, 9); // Eck held the placeholder already
    EXPECT_EQ(iban::summaryText(ibans, iban::Target::Iban, QStringLiteral("Mitglieder")),
              QStringLiteral("Die IBAN-Nummern sind erstellt.\n"
                             "Mitglieder mit Bankeinzug: 12\n"
                             "umgesetzt: 7 (davon 1 mit einer anderen gültigen IBAN vorher)\n"
                             "schon richtig, unverändert: 1\n"
                             "gültige IBAN behalten, aus Bankleitzahl und Kontonummer ergibt sich keine: 1\n"
                             "mit Platzhalter „DEXXXXXXXXXX“: 3\n"
                             "    Bankleitzahl nicht 8 Ziffern: 1\n"
                             "    keine Kontonummer: 1\n"
                             "    Kontonummer nicht höchstens 10 Ziffern: 1"));

    const iban::ConversionResult bics = convert<MITGLIED>("Miname", iban::Target::Bic);
    ASSERT_TRUE(bics.status.isOk()) << bics.status.toString();
    EXPECT_EQ(bics.payers, 12);
    EXPECT_EQ(bics.converted, 6);                       // Adler, Dorn, Fink, Gans, Kurz, Lamm
    EXPECT_EQ(bics.replaced, 1);                        // Dorn's Austrian BIC
    EXPECT_EQ(bics.unchanged, 1);                       // Cramer
    EXPECT_EQ(bics.kept, 2);                            // Berger (no bank code), Haas (the entry has no BIC)
    EXPECT_EQ(bics.leftOf(iban::Left::UnknownBank), 2); // Eck, Jung
    EXPECT_EQ(bics.leftOf(iban::Left::BlankBic), 1);    // Igel
    EXPECT_EQ(iban::summaryText(bics, iban::Target::Bic, QStringLiteral("Mitglieder")),
              QStringLiteral("Die BIC sind erstellt.\n"
                             "Mitglieder mit Bankeinzug: 12\n"
                             "umgesetzt: 6 (davon 1 mit einer anderen gültigen BIC vorher)\n"
                             "schon richtig, unverändert: 1\n"
                             "gültige BIC behalten, das Bankleitzahlenverzeichnis hat keine passende: 2\n"
                             "mit Platzhalter „XXXXXXXX“: 2\n"
                             "    Bankleitzahl nicht im Bankleitzahlenverzeichnis: 2\n"
                             "ohne BIC, der Eintrag im Bankleitzahlenverzeichnis hat keine: 1"));

    const QStringList fields{QStringLiteral("NAME"), QStringLiteral("IBAN"), QStringLiteral("BIC")};
    EXPECT_EQ(rows(testsupport::dbfreadRows(dataPath(QStringLiteral("Mitglied.dbf")), fields)),
              rows({
                  QStringLiteral("Adler|DE89370400440532013000|COBADEFFXXX"),
                  QStringLiteral("Berger|DE89370400440532013000|COBADEFFXXX"),
                  QStringLiteral("Cramer|DE89370400440532013000|COBADEFFXXX"),
                  QStringLiteral("Dorn|DE04500105170000012345|INGDDEFFXXX"),
                  QStringLiteral("Eck|DEXXXXXXXXXX|XXXXXXXX"),
                  QStringLiteral("Fink|DEXXXXXXXXXX|COBADEFFXXX"),
                  QStringLiteral("Gans|DEXXXXXXXXXX|COBADEFFXXX"),
                  QStringLiteral("Haas|DE34600501010000012345|SOLADEST600"),
                  QStringLiteral("Igel|DE34600501010000012345|"),
                  QStringLiteral("Jung|DE97999999990000012345|XXXXXXXX"),
                  QStringLiteral("Kurz|DE65200505500000012345|HASPDEHH123"),
                  QStringLiteral("Lamm|DE89370400440532013000|COBADEFFXXX"),
              }));

    // A second pass keeps all of it.
    const iban::ConversionResult again = convert<MITGLIED>("Miname", iban::Target::Bic);
    EXPECT_EQ(again.written, 0);
    EXPECT_EQ(again.converted, 0);
}

// The BIC run refuses a directory it cannot use whole, says so in German and changes
// nothing; a directory it can read gives the summary at the end.
class BicDirectoryRunTest : public ConversionTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp(); // no directory entries yet
        person<MITGLIED>("Adler", "BLA", "37040044", "532013000");
        addRecord<MITGLIED>({{"NAME", text("Berger")},
                             {"KASSIERER", text("BLA")},
                             {"BLZ", text("50010517")},
                             {"BIC", text("INGDDEFFXXX")}});
    }
    QString storedBics()
    {
        return rows(testsupport::dbfreadRows(dataPath(QStringLiteral("Mitglied.dbf")),
                                             {QStringLiteral("NAME"), QStringLiteral("BIC")}))
            .c_str();
    }
    // Runs the member BIC run from its window; answers the texts of the boxes it showed.
    QStringList runFromWindow()
    {
        auto *w = open<DTAIBANUMSETZ>("PSHDTAIBANUMSETZ");
        EXPECT_TRUE(w);
        if (!w)
            return {};
        testsupport::ScriptedReplies replies;
        replies.boxContaining(QString(), BOXREPLYOK);
        testsupport::pressButton(*w, QStringLiteral("PSHUMSETZ1"));
        QStringList shown;
        for (const gui::BoxCall &box : replies.boxesShown())
            shown << box.text;
        testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
        return shown;
    }
    // Flips the first byte of the BLZ column's name in the file's header.
    void renameColumn(const char *from, char to)
    {
        QFile file(dataPath(QStringLiteral("BLZ004.dbf")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray head = file.read(1024);
        const qsizetype at = head.indexOf(QByteArray(from).append('\0'), 32);
        ASSERT_GT(at, 0);
        ASSERT_TRUE(file.seek(at));
        ASSERT_EQ(file.write(&to, 1), 1);
    }
};

TEST_F(BicDirectoryRunTest, AnEmptyDirectoryIsRefusedAndNothingChanges)
{
    const QString before = storedBics();
    EXPECT_EQ(runFromWindow(), QStringList{QStringLiteral("Das Bankleitzahlenverzeichnis enthält keine "
                                                          "Bankleitzahlen.\nDie BIC wurden nicht erstellt, es "
                                                          "wurde nichts geändert.")});
    EXPECT_EQ(storedBics(), before);
    EXPECT_TRUE(before.contains(QStringLiteral("Berger|INGDDEFFXXX")));
}

TEST_F(BicDirectoryRunTest, ADirectoryWithoutBicsIsRefused)
{
    addRecord<BLZ>({{"BLZ", text("37040044")}, {"BIC", text("")}});
    addRecord<BLZ>({{"BLZ", text("50010517")}, {"BIC", text("   ")}});
    const QString before = storedBics();
    EXPECT_EQ(runFromWindow(), QStringList{QStringLiteral("Das Bankleitzahlenverzeichnis enthält keine BIC.\n"
                                                          "Die BIC wurden nicht erstellt, es wurde nichts geändert.")});
    EXPECT_EQ(storedBics(), before);
}

// A column the look-up reads renamed in the header (its bag cannot key it any more), and a
// file cut short of the records its header counts: every bank code would look unknown.
TEST_F(BicDirectoryRunTest, ADamagedDirectoryIsRefused)
{
    for (bool cut : {false, true}) {
        for (const char *blz : {"10010010", "37040044", "50010517", "76026000"})
            addRecord<BLZ>({{"BLZ", text(blz)}, {"BIC", text("COBADEFFXXX")}});
        const QString before = storedBics();
        if (cut) {
            QFile file(dataPath(QStringLiteral("BLZ004.dbf")));
            ASSERT_TRUE(file.resize(file.size() - 150)); // the last records half gone
        } else {
            renameColumn("BLZ", 'Q');
        }
        const QStringList shown = runFromWindow();
        ASSERT_EQ(shown.size(), 1) << cut;
        EXPECT_TRUE(shown[0].startsWith(
            QStringLiteral("Das Bankleitzahlenverzeichnis ist beschädigt und kann nicht sicher gelesen werden.\n")))
            << shown[0].toStdString();
        EXPECT_TRUE(shown[0].endsWith(QStringLiteral("\nDie BIC wurden nicht erstellt, es wurde nichts geändert.")))
            << shown[0].toStdString();
        EXPECT_EQ(storedBics(), before);
        ASSERT_TRUE(QFile::remove(dataPath(QStringLiteral("BLZ004.dbf"))));
        static_cast<void>(QFile::remove(dataPath(QStringLiteral("BLZ004.cdx")))); // made again with the table
    }
}

TEST_F(BicDirectoryRunTest, AGoodDirectoryConvertsAndEndsWithTheSummary)
{
    addRecord<BLZ>({{"BLZ", text("37040044")}, {"BIC", text("COBADEFFXXX")}});
    EXPECT_EQ(runFromWindow(), QStringList{QStringLiteral("Die BIC sind erstellt.\n"
                                                          "Mitglieder mit Bankeinzug: 2\n"
                                                          "umgesetzt: 1\n"
                                                          "schon richtig, unverändert: 0\n"
                                                          "gültige BIC behalten, das Bankleitzahlenverzeichnis hat "
                                                          "keine passende: 1\n"
                                                          "mit Platzhalter „XXXXXXXX“: 0")});
    EXPECT_EQ(storedBics().toStdString(),
              rows({QStringLiteral("Adler|COBADEFFXXX"), QStringLiteral("Berger|INGDDEFFXXX")}));
}

} // namespace
