// The debit work record: what a search appends is what the file step reads back, in the
// table's order by name, and the organisation's data come from WIR as stored.
#include "debitstest.h"

#include "core/globalstore.h"
#include "data/duestables.h"
#include "data/wir.h"
#include "debits/sepaworktable.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace debits;
using namespace debitstest;

namespace {

class SepaWorkTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        SETGLOBAL(rt::Symbol("DBF"), rt::Value(m_dir.path() + QLatin1Char('/')));
    }
    void TearDown() override { SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString())); }
    QTemporaryDir m_dir;
};

TEST_F(SepaWorkTableTest, AppendedRecordsReadBackByName)
{
    BEITKASS work;
    ASSERT_TRUE(work.USED());
    ASSERT_TRUE(work.CREATEINDEX(QStringLiteral("BeitKass"), QStringLiteral("BeitKass"),
                                 QStringLiteral("Upper(Name)+Upper(Vorname)")));
    SepaWorkRecord zimmer{validDebit(), money("60"), rt::Date::fromYmd(2016, 4, 1), QStringLiteral("Erstlastschrift"),
                          QStringLiteral("Jahresbeitrag 2016")};
    zimmer.debit.name = QStringLiteral("Zimmer");
    zimmer.debit.amount = money("48.5");
    zimmer.debit.personNumber = 42;
    SepaWorkRecord adler = zimmer;
    adler.debit.name = QStringLiteral("adler");
    adler.debit.mandateDate = rt::Date();
    ASSERT_TRUE(appendSepaWorkRecord(work, zimmer).isOk());
    ASSERT_TRUE(appendSepaWorkRecord(work, adler).isOk());

    const QList<SepaDebit> rows = readSepaDebits(work);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name, QStringLiteral("adler"));
    EXPECT_TRUE(rows[0].mandateDate.isEmpty());
    const SepaDebit &z = rows[1];
    EXPECT_EQ(z.name, QStringLiteral("Zimmer"));
    EXPECT_EQ(z.firstName, QStringLiteral("Hans"));
    EXPECT_EQ(z.amount, money("48.50"));
    EXPECT_EQ(z.personNumber, 42);
    EXPECT_EQ(z.mandateId, QStringLiteral("M-0001"));
    EXPECT_EQ(z.mandateDate, rt::Date::fromYmd(2014, 2, 1));
    EXPECT_EQ(z.iban, QStringLiteral("DE02120300000000202051"));
    EXPECT_EQ(z.bic, QStringLiteral("BYLADEM1001"));
    EXPECT_EQ(z.creditorId, QStringLiteral("DE98ZZZ09999999999"));
    EXPECT_EQ(z.period, QString()); // written as one blank
    EXPECT_EQ(z.runDate, rt::Date::fromYmd(2016, 3, 19));
    EXPECT_TRUE(work.CLOSE());
}

TEST_F(SepaWorkTableTest, CreditorComesFromTheOrganisationRecord)
{
    EXPECT_EQ(readCreditor().name, QString()); // no record yet: blank values
    {
        WIR wir;
        ASSERT_TRUE(wir.APPEND());
        ASSERT_FALSE(wir.FIELDPUT(rt::Value(rt::Symbol("LIZ1")), rt::Value(QStringLiteral(" Förderverein"))).isNil());
        ASSERT_FALSE(
            wir.FIELDPUT(rt::Value(rt::Symbol("IBAN")), rt::Value(QStringLiteral("DE89370400440532013000"))).isNil());
        ASSERT_FALSE(wir.FIELDPUT(rt::Value(rt::Symbol("BIC")), rt::Value(QStringLiteral("COBADEFF"))).isNil());
        ASSERT_TRUE(wir.COMMIT());
        EXPECT_TRUE(wir.CLOSE());
    }
    const Creditor c = readCreditor();
    EXPECT_TRUE(c.name.startsWith(QStringLiteral(" Förderverein")));
    EXPECT_EQ(c.iban, QStringLiteral("DE89370400440532013000"));
    EXPECT_EQ(c.bic.trimmed(), QStringLiteral("COBADEFF"));
    EXPECT_EQ(creditorProblem(c), QString()); // trimmed, the widened BIC field passes
}

// The values read back share their storage: every value of many rows as written, each ending
// in the zero C strings need, and values changed once the others are gone.
TEST_F(SepaWorkTableTest, ReadBackValuesStandOnTheirOwn)
{
    BEITKASS work;
    ASSERT_TRUE(work.USED());
    constexpr int kRows = 3000;
    {
        SepaWorkBatch batch(work);
        SepaWorkRecord record{validDebit(), money("60"), rt::Date::fromYmd(2016, 4, 1),
                              QStringLiteral("Folgelastschrift"), QStringLiteral("Jahresbeitrag 2016")};
        for (int i = 0; i < kRows; ++i) {
            record.debit.personNumber = i + 1;
            record.debit.name = QStringLiteral("Name-%1").arg(i, 5, 10, QLatin1Char('0'));
            record.debit.mandateId = QStringLiteral("M-%1").arg(i);
            record.debit.bic = i % 2 ? QStringLiteral("COBADEFF") : QStringLiteral("BYLADEM1001");
            ASSERT_TRUE(batch.add(record).isOk());
        }
        ASSERT_TRUE(batch.flush().isOk());
    }
    QList<SepaDebit> rows = readSepaDebits(work);
    ASSERT_EQ(rows.size(), kRows);
    for (int i = 0; i < kRows; ++i) {
        const SepaDebit &d = rows[i];
        ASSERT_EQ(d.name, QStringLiteral("Name-%1").arg(i, 5, 10, QLatin1Char('0')));
        ASSERT_EQ(d.mandateId, QStringLiteral("M-%1").arg(i));
        ASSERT_EQ(d.bic, i % 2 ? QStringLiteral("COBADEFF") : QStringLiteral("BYLADEM1001"));
        ASSERT_EQ(d.firstName, QStringLiteral("Hans"));
        ASSERT_EQ(d.name.utf16()[d.name.size()], 0) << "C strings of a value end with it";
    }
    QString alone = rows[2999].mandateId;
    {
        // One row kept, the others gone, its values changed: nothing else moves.
        SepaDebit kept = rows[1234];
        const SepaDebit neighbour = rows[1235];
        rows.clear();
        kept.name += QStringLiteral("-neu");
        kept.mandateId.replace(0, 1, QLatin1Char('X'));
        EXPECT_EQ(kept.name, QStringLiteral("Name-01234-neu"));
        EXPECT_EQ(kept.mandateId, QStringLiteral("X-1234"));
        EXPECT_EQ(neighbour.name, QStringLiteral("Name-01235"));
        EXPECT_EQ(neighbour.mandateId, QStringLiteral("M-1235"));
    }
    // The last holder of its block grows over the values gone, and shrinks to a copy.
    alone += QStringLiteral("-neu");
    EXPECT_EQ(alone, QStringLiteral("M-2999-neu"));
    alone.squeeze();
    EXPECT_EQ(alone, QStringLiteral("M-2999-neu"));
    EXPECT_TRUE(work.CLOSE());
}

} // namespace
