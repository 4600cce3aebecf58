// The single donor receipt window over real tables: the donor grid with its incremental
// search, the caption, the receipt stored with the donor's year total (read back with
// python3-dbfread), the question before a second receipt of the year, the broadcast and
// both prints.
#include "donors/dtaspendquitsolo.h"

#include "core/globalstore.h"
#include "data/numberinglock.h"
#include "platform/grid/bbrowser.h"
#include "platform/gui/modalseam.h"
#include "receipttesting.h"

using receipttest::Donation;

namespace {

class SingleReceiptTest : public receipttest::ReceiptTest
{
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        addIssuer();
        addDonor(1, "Adler", "Anna");
        addDonor(2, "Berg", "Bernd");
        addDonor(3, "Bergmann", "Berta");
        addDonation({2, "20.00", "", "1.2025"});
        addDonation({2, "20.00", "", "2.2025", "1.2025"}); // two fields of the year: once
        addDonation({2, "35.00", "", "", "", "2024"});
        m_w = open<DTASPENDQUITSOLO>("PSHDTASPENDQUITSOLO");
        ASSERT_NE(m_w, nullptr);
    }
    void TearDown() override
    {
        SETGLOBAL(rt::Symbol("STATWERT8"), rt::Value());
        ReceiptTest::TearDown();
    }
    QString textOf(const char *control) const
    {
        return testsupport::findControl<CONTROL>(*m_w, QString::fromLatin1(control))->TEXTVALUE();
    }
    void typeSearch(const char *typed)
    {
        auto *edit = testsupport::findControl<CONTROL>(*m_w, QStringLiteral("SLESUCHE"));
        edit->TEXTVALUE(QString::fromLatin1(typed));
        CONTROLEVENT change(rt::Symbol("EDITCHANGE"), edit);
        m_w->EDITCHANGE(change);
    }
    QString status() const { return m_shell->STATUSBAR()->CONTROLTEXT(); }
    PUSHBUTTON *button(const char *name) const
    {
        return testsupport::findControl<PUSHBUTTON>(*m_w, QString::fromLatin1(name));
    }
    DTASPENDQUITSOLO *m_w = nullptr;
};

TEST_F(SingleReceiptTest, OpensOnTheFirstDonorWithTheDefaults)
{
    EXPECT_EQ(m_w->CAPTION(), QStringLiteral("Spendenquittung für einen Spender erstellen"));
    EXPECT_EQ(textOf("NAME").trimmed(), QStringLiteral("Adler"));
    EXPECT_EQ(textOf("ORT").trimmed(), QStringLiteral("Bad Ems"));
    EXPECT_EQ(textOf("SPENDJAHR"), QStringLiteral("2025"));
    EXPECT_EQ(textOf("SPENDNUM"), QStringLiteral("20250001"));
    EXPECT_EQ(textOf("UNTERSCHR"), QStringLiteral("Falkenrot, Vorstand") + QString(12, QLatin1Char(' ')));
    EXPECT_FALSE(button("PSHPRINT")->ISENABLED());
    auto *grid = testsupport::findControl<BBROWSER>(*m_w, QStringLiteral("QUITTUNGBBROWSER"));
    EXPECT_EQ(grid->GETCOLUMN("SPEDATUM")->CAPTION(), QStringLiteral("Am"));
    EXPECT_EQ(grid->GETCOLUMN("SPEBETRAG")->CAPTION(), QStringLiteral("Betrag"));
}

TEST_F(SingleReceiptTest, SearchNarrowsTheDonorsAndKeepsTheLastHit)
{
    typeSearch("B");
    EXPECT_EQ(status(), QStringLiteral("Treffer"));
    EXPECT_EQ(textOf("NAME").trimmed(), QStringLiteral("Berg"));
    typeSearch("Berg");
    auto *donors = testsupport::findControl<BBROWSER>(*m_w, QStringLiteral("MITGLIEDBBROWSER"))->SERVER();
    typeSearch("Bergx");
    EXPECT_EQ(status(), QStringLiteral("Spender nicht gefunden!"));
    EXPECT_EQ(textOf("NAME").trimmed(), QStringLiteral("Berg"));
    EXPECT_EQ(donors->ORDERSCOPE(0).toString(), QStringLiteral("BERG"));

    // The caption names the chosen donor, the second choice replacing the first.
    CONTROLEVENT select(rt::Symbol("ROWSELECT"), nullptr);
    m_w->ROWSELECT(select);
    EXPECT_EQ(m_w->CAPTION(), QStringLiteral("Spendenquittung für einen Spender erstellen - Bernd Berg"));
    ASSERT_TRUE(donors->SKIP(1));
    m_w->ROWSELECT(select);
    EXPECT_EQ(m_w->CAPTION(), QStringLiteral("Spendenquittung für einen Spender erstellen - Berta Bergmann"));
}

TEST_F(SingleReceiptTest, StoresTheYearsTotalAsksBeforeASecondAndPrints)
{
    typeSearch("Berg");
    apptest::BroadcastListener *listener = openListener();
    m_w->PSHSUCHEN();
    QJsonArray rows = receiptsByDbfread();
    ASSERT_EQ(rows.size(), 1);
    QJsonObject r = rows[0].toObject();
    EXPECT_EQ(r["NAME"].toString(), QStringLiteral("Berg"));
    EXPECT_EQ(r["LFD_NR_PER"].toString(), QStringLiteral("2"));
    EXPECT_EQ(r["SPEBETRAG"].toString(), QStringLiteral("40.0"));
    EXPECT_EQ(r["SPENUM"].toString(), QStringLiteral("20250001"));
    EXPECT_EQ(r["SPEJAHR"].toString(), QStringLiteral("2025"));
    EXPECT_EQ(r["UNTERSCHR"].toString(), QStringLiteral("Falkenrot, Vorstand"));
    EXPECT_EQ(GETGLOBAL(rt::Symbol("STATWERT8")).toNumber(), rt::Decimal(1));
    EXPECT_TRUE(button("PSHPRINT")->ISENABLED());
    ASSERT_EQ(listener->received.size(), 1u);
    EXPECT_EQ(listener->received[0], rt::Symbol("SPENDQUIT"));

    // A second receipt of the year only after a yes.
    {
        testsupport::ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("schon eine Spendenquittung gespeichert (Nummer 20250001)"), BOXREPLYNO);
        m_w->PSHSUCHEN();
    }
    EXPECT_EQ(receiptsByDbfread().size(), 1);
    apptest::setText(*m_w, "SPENDNUM", QStringLiteral("20250002"));
    {
        testsupport::ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("schon eine Spendenquittung gespeichert"), BOXREPLYYES);
        m_w->PSHSUCHEN();
    }
    rows = receiptsByDbfread();
    ASSERT_EQ(rows.size(), 2);
    // The receipt grid lists the newest first.
    DBSERVER *receipts = testsupport::findControl<BBROWSER>(*m_w, QStringLiteral("QUITTUNGBBROWSER"))->SERVER();
    ASSERT_TRUE(receipts->GOTOP());
    EXPECT_EQ(receipts->RECNO(), 2);

    printtest::UiGuard ui;
    const QString pdf = dataPath(QStringLiteral("einzeln.pdf"));
    ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, pdf));
    m_w->PSHPRINT();
    QString text = printtest::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Spendenquittung: 20250002")));
    EXPECT_TRUE(text.contains(QStringLiteral("VIERZIG EUR")));
    // The reprint beside the grid prints the receipt chosen there.
    ASSERT_TRUE(receipts->SKIP(1));
    ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, pdf));
    m_w->PSHPRINT1();
    text = printtest::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Spendenquittung: 20250001")));
    // The reprint left STATWERT8 on the older receipt; "Drucken" of the new receipt still
    // prints the one this window stored.
    ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, pdf));
    m_w->PSHPRINT();
    text = printtest::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Spendenquittung: 20250002")));
    EXPECT_FALSE(text.contains(QStringLiteral("Spendenquittung: 20250001")));
}

TEST_F(SingleReceiptTest, WrongInputAndNoReceiptAreRefused)
{
    apptest::setText(*m_w, "SPENDJAHR", QStringLiteral("25"));
    {
        testsupport::ScriptedReplies replies;
        replies.box(QStringLiteral("Bitte geben Sie das Jahr vierstellig ein (jjjj)."), BOXREPLYOK);
        m_w->PSHSUCHEN();
    }
    EXPECT_EQ(receiptsByDbfread().size(), 0);
    // Adler has no receipt: the reprint has nothing to print.
    testsupport::ScriptedReplies replies;
    replies.box(QStringLiteral("Bitte wählen Sie eine Spendenquittung aus."), BOXREPLYOK);
    m_w->PSHPRINT1();
}

// Answers the boxes in turn with `replies` after noting whether the receipts' numbering was
// free while each was shown, and runs `meanwhile` while the first is open (another
// workstation storing a receipt).
class NumberingWhileAsked : public gui::ModalResponder
{
public:
    NumberingWhileAsked(QString path, std::vector<int> replies, std::function<void()> meanwhile = {})
        : m_path(std::move(path)), m_replies(std::move(replies)), m_meanwhile(std::move(meanwhile)),
          m_previous(gui::setModalResponder(this))
    {
    }
    ~NumberingWhileAsked() override { gui::setModalResponder(m_previous); }
    int answerBox(const gui::BoxCall &call) override
    {
        texts << call.text;
        numberingFree.push_back(bool(data::NumberingLock::acquire(m_path.toStdString(), std::chrono::milliseconds(0))));
        if (m_meanwhile)
            std::exchange(m_meanwhile, {})();
        return texts.size() <= qsizetype(m_replies.size()) ? m_replies[texts.size() - 1] : BOXREPLYNO;
    }
    void runDialog(DIALOGWINDOW &dialog) override { m_previous->runDialog(dialog); }
    QString answerFileDialog(const gui::FileDialogCall &call) override { return m_previous->answerFileDialog(call); }
    QStringList texts;
    std::vector<bool> numberingFree;

private:
    QString m_path;
    std::vector<int> m_replies;
    std::function<void()> m_meanwhile;
    gui::ModalResponder *m_previous;
};

// The question before a second receipt is asked while the numbering is free, so a yearly
// run elsewhere never waits for the answer; a receipt the donor got meanwhile is found under
// the lock and asked about once more.
TEST_F(SingleReceiptTest, TheSecondReceiptIsAskedWithTheNumberingFreeAndCheckedAgain)
{
    typeSearch("Berg");
    m_w->PSHSUCHEN();
    ASSERT_EQ(receiptsByDbfread().size(), 1);
    const QString path = dataPath(QStringLiteral("Spendqui.dbf"));
    const auto otherStores = [this] {
        SPENDENQUITTUNG receipts;
        ASSERT_TRUE(receipts.APPEND());
        receipts.FIELDPUT(rt::Value(rt::Symbol("LFD_NR_PER")), rt::Value(2));
        receipts.FIELDPUT(rt::Value(rt::Symbol("SPEJAHR")), rt::Value(QStringLiteral("2025")));
        receipts.FIELDPUT(rt::Value(rt::Symbol("SPENUM")), rt::Value(QStringLiteral("20250005")));
        ASSERT_TRUE(receipts.COMMIT());
        ASSERT_TRUE(receipts.CLOSE());
    };
    const struct
    {
        std::vector<int> replies;
        bool meanwhile;
        int receipts;
        const char *newNumber; // of the receipt stored; none when nothing was
    } cases[] = {
        {{BOXREPLYNO}, false, 1, nullptr},
        {{BOXREPLYYES, BOXREPLYNO}, true, 2, nullptr},
        // The number typed is taken: the store says which one the receipt got.
        {{BOXREPLYYES, BOXREPLYOK}, false, 3, "20250006"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.receipts);
        {
            NumberingWhileAsked asked(path, c.replies, c.meanwhile ? std::function<void()>(otherStores) : nullptr);
            m_w->PSHSUCHEN();
            ASSERT_EQ(asked.texts.size(), c.replies.size());
            EXPECT_EQ(asked.numberingFree, std::vector<bool>(c.replies.size(), true));
            EXPECT_TRUE(asked.texts[0].contains(QStringLiteral("schon eine Spendenquittung gespeichert")));
            if (c.meanwhile)
                EXPECT_TRUE(asked.texts[1].contains(QStringLiteral("(Nummer 20250001, 20250005)")))
                    << asked.texts[1].toStdString();
            if (c.newNumber)
                EXPECT_EQ(asked.texts.back(),
                          QStringLiteral("Für das Jahr 2025 ist schon die Nummer 20250001 oder eine höhere vergeben; "
                                         "die Spendenquittung erhielt die Nummer %1.")
                              .arg(QString::fromLatin1(c.newNumber)));
        }
        const QJsonArray rows = receiptsByDbfread();
        ASSERT_EQ(rows.size(), c.receipts);
        if (c.newNumber)
            EXPECT_EQ(rows.last().toObject()["SPENUM"].toString(), QString::fromLatin1(c.newNumber));
    }
}

// A receipt number is never given twice: a single receipt typed with a number the year
// holds already gets the one after the highest.
TEST_F(SingleReceiptTest, ATakenNumberGoesOnAfterTheHighest)
{
    addReceipt("Adler", "2025", "50.00", "Nord", "20250007");
    typeSearch("Berg");
    testsupport::ScriptedReplies told;
    told.box(QStringLiteral("Für das Jahr 2025 ist schon die Nummer 20250001 oder eine höhere vergeben; die "
                            "Spendenquittung erhielt die Nummer 20250008."),
             BOXREPLYOK);
    m_w->PSHSUCHEN();
    const QJsonArray rows = receiptsByDbfread();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].toObject()["SPENUM"].toString(), QStringLiteral("20250008"));
}

} // namespace
