// The report windows over their work tables, driven offscreen: presets, a search that fills
// the table and shows it in the grid, the address list and labels printed to PDF and read
// back, the in-use message for a second window on the same table, and the cancel button
// and the close that empty only what the window filled.
#include "data/duestables.h"
#include "data/geblist.h"
#include "data/membertables.h"
#include "data/referencetables.h"
#include "lists/altabwindow.h"
#include "listtest.h"
#include "platform/grid/bbrowser.h"
#include "platform/gui/edits.h"
#include "platform/gui/listcontrols.h"

#include <QFile>

#include <vector>

using apptest::text;
using testsupport::findControl;

namespace {

// The one sub form of a report window.
DATAWINDOW *subFormOf(WINDOW &w)
{
    // The cast gives null for a window that is no data window. Null also comes back for none or
    // several sub forms, so a caller can rely on a non-null result being the single one.
    auto *host = dynamic_cast<DATAWINDOW *>(&w);
    return host && host->SUBFORMS().size() == 1 ? host->SUBFORMS().front() : nullptr;
}

// A column of the rows the sub form's browse shows, by field.
QStringList subFormColumn(WINDOW &w, const char *field)
{
    // A missing sub form or browse yields a marker text instead of an empty list, so a comparison
    // with an expected empty column cannot pass by accident.
    DATAWINDOW *sub = subFormOf(w);
    DATABROWSER *browser = sub ? sub->BROWSER() : nullptr;
    if (!browser)
        return {QStringLiteral("(no sub form)")};
    QStringList out;
    // The column is found by its field symbol, not by its position, so a change in column order
    // does not affect the callers. A field that is not among the columns gives an empty list.
    for (size_t c = 0; c < browser->columns().size(); ++c)
        if (browser->columns()[c].NAMESYM() == rt::Symbol(field))
            for (int row = 0; row < browser->rowCount(); ++row)
                out << browser->cellText(row, int(c));
    return out;
}

rt::Date d(int y, int m, int day)
{
    return rt::Date::fromYmd(y, m, day);
}

// Both members are chosen to fall on opposite sides of the bounds and cashiers the tests search
// for, so a single name tells whether a filter worked.
class ReportWindowTest : public liststest::ListTest
{
protected:
    // Reckoned on 18.12.2026, Anton is 75, one day short of 76, and Julia turns 25 that very day.
    // Anton has been a member for 36 years and Julia for 6. The tests rest on these edges, so
    // changing a date here changes their expected rows.
    void SetUp() override
    {
        ListTest::SetUp();
        organisation();
        member(
            {QStringLiteral("Alt"), QStringLiteral("Anton"), QStringLiteral("Weg 1")},
            {{"GEBDAT", rt::Value(d(1950, 12, 19))}, {"EINTR", rt::Value(d(1990, 1, 1))}, {"KASSIERER", text("BLA")}});
        member(
            {QStringLiteral("Jung"), QStringLiteral("Julia"), QStringLiteral("Weg 2")},
            {{"GEBDAT", rt::Value(d(2001, 12, 18))}, {"EINTR", rt::Value(d(2020, 1, 1))}, {"KASSIERER", text("K1")}});
    }
    template <class T = WINDOW> T *openWindow(const char *className) { return openDialogOfClass<T>(className); }
    // The name must belong to an edit of the window, because the control found is dereferenced at
    // once.
    static QString edit(const WINDOW &w, const char *name)
    {
        return findControl<SINGLELINEEDIT>(w, QString::fromLatin1(name))->TEXTVALUE();
    }
    static bool enabled(const WINDOW &w, const char *name)
    {
        return findControl<CONTROL>(w, QString::fromLatin1(name))->ISENABLED();
    }
    // Events are run after the click so that work queued by the button is done before the next
    // check. Tests that still read the window after its cancel button call pressButton directly
    // instead, without running events in between.
    static void press(const WINDOW &w, const char *button)
    {
        testsupport::pressButton(w, QString::fromLatin1(button));
        apptest::processEvents();
    }
    // The confirmed print dialog has to be queued before the click, which is what asks for it. The
    // counter goes up before it is used, giving bericht1.pdf, then bericht2.pdf, so a second print
    // never reads back the file of the first.
    QString printToPdf(const WINDOW &w, const char *button)
    {
        const QString file = m_out.filePath(QStringLiteral("bericht%1.pdf").arg(++m_pdfs));
        m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, file));
        press(w, button);
        return printtest::pdfText(file);
    }
};

// Opens each window in turn from a table of expected captions and presets, and closes it again
// before the next one, so no window influences another.
TEST_F(ReportWindowTest, PresetsOfTheNineWindows)
{
    const struct
    {
        const char *window;
        const char *caption;
        const char *lower; // edit and its preset, or null
        const char *lowerText;
        const char *upper;
        const char *upperText;
        // Looked at only for windows that have a lower edit; for the others the value has no
        // effect.
        bool dated;
        bool printsAtOpen;
    } cases[] = {
        {"ALTABWINDOW", "Bericht über Mitglieder ab einem Alter", "ALTER", "", nullptr, nullptr, false, true},
        {"MITABWINDOW", "Bericht über Mitgliedsdauer ab Jahren", "ALTER", "25", nullptr, nullptr, true, false},
        {"ALTBISWINDOW", "Bericht über Mitglieder bis zu einem Alter", "ALTER", "60", nullptr, nullptr, true, false},
        {"MITBISWINDOW", "Bericht über Mitgliedschaft bis Jahre", "ALTER", "60", nullptr, nullptr, true, false},
        {"ALTVONBISWINDOW", "Bericht über Mitglieder in einer Altersspanne", "ALTERA", "25", "ALTERB", "50", true,
         false},
        {"MITVONBISWINDOW", "Bericht über Spanne Mitgliedschaft", "ALTERA", "25", "ALTERB", "50", true, false},
        {"KASSIERWINDOW", "Bericht nach Straßen und Kassierer", nullptr, nullptr, nullptr, nullptr, false, false},
        {"SCHULDENWINDOW", "Bericht über Beitragsrückstände", nullptr, nullptr, nullptr, nullptr, false, false},
        {"STRASSENWINDOW", "Bericht nach Straßen", nullptr, nullptr, nullptr, nullptr, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        WINDOW *w = openWindow(c.window);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->CAPTION(), QString::fromUtf8(c.caption));
        // The date edit is checked together with the lower bound, so the three windows without a
        // bound are not asked for a DATUM1 control.
        if (c.lower) {
            EXPECT_EQ(edit(*w, c.lower), QString::fromLatin1(c.lowerText));
            EXPECT_EQ(edit(*w, "DATUM1"), c.dated ? QStringLiteral("18.12.2026") : QString());
        }
        if (c.upper) {
            EXPECT_EQ(edit(*w, c.upper), QString::fromLatin1(c.upperText));
        }
        EXPECT_EQ(enabled(*w, "ADRESSBUTTON"), c.printsAtOpen);
        EXPECT_EQ(enabled(*w, "ETIKETBUTTON"), c.printsAtOpen);
        testsupport::pressButton(*w, QStringLiteral("CANCELBUTTON")); // nothing filled: nothing to empty
        EXPECT_TRUE(w->isClosed());
    }
    // BLA is Anton's cashier in SetUp. The cashier report test depends on this preset, as it
    // starts its search without choosing anyone.
    auto *cashier = openWindow("KASSIERWINDOW");
    EXPECT_EQ(findControl<COMBOBOX>(*cashier, QStringLiteral("SKASSIERER"))->VALUE().toString(), QStringLiteral("BLA"));
    press(*cashier, "CANCELBUTTON");
}

// Each window but the street report embeds its sub form: a data window of its own class
// over the window's work table, shown as its browse with the columns of its fields.
TEST_F(ReportWindowTest, SubFormsShowTheirWorkTableAsABrowse)
{
    // Each work table gets one row with a first name of its own, so a sub form bound to the wrong
    // table would show the wrong name. Several windows in the loop share GEBLIST. Anna is still
    // there for the last of them because a window that filled nothing empties nothing.
    addRecord<GEBLIST>({{"NAME", text("Alt")}, {"VORNAME", text("Anna")}});
    addRecord<MITHILF>({{"NAME", text("Kasse")}, {"VORNAME", text("Karl")}});
    addRecord<BEITHILF>({{"NAME", text("Schuld")}, {"VORNAME", text("Sara")}});
    const struct
    {
        const char *window;
        // Sub form classes are shared between windows: MITABWINDOW embeds the one of ALTABWINDOW,
        // and MITVONBISWINDOW one named after ALTVONBISWINDOW.
        const char *subForm;
        std::vector<const char *> captions;
        const char *firstName;
    } cases[] = {
        {"ALTABWINDOW", "ALTABSUBFORM", {"Vorname:", "Name:", "Alter:"}, "Anna"},
        {"MITABWINDOW", "ALTABSUBFORM", {"Vorname:", "Name:", "Alter:"}, "Anna"},
        {"ALTBISWINDOW", "ALTBISSUBFORM", {"Vorname:", "Name:", "Alter:"}, "Anna"},
        {"MITVONBISWINDOW", "ALTVONBISSUBFORM", {"Vorname:", "Name:", "Alter:"}, "Anna"},
        {"KASSIERWINDOW", "KASSIERSUBFORM", {"Name:", "Vorname:", "Strasse:", "Plz:", "Ort:"}, "Karl"},
        {"SCHULDENWINDOW", "SCHULDENSUBFORM", {"Name:", "Vorname:", "Beitrag:", "Offen:"}, "Sara"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        auto *w = openWindow(c.window);
        ASSERT_TRUE(w);
        DATAWINDOW *sub = subFormOf(*w);
        ASSERT_TRUE(sub);
        EXPECT_EQ(sub->className(), QString::fromLatin1(c.subForm));
        EXPECT_EQ(sub->CAPTION(), QStringLiteral("Datenfenstertitel"));
        EXPECT_TRUE(sub->isSubForm());
        EXPECT_EQ(sub->CURRENTVIEW(), rt::Symbol("BROWSEVIEW"));
        // Comparing the whole list checks the number and the order of the columns as well as their
        // captions.
        QStringList captions;
        for (const DATACOLUMN &column : sub->BROWSER()->columns())
            captions << column.CAPTION();
        QStringList wanted;
        for (const char *caption : c.captions)
            wanted << QString::fromUtf8(caption);
        EXPECT_EQ(captions, wanted);
        EXPECT_EQ(subFormColumn(*w, "VORNAME"), QStringList{QString::fromLatin1(c.firstName)});
        press(*w, "CANCELBUTTON");
    }
    auto *streets = openWindow("STRASSENWINDOW");
    ASSERT_TRUE(streets);
    EXPECT_EQ(subFormOf(*streets), nullptr);
    press(*streets, "CANCELBUTTON");
}

// Follows one search from the typed bound through the work table and the grid to both printouts,
// then checks a refused bound and the emptying on cancel.
TEST_F(ReportWindowTest, AgeSpanFillsShowsAndPrintsItsMembers)
{
    auto *w = openWindow("ALTBISWINDOW");
    ASSERT_TRUE(w);
    auto *years = findControl<SINGLELINEEDIT>(*w, QStringLiteral("ALTER"));
    // The preset 60 is removed first, as the typed digits would otherwise meet a field that is
    // already full.
    years->TEXTVALUE(QString());
    // Sent as keystrokes rather than set as a value, so that the length limit of the edit takes
    // part: 2 and 5 are accepted and the 0 is dropped.
    testsupport::typeText(years->lineEdit(), QStringLiteral("250"));
    EXPECT_EQ(years->TEXTVALUE(), QStringLiteral("25")); // no third character
    press(*w, "BERICHTBUTTON");
    // The bound is inclusive: Julia is exactly 25 on 18.12.2026 and is taken, while Anton at 75 is
    // not.
    EXPECT_EQ(liveNames<GEBLIST>(), QStringList{QStringLiteral("Jung")});
    EXPECT_EQ(subFormColumn(*w, "NAME"), QStringList{QStringLiteral("Jung")});
    ASSERT_TRUE(enabled(*w, "ADRESSBUTTON"));

    const QString list = printToPdf(*w, "ADRESSBUTTON");
    EXPECT_TRUE(list.contains(QStringLiteral("Mitglieder mit 25 und weniger Jahren am 18.12.2026")))
        << list.toStdString();
    EXPECT_TRUE(list.contains(QStringLiteral("Jung")) && list.contains(QStringLiteral("25")));
    // The blank after the name keeps a word such as Alter from being taken for the member Alt.
    EXPECT_FALSE(list.contains(QStringLiteral("Alt ")));
    const QString labels = printToPdf(*w, "ETIKETBUTTON");
    EXPECT_TRUE(labels.contains(QStringLiteral("Julia Jung"))) << labels.toStdString();

    // A bound that is no number is refused and the rows found stay.
    years->TEXTVALUE(QStringLiteral("x"));
    // The expected message and its answer must be queued before the click that brings up the box.
    m_ui.replies().box(QStringLiteral("Bitte geben Sie das Alter in ganzen Jahren ein (0 bis 99)."), BOXREPLYOK);
    press(*w, "BERICHTBUTTON");
    EXPECT_EQ(liveNames<GEBLIST>(), QStringList{QStringLiteral("Jung")});

    testsupport::pressButton(*w, QStringLiteral("CANCELBUTTON"));
    EXPECT_TRUE(w->isClosed());
    // No events have run since the click, so the table is emptied within the cancel button itself.
    EXPECT_TRUE(liveNames<GEBLIST>().isEmpty());
}

// Walks the ownership of one work table: held by the first window, refused to a second window and
// to the label dialog, and free again once the first has closed.
TEST_F(ReportWindowTest, ASecondWindowOnTheSameWorkTableIsToldItIsInUse)
{
    auto *first = openWindow("MITABWINDOW");
    ASSERT_TRUE(first);
    press(*first, "BERICHTBUTTON");
    // The preset asks for 25 years of membership or more: Anton has 36 and is taken, Julia has 6
    // and is not.
    EXPECT_EQ(liveNames<GEBLIST>(), QStringList{QStringLiteral("Alt")});

    // One expected text serves the report window and the label dialog, since both name the same
    // table file.
    const QString inUse = data::workTableInUseText(QStringLiteral("GebList.dbf"));
    auto *second = openWindow("ALTVONBISWINDOW");
    ASSERT_TRUE(second);
    m_ui.replies().box(inUse, BOXREPLYOK);
    press(*second, "BERICHTBUTTON");
    // The refused search found nothing, so there is nothing to print and the button stays
    // disabled.
    EXPECT_FALSE(enabled(*second, "ADRESSBUTTON"));
    // Its cancel and close leave the first window's rows alone.
    press(*second, "CANCELBUTTON");
    EXPECT_EQ(liveNames<GEBLIST>(), QStringList{QStringLiteral("Alt")});

    // So does the label dialog's club extract.
    addRecord<VEREINE>({{"NAME", text("Nord")}});
    auto *labels = openWindow("DTAKUNDETIK");
    // The club choice has to be made before PSHZWECK is pressed, as it is the club extract that
    // needs the work table.
    findControl<RADIOBUTTON>(*labels, QStringLiteral("VEREINBUTTON"))->CLICK();
    m_ui.replies().box(inUse, BOXREPLYOK);
    press(*labels, "PSHZWECK");
    // Anton's row is still there, so the refusal comes before anything is emptied.
    EXPECT_EQ(liveNames<GEBLIST>(), QStringList{QStringLiteral("Alt")});
    press(*labels, "PSHCANCEL");

    // Closed by its close box, the first window empties what it filled and frees the table.
    first->ENDWINDOW();
    apptest::processEvents();
    EXPECT_TRUE(liveNames<GEBLIST>().isEmpty());
    auto *third = openWindow("ALTVONBISWINDOW");
    findControl<SINGLELINEEDIT>(*third, QStringLiteral("ALTERA"))->TEXTVALUE(QStringLiteral("0"));
    findControl<SINGLELINEEDIT>(*third, QStringLiteral("ALTERB"))->TEXTVALUE(QStringLiteral("99"));
    press(*third, "BERICHTBUTTON");
    // The span from 0 to 99 takes in both members, aged 75 and 25. No in-use answer was queued for
    // this search, so it also shows that the table is free.
    EXPECT_EQ(liveNames<GEBLIST>().size(), 2);
    press(*third, "CANCELBUTTON");
}

// Both reports share MITHILF but differ on closing: the cashier window is cancelled and empties
// the table, while the street report keeps its rows when closed by its box.
TEST_F(ReportWindowTest, CashierAndStreetReportsFillMithilfAndPrintByStreet)
{
    auto *cashier = openWindow("KASSIERWINDOW");
    ASSERT_TRUE(cashier);
    press(*cashier, "BERICHTBUTTON");
    EXPECT_EQ(liveNames<MITHILF>(), QStringList{QStringLiteral("Alt")});
    // The title names the cashier of the rows, also after another choice.
    findControl<COMBOBOX>(*cashier, QStringLiteral("SKASSIERER"))->VALUE(rt::Value(QStringLiteral("K1")));
    const QString list = printToPdf(*cashier, "ADRESSBUTTON");
    EXPECT_TRUE(list.contains(QStringLiteral("Adressliste nach Strassen sortiert für Kassierer BLA")))
        << list.toStdString();
    EXPECT_TRUE(list.contains(QStringLiteral("Alt")) && !list.contains(QStringLiteral("Jung")));
    press(*cashier, "CANCELBUTTON");
    EXPECT_TRUE(liveNames<MITHILF>().isEmpty());

    auto *streets = openWindow("STRASSENWINDOW");
    ASSERT_TRUE(streets);
    press(*streets, "BERICHTBUTTON");
    // No cashier is chosen here, so Julia, who belongs to K1, is listed beside Anton.
    EXPECT_EQ(liveNames<MITHILF>().size(), 2);
    const QString labels = printToPdf(*streets, "ETIKETBUTTON");
    EXPECT_TRUE(labels.contains(QStringLiteral("ANTON ALT")) || labels.contains(QStringLiteral("Anton Alt")))
        << labels.toStdString();
    // Closed by its close box, the street report keeps its rows (and frees the table).
    streets->ENDWINDOW();
    apptest::processEvents();
    EXPECT_EQ(liveNames<MITHILF>().size(), 2);
    // A further window can search the table only because closing the earlier one released it,
    // although the rows stayed behind.
    auto *again = openWindow("STRASSENWINDOW");
    press(*again, "BERICHTBUTTON");
    EXPECT_EQ(liveNames<MITHILF>().size(), 2); // emptied first, then filled anew
    press(*again, "CANCELBUTTON");
    // The cancel button empties the table, unlike the close box of the same window above.
    EXPECT_TRUE(liveNames<MITHILF>().isEmpty());
}

TEST_F(ReportWindowTest, ArrearsReportListsWhatIsOpen)
{
    addRecord<BEITRAG>({{"NAME", text("Alt")},
                        {"VORNAME", text("Anton")},
                        {"BEITEURO", rt::Value(*rt::Decimal::parse("24"))},
                        {"BEITOFFEN", rt::Value(*rt::Decimal::parse("12.29"))}});
    // Nothing is open for this member, so the same fee of 24 must not bring her into the list.
    addRecord<BEITRAG>({{"NAME", text("Jung")},
                        {"BEITEURO", rt::Value(*rt::Decimal::parse("24"))},
                        {"BEITOFFEN", rt::Value(*rt::Decimal::parse("0"))}});
    auto *w = openWindow("SCHULDENWINDOW");
    ASSERT_TRUE(w);
    press(*w, "SCHULDENBUTTON");
    EXPECT_EQ(liveNames<BEITHILF>(), QStringList{QStringLiteral("Alt")});
    // Rows were found, yet labels stay disabled: this report offers only its address button for
    // printing.
    EXPECT_FALSE(enabled(*w, "ETIKETBUTTON"));
    const QString list = printToPdf(*w, "ADRESSBUTTON");
    EXPECT_TRUE(list.contains(QStringLiteral("Liste der offenen Beiträge"))) << list.toStdString();
    // The amount is stored from 12.29 and printed with a decimal comma.
    EXPECT_TRUE(list.contains(QStringLiteral("12,29")));
    EXPECT_FALSE(list.contains(QStringLiteral("Jung")));
    press(*w, "CANCELBUTTON");
    EXPECT_TRUE(liveNames<BEITHILF>().isEmpty());
}

} // namespace

namespace {

// Here the window is built directly by its type instead of through openWindow, so the test has to
// show it itself.
TEST_F(ReportWindowTest, BuiltWithoutSetUpItShowsWhatTheWorkTableHolds)
{
    addRecord<GEBLIST>({{"NAME", text("Erster")}});
    addRecord<GEBLIST>({{"NAME", text("Zweiter")}});
    auto *w = gui::open<ALTABWINDOW>(m_shell);
    w->SHOW();
    apptest::processEvents();
    EXPECT_EQ(subFormColumn(*w, "NAME"), (QStringList{QStringLiteral("Erster"), QStringLiteral("Zweiter")}));
    // Rows it did not fill are neither printed nor emptied by it.
    testsupport::pressButton(*w, QStringLiteral("ADRESSBUTTON"));
    press(*w, "CANCELBUTTON");
    EXPECT_EQ(liveNames<GEBLIST>().size(), 2);
}

} // namespace

namespace {

// A first search succeeds so that a title and rows exist; only then can the second, failing one
// show that they are no longer used.
TEST_F(ReportWindowTest, AFailedSearchLeavesNothingToPrint)
{
    auto *w = openWindow("ALTABWINDOW");
    ASSERT_TRUE(w);
    findControl<SINGLELINEEDIT>(*w, QStringLiteral("ALTER"))->TEXTVALUE(QStringLiteral("0"));
    // This window opens with an empty date, unlike the others with an age bound, so the test has
    // to enter one before searching.
    findControl<SINGLELINEEDIT>(*w, QStringLiteral("DATUM1"))->TEXTVALUE(QStringLiteral("18.12.2026"));
    press(*w, "BERICHTBUTTON");
    EXPECT_EQ(liveNames<GEBLIST>().size(), 2);

    // The member table becomes unreadable: the next search fails and leaves GEBLIST empty.
    {
        // Truncating removes the table header as well as the records. The inner block closes the
        // file before the table is opened again.
        QFile file(dataPath(QStringLiteral("Mitglied.dbf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("kaputt");
    }
    QString reason;
    {
        // The damaged table is opened once here just to learn the message the window will show.
        // The block releases it before the search starts.
        MITGLIED probe;
        ASSERT_FALSE(probe.USED());
        reason = probe.ERRORMESSAGE();
    }
    m_ui.replies().box(reason, BOXREPLYOK);
    press(*w, "BERICHTBUTTON");
    EXPECT_TRUE(liveNames<GEBLIST>().isEmpty());
    // Its print buttons no longer print the earlier title over the empty table.
    const size_t dialogs = m_ui->dialogRecords.size();
    press(*w, "ETIKETBUTTON");
    press(*w, "ADRESSBUTTON");
    // An unchanged count shows that neither button got as far as a print dialog.
    EXPECT_EQ(m_ui->dialogRecords.size(), dialogs);
    press(*w, "CANCELBUTTON");
}

} // namespace
