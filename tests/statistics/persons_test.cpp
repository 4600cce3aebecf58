// The person scan reads the stored bytes of a few fields: its rows must be what the server's
// FIELDGET gives for every record, salutation tests, dates, amounts, codes and the club test
// on blanks, tabs, no-break spaces, umlauts and texts the code page lacks included.
#include "statistics/persons.h"

#include "core/globalstore.h"
#include "data/membertables.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using statistics::PersonTable;
using statistics::Side;

// One record goes two ways in these tests: the server's FIELDGET and readPersons each read the
// same table, and both results become sorted text lists that must be equal. The expected rows thus
// come from the server itself and not from figures typed in by hand.
class PersonScanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        rt::applyGermanDefaults();
        // The table class finds its file through the global DBF, so it must point to the temporary
        // directory before the first MITGLIED is made. The path carries its closing slash.
        SETGLOBAL(rt::Symbol("DBF"), rt::Value(m_dir.path() + QLatin1Char('/')));
    }
    // Runs while m_dir still exists. The global outlives the fixture, so it is emptied before the
    // directory it names is removed.
    void TearDown() override { SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString())); }

    // Opens, writes and closes the table for one record, so nothing stays open when the scan reads
    // the file. A failed ASSERT leaves this helper but not the calling test; the row count checked
    // after the filling shows a missing record.
    void member(std::initializer_list<std::pair<const char *, rt::Value>> fields, bool deleted = false)
    {
        MITGLIED t;
        ASSERT_TRUE(t.USED()) << t.STATUS().toString();
        ASSERT_TRUE(t.APPEND());
        for (const auto &[name, value] : fields)
            ASSERT_FALSE(t.FIELDPUT(rt::Value(rt::Symbol(name)), value).isNil()) << name;
        if (deleted)
            ASSERT_TRUE(t.DELETE());
        ASSERT_TRUE(t.COMMIT());
        EXPECT_TRUE(t.UNLOCK());
        EXPECT_TRUE(t.CLOSE());
    }

    // A row as text, so that rows compare whole.
    static QString describe(const statistics::PersonRow &r)
    {
        // Man and woman are two separate marks, so a salutation may show neither, one or both. A
        // mere order of fields would hide a swap of main person and spouse; their fixed places in
        // the text do not.
        const auto person = [](const statistics::Person &p) {
            return QStringLiteral("%1%2 %3 %4")
                .arg(p.man ? u'M' : u'-')
                .arg(p.woman ? u'W' : u'-')
                .arg(p.born.julianDay())
                .arg(p.entered.julianDay());
        };
        return QStringLiteral("%1 | %2 | %3 %4")
            .arg(person(r.main), person(r.spouse), QString::fromStdString(r.amount.toString(2)))
            .arg(int(r.interval));
    }

    // The rows as the server's FIELDGET gives them, of the records whose trimmed VEREIN
    // equals the trimmed club: what the scan must give, in any order.
    static QStringList serverRows(const std::optional<QString> &club)
    {
        MITGLIED t;
        QStringList out;
        const auto get = [&](const char *name) { return t.FIELDGET(rt::Value(rt::Symbol(name))); };
        const auto person = [&](const char *salutation, const char *born, const char *entered) {
            const QString s = get(salutation).toString();
            return statistics::Person{statistics::isMan(s), statistics::isWoman(s), get(born).toDate(),
                                      get(entered).toDate()};
        };
        // An empty table is no failure here: GOTOP may answer false as long as the table then
        // stands at its end.
        EXPECT_TRUE(t.GOTOP() || t.EOF_());
        for (; !t.EOF_(); t.SKIP(1)) {
            if (club && get("VEREIN").toString().trimmed() != rt::ALLTRIM(*club))
                continue;
            statistics::PersonRow row;
            row.main = person("ANREDE", "GEBDAT", "EINTR");
            row.spouse = person("ANREDGAT", "GEBGAT", "EINTRGAT");
            row.amount = get("BEITEURO").toNumber();
            row.interval = statistics::intervalOf(Side::Members, get("BEITFRIS").toString());
            out << describe(row);
        }
        out.sort();
        return out;
    }

    static QStringList scannedRows(const std::optional<QString> &club)
    {
        PersonTable t;
        const dbf::Status s = statistics::readPersons(Side::Members, club, t);
        EXPECT_TRUE(s.isOk()) << s.toString();
        QStringList out;
        for (const statistics::PersonRow &r : t.rows)
            out << describe(r);
        out.sort();
        return out;
    }

    QTemporaryDir m_dir;
};

rt::Value day(int y, int m, int d)
{
    return rt::Value(rt::Date::fromYmd(y, m, d));
}

TEST_F(PersonScanTest, RowsAndClubTestAreThoseOfTheServersFields)
{
    const struct
    {
        const char *club;
        const char *salutation;
        const char *spouse;
        const char *amount;
        const char *interval;
    } records[] = {
        {"Süd", "Herrn", "Frau", "120.00", "J"},
        {"  Süd  ", "Herr und Frau", "", "15.50", "j"},
        {"\tSüd\u00a0", "Lieber Herr", "Fräulein", "0.00", " M"},
        {"Südost", "HERRN", "Frl.", "-5.00", ""},
        {"SÜD", "Familie", "Frau Dr.", "99999.99", "x"},
        {"Köln-Süd", "Firma", "Herrn", "4.80", "J "},
        {"", "Frau", "", "1.00", "Q"},
        {"Nord", "Fra", "Her", "2.00", "JJ"},
    };
    // The counter varies which dates are empty. Record 3 has no GEBDAT, even records no GEBGAT,
    // and only records 4 and 8 have an EINTRGAT: 25.02.2004 and 21.02.2008.
    int n = 0;
    for (const auto &r : records) {
        ++n;
        member({{"VEREIN", rt::Value(QString::fromUtf8(r.club))},
                {"ANREDE", rt::Value(QString::fromUtf8(r.salutation))},
                {"ANREDGAT", rt::Value(QString::fromUtf8(r.spouse))},
                {"GEBDAT", n % 3 ? day(1940 + n, n, 2 * n) : rt::Value(rt::Date())},
                {"GEBGAT", n % 2 ? day(1950 + n, 13 - n, n) : rt::Value(rt::Date())},
                {"EINTR", day(1990 + n, 1 + n % 12, 28)},
                {"EINTRGAT", n % 4 ? rt::Value(rt::Date()) : day(2000 + n, 2, 29 - n)},
                {"BEITEURO", rt::Value(*rt::Decimal::parse(r.amount))},
                {"BEITFRIS", rt::Value(QString::fromUtf8(r.interval))}});
    }
    // A deleted ninth record in "Süd". If either reading took it, the total would be 9 instead of
    // 8 and "Süd" would have 4 rows instead of 3.
    member({{"VEREIN", rt::Value(QStringLiteral("Süd"))}, {"ANREDE", rt::Value(QStringLiteral("Herrn"))}},
           /*deleted=*/true);

    // The fixed count comes first, since two empty lists would also be equal.
    ASSERT_EQ(serverRows(std::nullopt).size(), 8);
    EXPECT_EQ(scannedRows(std::nullopt), serverRows(std::nullopt));
    const struct
    {
        const char *club;
        int rows;
    } clubs[] = {
        {"Süd", 3},    {" Süd ", 3},    {"SÜD", 1},  {"Sü", 0},
        {"Südost", 1}, {"Köln-Süd", 1}, {"Łódź", 0}, // not in the code page: no stored text can equal it
        {"", 1},       {"Nord", 1},
    };
    // Counts and contents are both compared. "Süd" finds the plain, the blank-padded and the
    // tabbed record, but neither "SÜD" nor "Südost": case matters, and a beginning or a part of
    // the name is not enough.
    for (const auto &c : clubs) {
        const QString club = QString::fromUtf8(c.club);
        const QStringList server = serverRows(club);
        EXPECT_EQ(server.size(), c.rows) << c.club;
        EXPECT_EQ(scannedRows(club), server) << c.club;
    }
}

} // namespace
