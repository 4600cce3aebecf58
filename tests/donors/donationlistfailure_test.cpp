// The donation lists and the receipt form over a table that cannot be opened: the job is a
// form error, one box names the file and no PDF is written.
#include "donors/prnquitlist01.h"
#include "donors/prnquittung.h"
#include "donors/prnspenderliste01.h"
#include "donors/prnzahllist.h"

#include "core/globalstore.h"
#include "receipttesting.h"

#include <QFile>

using apptest::text;
using receipttest::Donation;

namespace {

class DonationListFailureTest : public receipttest::ReceiptTest
{
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        addIssuer();
        SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(QStringLiteral("Liste")));
        SETGLOBAL(rt::Symbol("LISTZEITRAUM"), rt::Value(QStringLiteral("2025")));
        SETGLOBAL(rt::Symbol("QUITLISTJAHR"), rt::Value(QStringLiteral("2025")));
    }
    void TearDown() override
    {
        for (const char *name : {"LISTENTITEL", "LISTZEITRAUM", "QUITLISTJAHR"})
            SETGLOBAL(rt::Symbol(name), rt::Value());
        ReceiptTest::TearDown();
    }
    // Cuts the file inside its header: the table cannot be opened.
    void cut(const QString &file)
    {
        QFile f(dataPath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(40));
    }
};

struct FailureCase
{
    const char *file;
    bool (*print)(WINDOW *owner);
};

class DonationListFailure : public DonationListFailureTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(DonationListFailure, ATableThatCannotBeReadOutputsNothing)
{
    const FailureCase &c = GetParam();
    const QString file = QString::fromLatin1(c.file);
    for (int i = 0; i < 3; ++i) {
        addDonor(i + 1, "Adler", "Anna");
        addDonation({i + 1, "10.00", "", "", "", "2025"});
        addReceipt("Adler", "2025", "10");
        addRecord<SPENDERHILF>({{"NAME", text("Adler")}, {"BEITRAG", rt::Value(*rt::Decimal::parse("5"))}});
    }
    cut(file);
    printtest::UiGuard ui;
    const QString pdf = dataPath(QStringLiteral("kaputt.pdf"));
    ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, pdf));
    ui.replies().boxContaining(file, BOXREPLYOK);
    EXPECT_FALSE(c.print(m_shell));
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_EQ(ui.boxTexts().size(), 1);
    EXPECT_TRUE(ui.boxTexts()[0].contains(file)) << ui.boxTexts()[0].toStdString();
}

template <class Form> bool print(WINDOW *owner)
{
    return printForm<Form>(QStringLiteral("Liste"), owner);
}

// The donor table is read beside the donations: its failure ends the payment list too. A
// receipt without the association's record would name no issuer: it is not printed, and no
// list goes out under an empty letterhead.
INSTANTIATE_TEST_SUITE_P(Lists, DonationListFailure,
                         ::testing::Values(FailureCase{"Spenden.dbf", print<PRNZAHLLIST05>},
                                           FailureCase{"Spenden.dbf", print<PRNZAHLLIST01V>},
                                           FailureCase{"Spender.dbf", print<PRNZAHLLIST02>},
                                           FailureCase{"Spendqui.dbf", print<PRNQUITLIST01>},
                                           FailureCase{"Spendqui.dbf", print<PRNQUITTUNG01>},
                                           FailureCase{"Wir.dbf", print<PRNQUITTUNG01>},
                                           FailureCase{"SpendHil.dbf", print<PRNSPENDERLISTE01>},
                                           FailureCase{"Wir.dbf", print<PRNZAHLLIST05>},
                                           FailureCase{"Wir.dbf", print<PRNQUITLIST01>},
                                           FailureCase{"Wir.dbf", print<PRNSPENDERLISTE01>}));

} // namespace
