// The dues windows no command opens: the open-dues payment window and its sub-form, the
// all-payments browser, the bank-debit booking form and the diskette window.
#include "dues/allbuchbrowser.h"
#include "dues/offbuchzahlwindow.h"
#include "dues/quartkasswindow.h"

#include "dues/duestest.h"

using duestest::amount;
using duestest::date;
using duestest::text;
using testsupport::findControl;

namespace {

// The tests write their work rows straight into BEITHILF instead of running the dues search, so
// record numbers and amounts are known before a window opens.
class PeripheryWindowsTest : public duestest::DuesTest
{
protected:
    // Returns the record number of the new row, which the payment test hands to SETUP. Nothing is
    // paid yet, and BEZDAT is fixed at 2 April 2016 so that a stored date can be told from a
    // preset one.
    int workRow(const char *name, const char *first, long long person, const char *open)
    {
        return addRecord<BEITHILF>({{"NAME", text(name)},
                                    {"VORNAME", text(first)},
                                    {"LFD_NR_PER", rt::Value(person)},
                                    {"KLIENT2", text("Beitrag 2.2016")},
                                    {"BEITOFFEN", amount(open)},
                                    {"BEITBEZ", amount("0.00")},
                                    {"BEITEURO", amount("2.50")},
                                    {"KASSIERER", text("K1")},
                                    {"BEZDAT", date(2016, 4, 2)},
                                    {"BEITJAHR", text("Beitr. April-Juni 16")}});
    }
    // Reads the text a control displays, with decimal comma and dd.mm.yyyy, whereas the window's
    // own accessors return typed values.
    static QString caption(WINDOW &w, const char *control)
    {
        return findControl<CONTROL>(w, QString::fromLatin1(control))->CAPTION();
    }
};

TEST_F(PeripheryWindowsTest, OpenDuesPaymentWindowShowsTheRowAndBooksIt)
{
    // Has to be set before the window presets its payment date. 3 June differs from the 2 April in
    // the row, so the two dates cannot be confused.
    rt::Date::setToday(rt::Date::fromYmd(2016, 6, 3));
    // Takes the first record, so a window that ignored the row number and stayed at the top would
    // show 3,00 instead of 12,50.
    workRow("Zander", "Zoe", 2, "3.00");
    // The blanks around both names are deliberate: the window title must come out as "Axel Adler"
    // without them.
    const int row = workRow("  Adler ", " Axel", 1, "12.50");
    // The ledger counterpart of Adler's work row, with the same person number, KLIENT2 and open
    // amount. The payment at the end has to reach both tables.
    addRecord<BEITRAG>({{"NAME", text("Adler")},
                        {"LFD_NR_PER", rt::Value(1)},
                        {"KLIENT2", text("Beitrag 2.2016")},
                        {"BEITOFFEN", amount("12.50")},
                        {"BEITBEZ", amount("0.00")}});
    // Opened ahead of the payment window so that a broadcast sent during SETUP would be caught as
    // well.
    auto *listener = openListener();
    auto *w = openDialogOfClass<OFFBUCHZAHLWINDOW>("OFFBUCHZAHLWINDOW");
    ASSERT_NE(w, nullptr);
    w->SETUP(row);
    EXPECT_EQ(caption(*w, "BEITOFFENTEXT"), QStringLiteral("12,50"));
    EXPECT_EQ(caption(*w, "BEITBEZTEXT"), QStringLiteral("0,00"));
    EXPECT_EQ(caption(*w, "BEITEUROTEXT"), QStringLiteral("2,50"));
    EXPECT_EQ(caption(*w, "BEZDATTEXT"), QStringLiteral("02.04.2016"));
    EXPECT_EQ(caption(*w, "KASSIERERTEXT"), QStringLiteral("K1"));
    EXPECT_EQ(caption(*w, "BEITJAHRTEXT"), QStringLiteral("Beitr. April-Juni 16"));
    // The payment is preset to the whole open amount, 12.50, not to the 0.00 already paid, and its
    // date to today, not to the row's BEZDAT.
    EXPECT_EQ(w->MBEITBEZ().toNumber().toString(2), "12.50");
    EXPECT_EQ(w->MBEZDAT().toDate(), rt::Date::fromYmd(2016, 6, 3));
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Zahlung buchen für - Axel Adler"));
    EXPECT_TRUE(listener->received.empty()); // a move broadcasts nothing

    // A field change makes the owner broadcast; the caption keeps one name part.
    ASSERT_FALSE(w->dbServer()->FIELDPUT(rt::Value(rt::Symbol("KOMPA")), text("x")).isNil());
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Zahlung buchen für - Axel Adler"));
    ASSERT_EQ(listener->received.size(), 1u);
    EXPECT_EQ(listener->received[0], rt::Symbol("BEITHILF"));
    // Finishes the KOMPA edit before the booking writes to the same work row.
    ASSERT_TRUE(w->dbServer()->COMMIT());

    // A partial payment over the preset: 12.50 - 10.00 leaves 2.50 open in the ledger.
    apptest::setText(*w, "MBEITBEZ", QStringLiteral("10,00"));
    testsupport::pressButton(*w, QStringLiteral("OKBUTTON"));
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(duestest::rowsOf<BEITRAG>()[0].at("BEITOFFEN"), QStringLiteral("2.50"));
    // Rows come back in record order counted from 0, so index 1 is Adler, the second work row.
    EXPECT_EQ(duestest::rowsOf<BEITHILF>()[1].at("BEITBEZ"), QStringLiteral("10.00"));
}

TEST_F(PeripheryWindowsTest, SubformsOpenInTheirGrids)
{
    workRow("Zander", "Zoe", 2, "3.00");
    workRow("Adler", "Axel", 1, "12.50");
    auto *sub = openDialogOfClass<OFFBUCHSUBFORM>("OFFBUCHSUBFORM");
    ASSERT_NE(sub, nullptr);
    // The test asks for no view, so the grid must be what the form opens with.
    EXPECT_EQ(sub->CURRENTVIEW(), rt::Symbol("BROWSEVIEW"));
    ASSERT_NE(sub->BROWSER(), nullptr);
    QStringList captions;
    for (const DATACOLUMN &c : sub->BROWSER()->columns())
        captions << c.CAPTION();
    EXPECT_EQ(captions, (QStringList{"Name:", "Vorname:", "Beitrag:", "Kassierer:", "Offen:", "Bezahlt:", "Am:", "Für:",
                                     "Satznum:", "Kompa:", "Klient2:"}));
    EXPECT_EQ(sub->BROWSER()->rowCount(), 2);

    addRecord<BEITRAG>({{"NAME", text("Adler")}, {"BEITOFFEN", amount("7.50")}});
    addRecord<BEITRAG>({{"NAME", text("Berg")}, {"BEITBEZ", amount("7.50")}});
    auto *all = openDialogOfClass<ALLBUCHBROWSER>("ALLBUCHBROWSER");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->CAPTION(), QStringLiteral("Beitragszahlung für alle Mitglieder buchen"));
    ASSERT_NE(all->subform(), nullptr);
    ASSERT_NE(all->subform()->BROWSER(), nullptr);
    EXPECT_EQ(all->subform()->BROWSER()->rowCount(), 2); // open and paid rows alike
    captions.clear();
    for (const DATACOLUMN &c : all->subform()->BROWSER()->columns())
        captions << c.CAPTION();
    // The first eight columns of the other sub-form; Satznum, Kompa and Klient2 are absent here.
    EXPECT_EQ(captions,
              (QStringList{"Name:", "Vorname:", "Beitrag:", "Kassierer:", "Offen:", "Bezahlt:", "Am:", "Für:"}));
    EXPECT_EQ(findControl<SINGLELINEEDIT>(*all, QStringLiteral("SEARCHSLE"))->TEXTLIMIT(), 20);
    // The surname search narrows the rows; "Schließen" closes.
    testsupport::typeText(findControl<SINGLELINEEDIT>(*all, QStringLiteral("SEARCHSLE"))->lineEdit(),
                          QStringLiteral("be"));
    // Lets queued events run, so the row count is read after the typed search has taken effect.
    apptest::processEvents();
    EXPECT_EQ(all->subform()->BROWSER()->rowCount(), 1);
    EXPECT_EQ(all->subform()->BROWSER()->cellText(0, 0).trimmed(), QStringLiteral("Berg"));
    auto *period = findControl<SINGLELINEEDIT>(*all->subform(), QStringLiteral("BEITJAHR"));
    // The grid is showing until now; the form view comes first so that the period field can take
    // the focus and the typed keys.
    all->subform()->VIEWFORM();
    period->SETFOCUS();
    testsupport::typeText(period->lineEdit(), QString(40, QLatin1Char('x')));
    // Of 40 typed characters 32 remain. Trailing blanks are cut first so that padding cannot count
    // towards the length.
    EXPECT_EQ(rt::RTRIM(period->TEXTVALUE()).size(), 32);
    all->subform()->UNDO(); // the typing was a probe of the limit only
    testsupport::pressButton(*all, QStringLiteral("CLOSEBUTTON"));
    EXPECT_TRUE(all->isClosed());
}

TEST_F(PeripheryWindowsTest, QuarterWindowsPresetAndLimitTheQuarter)
{
    const struct
    {
        rt::Date today;
        const char *quarter;
    } cases[] = {{rt::Date::fromYmd(2016, 2, 20), "1.2016"}, {rt::Date::fromYmd(2016, 10, 1), "4.2016"}};
    for (const auto &c : cases) {
        // Must precede the opening, which presets the quarter from today's date: February gives
        // 1.2016, and 1 October, the first day of its quarter, already gives 4.2016.
        rt::Date::setToday(c.today);
        auto *w = openDialogOfClass<QUARTKASSWINDOW>("QUARTKASSWINDOW");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->CAPTION(), QStringLiteral("Datenträgeraustauschdiskette erstellen"));
        // Despite its name, the MONAT control holds a quarter and year, not a month.
        EXPECT_EQ(findControl<CONTROL>(*w, QStringLiteral("MONAT"))->TEXTVALUE(), QString::fromLatin1(c.quarter));
        testsupport::pressButton(*w, QStringLiteral("PSHRECHNEN")); // does nothing
        EXPECT_FALSE(w->isClosed());
        // The button has left the window open, so it is ended here before the next date opens
        // another.
        w->ENDWINDOW();
    }
    auto *rz = openDialogOfClass<QUARTBUCHWINDOW_RZ>("_QUARTBUCHWINDOW_RZ");
    ASSERT_NE(rz, nullptr);
    EXPECT_EQ(rz->CAPTION(), QStringLiteral("Per Banklast kassierte Beiträge buchen"));
    auto *quarter = findControl<SINGLELINEEDIT>(*rz, QStringLiteral("BUCHQUARTAL"));
    quarter->SETFOCUS();
    // Digits alone are typed: the field puts the point after the quarter, takes 2016 as the year
    // and drops the surplus 77.
    testsupport::typeText(quarter->lineEdit(), QStringLiteral("3201677"));
    EXPECT_EQ(quarter->TEXTVALUE().toStdString(), "3.2016");
    EXPECT_EQ(caption(*rz, "GRUPPENFELD1"), QStringLiteral("Per Banklastschrift kassierte Beiträge buchen:"));
    testsupport::pressButton(*rz, QStringLiteral("PSHCANCEL"));
    EXPECT_TRUE(rz->isClosed());
}

} // namespace
