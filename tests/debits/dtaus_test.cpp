// The DTAUS file: our golden file byte for byte, the field positions of each record, rows
// that cannot be written listed and left out, totals that do not fit refused, and the
// output directory taken from MITGLIED.INI.
#include "debitstest.h"

#include "core/settingsfiles.h"
#include "debits/dtaus.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace debits;
using namespace debitstest;

namespace {

// Shared originator for the tests that reach the record stage. The name has 32 characters and the
// fields for it take 27, so it must be cut. The account has nine digits between blanks, so it must
// be trimmed and then padded to ten digits.
DtausOriginator originator()
{
    return {QStringLiteral("Förderverein Nord e.V. & Freunde"), QStringLiteral("37040044"),
            QStringLiteral(" 532013000  ")};
}

// Builds a row from literals and checks nothing itself, so tests can pass a seven-digit bank code
// or an account with a blank and see the writer refuse it. The names and the purpose are read as
// UTF-8 because they may hold umlauts.
DtausDebit debit(const char *first, const char *name, const char *blz, const char *account, const char *amount,
                 const char *purpose = "")
{
    DtausDebit d;
    d.firstName = QString::fromUtf8(first);
    d.name = QString::fromUtf8(name);
    d.bankCode = QString::fromLatin1(blz);
    d.account = QString::fromLatin1(account);
    d.amount = money(amount);
    d.purpose = QString::fromUtf8(purpose);
    return d;
}

// Positions counted from 1, as the record tables give them.
QByteArray at(const QByteArray &record, int from, int to)
{
    // mid() counts from 0 and takes a length, so at(a, 51, 56) becomes mid(50, 6). A range that
    // runs past the record yields a shorter value, which then fails the comparison.
    return record.mid(from - 1, to - from + 1);
}

class DtausTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so each starts with an empty directory, which
    // is deleted again with the fixture. No dtaus1.txt can be left over from another test.
    QTemporaryDir m_dir;
};

TEST_F(DtausTest, FileEqualsTheGoldenFile)
{
    // Three rows that can be written, then five that are refused. The refused ones are checked by
    // index below, so a row inserted among them shifts those checks. The surname in the first row
    // is converted here by dtausSurname, while the second row passes its umlaut and ß unconverted.
    // The temporary behind constData() lives until the whole list is built, and debit() copies the
    // text before that.
    const QList<DtausDebit> rows = {
        debit("Juergen", dtausSurname(QStringLiteral("Straße")).toUtf8().constData(), "50010517", "4711", "12.50",
              "Beitr. Janua"),
        debit("", "Ärmel-Groß", "76026000", "1234567", "0.07", "1/2016"),
        debit("Marie-Hélène", "Langenfeld-Schmidt-Hohenberg", "12345678", "9999999999", "1234", "Beitrag 2016 100%"),
        debit("Karl", "Falschkonto", "50010517", "12 34", "10"), // left out: not digits
        debit("Erna", "Kurzleitzahl", "3704004", "4711", "10"),  // left out: 7 digits
        debit("Otto", "Nullbetrag", "50010517", "4711", "0"),    // left out: nothing to collect
        debit("Nina", "Nullkonto", "50010517", "0000", "10"),    // left out: placeholders
        debit("Bert", "Nullbank", "00000000", "4711", "10"),
    };
    // The date is fixed because it is written into the first record; with the current day the
    // golden file would match only once.
    const DtausResult r = writeDtausFile(m_dir.path(), originator(), rows, rt::Date::fromYmd(2016, 3, 19));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.path, m_dir.filePath(QStringLiteral("dtaus1.txt")));
    const QByteArray file = readAll(r.path);
    // One 128-byte A record, 256 bytes for each of the three written debits and a 128-byte E
    // record make 1024 bytes.
    EXPECT_EQ(file.size(), 128 + 3 * 256 + 128);
    EXPECT_EQ(file.toStdString(), readAll(goldenPath("dtaus1.txt")).toStdString());
    EXPECT_EQ(r.totals.count, 3);
    // Amounts are summed in cents: 12.50, 0.07 and 1234 give 124657. Refused rows add to none of
    // the totals.
    EXPECT_EQ(r.totals.cents, 1250 + 7 + 123400);
    // The sum is 10001239277, too large for 32 bits and one digit longer than a single account
    // number.
    EXPECT_EQ(r.totals.accountSum, 4711 + 1234567 + 9999999999LL);
    EXPECT_EQ(r.totals.bankCodeSum, 50010517 + 76026000 + 12345678);
    // This must stop the test on a mismatch, since the lines below index into the list.
    ASSERT_EQ(r.refused.size(), 5);
    EXPECT_EQ(r.refused[0].reason,
              QStringLiteral("Die Kontonummer „12 34“ von Karl Falschkonto besteht nicht aus höchstens zehn Ziffern."));
    EXPECT_EQ(r.refused[1].reason,
              QStringLiteral("Die Bankleitzahl „3704004“ von Erna Kurzleitzahl ist nicht achtstellig."));
    EXPECT_EQ(r.refused[2].reason, QStringLiteral("Der Betrag 0,00 von Otto Nullbetrag kann nicht eingezogen werden."));
    // One part consisting of zeros is enough for refusal: here the bank code is usable and only
    // the account is zero, in the next row it is the other way round.
    EXPECT_EQ(r.refused[3].reason,
              QStringLiteral("Die Bankverbindung von Nina Nullkonto (BLZ „50010517“, Konto „0000“) besteht nur aus "
                             "Nullen."));
    EXPECT_EQ(r.refused[4].reason,
              QStringLiteral("Die Bankverbindung von Bert Nullbank (BLZ „00000000“, Konto „4711“) besteht nur aus "
                             "Nullen."));
}

TEST_F(DtausTest, OneDebitOfTwelveFiftyFieldByField)
{
    const DtausResult r = writeDtausFile(m_dir.path(), originator(),
                                         {debit("", "Meier", "50010517", "4711", "12.50", "Beitr. Januar-Maerz 16")},
                                         rt::Date::fromYmd(2016, 3, 19));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const QByteArray file = readAll(r.path);
    ASSERT_EQ(file.size(), 512);
    // The field table below stores pointers to these three arrays, so they must stay alive and
    // unchanged until the loop has run.
    const QByteArray a = file.left(128), c = file.mid(128, 256), e = file.right(128);
    struct Field
    {
        const QByteArray *record;
        int from, to;
        const char *value;
    };
    // Each value must be exactly as wide as its range, padding included: numbers are filled with
    // zeros on the left, texts with blanks on the right. 12.50 becomes 1250 cents, so
    // "00000001250" in the 11 digits of 80-90. The escape \xD6 ends only because R is not a hex
    // digit; a following A to F would be read as part of it. Positions 71-127 of the A record and
    // 91-93 and 121-128 of the C record are not checked here, only through the golden file.
    const Field fields[] = {
        {&a, 1, 7, "0128ALK"},
        {&a, 8, 15, "37040044"},
        {&a, 16, 23, "00000000"},
        {&a, 24, 50, "F\xD6RDERVEREIN NORD E.V. & FR"}, // Windows-1252, cut after 27
        {&a, 51, 56, "190316"},
        {&a, 57, 60, "    "},
        {&a, 61, 70, "0532013000"}, // blanks around the stored account removed
        {&a, 128, 128, "1"},
        {&c, 1, 5, "0187C"},
        {&c, 6, 13, "37040044"},
        {&c, 14, 21, "50010517"},
        {&c, 22, 31, "0000004711"},
        {&c, 32, 44, "0000000000000"},
        {&c, 45, 50, "05000 "},
        {&c, 51, 61, "00000000000"},
        {&c, 62, 69, "37040044"},
        {&c, 70, 79, "0532013000"},
        {&c, 80, 90, "00000001250"},
        {&c, 94, 120, " MEIER                     "}, // empty first name: one blank first
        {&c, 129, 155, "F\xD6RDERVEREIN NORD E.V. & FR"},
        {&c, 156, 182, "BEITR. JANUAR-MAERZ 16     "},
        {&c, 183, 187, "1  00"},
        {&e, 1, 10, "0128E     "},
        {&e, 11, 17, "0000001"},
        {&e, 18, 30, "0000000000000"},
        {&e, 31, 47, "00000000000004711"},
        {&e, 48, 64, "00000000050010517"},
        {&e, 65, 77, "0000000001250"},
    };
    for (const Field &f : fields)
        EXPECT_EQ(at(*f.record, f.from, f.to).toStdString(), f.value) << f.from << "-" << f.to;
    // The unused rest of a record is filled with blanks: 188 to 256 are 69 bytes, and 78 to 128 in
    // the E record are 51.
    EXPECT_EQ(at(c, 188, 256), QByteArray(69, ' '));
    EXPECT_EQ(at(e, 78, 128), QByteArray(51, ' '));
}

TEST_F(DtausTest, TextsAreUpperCaseInTheDtausCharacterSet)
{
    struct Case
    {
        const char *in;
        const char *out; // Windows-1252 in the file, shown here in UTF-8
    };
    // Ä, Ü and ß survive, with ß staying as it is, other accented letters lose their accent, and
    // what has no counterpart becomes one blank. In "Ørsted_#1" the Ø, the underscore and the #
    // each turn into a blank, so the length stays nine.
    const Case cases[] = {
        {"Ärmel", "ÄRMEL"},   {"müller", "MÜLLER"},       {"Straße", "STRAßE"},
        {"Hélène", "HELENE"}, {"Ørsted_#1", " RSTED  1"}, {"a.b,c&d-e/f+g*h$i%", "A.B,C&D-E/F+G*H$I%"},
        {"Zoë €", "ZOE  "},
    };
    // toLatin1() can stand in for Windows-1252 because the two differ only in the bytes 0x80 to
    // 0x9F, and no expected text holds a character from there.
    for (const Case &c : cases)
        EXPECT_EQ(dtausText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out).toLatin1()) << c.in;
    // The surname has both ö and ß spelled out, whereas in the first name only the ü changes and Ä
    // and ß are kept.
    EXPECT_EQ(dtausSurname(QStringLiteral("Größe")), QStringLiteral("Groesse"));
    EXPECT_EQ(dtausFirstName(QStringLiteral("Jürgen Ärmel Groß")), QStringLiteral("Juergen Ärmel Groß"));
}

TEST_F(DtausTest, NothingIsWrittenWhenTheFileCannotBeRight)
{
    const rt::Date day = rt::Date::fromYmd(2016, 3, 19);
    struct Case
    {
        const char *what;
        DtausOriginator originator;
        const char *error;
    };
    // Each originator has one defect, so the message shows which check fired. A name made of a
    // single blank counts as no name.
    const Case cases[] = {
        {"no name",
         {QStringLiteral(" "), QStringLiteral("37040044"), QStringLiteral("532013000")},
         "Der Auftraggeber der DTAUS-Datei hat keinen Namen. Es wurde keine DTAUS-Datei erstellt."},
        {"short bank code",
         {QStringLiteral("Verein"), QStringLiteral("3704004"), QStringLiteral("532013000")},
         "Die Bankleitzahl „3704004“ des Auftraggebers ist nicht achtstellig. Es wurde keine DTAUS-Datei erstellt."},
        {"long account",
         {QStringLiteral("Verein"), QStringLiteral("37040044"), QStringLiteral("12345678901")},
         "Die Kontonummer „12345678901“ des Auftraggebers besteht nicht aus höchstens zehn Ziffern. Es wurde keine "
         "DTAUS-Datei erstellt."},
        {"zero account",
         {QStringLiteral("Verein"), QStringLiteral("37040044"), QStringLiteral("0000000000")},
         "Die Bankverbindung des Auftraggebers (BLZ „37040044“, Konto „0000000000“) besteht nur aus Nullen. Es wurde "
         "keine DTAUS-Datei erstellt."},
    };
    const QString path = m_dir.filePath(QStringLiteral("dtaus1.txt"));
    for (const Case &c : cases) {
        // The debit itself is valid, so the error can only come from the originator.
        const DtausResult r = writeDtausFile(m_dir.path(), c.originator, {debit("A", "B", "50010517", "1", "1")}, day);
        EXPECT_EQ(r.error.toStdString(), c.error) << c.what;
        EXPECT_FALSE(QFile::exists(path)) << c.what;
    }
    EXPECT_EQ(writeDtausFile(m_dir.path(), originator(), {}, day).error,
              QStringLiteral("Es gibt keine Lastschriften. Es wurde keine DTAUS-Datei erstellt."));
    // 101 debits of the largest amount pass the 13 digits of the cent sum; 100 fit.
    QList<DtausDebit> large(100, debit("A", "B", "50010517", "1", "999999999.99"));
    const DtausResult fits = writeDtausFile(m_dir.path(), originator(), large, day);
    ASSERT_TRUE(fits.ok()) << fits.error.toStdString();
    // One amount is 99999999999 cents, the largest value of 11 digits. A hundred of them make
    // 9999999999900, which has 13 digits.
    EXPECT_EQ(fits.totals.cents, 9999999999900LL);
    // The successful run left its file behind. It has to go, or the existence check after the next
    // call would prove nothing.
    ASSERT_TRUE(QFile::remove(path));
    // The 101st debit raises the sum to 10099999999899, which has 14 digits.
    large << debit("A", "B", "50010517", "1", "999999999.99");
    EXPECT_TRUE(writeDtausFile(m_dir.path(), originator(), large, day)
                    .error.startsWith(QStringLiteral("Die Summen der DTAUS-Datei passen nicht in ihre Felder")));
    EXPECT_FALSE(QFile::exists(path));
    // An amount beyond 11 digits of cents is listed, not cut.
    const DtausResult tooLarge =
        writeDtausFile(m_dir.path(), originator(), {debit("A", "B", "50010517", "1", "1000000000")}, day);
    // 1000000000 is 100000000000 cents, 12 digits. The only row is refused, so no debit remains
    // and the whole call fails, yet the result still carries the list of refused rows.
    EXPECT_FALSE(tooLarge.ok());
    ASSERT_EQ(tooLarge.refused.size(), 1);
    EXPECT_EQ(tooLarge.refused[0].reason,
              QStringLiteral("Der Betrag 1.000.000.000,00 von A B kann nicht eingezogen werden."));
}

TEST_F(DtausTest, AFileThatCannotBeWrittenIsReported)
{
    // This directory is deliberately never created; the writer reports it and does not create it.
    const QString missing = m_dir.filePath(QStringLiteral("fehlt"));
    const DtausResult r =
        writeDtausFile(missing, originator(), {debit("A", "B", "50010517", "1", "1")}, rt::Date::fromYmd(2016, 3, 19));
    EXPECT_EQ(r.error, QStringLiteral("Die Datei %1/dtaus1.txt kann nicht geschrieben werden. Das Verzeichnis gibt es "
                                      "nicht. Es wurde keine DTAUS-Datei erstellt.")
                           .arg(missing));
    // On failure the result names no file and counts no debit, although the row was valid.
    EXPECT_TRUE(r.path.isEmpty());
    EXPECT_EQ(r.totals.count, 0);
}

TEST_F(DtausTest, TheOutputDirectoryComesFromTheIni)
{
    const QString ini = m_dir.filePath(QStringLiteral("MITGLIED.INI"));
    const QString own = m_dir.filePath(QStringLiteral("dtaus"));
    const QString transfer = m_dir.filePath(QStringLiteral("uebergabe"));
    // Both directories must exist, because a configured directory that does not exist is reported
    // as an error, as the last case shows.
    ASSERT_TRUE(QDir().mkpath(own));
    ASSERT_TRUE(QDir().mkpath(transfer));
    auto directoryFor = [&](const QString &text, QString *error) {
        QFile f(ini);
        // ASSERT_TRUE would not compile here: it returns without a value, and this lambda returns
        // a string.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        // QFile buffers its writes, so the text must be flushed by closing before INIT is given
        // the path.
        f.close();
        MITGLIEDINI().INIT(ini);
        return dtausOutputDirectory(error);
    };
    QString error;
    // With both keys present DtausPfad wins, and the result ends in a slash although the entry has
    // none. The two-argument arg() fills both places in one pass, so a percent sign in a path is
    // not replaced again.
    EXPECT_EQ(directoryFor(QStringLiteral("[Uebergabe]\nUeberga=%1\nDtausPfad=%2\n").arg(transfer, own), &error),
              own + QLatin1Char('/'));
    // Without DtausPfad the directory under Ueberga is used.
    EXPECT_EQ(directoryFor(QStringLiteral("[Uebergabe]\nUeberga=%1\n").arg(transfer), &error),
              transfer + QLatin1Char('/'));
    // A failure is signalled by an empty string, with the reason in error.
    EXPECT_EQ(directoryFor(QStringLiteral("[Uebergabe]\n"), &error), QString());
    EXPECT_EQ(error, QStringLiteral("In MITGLIED.INI ist kein Verzeichnis für die DTAUS-Datei eingetragen (Abschnitt "
                                    "[Uebergabe], Schlüssel DtausPfad oder Ueberga)."));
    EXPECT_EQ(directoryFor(QStringLiteral("[Uebergabe]\nDtausPfad=%1/fehlt\n").arg(own), &error), QString());
    EXPECT_EQ(error, QStringLiteral("Das Verzeichnis %1/fehlt/ für die DTAUS-Datei gibt es nicht.").arg(own));
    // The settings are not part of the fixture, so they must not keep the path of an INI file that
    // is deleted together with m_dir.
    MITGLIEDINI().INIT(QString());
}

} // namespace
