// The edits no form creates, on real widgets: search, calculator, inline calculator,
// file, folder and timer edits, and the pop-up calculator dialog.
#include "controls/calculator/popupcalc.h"
#include "controls/edits/moreedits.h"
#include "controls/edits/slebutton.h"
#include "platform/gui/textcontrols.h"
#include "platform/runtime/datefunctions.h"
#include "support/scriptedreplies.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Each character goes out as its own KeyPress with key code 0, so the receiving widget has to read
// the event's text. sendEvent delivers synchronously, which lets a test check the edit right after
// the call.
void type(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Enter is the opposite case to type(): a key code without any text, again delivered before the
// call returns.
void enter(QWidget *w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

class SearchOwner : public DIALOGWINDOW
{
public:
    SearchOwner() : DIALOGWINDOW(nullptr, QString(), false) {}
    QString className() const override { return QStringLiteral("SEARCHOWNER"); }
    const gui::HandlerTable &handlers() const override
    {
        // Built on the first call and shared by later ones. The pointer to the DIALOGWINDOW table
        // ties the base class's handlers to this one, and the single entry is what makes this
        // window a search owner.
        static const gui::HandlerTable t(&DIALOGWINDOW::classHandlers(),
                                         {{"SLESEARCH", gui::on(&SearchOwner::SLESEARCH)}});
        return t;
    }
    void SLESEARCH(const rt::Value &, const rt::Value &text) { searched.push_back(text.toString()); }
    std::vector<QString> searched;
};

TEST(SearchEdit, DoubleClickAndButtonHandTheTextToTheOwner)
{
    SearchOwner owner;
    // The window takes the unique_ptr, so the raw pointer is valid only as long as owner lives.
    auto *edit = static_cast<SEARCHSLE *>(owner.addControl(std::make_unique<SEARCHSLE>(&owner, 101)));
    edit->widget()->setGeometry(0, 0, 120, 21);
    EXPECT_EQ(edit->PB()->widget()->width(), 30); // magnifier 22 + 8
    // The leading blank is part of the check: the owner has to receive " Mei" untrimmed.
    edit->TEXTVALUE(" Mei");
    EXPECT_TRUE(edit->DOUBLECLICK());
    edit->TEXTVALUE("");
    edit->DOUBLECLICK(); // an empty edit still searches
    EXPECT_EQ(owner.searched, (std::vector<QString>{" Mei", ""}));
    // On a read-only edit the double-click hands nothing over, so the count stays at the two
    // searches made before.
    edit->READONLY(true);
    edit->DOUBLECLICK();
    EXPECT_EQ(owner.searched.size(), 2u);
    DIALOGWINDOW plain(nullptr, QString(), false);
    SEARCHSLE lonely(&plain, 1);
    EXPECT_FALSE(lonely.DOUBLECLICK()); // no SLESEARCH: the right-aligned edit's own handling
}

class CalcEditTest : public ::testing::Test
{
protected:
    void SetUp() override { host = std::make_unique<DIALOGWINDOW>(nullptr, QString(), false); }
    // Builds an edit, gives it to the host and returns a pointer the host keeps alive. The id is
    // 100 plus the number of controls already there, so a second edit in the same test gets a
    // different id from the first.
    template <class T> T *make()
    {
        auto *e =
            static_cast<T *>(host->addControl(std::make_unique<T>(host.get(), 100 + int(host->CONTROLS().size()))));
        e->widget()->setGeometry(0, 0, 150, 21);
        return e;
    }
    std::unique_ptr<DIALOGWINDOW> host;
};

TEST_F(CalcEditTest, ThePopUpCalculatorTakesTheNumberAndHandsBackTheResult)
{
    auto *edit = make<PBCALCSLE>();
    edit->setFieldType(u'N', 10, 2);
    edit->VALUE(rt::Value(rt::Decimal::fromDouble(12.5)));
    EXPECT_EQ(edit->PB()->widget()->width(), 38);
    testsupport::ScriptedReplies replies;
    // The reply has to be registered before the double-click, because it runs while the dialog is
    // open inside that call. The cast relies on the name "POPUPCALC" matching the dialog's real
    // type.
    replies.dialog("POPUPCALC", [](DIALOGWINDOW &d) {
        auto &calc = static_cast<POPUPCALC &>(d);
        EXPECT_EQ(calc.model().display(), "12.5");
        EXPECT_EQ(calc.CAPTION(), "Calculator");
        // The 3 is appended to the number taken over from the edit, giving 12.53. Times 2 that is
        // 25.06, which the edit shows as "25,06". Leaving with the save button also completes the
        // multiplication, as no equals key is pressed.
        calc.press("B3");
        calc.press("BTIMES");
        calc.press("B2");
        calc.press("SAVEEXITBUTTON");
    });
    EXPECT_TRUE(edit->DOUBLECLICK());
    EXPECT_EQ(edit->TEXTVALUE().trimmed(), "25,06");
    EXPECT_TRUE(edit->MODIFIED());
}

TEST_F(CalcEditTest, QuitLeavesTheEditAndOnlyNumericEditsCalculate)
{
    auto *edit = make<CALCSLE>();
    edit->setFieldType(u'N', 10, 2);
    edit->VALUE(rt::Value(rt::Decimal(7)));
    testsupport::ScriptedReplies replies;
    // Quitting still counts as a handled command: COMMAND returns true although the value stays 7.
    // False is kept for edits that offer no calculator, such as the read-only and the text edit
    // below.
    replies.dialog("POPUPCALC", [](DIALOGWINDOW &d) { static_cast<POPUPCALC &>(d).press("QUITBUTTON"); });
    EXPECT_TRUE(edit->COMMAND(FILE_CALCULATOR));
    EXPECT_EQ(edit->VALUE().toNumber(), rt::Decimal(7));
    edit->READONLY(true);
    EXPECT_FALSE(edit->COMMAND(FILE_CALCULATOR));
    auto *text = make<CALCSLE>();
    EXPECT_FALSE(text->COMMAND(FILE_CALCULATOR)); // a text edit: no calculator
    ASSERT_TRUE(edit->CONTEXTMENU());
    EXPECT_EQ(edit->CONTEXTMENU()->ITEMS()[0].children[0].caption, "&Calculator");
}

TEST_F(CalcEditTest, TheInlineCalculatorComputesInTheEdit)
{
    auto *edit = make<INLINECALCSLE>();
    edit->setFieldType(u'N', 10, 2);
    QWidget *w = edit->lineEdit();
    edit->SETFOCUS();
    type(w, "2+3=");
    EXPECT_EQ(edit->VALUE().toNumber(), rt::Decimal(5));
    EXPECT_TRUE(edit->VALUECHANGED());
    // A further "=" repeats the addition with the first operand: 5 + 2 gives 7, not 5 + 3 = 8.
    type(w, "=");
    EXPECT_EQ(edit->VALUE().toNumber(), rt::Decimal(7));
    type(w, "C");
    EXPECT_EQ(edit->VALUE().toNumber(), rt::Decimal(0));
    // Operations run strictly from left to right, without precedence: (2 + 3) * 4 is 20, where the
    // usual rules would give 14.
    type(w, "2+3*4");
    enter(w); // the first Enter computes and keeps the focus
    EXPECT_EQ(edit->VALUE().toNumber(), rt::Decimal(20));
    EXPECT_TRUE(edit->LENTERDONE);
    type(w, "x"); // letters are swallowed
    EXPECT_EQ(edit->VALUE().toNumber(), rt::Decimal(20));
}

TEST_F(CalcEditTest, PopupDialogKeysMemoryAndDisplay)
{
    POPUPCALC calc(host.get(), QString());
    EXPECT_EQ(calc.DISPLAYZ->TEXTVALUE(), "0.0");
    calc.press("BCLEAR");
    calc.typeIntoDisplay(u'5');
    calc.press("BMEMPLUS");
    // The memory text is "M=" followed by the number right-aligned in twelve places, here ten
    // blanks and "5.".
    EXPECT_EQ(calc.MEMTEXT->CAPTION(), QStringLiteral("M=") + QString(10, u' ') + "5.");
    // The 5 stays in the display after the memory key and becomes the first operand, so 5 + 4
    // gives 9. A result carries a trailing point, "9.", while a digit just typed, like the 7
    // below, does not.
    calc.typeIntoDisplay(u'+');
    calc.typeIntoDisplay(u'4');
    calc.typeIntoDisplay(u'=');
    EXPECT_EQ(calc.DISPLAYZ->TEXTVALUE(), "9.");
    calc.typeIntoDisplay(u'q'); // swallowed
    EXPECT_EQ(calc.DISPLAYZ->TEXTVALUE(), "9.");
    calc.typeIntoDisplay(u'7'); // a result is not kept: the digit starts anew
    EXPECT_EQ(calc.DISPLAYZ->TEXTVALUE(), "7");
    // The button and the typed point go to the same entry, so the second point finds one already
    // there and is dropped.
    calc.press("BDOT");
    calc.typeIntoDisplay(u'.');
    EXPECT_EQ(calc.DISPLAYZ->TEXTVALUE(), "7.");
    calc.press("QUITBUTTON");
    EXPECT_TRUE(calc.SEXPORT.isEmpty());
}

TEST_F(CalcEditTest, FileEditTakesTheChosenFileAndKeepsItOnCancel)
{
    auto *edit = make<PBFILESLE>();
    EXPECT_EQ(edit->PB()->widget()->width(), 30);
    testsupport::ScriptedReplies replies;
    replies.file("/tmp/mitglieder.txt");
    EXPECT_TRUE(edit->DOUBLECLICK());
    EXPECT_EQ(edit->TEXTVALUE(), "/tmp/mitglieder.txt");
    // An empty reply plays the cancelled dialog, and the file chosen earlier must survive it.
    replies.file("");
    edit->SHOWFILEDIALOG();
    EXPECT_EQ(edit->TEXTVALUE(), "/tmp/mitglieder.txt");
    edit->READONLY(true); // a read-only file edit still opens its dialog
    edit->DIALOGTYPE(2);
    replies.file("/tmp/neu.txt");
    edit->DOUBLECLICK();
    EXPECT_EQ(edit->TEXTVALUE(), "/tmp/neu.txt");
}

TEST_F(CalcEditTest, FolderEditTakesTheChosenFolder)
{
    auto *edit = make<PBFOLDERSLE>();
    testsupport::ScriptedReplies replies;
    replies.file("/srv/verein");
    edit->DOUBLECLICK();
    EXPECT_EQ(edit->TEXTVALUE(), "/srv/verein");
    // The chosen folder also becomes the start folder, not just the text.
    EXPECT_EQ(edit->XSTARTFOLDER(), "/srv/verein");
    replies.file("");
    edit->DOUBLECLICK();
    EXPECT_EQ(edit->TEXTVALUE(), "/srv/verein");
}

TEST_F(CalcEditTest, TimerEditCountsRunsTogether)
{
    auto *t = make<TIMERSLE>();
    // The clock is set by hand in seconds since midnight, so the elapsed times below are exact and
    // need no waiting.
    rt::setTimeOfDay(8 * 3600);
    t->START();
    EXPECT_TRUE(t->running());
    rt::setTimeOfDay(8 * 3600 + 3);
    t->START(); // a second start changes nothing
    EXPECT_EQ(t->FSTARTSECONDS, 8 * 3600);
    rt::setTimeOfDay(8 * 3600 + 10);
    t->STOP();
    // Counted from the first start at 08:00:00. Had the second start at 08:00:03 taken effect,
    // this would be 7.
    EXPECT_EQ(t->NSECONDSDONE, 10);
    t->START();
    rt::setTimeOfDay(8 * 3600 + 12);
    // While running, the display is the finished seconds plus the current run: 10 + 2 = 12.
    // Stopping at 08:00:15 then adds the whole second run, 10 + 5 = 15.
    t->SLETIMER();
    EXPECT_EQ(t->TEXTVALUE().trimmed(), "12");
    rt::setTimeOfDay(8 * 3600 + 15);
    t->STOP();
    EXPECT_EQ(t->NSECONDSDONE, 15);
    t->STYLE(2);
    t->SLETIMER();
    EXPECT_EQ(t->TEXTVALUE().trimmed(), "0");
    // Set directly to get a fraction: 90 seconds are 1.5 minutes, shown with a decimal comma.
    t->NSECONDSDONE = 90;
    t->STYLE(3);
    t->SLETIMER();
    EXPECT_EQ(t->TEXTVALUE().trimmed(), "1,5");
    // This style shows the time of day, 08:00:15 from the clock set above, and not the 90 seconds
    // counted.
    t->STYLE(0);
    t->SLETIMER();
    EXPECT_EQ(t->TEXTVALUE(), "08:00:15");
    t->INTERVAL(1000);
    t->START();
    EXPECT_EQ(t->timerInterval(), 1000);
    t->INTERVAL(200); // a running timer keeps its interval
    EXPECT_EQ(t->timerInterval(), 1000);
    t->RESET();
    EXPECT_FALSE(t->running());
    EXPECT_EQ(t->NSECONDSDONE, 0);
    // The time of day is shared beyond this test, so 08:00:15 must not stay set for the tests that
    // follow.
    rt::setTimeOfDay(-1);
}

} // namespace
