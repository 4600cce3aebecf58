// The pain.008 writer: every version validates against its schema and equals its golden
// file byte for byte, debits the bank would refuse are listed and left out, and a
// creditor that cannot head a file stops the write before any byte is written.
#include "debitstest.h"

#include "debits/pain008.h"
#include "debits/sepafile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace debits;
using namespace debitstest;

namespace {

// 19 March 2016, 14:05:33 in Berlin (winter time, one hour ahead of UTC).
QDateTime runTime()
{
    // A fixed offset of 3600 seconds keeps the time and its "+01:00" the same on every machine,
    // whatever zone it is set to.
    return QDateTime(QDate(2016, 3, 19), QTime(14, 5, 33), QTimeZone(3600));
}

// A complete, valid head for the given version. Tests change single fields of the copy they get,
// so one fault at a time can be tried.
Pain008Header header(PainVersion version)
{
    Pain008Header h;
    h.version = version;
    h.sequence = SequenceType::Recurring;
    h.collectionDate = rt::Date::fromYmd(2016, 4, 1);
    h.fileNumber = 5;
    h.created = runTime();
    h.creditor = validCreditor();
    return h;
}

// The run's rows: umlauts spelt out by the search, markup characters, a cent amount, a
// whole amount, an empty first name, and two that must not be written.
QList<SepaDebit> runRows()
{
    // Five rows, of which three can be written: 12.50 + 0.07 + 1234.00 = 1246.57. The tests rely
    // on these numbers and on the order of the two refused rows, and the golden files on every
    // value, so a change here has to be carried over to them.
    QList<SepaDebit> rows;
    SepaDebit a = validDebit();
    // Goes through the same functions as the search: "Müßig & Söhne" becomes "Muessig & Soehne".
    // The "&" stays in the value and has to be escaped when the XML is written.
    a.name = sepaSurname(QStringLiteral("Müßig & Söhne"));
    a.firstName = sepaFirstName(QStringLiteral("Jörg"));
    a.amount = money("12.5");
    rows << a;
    SepaDebit b = validDebit();
    // The angle brackets would break the document if the name were written without escaping.
    b.name = QStringLiteral("<Oelmann>");
    b.firstName = QStringLiteral("Käthe"); // only the search transliterates
    b.amount = money("0.07");
    b.mandateId = QStringLiteral("M-0002");
    b.period = QStringLiteral("Beitrag 2016");
    b.iban = QStringLiteral("DE89370400440532013000");
    b.bic = QStringLiteral("COBADEFFXXX");
    rows << b;
    SepaDebit placeholder = validDebit();
    placeholder.name = QStringLiteral("Platzhalter");
    placeholder.iban = QStringLiteral("DEXXXXXXXXXX");
    rows << placeholder;
    SepaDebit c = validDebit();
    c.name = QStringLiteral("Ohnevorname");
    // Without a first name the debtor's name is the surname alone; this must not count as a fault.
    c.firstName = QString();
    c.amount = money("1234");
    c.mandateId = QStringLiteral("M-0003");
    rows << c;
    SepaDebit blankMandate = validDebit();
    blankMandate.name = QStringLiteral("Leerzeichen");
    blankMandate.mandateId = QStringLiteral("M 0004"); // the schema allows no blank in a mandate
    rows << blankMandate;
    return rows;
}

// Each test gets its own fresh directory, removed with its files at the end, so no test can find a
// file left by another.
class Pain008Test : public ::testing::Test
{
protected:
    QTemporaryDir m_dir;
};

// Each sequence type in some version, each version against its own schema.
TEST_F(Pain008Test, EveryVersionValidatesAgainstItsSchema)
{
    struct Case
    {
        PainVersion version;
        SequenceType sequence;
    };
    // All four sequence types occur, spread over the three versions, two for each version.
    const Case cases[] = {
        {PainVersion::V24, SequenceType::First},  {PainVersion::V24, SequenceType::Recurring},
        {PainVersion::V25, SequenceType::OneOff}, {PainVersion::V25, SequenceType::Final},
        {PainVersion::V27, SequenceType::Final},  {PainVersion::V27, SequenceType::OneOff},
    };
    for (const Case &c : cases) {
        Pain008Header h = header(c.version);
        h.sequence = c.sequence;
        // Version and sequence are both part of the name, so each case writes a file of its own
        // and none is checked in place of another.
        const QString path =
            m_dir.filePath(painSchemaFile(c.version) + sequenceCode(c.sequence) + QStringLiteral(".xml"));
        const SepaFileResult r = writePain008File(path, h, runRows());
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        // The two refused rows do not make the write fail: ok() stays true and only the number of
        // written debits, 3 of 5, shows that some were left out.
        EXPECT_EQ(r.written, 3);
        // An empty text means the file is valid. Comparing strings puts the schema's complaints
        // into the test output.
        EXPECT_EQ(schemaErrors(path, c.version).toStdString(), "") << painSchemaFile(c.version).toStdString();
    }
}

// The golden files were written from the document's line tables, version by version (the
// declaration, the root, Grpg, the counts in PmtInf, the local instrument, AmdmntInd, the
// creditor scheme block, the indentation of DbtrAcct and Ustrd, the footer).
TEST_F(Pain008Test, EveryVersionEqualsItsGoldenFile)
{
    const struct
    {
        PainVersion version;
        const char *golden;
    } cases[] = {
        {PainVersion::V24, "dta00005_v24.xml"},
        {PainVersion::V25, "dta00005_v25.xml"},
        {PainVersion::V27, "dta00005_v27.xml"},
    };
    for (const auto &c : cases) {
        // The path is the same for all three versions, so each pass must replace the file of the
        // pass before completely; leftover bytes would show in the comparison with the golden
        // file.
        const QString path = m_dir.filePath(sepaFileName(5));
        const SepaFileResult r = writePain008File(path, header(c.version), runRows());
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.written, 3);
        // Only the written rows count: 12.50 + 0.07 + 1234.00. The amounts of the two refused rows
        // must not get into the sum.
        EXPECT_EQ(r.sum, money("1246.57"));
        // Stops the test here if the number is wrong, as the next lines index into the list.
        // Refused debits keep the order of the rows.
        ASSERT_EQ(r.refused.size(), 2);
        EXPECT_EQ(r.refused[0].debit.name, QStringLiteral("Platzhalter"));
        EXPECT_EQ(r.refused[0].reason,
                  QStringLiteral("Hans Platzhalter hat statt der IBAN den Platzhalter „DEXXXXXXXXXX“."));
        EXPECT_EQ(r.refused[1].reason, QStringLiteral("Die Mandatsreferenz „M 0004“ von Hans Leerzeichen enthält "
                                                      "Zeichen, die in der SEPA-Datei nicht erlaubt sind."));
        const QByteArray written = readAll(path);
        // Compares bytes and not parsed XML, so a changed indentation or line end fails too, even
        // though the schema would still accept it.
        EXPECT_EQ(written.toStdString(), readAll(goldenPath(c.golden)).toStdString()) << c.golden;
        EXPECT_FALSE(written.endsWith("\r\n")) << c.golden; // the end tag of Document has no line end
        EXPECT_EQ(schemaErrors(path, c.version).toStdString(), "") << c.golden;
    }
}

TEST_F(Pain008Test, CreationTimeCarriesItsOffsetOrZ)
{
    Pain008Header h = header(PainVersion::V25);
    // The message id is put together from COBADEFF, the file number in two digits, the date and
    // the time: 05, 20160319 and 140533.
    const QByteArray local = pain008Document(h, {validDebit()});
    EXPECT_TRUE(local.contains("<CreDtTm>2016-03-19T14:05:33+01:00</CreDtTm>"));
    EXPECT_TRUE(local.contains("<MsgId>COBADEFF0520160319140533</MsgId>"));
    // The same instant as before, given in UTC: 14:05:33+01:00 is 13:05:33Z. The time is written
    // as it was given, with no conversion, so the time in the message id changes along with it,
    // from 140533 to 130533.
    h.created = QDateTime(QDate(2016, 3, 19), QTime(13, 5, 33), QTimeZone::utc());
    EXPECT_TRUE(pain008Document(h, {validDebit()}).contains("<CreDtTm>2016-03-19T13:05:33Z</CreDtTm>"));
    h.fileNumber = 100; // past 99 the number keeps all three digits
    EXPECT_TRUE(pain008Document(h, {validDebit()}).contains("<MsgId>COBADEFF10020160319130533</MsgId>"));
    // The file name treats the number the same way: 100 is neither cut nor does it take the place
    // of a leading zero.
    EXPECT_EQ(sepaFileName(100), QStringLiteral("dta000100.xml"));
}

TEST_F(Pain008Test, SumsAreExactCents)
{
    // Ten times 0.10 must give exactly 1.00. Added up in binary floating point the result falls
    // just short of 1, so this fails if the sum is ever kept in a double.
    QList<SepaDebit> tenDimes;
    for (int i = 0; i < 10; ++i) {
        SepaDebit d = validDebit();
        d.amount = money("0.10");
        tenDimes << d;
    }
    const QByteArray doc = pain008Document(header(PainVersion::V27), tenDimes);
    // Sum and number each occur twice in this version, once for the whole message and once for the
    // payment block, and both places must agree.
    EXPECT_EQ(doc.count("<CtrlSum>1.00</CtrlSum>"), 2);
    EXPECT_EQ(doc.count("<NbOfTxs>10</NbOfTxs>"), 2);
    struct Case
    {
        const char *amount;
        const char *text;
    };
    // Amounts have a point and two decimals at all times, also for whole numbers. A half cent is
    // rounded up, 12.295 to 12.30. The last value is the largest that a debit may carry.
    for (const Case &c : {Case{"12.5", "12.50"}, Case{"0.07", "0.07"}, Case{"1234", "1234.00"}, Case{"12.295", "12.30"},
                          Case{"999999999.99", "999999999.99"}})
        EXPECT_EQ(amountText(money(c.amount)), QByteArray(c.text)) << c.amount;
}

// A debit the schema or the bank would refuse is named with its reason; each case changes
// one value of a valid debit.
TEST_F(Pain008Test, DebitsThatMustNotBeWrittenAreRefused)
{
    struct Case
    {
        const char *what;
        // A plain function pointer is enough, since the lambdas capture nothing; each gets a fresh
        // copy of the valid debit to change.
        void (*change)(SepaDebit &);
        const char *reason; // empty: written
    };
    // Blanks around a value are ignored, blanks inside an IBAN are not. Placeholders are
    // recognised in small letters too and get their own sentence. With check digits 03 instead of
    // 02 the remainder by 97 is 2 and no longer 1. The amount is judged after rounding, so 0.004
    // counts as 0,00. The long name has 4 + 1 + 66 = 71 characters, because first name, blank and
    // surname are measured together.
    const Case cases[] = {
        {"valid", [](SepaDebit &) {}, ""},
        {"IBAN with blanks around", [](SepaDebit &d) { d.iban = QStringLiteral(" DE02120300000000202051 "); }, ""},
        {"empty IBAN", [](SepaDebit &d) { d.iban = QStringLiteral("   "); }, "Hans Mueller hat keine IBAN."},
        {"IBAN placeholder", [](SepaDebit &d) { d.iban = QStringLiteral("dexxxxxxxxxx"); },
         "Hans Mueller hat statt der IBAN den Platzhalter „dexxxxxxxxxx“."},
        {"IBAN failing mod 97", [](SepaDebit &d) { d.iban = QStringLiteral("DE03120300000000202051"); },
         "Die IBAN „DE03120300000000202051“ von Hans Mueller ist nicht gültig."},
        {"IBAN with inner blank", [](SepaDebit &d) { d.iban = QStringLiteral("DE02 1203 0000 0000 2020 51"); },
         "Die IBAN „DE02 1203 0000 0000 2020 51“ von Hans Mueller ist nicht gültig."},
        {"BIC placeholder", [](SepaDebit &d) { d.bic = QStringLiteral("XXXXXXXX"); },
         "Hans Mueller hat statt der BIC den Platzhalter „XXXXXXXX“."},
        {"empty BIC", [](SepaDebit &d) { d.bic = QString(); }, "Hans Mueller hat keine BIC."},
        {"BIC of 9 characters", [](SepaDebit &d) { d.bic = QStringLiteral("BYLADEM10"); },
         "Die BIC „BYLADEM10“ von Hans Mueller ist nicht gültig."},
        {"empty mandate", [](SepaDebit &d) { d.mandateId = QStringLiteral(" "); },
         "Hans Mueller hat keine Mandatsreferenz."},
        {"mandate with umlaut", [](SepaDebit &d) { d.mandateId = QStringLiteral("MÜ1"); },
         "Die Mandatsreferenz „MÜ1“ von Hans Mueller enthält Zeichen, die in der SEPA-Datei nicht erlaubt sind."},
        {"empty mandate date", [](SepaDebit &d) { d.mandateDate = rt::Date(); },
         "Hans Mueller hat kein Datum des Mandats."},
        {"creditor id empty", [](SepaDebit &d) { d.creditorId = QString(); },
         "Die Gläubiger-ID „“ bei Hans Mueller ist nicht gültig."},
        {"zero amount", [](SepaDebit &d) { d.amount = rt::Decimal(); },
         "Der Betrag 0,00 von Hans Mueller kann nicht eingezogen werden."},
        {"half a cent", [](SepaDebit &d) { d.amount = money("0.004"); },
         "Der Betrag 0,00 von Hans Mueller kann nicht eingezogen werden."},
        {"amount beyond the schema", [](SepaDebit &d) { d.amount = money("1000000000"); },
         "Der Betrag 1.000.000.000,00 von Hans Mueller kann nicht eingezogen werden."},
        {"name of 71 characters", [](SepaDebit &d) { d.name = QString(66, QLatin1Char('a')); },
         "Der Name von Hans aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa ist zu lang oder "
         "enthält nicht erlaubte Zeichen."},
    };
    for (const Case &c : cases) {
        SepaDebit d = validDebit();
        c.change(d);
        // The reason has to be the same in all three versions; the one rule tested here that
        // depends on the version follows below the loop.
        for (PainVersion v : {PainVersion::V24, PainVersion::V25, PainVersion::V27})
            EXPECT_EQ(debitProblem(d, v).toStdString(), c.reason) << c.what;
    }
    // 2.4 knows no punctuation in the creditor identifier; the later versions do.
    SepaDebit d = validDebit();
    // The check digits 18 fit the national part 0999999999, with the hyphen and the business code
    // ZZZ left out of the sum. So only the hyphen itself can make version 2.4 refuse it.
    d.creditorId = QStringLiteral("DE18ZZZ0999-999999");
    EXPECT_FALSE(debitProblem(d, PainVersion::V24).isEmpty());
    EXPECT_TRUE(debitProblem(d, PainVersion::V27).isEmpty());
}

// The edges of the shapes the schemas allow for IBAN, BIC, mandate and creditor identifier:
// each row is written or refused as a whole debit.
TEST_F(Pain008Test, IdentifierShapesAreCheckedToTheirEdges)
{
    // Here only written or refused matters, not the sentence, so a row needs no reason text.
    struct Case
    {
        void (*change)(SepaDebit &);
        bool written;
        const char *what;
    };
    // Many rows come in pairs on both sides of a limit: a mandate of 35 passes and one of 36 does
    // not; a creditor identifier may have 8 to 35 characters. A line end behind an IBAN or mandate
    // is refused although blanks there are accepted, so trimming must not swallow it. The location
    // of a BIC may be "21" but neither begin with 1 nor end in the letter O. Another business
    // code, ABC for ZZZ, keeps the check digits 98, since those three characters are not part of
    // the sum.
    const Case cases[] = {
        {[](SepaDebit &d) { d.iban = QStringLiteral("de02120300000000202051"); }, false,
         "IBAN country in small letters"},
        {[](SepaDebit &d) { d.iban = QStringLiteral("DE02120300000000202051\n"); }, false, "IBAN with a line end"},
        {[](SepaDebit &d) { d.bic = QStringLiteral("BYLADEM1001"); }, true, "BIC of 11"},
        {[](SepaDebit &d) { d.bic = QStringLiteral("BYLADE21"); }, true, "BIC location 2 and digit"},
        {[](SepaDebit &d) { d.bic = QStringLiteral("BYLADE1M"); }, false, "BIC location 1"},
        {[](SepaDebit &d) { d.bic = QStringLiteral("BYLADEMO"); }, false, "BIC location O"},
        {[](SepaDebit &d) { d.bic = QStringLiteral("BYLADEMX10a"); }, false, "BIC branch small letter"},
        {[](SepaDebit &d) { d.bic = QStringLiteral("bylademm"); }, false, "BIC small letters"},
        {[](SepaDebit &d) { d.mandateId = QStringLiteral("A+?/-:().,'z9"); }, true, "mandate of every sign"},
        {[](SepaDebit &d) { d.mandateId = QString(35, QLatin1Char('M')); }, true, "mandate of 35"},
        {[](SepaDebit &d) { d.mandateId = QString(36, QLatin1Char('M')); }, false, "mandate of 36"},
        {[](SepaDebit &d) { d.mandateId = QStringLiteral("M 1"); }, false, "mandate with inner blank"},
        {[](SepaDebit &d) { d.mandateId = QStringLiteral("M1\n"); }, false, "mandate with a line end"},
        {[](SepaDebit &d) { d.mandateId = QStringLiteral("M_1"); }, false, "mandate with underscore"},
        {[](SepaDebit &d) { d.creditorId = QStringLiteral("DE36ZZZ0"); }, true, "creditor id of 8"},
        {[](SepaDebit &d) { d.creditorId = QStringLiteral("DE98ZZZ"); }, false, "creditor id of 7"},
        {[](SepaDebit &d) { d.creditorId = QStringLiteral("DE78") + QString(31, QLatin1Char('Z')); }, true,
         "creditor id of 35"},
        {[](SepaDebit &d) { d.creditorId = QStringLiteral("DE90") + QString(32, QLatin1Char('Z')); }, false,
         "creditor id of 36"},
        {[](SepaDebit &d) { d.creditorId = QStringLiteral("DE97ZZZ09999999999"); }, false,
         "creditor id with check digits one off"},
        {[](SepaDebit &d) { d.creditorId = QStringLiteral("DE98ZZZ09999999998"); }, false,
         "creditor id with a digit of the national part changed"},
        {[](SepaDebit &d) { d.creditorId = QStringLiteral("DE98ABC09999999999"); }, true,
         "creditor id with another business code"},
        {[](SepaDebit &d) { d.creditorId = QStringLiteral("D198ZZZ09999999999"); }, false, "creditor id digit country"},
        {[](SepaDebit &d) { d.creditorId = QStringLiteral("DE9AZZZ09999999999"); }, false, "creditor id letter check"},
        // The debtor "first last" up to 70, the remittance "period day" up to 140, blanks
        // around each part not counted.
        {[](SepaDebit &d) {
             // 34 + 1 + 35 = 70 characters once the blanks behind the first name and before the
             // surname are dropped. Measured with them, the name would be refused.
             d.firstName = QString(34, QLatin1Char('V')) + QStringLiteral("  ");
             d.name = QStringLiteral(" ") + QString(35, QLatin1Char('N'));
         },
         true, "name of 70"},
        {[](SepaDebit &d) {
             // One character more in the surname: 34 + 1 + 36 = 71. The remittance rows below work
             // alike: 129 + 1 + 10 for the day makes 140, and 130 makes 141.
             d.firstName = QString(34, QLatin1Char('V'));
             d.name = QString(36, QLatin1Char('N'));
         },
         false, "name of 71"},
        {[](SepaDebit &d) { d.firstName = QStringLiteral("Ha\tns"); }, false, "first name with a tab"},
        {[](SepaDebit &d) { d.name = QStringLiteral("M\u0085ller"); }, false, "name with a C1 control"},
        {[](SepaDebit &d) { d.period = QString(129, QLatin1Char('P')) + QStringLiteral(" "); }, true,
         "remittance of 140"},
        {[](SepaDebit &d) { d.period = QString(130, QLatin1Char('P')); }, false, "remittance of 141"},
        {[](SepaDebit &d) { d.period = QStringLiteral("Spende\r"); }, false, "remittance with a line end"},
    };
    for (const Case &c : cases) {
        SepaDebit d = validDebit();
        c.change(d);
        // Checked against one version only, so these edges say nothing about the other two; 2.4
        // for one is stricter with the creditor identifier.
        EXPECT_EQ(debitProblem(d, PainVersion::V27).isEmpty(), c.written) << c.what;
    }
}

// Faults of the creditor or the head stop the whole write, unlike a bad debit, which is only left
// out. The error then names what to correct and says that no file was made.
TEST_F(Pain008Test, AnUnfitCreditorOrNoDebitWritesNoFile)
{
    struct Case
    {
        const char *what;
        void (*change)(Pain008Header &);
        const char *error;
    };
    // A cut-off IBAN gets a sentence of its own that asks for the whole number, while a
    // placeholder or failed check digits only ask to check it. For the creditor a BIC placeholder
    // has no special sentence, unlike for a debtor.
    const Case cases[] = {
        {"old short IBAN field", [](Pain008Header &h) { h.creditor.iban = QStringLiteral("DE893704004"); },
         "Die IBAN des Vereins „DE893704004“ ist unvollständig. Bitte die ganze IBAN in den Daten des Vereins "
         "eintragen. Es wurde keine SEPA-Datei erstellt."},
        {"IBAN placeholder", [](Pain008Header &h) { h.creditor.iban = QStringLiteral("DEXXXXXXXXXX"); },
         "Die IBAN des Vereins „DEXXXXXXXXXX“ ist nicht gültig. Bitte die IBAN in den Daten des Vereins prüfen. Es "
         "wurde keine SEPA-Datei erstellt."},
        {"IBAN failing mod 97", [](Pain008Header &h) { h.creditor.iban = QStringLiteral("DE88370400440532013000"); },
         "Die IBAN des Vereins „DE88370400440532013000“ ist nicht gültig. Bitte die IBAN in den Daten des Vereins "
         "prüfen. Es wurde keine SEPA-Datei erstellt."},
        {"BIC placeholder", [](Pain008Header &h) { h.creditor.bic = QStringLiteral("XXXXXXXX"); },
         "Die BIC des Vereins „XXXXXXXX“ ist nicht gültig. Bitte die BIC in den Daten des Vereins prüfen. Es wurde "
         "keine SEPA-Datei erstellt."},
        {"BIC of wrong shape", [](Pain008Header &h) { h.creditor.bic = QStringLiteral("COBA DE FF"); },
         "Die BIC des Vereins „COBA DE FF“ ist nicht gültig. Bitte die BIC in den Daten des Vereins prüfen. Es wurde "
         "keine SEPA-Datei erstellt."},
        {"no name", [](Pain008Header &h) { h.creditor.name = QStringLiteral("  "); },
         "In den Daten des Vereins fehlt der Name. Es wurde keine SEPA-Datei erstellt."},
        {"no collection date", [](Pain008Header &h) { h.collectionDate = rt::Date(); },
         "Das Datum, an dem die Zahlungen abgebucht werden, fehlt. Es wurde keine SEPA-Datei erstellt."},
    };
    // One path serves all cases. No write here may succeed, so a file left by any of them would
    // make the checks for its existence fail from then on.
    const QString path = m_dir.filePath(QStringLiteral("dta00005.xml"));
    for (const Case &c : cases) {
        Pain008Header h = header(PainVersion::V27);
        c.change(h);
        // The debit is valid, so the changed field of the head is the only possible cause of the
        // error.
        const SepaFileResult r = writePain008File(path, h, {validDebit()});
        EXPECT_EQ(r.error.toStdString(), c.error) << c.what;
        EXPECT_FALSE(QFile::exists(path)) << c.what;
    }
    // With a sound creditor the write still fails if nothing is left to write. The sentence gives
    // the number of debits handed in, here 1, and differs from the one for an empty list.
    SepaDebit refused = validDebit();
    refused.bic = QStringLiteral("XXXXXXXX");
    EXPECT_EQ(writePain008File(path, header(PainVersion::V27), {refused}).error,
              QStringLiteral("Keine der 1 Lastschriften kann in die Datei geschrieben werden. Es wurde keine "
                             "SEPA-Datei erstellt."));
    EXPECT_EQ(writePain008File(path, header(PainVersion::V27), {}).error,
              QStringLiteral("Es gibt keine Lastschriften. Es wurde keine SEPA-Datei erstellt."));
    // Neither the refused debit nor the empty list may leave a file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(path));
}

// Both functions spell out umlauts, capitals included, but only the surname turns ß into ss:
// "Grüß" becomes "Gruess" as a surname and "Grueß" as a first name. The golden files depend on
// these spellings through runRows().
TEST_F(Pain008Test, SearchTransliteration)
{
    struct Case
    {
        const char *in;
        const char *surname;
        const char *firstName;
    };
    const Case cases[] = {
        {"Müßig", "Muessig", "Mueßig"}, {"Ölmann", "Oelmann", "Oelmann"}, {"Jörg", "Joerg", "Joerg"},
        {"Käthe", "Kaethe", "Kaethe"},  {"Über", "Ueber", "Ueber"},       {"Grüß", "Gruess", "Grueß"},
    };
    for (const Case &c : cases) {
        // The table holds UTF-8 bytes; the functions need real characters, or an umlaut would
        // reach them as two.
        const QString in = QString::fromUtf8(c.in);
        EXPECT_EQ(sepaSurname(in), QString::fromUtf8(c.surname)) << c.in;
        EXPECT_EQ(sepaFirstName(in), QString::fromUtf8(c.firstName)) << c.in;
    }
}

} // namespace
