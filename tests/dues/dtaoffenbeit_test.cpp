// The open-dues and payment-change windows with their payment dialog, from the menu over a
// temporary data directory: open dues found, paid in part and in full, changed and
// reversed, with the ledger, the work table and the member agreeing afterwards.
#include "dues/dtaoffenbeit.h"

#include "data/referencetables.h"
#include "data/worktablelock.h"
#include "dues/duestest.h"
#include "dues/stornobuchwindow.h"
#include "support/browsertesting.h"

using duestest::amount;
using duestest::date;
using duestest::Row;
using duestest::text;
using testsupport::findControl;
using testsupport::pressButton;
using testsupport::ScriptedReplies;

namespace {

// Takes the two dues windows through search, payment and closing, and compares the ledger BEITRAG
// with the work table BEITHILF after the steps. A search copies the matching bookings into the
// work table, which the window holds while it uses it. CASHBUTTON opens the payment dialog on the
// current row, where PSHRECHNEN works out the new amounts and PSHOK writes them to both tables.
// SetUp gives two clubs with one booking apiece, and the tests pick those ledger rows by position.
class DuesWindowsTest : public duestest::DuesTest
{
protected:
    // Adler's booking becomes ledger row 0 and Bauer's row 1; the tests use these positions, and
    // the lock test goes to record 1 for Adler. The fixed day sets the preset quarter 3.2016 and
    // the payment date 09.08.2016.
    void SetUp() override
    {
        DuesTest::SetUp();
        rt::Date::setToday(rt::Date::fromYmd(2016, 8, 9));
        addRecord<VEREINE>({{"NAME", text("Nord")}});
        addRecord<VEREINE>({{"NAME", text("Süd")}});
        addRecord<KASSIERER>({{"KASSIERER", text("K1")}});
        m_member = member("Adler", "Axel", "Nord", "K1", "M", "4", "2.50", date(2010, 1, 1), 1);
        member("Bauer", "Berta", "Süd", "K1", "M", "4", "2.00", date(2010, 1, 1), 2);
        book("Adler", "Axel", 1, "Nord", "7.50", "0.00");
        book("Bauer", "Berta", 2, "Süd", "6.00", "0.00");
    }
    // Adds one ledger row for the third quarter. Its date of 1 July differs from today's date in
    // the tests, so a payment that renews the date can be seen.
    void book(const char *name, const char *first, int person, const char *club, const char *open, const char *paid)
    {
        addRecord<BEITRAG>({{"NAME", text(name)},
                            {"VORNAME", text(first)},
                            {"LFD_NR_PER", rt::Value(person)},
                            {"VEREIN", text(club)},
                            {"KASSIERER", text("K1")},
                            {"KLIENT2", text("Beitrag 3.2016")},
                            {"BEITOFFEN", amount(open)},
                            {"BEITBEZ", amount(paid)},
                            {"BEITEURO", amount("2.50")},
                            {"ZAHLWEISE", text("4")},
                            {"BEITJAHR", text("Beitr. Juli-September 16")},
                            {"BEZDAT", date(2016, 7, 1)}});
    }
    static QString caption(WINDOW &w, const char *control)
    {
        return findControl<CONTROL>(w, QString::fromLatin1(control))->CAPTION();
    }
    // "Ändern" on the current row, a payment typed, "Rechnen" and "Buchen".
    template <class Dialog> void payCurrent(WINDOW &window, const char *payment, const char *heading)
    {
        pressButton(window, QStringLiteral("CASHBUTTON"));
        auto *d = lastChild<Dialog>();
        // An ASSERT in a helper leaves the helper alone, and the calling test goes on. The checks
        // after the call therefore still run when no dialog opened.
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(caption(*d, "NAMETEXT").toStdString(), heading);
        // PSHOK stays off until PSHRECHNEN has accepted an amount, so the order of the two buttons
        // below matters.
        EXPECT_FALSE(findControl<CONTROL>(*d, QStringLiteral("PSHOK"))->ISENABLED());
        apptest::setText(*d, "MBEZAHLT", QString::fromLatin1(payment));
        pressButton(*d, QStringLiteral("PSHRECHNEN"));
        pressButton(*d, QStringLiteral("PSHOK"));
        EXPECT_TRUE(d->isClosed());
    }
    // Record number of Adler in the member table, kept so that a test can read back the stored
    // member fields.
    int m_member = 0;
};

TEST_F(DuesWindowsTest, OpenDuesArePaidInPartAndInFull)
{
    auto *w = open<DTAOFFENBEIT>("PSHDTAOFFENBEIT");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(findControl<CONTROL>(*w, QStringLiteral("MDATUM1"))->TEXTVALUE(), QStringLiteral("3.2016"));
    EXPECT_FALSE(findControl<CONTROL>(*w, QStringLiteral("CASHBUTTON"))->ISENABLED());
    pressButton(*w, QStringLiteral("SCHULDBUTTON")); // club "Nord", cashier "K1"
    // After a search the button goes off and stays off until the selection changes, which is why
    // the later searches are preceded by a LISTBOXSELECT.
    EXPECT_FALSE(findControl<CONTROL>(*w, QStringLiteral("SCHULDBUTTON"))->ISENABLED());
    std::vector<Row> work = duestest::rowsOf<BEITHILF>();
    ASSERT_EQ(work.size(), 1u);
    EXPECT_EQ(work[0].at("NAME"), QStringLiteral("Adler"));
    EXPECT_TRUE(w->holdsWorkTable());

    // The dialog shows the booking and proposes the whole open amount.
    pressButton(*w, QStringLiteral("CASHBUTTON"));
    auto *d = lastChild<OFFENBEITBUCHWINDOW>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(caption(*d, "NAMETEXT"), QStringLiteral("Zahlung buchen für Mitglied Axel Adler"));
    EXPECT_EQ(caption(*d, "BEITOFFENTEXT"), QStringLiteral("7,50"));
    EXPECT_EQ(caption(*d, "BEITBEZTEXT"), QStringLiteral("0,00"));
    EXPECT_EQ(caption(*d, "BEITRAGTEXT"), QStringLiteral("2,50"));
    EXPECT_EQ(caption(*d, "KASSIERERTEXT"), QStringLiteral("K1"));
    EXPECT_EQ(caption(*d, "BEZDATTEXT"), QStringLiteral("01.07.2016"));
    EXPECT_EQ(findControl<CONTROL>(*d, QStringLiteral("MBEITJAHR"))->TEXTVALUE(),
              QStringLiteral("Beitr. Juli-September 16"));
    EXPECT_TRUE(apptest::pressed(*d, "VIERTELOPTIONSFELD"));
    pressButton(*d, QStringLiteral("PSHCANCEL"));
    EXPECT_TRUE(d->isClosed());
    // Cancelling must leave the ledger alone, although the dialog already proposed the full
    // amount.
    EXPECT_EQ(duestest::rowsOf<BEITRAG>()[0].at("BEITOFFEN"), QStringLiteral("7.50"));

    payCurrent<OFFENBEITBUCHWINDOW>(*w, "5,00", "Zahlung buchen für Mitglied Axel Adler");
    Row ledger = duestest::rowsOf<BEITRAG>()[0];
    work = duestest::rowsOf<BEITHILF>();
    // The payment has to arrive in the ledger and in the work table alike: 7.50 - 5.00 leaves 2.50
    // open, 5.00 paid, and today's date.
    for (const Row *r : {&ledger, &work[0]}) {
        EXPECT_EQ(r->at("BEITOFFEN"), QStringLiteral("2.50"));
        EXPECT_EQ(r->at("BEITBEZ"), QStringLiteral("5.00"));
        EXPECT_EQ(r->at("BEZDAT"), QStringLiteral("09.08.2016"));
    }

    // The handler is called directly, as if a cashier had been picked. This makes the search
    // button usable again without changing the choice.
    CONTROLEVENT select(rt::Symbol("LISTBOXSELECT"), findControl<COMBOBOX>(*w, QStringLiteral("SKASSIERER")));
    w->LISTBOXSELECT(select);
    pressButton(*w, QStringLiteral("SCHULDBUTTON"));
    ASSERT_EQ(duestest::rowsOf<BEITHILF>().size(), 1u);
    payCurrent<OFFENBEITBUCHWINDOW>(*w, "2,50", "Zahlung buchen für Mitglied Axel Adler");
    ledger = duestest::rowsOf<BEITRAG>()[0];
    EXPECT_EQ(ledger.at("BEITOFFEN"), QStringLiteral("0.00"));
    // Payments add up over the two dialogs: 5.00 + 2.50 = 7.50, while the open amount falls from
    // 2.50 to 0.00.
    EXPECT_EQ(ledger.at("BEITBEZ"), QStringLiteral("7.50"));
    EXPECT_EQ(duestest::rowsOf<BEITHILF>()[0].at("BEITOFFEN"), QStringLiteral("0.00"));

    // Paid in full: the next search lists nothing, and "Ändern" on the empty grid opens no
    // dialog.
    w->LISTBOXSELECT(select);
    pressButton(*w, QStringLiteral("SCHULDBUTTON"));
    EXPECT_TRUE(duestest::rowsOf<BEITHILF>().empty());
    // The number of child windows before and after the press shows that no dialog was opened,
    // since there is no row to pay.
    const size_t children = m_shell->GETCHILDWINDOWS().size();
    pressButton(*w, QStringLiteral("CASHBUTTON"));
    EXPECT_EQ(m_shell->GETCHILDWINDOWS().size(), children);

    pressButton(*w, QStringLiteral("CLOSEBUTTON"));
    EXPECT_TRUE(w->isClosed());
}

TEST_F(DuesWindowsTest, PaymentChangeListsEveryBookingAndReverses)
{
    auto *w = open<DTASTORNO>("PSHDTASTORNO");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Beträge zu Buchungen ändern"));
    EXPECT_TRUE(apptest::pressed(*w, "ALLEBUTTON"));
    EXPECT_FALSE(findControl<CONTROL>(*w, QStringLiteral("MVEREIN"))->ISVISIBLE());
    pressButton(*w, QStringLiteral("SCHULDBUTTON"));
    EXPECT_EQ(duestest::rowsOf<BEITHILF>().size(), 2u); // both clubs

    // The name search over the found bookings.
    auto *name = findControl<SINGLELINEEDIT>(*w, QStringLiteral("SLESUCHEN"));
    // Lower-case "ba" finds Bauer. The work table itself must stand on that record, because a
    // payment goes to its current row.
    testsupport::typeText(name->lineEdit(), QStringLiteral("ba"));
    apptest::processEvents();
    EXPECT_EQ(m_shell->STATUSBAR()->CONTROLTEXT(), QStringLiteral("Treffer"));
    EXPECT_EQ(caption(*w, "TXTINFO"), QStringLiteral("Mitglied Berta Bauer"));
    EXPECT_EQ(rt::RTRIM(w->workTable()->FIELDGET(rt::Value(rt::Symbol("NAME"))).toString()), QStringLiteral("Bauer"));
    testsupport::typeText(name->lineEdit(), QStringLiteral("x"));
    apptest::processEvents();
    EXPECT_EQ(m_shell->STATUSBAR()->CONTROLTEXT(), QStringLiteral("Mitglied nicht gefunden!"));
    // Clearing the search text ends the narrowing before the list is built anew.
    name->TEXTVALUE(QString());
    apptest::processEvents();

    // Only the chosen club; the radio button empties the list at once.
    auto *clubButton = findControl<RADIOBUTTON>(*w, QStringLiteral("VEREINBUTTON"));
    // Setting the button and then calling BUTTONCLICK plays the part of a mouse click. The rows
    // found for all clubs no longer fit the new choice, so they go at once and the payment button
    // goes off with them.
    clubButton->PRESSED(true);
    CONTROLEVENT click(rt::Symbol("BUTTONCLICK"), clubButton);
    w->BUTTONCLICK(click);
    EXPECT_TRUE(duestest::rowsOf<BEITHILF>().empty());
    EXPECT_TRUE(findControl<CONTROL>(*w, QStringLiteral("MVEREIN"))->ISVISIBLE());
    EXPECT_FALSE(findControl<CONTROL>(*w, QStringLiteral("CASHBUTTON"))->ISENABLED());
    pressButton(*w, QStringLiteral("SCHULDBUTTON"));
    ASSERT_EQ(duestest::rowsOf<BEITHILF>().size(), 1u);

    payCurrent<STORNOBUCHWINDOW>(*w, "7,50", "Zahlung bearbeiten für Mitglied Axel Adler");
    EXPECT_EQ(duestest::rowsOf<BEITRAG>()[0].at("BEITBEZ"), QStringLiteral("7.50"));
    // A paid booking is still listed and its payment can be taken back.
    CONTROLEVENT select(rt::Symbol("LISTBOXSELECT"), findControl<COMBOBOX>(*w, QStringLiteral("MVEREIN")));
    // Another selection event frees the search button. The new search must list the booking
    // although nothing is open on it any more, which sets this window apart from the open-dues
    // window.
    w->LISTBOXSELECT(select);
    pressButton(*w, QStringLiteral("SCHULDBUTTON"));
    ASSERT_EQ(duestest::rowsOf<BEITHILF>().size(), 1u);
    // A negative payment turns the booking back: open 0.00 - (-7.50) = 7.50, paid 7.50 - 7.50 =
    // 0.00.
    payCurrent<STORNOBUCHWINDOW>(*w, "-7,50", "Zahlung bearbeiten für Mitglied Axel Adler");
    const Row ledger = duestest::rowsOf<BEITRAG>()[0];
    const Row work = duestest::rowsOf<BEITHILF>()[0];
    for (const Row *r : {&ledger, &work}) {
        EXPECT_EQ(r->at("BEITOFFEN"), QStringLiteral("7.50"));
        EXPECT_EQ(r->at("BEITBEZ"), QStringLiteral("0.00"));
    }
    EXPECT_EQ(duestest::rowsOf<BEITRAG>()[1].at("BEITOFFEN"), QStringLiteral("6.00")); // the other club's

    pressButton(*w, QStringLiteral("CLOSEBUTTON"));
    // Closing empties the work table this window filled, so the next user starts with none of its
    // rows.
    EXPECT_TRUE(duestest::rowsOf<BEITHILF>().empty());
}

// The work table of another window's running job is neither emptied nor filled.
TEST_F(DuesWindowsTest, WorkTableHeldElsewhereIsLeftAlone)
{
    // This row belongs to the other job. It shows whether the window clears or fills the table
    // without holding it.
    addRecord<BEITHILF>({{"NAME", text("Fremd")}});
    auto *w = open<DTAOFFENBEIT>("PSHDTAOFFENBEIT");
    ASSERT_NE(w, nullptr);
    // The lock is kept until the test ends, so both the search and the closing of the window
    // happen while someone else holds the table.
    auto held = data::WorkTableLock::acquire(dataPath(QStringLiteral("Beithilf.dbf")).toStdString());
    ASSERT_TRUE(held.isOk());
    {
        ScriptedReplies replies;
        replies.box(data::workTableInUseText(QStringLiteral("Beithilf.dbf")), BOXREPLYOK);
        pressButton(*w, QStringLiteral("SCHULDBUTTON"));
    }
    ASSERT_EQ(duestest::rowsOf<BEITHILF>().size(), 1u);
    EXPECT_EQ(duestest::rowsOf<BEITHILF>()[0].at("NAME"), QStringLiteral("Fremd"));
    EXPECT_FALSE(w->holdsWorkTable());
    pressButton(*w, QStringLiteral("CLOSEBUTTON"));
    // Closing clears the work table only for a window that holds it. Here the search was turned
    // away, so the foreign row must survive the closing too.
    EXPECT_EQ(duestest::rowsOf<BEITHILF>().size(), 1u);
}

// A ledger row another workstation holds: "Buchen" says so, writes nothing and the dialog
// stays open for another try.
TEST_F(DuesWindowsTest, LockedBookingIsReportedAndLeftAsItWas)
{
    auto *w = open<DTAOFFENBEIT>("PSHDTAOFFENBEIT");
    ASSERT_NE(w, nullptr);
    pressButton(*w, QStringLiteral("SCHULDBUTTON"));
    pressButton(*w, QStringLiteral("CASHBUTTON"));
    auto *d = lastChild<OFFENBEITBUCHWINDOW>();
    ASSERT_NE(d, nullptr);
    // No amount is typed, so the proposed 7.50 is what gets calculated and, in the end, booked.
    pressButton(*d, QStringLiteral("PSHRECHNEN"));
    // A second table object with its own record lock plays the other workstation. Record 1 is
    // Adler's booking, the one the dialog is about to write.
    BEITRAG other;
    ASSERT_TRUE(other.GOTO(1));
    ASSERT_TRUE(other.RLOCK());
    {
        ScriptedReplies replies;
        replies.box(QStringLiteral("Datensatz wird gerade bearbeitet"), BOXREPLYOK);
        pressButton(*d, QStringLiteral("PSHOK"));
    }
    EXPECT_FALSE(d->isClosed());
    EXPECT_EQ(duestest::rowsOf<BEITRAG>()[0].at("BEITOFFEN"), QStringLiteral("7.50"));
    // The work table must not run ahead of the ledger: when the ledger row cannot be locked,
    // neither table changes.
    EXPECT_EQ(duestest::rowsOf<BEITHILF>()[0].at("BEITOFFEN"), QStringLiteral("7.50"));
    ASSERT_TRUE(other.UNLOCK());
    ASSERT_TRUE(other.CLOSE());
    // The amounts calculated before the refusal are still in the dialog, so a second press is
    // enough once the lock is gone.
    pressButton(*d, QStringLiteral("PSHOK"));
    EXPECT_TRUE(d->isClosed());
    EXPECT_EQ(duestest::rowsOf<BEITRAG>()[0].at("BEITOFFEN"), QStringLiteral("0.00"));
    // Booking the payment must leave the member's own payment rhythm as it was.
    EXPECT_EQ(rt::RTRIM(stored(m_member, "ZAHLWEISE").toString()), QStringLiteral("4"));
}

// The payment typed key by key into the amount edit, over the proposed amount it selects:
// the picture's decimal key, a minus for a reversal, thousands.
TEST_F(DuesWindowsTest, PaymentIsTypedThroughTheAmountEdit)
{
    auto *w = open<DTAOFFENBEIT>("PSHDTAOFFENBEIT");
    ASSERT_NE(w, nullptr);
    pressButton(*w, QStringLiteral("SCHULDBUTTON"));
    pressButton(*w, QStringLiteral("CASHBUTTON"));
    auto *d = lastChild<OFFENBEITBUCHWINDOW>();
    ASSERT_NE(d, nullptr);
    auto *edit = findControl<SINGLELINEEDIT>(*d, QStringLiteral("MBEZAHLT"));
    // The edit pads the amount on the left to the width of its picture, here four blanks before
    // 7,50.
    EXPECT_EQ(edit->TEXTVALUE(), QStringLiteral("    7,50"));
    struct Case
    {
        const char *keys;
        const char *open;
        const char *paid;
    };
    // Each case is worked out from the stored booking, 7.50 open and 0.00 paid, and not from the
    // case before it. So 5,5 leaves 2,00, -2,5 raises the open amount to 10,00, and 1234,56 gives
    // 7.50 - 1234.56 = -1227.06. An overpayment is allowed and shows as a negative open amount.
    const Case cases[] = {
        {"5,5", "2,00", "5,50"},
        {"7.5", "0,00", "7,50"},
        {"-2,5", "10,00", "-2,50"},
        {"1234,56", "-1227,06", "1234,56"},
    };
    for (const Case &c : cases) {
        // Focus comes first and its events are processed before the text is selected. The keys
        // then replace the whole proposed amount and are not added to it.
        edit->SETFOCUS();
        apptest::processEvents();
        edit->SELECTALL();
        testsupport::typeText(edit->lineEdit(), QString::fromLatin1(c.keys));
        pressButton(*d, QStringLiteral("PSHRECHNEN")); // a refused amount would raise a box
        EXPECT_EQ(caption(*d, "BEITOFFENTEXT").toStdString(), c.open) << c.keys;
        EXPECT_EQ(caption(*d, "BEITBEZTEXT").toStdString(), c.paid) << c.keys;
    }
    // PSHRECHNEN changes the dialog alone; the press here writes, and it writes the last case.
    pressButton(*d, QStringLiteral("PSHOK"));
    EXPECT_EQ(duestest::rowsOf<BEITRAG>()[0].at("BEITOFFEN"), QStringLiteral("-1227.06"));
    EXPECT_EQ(duestest::rowsOf<BEITRAG>()[0].at("BEITBEZ"), QStringLiteral("1234.56"));
}

} // namespace

namespace {

// After a payment of its own, the grid shows what the files hold even while the name
// search narrows it (a cashier who saw the old open amount would book the cash twice).
class NarrowedGridTest : public DuesWindowsTest
{
protected:
    // Shared by both windows, which must therefore keep the same column positions for name, open
    // amount, paid amount and date. The type arguments choose the window and its payment dialog,
    // and the strings name the menu button, the grid and the heading expected there.
    template <class Window, class Dialog>
    void payInNarrowedGrid(const char *button, const char *grid, const char *heading)
    {
        auto *w = open<Window>(button);
        ASSERT_NE(w, nullptr);
        if (auto *all = dynamic_cast<RADIOBUTTON *>(w->control(QStringLiteral("ALLEBUTTON"))))
            all->PRESSED(true); // the payment-change window lists every club
        pressButton(*w, QStringLiteral("SCHULDBUTTON"));
        auto *name = findControl<SINGLELINEEDIT>(*w, QStringLiteral("SLESUCHEN"));
        // The search narrows the grid to Adler before the payment, and it stays narrowed while the
        // payment is booked. That is the state in which an outdated cell could remain on the
        // screen.
        testsupport::typeText(name->lineEdit(), QStringLiteral("ad"));
        apptest::processEvents();
        auto *g = findControl<BBROWSER>(*w, QString::fromLatin1(grid));
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(browsertesting::column(*g, 1), QStringList{QStringLiteral("Adler")});
        payCurrent<Dialog>(*w, "5,00", heading);
        apptest::processEvents();
        // The file is checked before the cells, so a failure tells whether the booking or the
        // display went wrong.
        EXPECT_EQ(duestest::rowsOf<BEITRAG>()[0].at("BEITOFFEN"), QStringLiteral("2.50"));
        // The cells as the grid shows them now, without a refresh of the test's own.
        EXPECT_EQ(g->cellText(0, 1).trimmed(), QStringLiteral("Adler"));
        EXPECT_EQ(g->cellText(0, 5).trimmed(), QStringLiteral("2,50")); // Offen
        EXPECT_EQ(g->cellText(0, 6).trimmed(), QStringLiteral("5,00")); // Bezahlt
        EXPECT_EQ(g->cellText(0, 7).trimmed(), QStringLiteral("09.08.2016"));
        // An empty second row shows that updating the grid did not lift the narrowing and bring
        // other bookings back.
        EXPECT_EQ(g->cellText(1, 1), QString());
        pressButton(*w, QStringLiteral("CLOSEBUTTON"));
    }
};

// This window lists one club at a time, so its search already leaves Adler alone before the name
// is typed.
TEST_F(NarrowedGridTest, OpenDuesGridShowsThePartPayment)
{
    payInNarrowedGrid<DTAOFFENBEIT, OFFENBEITBUCHWINDOW>("PSHDTAOFFENBEIT", "OFFENBEITBBROWSER",
                                                         "Zahlung buchen für Mitglied Axel Adler");
}

// Here the search lists the bookings of both clubs, so typing the name really hides Bauer's row.
TEST_F(NarrowedGridTest, PaymentChangeGridShowsThePartPayment)
{
    payInNarrowedGrid<DTASTORNO, STORNOBUCHWINDOW>("PSHDTASTORNO", "STORNOBBROWSER",
                                                   "Zahlung bearbeiten für Mitglied Axel Adler");
}

} // namespace

namespace {

// The payment edit reads German amounts whole: the point groups thousands before a comma
// and is the decimal point without one; an amount it cannot read is refused, never guessed.
TEST_F(DuesWindowsTest, PaymentEditTakesGermanAmountsAndRefusesTheRest)
{
    auto *w = open<DTAOFFENBEIT>("PSHDTAOFFENBEIT");
    ASSERT_NE(w, nullptr);
    pressButton(*w, QStringLiteral("SCHULDBUTTON"));
    pressButton(*w, QStringLiteral("CASHBUTTON"));
    auto *d = lastChild<OFFENBEITBUCHWINDOW>();
    ASSERT_NE(d, nullptr);
    auto *edit = findControl<SINGLELINEEDIT>(*d, QStringLiteral("MBEZAHLT"));
    // The values cover different ways to fail. 12.345 has no comma, so its point is the decimal
    // point and leaves three decimals. 12.34,5 has a comma, so its point would have to group three
    // digits. 10000 is well formed but above the limit of 9.999,99.
    for (const char *bad :
         {"1,2,3", "12.345", "1.23.4", "abc", "7,505", "12345,00", "--5", "10000", "99999999", "12.34,5", "1.2345"}) {
        apptest::setText(*d, "MBEZAHLT", QString::fromLatin1(bad));
        // A fresh queue for each value means one box per refusal, and a box left over from one
        // value cannot cover for the next.
        ScriptedReplies replies;
        replies.box(QStringLiteral("Bitte geben Sie die Zahlung als Betrag bis höchstens 9.999,99 mit höchstens zwei "
                                   "Nachkommastellen ein."),
                    BOXREPLYOK);
        pressButton(*d, QStringLiteral("PSHRECHNEN"));
        EXPECT_FALSE(findControl<CONTROL>(*d, QStringLiteral("PSHOK"))->ISENABLED()) << bad;
    }
    // None of the refused amounts may have reached the ledger.
    EXPECT_EQ(duestest::rowsOf<BEITRAG>()[0].at("BEITOFFEN"), QStringLiteral("7.50"));

    edit->SETFOCUS();
    apptest::processEvents();
    edit->SELECTALL();
    testsupport::typeText(edit->lineEdit(), QStringLiteral("1.234,5"));
    pressButton(*d, QStringLiteral("PSHRECHNEN"));
    // With a comma present the point groups thousands, so 1.234,5 is 1234.50 and 7.50 - 1234.50 =
    // -1227.00. Read as a decimal point it would have meant little more than one euro. The
    // captions show the result without a thousands point.
    EXPECT_EQ(caption(*d, "BEITOFFENTEXT"), QStringLiteral("-1227,00"));
    EXPECT_EQ(caption(*d, "BEITBEZTEXT"), QStringLiteral("1234,50"));
    pressButton(*d, QStringLiteral("PSHOK"));
    EXPECT_TRUE(d->isClosed());
    EXPECT_EQ(duestest::rowsOf<BEITRAG>()[0].at("BEITBEZ"), QStringLiteral("1234.50"));
    pressButton(*w, QStringLiteral("CLOSEBUTTON"));
}

} // namespace
