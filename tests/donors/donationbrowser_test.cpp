// The donation browser and its two donation dialogs on the real main window: the donor's
// donations newest first, a new donation that #EDITSPENDEN brings into the grid, the edit
// of a stored donation under its lock, and the checks before anything is written.
#include "donorstest.h"

#include "controls/edits/datesle.h"
#include "core/periodtext.h"
#include "donors/dtaspendenbrowser.h"
#include "donors/dtaspendenneu.h"

using browsertesting::column;
using browsertesting::current;
using donorstest::amount;
using donorstest::text;
using testsupport::findControl;

// Drives the donation browser and the dialogs it opens through the same handlers the buttons call,
// then reads the result back from the stored records and the grid. The fixture gives two donors
// three donations, and their order of entry fixes the record numbers the tests name. A test opens
// the browser, moves the donor grid's server to a donor and lets the donation grid follow. Dialogs
// are found as the last child window of their class, and the boxes they raise are answered by
// replies scripted beforehand.
class DonationBrowserTest : public donorstest::DonorsTest
{
protected:
    // The base class must be set up first, because the records go into the tables it prepares. The
    // donations alternate between the donors: Meier, person 1, owns records 1 and 3, and Albers,
    // person 2, owns record 2. A grid that ignored the donor or the order would therefore show a
    // different list.
    void SetUp() override
    {
        DonorsTest::SetUp();
        addDonor({{"LFD_NR_PER", rt::Value(1)}, {"NAME", text("Meier")}, {"VORNAME", text("Anna")}});
        addDonor({{"LFD_NR_PER", rt::Value(2)}, {"NAME", text("Albers")}, {"VORNAME", text("Bernd")}});
        addDonation(1, "10.00", "01.2026", "");
        addDonation(2, "99.00", "", "1.2026");
        addDonation(1, "20.00", "", "2.2026");
    }
    // SPENDTAG is the same day for the donations added here, so the day alone cannot order them:
    // the later record has to come first. The empty string leaves a period blank, so a donation
    // carries a month or a quarter.
    int addDonation(int person, const char *betrag, const char *monat, const char *viertel)
    {
        return addRecord<SPENDEN>({{"LFD_NR_PER", rt::Value(person)},
                                   {"BETRAG", amount(betrag)},
                                   {"SPENDTAG", rt::Value(rt::Date::fromYmd(2026, 4, 1))},
                                   {"MONAT", text(monat)},
                                   {"VIERTEL", text(viertel)}});
    }
    DTASPENDENBROWSER *openBrowser() { return open<DTASPENDENBROWSER>("PSHDTASPENDENBROWSER"); }
    // Stands the donor grid on the donor of that surname.
    static void chooseDonor(DTASPENDENBROWSER &b, const char *name)
    {
        // Moves the server the donor grid itself uses, because the donation grid follows that
        // position. The helper returns void since the ASSERT macros leave a function without a
        // value.
        DBSERVER &s = *b.donorGrid()->SERVER();
        ASSERT_TRUE(s.GOTOP());
        // The end is tested before the name is read, so no field is read past the last donor. The
        // name must match exactly, including case.
        while (!s.EOF_() && current(*b.donorGrid(), "NAME") != QString::fromUtf8(name))
            ASSERT_TRUE(s.SKIP(1));
        ASSERT_FALSE(s.EOF_()) << name;
    }
    // Column 2 is "Betrag", and the amounts come back as displayed, with a decimal comma.
    static QStringList amounts(DTASPENDENBROWSER &b) { return column(*b.donationGrid(), 2); }
};

TEST_F(DonationBrowserTest, ShowsTheChosenDonorsDonationsNewestFirst)
{
    DTASPENDENBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->CAPTION(), QStringLiteral("Spendenzahlungen zeigen"));
    EXPECT_EQ(findControl<FIXEDTEXT>(*b, QStringLiteral("FIXEDTEXT1"))->CAPTION(), QStringLiteral("Suchen Spender"));
    // Meier was entered first, so this order can only come from sorting by name.
    EXPECT_EQ(column(*b->donorGrid(), 1), (QStringList{"Albers", "Meier"}));
    const QStringList captions{"am", "Betrag", "Monat", "Quartal", "Halbjahr", "Jahr"};
    // Fatal, because the loop below fetches six columns. Columns count from 1 and the list of
    // captions from 0, hence n - 1.
    ASSERT_EQ(b->donationGrid()->COLUMNCOUNT(), 6);
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(b->donationGrid()->GETCOLUMN(n)->CAPTION(), captions[n - 1]);
    // The browser opens on the first donor by name, Albers, so only the donation of person 2
    // shows.
    EXPECT_EQ(amounts(*b), (QStringList{"99,00"}));
    chooseDonor(*b, "Meier");
    // Both donations have the same day, so record 3 (20,00) stands before record 1 (10,00).
    EXPECT_EQ(amounts(*b), (QStringList{"20,00", "10,00"}));
    // A caption of the donation grid changes nothing.
    browsertesting::clickCaption(*b->donationGrid(), QStringLiteral("Betrag"));
    EXPECT_EQ(findControl<FIXEDTEXT>(*b, QStringLiteral("TXTINFO"))->CAPTION(), QStringLiteral("Sortiert nach Name!"));
    browsertesting::type(*b, QStringLiteral("alb"));
    EXPECT_EQ(column(*b->donorGrid(), 1), (QStringList{"Albers"}));
    EXPECT_EQ(status(), QStringLiteral("Treffer"));
    b->ENDWINDOW();
}

TEST_F(DonationBrowserTest, ANewDonationIsStoredForTheChosenDonorAndAppearsFirst)
{
    DTASPENDENBROWSER *b = openBrowser();
    chooseDonor(*b, "Meier");
    b->PSHNEU();
    auto *d = lastChild<DTASPENDENNEU>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->CAPTION(), QStringLiteral("Neue Spende eingeben"));
    EXPECT_EQ(findControl<FIXEDTEXT>(*d, QStringLiteral("SPENDERNAME"))->CAPTION(), QStringLiteral("Anna Meier"));
    // Opening the dialog must not move the browser's donor, since the new donation is stored for
    // that donor.
    EXPECT_EQ(apptest::trimmed(*b->donorGrid()->SERVER(), "NAME"), QStringLiteral("Meier"));
    EXPECT_EQ(findControl<CONTROL>(*d, QStringLiteral("MBETRAG"))->TEXTVALUE(), QStringLiteral("150,00"));
    EXPECT_TRUE(apptest::pressed(*d, "MONATBUTTON"));
    // The proposed month belongs to 14 August 2026, the day expected in SPENDTAG further down. The
    // test depends on that fixed current date.
    EXPECT_EQ(findControl<CONTROL>(*d, QStringLiteral("MONAT"))->TEXTVALUE(), QStringLiteral("08.2026"));
    // Quarter and half-year propose the first of the year, the others go blank.
    findControl<RADIOBUTTON>(*d, QStringLiteral("QUARTALBUTTON"))->CLICK();
    EXPECT_EQ(findControl<CONTROL>(*d, QStringLiteral("QUARTAL"))->TEXTVALUE(), QStringLiteral("1.2026"));
    EXPECT_EQ(findControl<CONTROL>(*d, QStringLiteral("MONAT"))->TEXTVALUE().trimmed(), QString());
    // Back to the month, so that the checks and the save below work on the month field.
    findControl<RADIOBUTTON>(*d, QStringLiteral("MONATBUTTON"))->CLICK();

    // A month 13 or an amount that is none is refused before anything is written.
    const long long before = recordCount<SPENDEN>();
    apptest::setText(*d, "MONAT", QStringLiteral("13.2026"));
    {
        testsupport::ScriptedReplies r;
        // The expected text comes from the function that words the problem, so a changed wording
        // needs no change here.
        r.box(QString::fromStdString(core::periodInputProblem(core::PeriodKind::Month)), BOXREPLYOK);
        d->PSHSAVE();
    }
    // The month is made valid again first, which leaves the amount as the one reason for the
    // second refusal.
    apptest::setText(*d, "MONAT", QStringLiteral("08.2026"));
    apptest::setText(*d, "MBETRAG", QStringLiteral("zwölf"));
    {
        testsupport::ScriptedReplies r;
        r.boxContaining(QStringLiteral("kein gültiger Betrag"), BOXREPLYOK);
        d->PSHSAVE();
    }
    EXPECT_EQ(recordCount<SPENDEN>(), before);
    // A refused save keeps the dialog open, so the same dialog can be corrected and saved below.
    EXPECT_FALSE(d->isClosed());

    apptest::setText(*d, "MBETRAG", QStringLiteral("12,5"));
    d->PSHSAVE();
    EXPECT_TRUE(d->isClosed());
    // New records are appended, so the count is also the number of the new record: 3 + 1 = 4.
    const int recno = int(recordCount<SPENDEN>());
    EXPECT_EQ(stored<SPENDEN>(recno, "BETRAG").toNumber(), *rt::Decimal::parse("12.50"));
    EXPECT_EQ(stored<SPENDEN>(recno, "LFD_NR_PER").toNumber(), rt::Decimal(1));
    EXPECT_EQ(stored<SPENDEN>(recno, "SPENDTAG").toDate(), rt::Date::fromYmd(2026, 8, 14));
    EXPECT_EQ(stored<SPENDEN>(recno, "MONAT").toString(), QStringLiteral("08.2026"));
    // Only the chosen kind of period is stored. Meier has no VEREIN or KASSIERER, so these stay
    // blank as well.
    for (const char *blank : {"VIERTEL", "HALB", "JAHR", "VEREIN", "KASSIERER"})
        EXPECT_EQ(stored<SPENDEN>(recno, blank).toString().trimmed(), QString()) << blank;
    // #EDITSPENDEN has brought it into the grid, first among the donor's donations.
    EXPECT_EQ(amounts(*b), (QStringList{"12,50", "20,00", "10,00"}));
    b->ENDWINDOW();
}

TEST_F(DonationBrowserTest, EditChangesTheChosenDonationUnderItsLock)
{
    DTASPENDENBROWSER *b = openBrowser();
    chooseDonor(*b, "Meier");
    // Fatal, because the lock and field checks below name record 3 directly.
    ASSERT_EQ(b->donationGrid()->SERVER()->RECNO(), 3); // the newest of Meier's donations
    b->PSHEDIT();
    auto *d = lastChild<DTASPENDENEDIT>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->CAPTION(), QStringLiteral("Spende bearbeiten"));
    EXPECT_EQ(findControl<CONTROL>(*d, QStringLiteral("MBETRAG"))->TEXTVALUE(), QStringLiteral("20,00"));
    EXPECT_TRUE(apptest::pressed(*d, "QUARTALBUTTON"));
    EXPECT_EQ(findControl<CONTROL>(*d, QStringLiteral("QUARTAL"))->TEXTVALUE(), QStringLiteral("2.2026"));
    // The lock is held from the opening of the dialog, not just while saving.
    EXPECT_FALSE(lockable<SPENDEN>(3));
    // "Monat" shows the (empty) stored month; a month typed there replaces the quarter.
    findControl<RADIOBUTTON>(*d, QStringLiteral("MONATBUTTON"))->CLICK();
    EXPECT_EQ(findControl<CONTROL>(*d, QStringLiteral("MONAT"))->TEXTVALUE().trimmed(), QString());
    EXPECT_EQ(findControl<CONTROL>(*d, QStringLiteral("QUARTAL"))->TEXTVALUE().trimmed(), QString());
    apptest::setText(*d, "MONAT", QStringLiteral("05.2026"));
    apptest::setText(*d, "MBETRAG", QStringLiteral("21,05"));
    d->PSHSAVE();
    EXPECT_TRUE(d->isClosed());
    // Saving must release the lock, or the record would stay closed to other users.
    EXPECT_TRUE(lockable<SPENDEN>(3));
    EXPECT_EQ(stored<SPENDEN>(3, "MONAT").toString(), QStringLiteral("05.2026"));
    EXPECT_EQ(stored<SPENDEN>(3, "VIERTEL").toString().trimmed(), QString());
    EXPECT_EQ(stored<SPENDEN>(3, "BETRAG").toNumber(), *rt::Decimal::parse("21.05"));
    EXPECT_EQ(amounts(*b), (QStringList{"21,05", "10,00"}));

    // Held at another workstation: the message, and no dialog stays.
    SPENDEN other;
    // The second opening of the table plays the other workstation. It takes its record from the
    // browser's grid, so both compete for the same donation.
    ASSERT_TRUE(other.GOTO(int(b->donationGrid()->SERVER()->RECNO())));
    ASSERT_TRUE(other.RLOCK());
    {
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Datensatz wird gerade bearbeitet"), BOXREPLYOK);
        b->PSHEDIT();
    }
    // Both outcomes are valid: no such dialog among the children, or one that is already closed.
    // The null test comes first, so isClosed() is not called on a null pointer.
    EXPECT_TRUE(lastChild<DTASPENDENEDIT>() == nullptr || lastChild<DTASPENDENEDIT>()->isClosed());
    EXPECT_TRUE(other.UNLOCK());
    EXPECT_TRUE(other.CLOSE());
    b->ENDWINDOW();
}

TEST_F(DonationBrowserTest, EditOnADonorWithoutDonationsDoesNothing)
{
    addDonor({{"LFD_NR_PER", rt::Value(3)}, {"NAME", text("Cramer")}});
    DTASPENDENBROWSER *b = openBrowser();
    chooseDonor(*b, "Cramer");
    EXPECT_EQ(amounts(*b), QStringList());
    // Counted with the browser already open, so an equal count afterwards shows that PSHEDIT
    // opened no dialog.
    const size_t windows = m_shell->GETCHILDWINDOWS().size();
    b->PSHEDIT();
    EXPECT_EQ(m_shell->GETCHILDWINDOWS().size(), windows);
    b->ENDWINDOW();
}
