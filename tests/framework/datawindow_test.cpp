// The window bases on real windows: field specs of a real table reach the controls named
// after its fields, VALID greys Close on the window and the shell, modal windows disable
// their siblings, the shell's child list, centring, and the dialog base's cancel rule.
#include "frameworktest.h"

#include "data/tables.h"
#include "framework/dlgwindow.h"
#include "framework/dtawindow.h"
#include "framework/slestandard.h"
#include "framework/subwindows.h"
#include "framework/winshellabstract.h"
#include "platform/gui/listcontrols.h"
#include "support/guifind.h"
#include "support/scriptedreplies.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>

using testsupport::findControl;

namespace {

// Exercises data windows, dialogs, tab pages, sub forms and the shell on real widgets, mostly
// built from one form template. makeShell() gives a shown shell of known size, and openTask() puts
// a task window into it, which registers itself as a child there. In the table tests a window gets
// its server through USE; field specs and values then reach the controls, and after a COMMIT a
// REFRESH carries the change to another window. Validity travels the other way, from a page or
// task up to its owner or shell, where it blocks closing.
std::unique_ptr<WINSHELLABSTRACT> makeShell()
{
    auto shell = std::make_unique<WINSHELLABSTRACT>();
    shell->ENABLESTATUSBAR();
    shell->mainWindow()->resize(1000, 700);
    shell->SHOW();
    return shell;
}

// Callers do not delete the window they get; they end it with ENDWINDOW or through the shell's
// CLOSECHILDREN.
DTAWINDOW *openTask(WINDOW *owner, const char *templ = "_fwMitglied.json")
{
    return gui::open<DTAWINDOW>(owner, fwtest::templatePath(templ));
}

// For cases that need real table files; those in WindowsTest do without a table.
class FieldSpecBinding : public fwtest::DataDirTest
{
};

TEST_F(FieldSpecBinding, ControlsNamedAfterFieldsTakeTheFieldsSpecsWhenShown)
{
    std::shared_ptr<DBSHELLSERVER> mitglied = data::createTableServer("MITGLIED");
    ASSERT_TRUE(mitglied && mitglied->USED());
    ASSERT_TRUE(mitglied->APPEND());
    EXPECT_FALSE(mitglied->FIELDPUT(rt::Value("NAME"), rt::Value("Meier")).isNil());
    EXPECT_FALSE(mitglied->FIELDPUT(rt::Value("VORNAME"), rt::Value("Anna")).isNil());
    ASSERT_TRUE(mitglied->COMMIT());
    EXPECT_TRUE(mitglied->GOTOP());

    DTAWINDOW w(nullptr, fwtest::templatePath("_fwMitglied.json"));
    auto *name = findControl<SLESTANDARD>(w, "NAME");
    auto *vorname = findControl<SLESTANDARD>(w, "VORNAME");
    auto *suchen = findControl<SLESTANDARD>(w, "SUCHEN");
    // Taken before the table is attached, so that the comparison further down shows the label was
    // not exchanged for the field's.
    const HyperLabelRef vornameLabel = vorname->HYPERLABEL();
    // The server must be attached before SHOW, because the controls are matched with the fields
    // when the window is shown.
    w.USE(mitglied.get());
    w.SHOW();
    fwtest::processEvents();

    EXPECT_EQ(name->FIELDSPEC(), mitglied->GETFIELDSPEC(rt::Symbol("NAME")));
    EXPECT_EQ(vorname->FIELDSPEC(), mitglied->GETFIELDSPEC(rt::Symbol("VORNAME")));
    EXPECT_EQ(suchen->FIELDSPEC(), nullptr) << "a control named after no field keeps its own";
    EXPECT_EQ(name->TEXTVALUE().trimmed(), QStringLiteral("Meier"));
    EXPECT_EQ(vorname->TEXTVALUE().trimmed(), QStringLiteral("Anna"));
    // Its own description stays; a control with neither description nor help keeps its label.
    EXPECT_EQ(name->HYPERLABEL()->DESCRIPTION(), QStringLiteral("Der Name des Mitgliedes"));
    EXPECT_EQ(vorname->HYPERLABEL(), vornameLabel);
    EXPECT_EQ(name->SELECTION().start, 0) << "caret at the start of the first control";
    w.ENDWINDOW();
}

// Not only single-line edits: every control named after a field takes its specification,
// and the text controls limit a character field to its length.
TEST_F(FieldSpecBinding, EveryControlNamedAfterAFieldTakesItsSpec)
{
    std::shared_ptr<DBSHELLSERVER> mitglied = data::createTableServer("MITGLIED");
    ASSERT_TRUE(mitglied && mitglied->USED());
    DTAWINDOW w(nullptr, fwtest::templatePath("_fwFelder.json"));
    // Checked first, so that a template problem is reported in its own words and not as a control
    // that cannot be found.
    ASSERT_TRUE(w.buildProblems().isEmpty()) << w.buildProblems().join("; ").toStdString();
    w.USE(mitglied.get());
    w.SHOW();
    fwtest::processEvents();
    for (const char *name : {"ORT", "BEMERKUNG", "ANREDE", "SEX", "KASSE", "GEBDAT"}) {
        // Looked up as the common base CONTROL, since the names belong to controls of different
        // types.
        CONTROL *c = findControl<CONTROL>(w, name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->FIELDSPEC(), mitglied->GETFIELDSPEC(rt::Symbol(name))) << name;
    }
    auto *ort = findControl<MULTILINEEDIT>(w, "ORT");
    EXPECT_EQ(ort->TEXTLIMIT(), 50);
    // Goes through the Qt editor as typed or pasted text would, not through the control's own
    // methods; of the 60 characters 50 are kept.
    ort->textEdit()->insertPlainText(QString(60, u'x'));
    EXPECT_EQ(ort->TEXTVALUE().size(), 50) << "cut to the field's length";
    EXPECT_EQ(findControl<MULTILINEEDIT>(w, "BEMERKUNG")->TEXTLIMIT(), 0) << "a memo has no limit";
    // The combo box carries its limit on the inner line edit, which Qt provides only while the
    // combo box is editable.
    EXPECT_EQ(findControl<COMBOBOX>(w, "ANREDE")->comboBox()->lineEdit()->maxLength(), 15);
    // A control's own description stays with the field's label.
    EXPECT_EQ(findControl<CONTROL>(w, "SEX")->HYPERLABEL()->DESCRIPTION(), QStringLiteral("Geschlecht"));
    w.ENDWINDOW();
}

class WindowsTest : public fwtest::FrameworkTest
{
};

TEST_F(WindowsTest, ValidGreysCloseOnTheWindowAndTheShell)
{
    auto shell = makeShell();
    DTAWINDOW *task = openTask(shell.get());
    task->SHOW();
    // One invalid child is enough to grey Close on the shell as well, because closing the shell
    // would take the child with it.
    task->VALID(false);
    EXPECT_FALSE(task->closeEnabled());
    EXPECT_FALSE(shell->closeEnabled());
    EVENT query(rt::Symbol("QUERYCLOSE"));
    EXPECT_FALSE(task->QUERYCLOSE(query));
    // ENDWINDOW called from code is refused just like a close by the user, so callers have to look
    // at its result.
    EXPECT_FALSE(task->ENDWINDOW());
    EXPECT_FALSE(task->isClosed());
    task->VALID(true);
    EXPECT_TRUE(task->closeEnabled());
    EXPECT_TRUE(shell->closeEnabled());
    EXPECT_TRUE(task->ENDWINDOW());
    // The window can still be asked after ENDWINDOW, so ending it does not destroy the object at
    // once.
    EXPECT_TRUE(task->isClosed());
}

TEST_F(WindowsTest, ModalWindowsDisableAndReEnableTheirSiblings)
{
    auto shell = makeShell();
    DTAWINDOW *a = openTask(shell.get());
    DTAWINDOW *b = openTask(shell.get());
    DTAWINDOW *c = openTask(shell.get());
    for (DTAWINDOW *w : {a, b, c})
        w->SHOW();
    // Modality works on the MDI frames: the siblings' subwindows are disabled one by one, so the
    // shell and its menu stay usable.
    b->SETMODAL();
    EXPECT_TRUE(b->isModal());
    EXPECT_FALSE(a->subWindow()->isEnabled());
    EXPECT_FALSE(c->subWindow()->isEnabled());
    EXPECT_TRUE(b->subWindow()->isEnabled());
    EXPECT_TRUE(shell->mainWindow()->isEnabled()) << "the main window itself is not touched";
    // Ending the modal window is what gives the siblings back; nothing else in the test enables
    // them again.
    b->ENDWINDOW();
    EXPECT_TRUE(a->subWindow()->isEnabled());
    EXPECT_TRUE(c->subWindow()->isEnabled());
    shell->CLOSECHILDREN();
}

// Has a class name of its own because the shell's COUNTCHILD, FIRSTCHILD and LASTCHILD compare
// className() exactly. With it two TASKA windows can be told from a plain DTAWINDOW between them.
class TaskA : public DTAWINDOW
{
public:
    using DTAWINDOW::DTAWINDOW;
    QString className() const override { return QStringLiteral("TASKA"); }
};

TEST_F(WindowsTest, TaskWindowsKeepTheShellsChildList)
{
    auto shell = makeShell();
    TaskA *a1 = gui::open<TaskA>(shell.get(), fwtest::templatePath("_fwMitglied.json"));
    DTAWINDOW *b = openTask(shell.get());
    TaskA *a2 = gui::open<TaskA>(shell.get(), fwtest::templatePath("_fwMitglied.json"));
    // The list is in order of creation and is filled before any of the windows has been shown.
    EXPECT_EQ(shell->children(), (std::vector<WINDOW *>{a1, b, a2})) << "registered on creation";
    EXPECT_EQ(shell->COUNTCHILD(), 3);
    EXPECT_EQ(shell->COUNTCHILD(rt::Symbol("TASKA")), 2);
    EXPECT_EQ(shell->COUNTCHILD(rt::Symbol("DTAABSTRACT")), 0) << "subclasses do not count";
    EXPECT_EQ(shell->FIRSTCHILD(rt::Symbol("TASKA")), a1);
    EXPECT_EQ(shell->LASTCHILD(rt::Symbol("TASKA")), a2);
    EXPECT_EQ(shell->LASTCHILD(), a2) << "the last registered child";
    // An empty symbol matches no child, whereas leaving the argument out, as in LASTCHILD() above,
    // means a child of whatever class.
    EXPECT_EQ(shell->FIRSTCHILD(rt::Symbol()), nullptr);

    for (WINDOW *w : shell->children())
        w->SHOW();
    shell->activate(b);
    // Lets pending activation events run before the current child is asked for.
    fwtest::processEvents();
    EXPECT_EQ(shell->CURRENTCHILD(), b);

    b->ENDWINDOW();
    EXPECT_EQ(shell->children(), (std::vector<WINDOW *>{a1, a2}));
    EXPECT_NE(shell->CURRENTCHILD(), b) << "a closed child is no longer current";

    // A child holding an invalid value refuses; the others close.
    a1->VALID(false);
    EXPECT_FALSE(shell->CLOSECHILDREN());
    // The shell does not stop at the first refusal: a1 comes before a2 and stays, yet a2 is
    // closed. The false result only says that at least one child is left.
    EXPECT_EQ(shell->children(), (std::vector<WINDOW *>{a1}));
    a1->VALID(true);
    EXPECT_TRUE(shell->CLOSECHILDREN());
    EXPECT_EQ(shell->COUNTCHILD(), 0);
}

TEST_F(WindowsTest, ASubFormOfADataWindowRegistersNowhere)
{
    DTAWINDOW host(nullptr, fwtest::templatePath("_fwMitglied.json"));
    // Declared after its owner, so it is destroyed first.
    DTAWINDOW sub(&host, fwtest::templatePath("_fwMitglied.json"));
    // A task finds its shell through this message. A data window does not answer it, so a form
    // placed inside one has nowhere to register and never appears in a child list.
    EXPECT_FALSE(host.respondsTo(rt::Symbol("REGISTERCHILD")));
}

// Counts the REFRESH messages it receives and answers COMMIT with a fixed result, so a test can
// play a save that works or fails without a table. The count sits in the handler table because the
// shell reaches its children by message there.
class LoggingTask : public DTAWINDOW
{
public:
    LoggingTask(WINDOW *owner, bool commitOk)
        : DTAWINDOW(owner, fwtest::templatePath("_fwMitglied.json")), m_commitOk(commitOk)
    {
    }
    QString className() const override { return QStringLiteral("LOGGINGTASK"); }
    const gui::HandlerTable &handlers() const override
    {
        // One static table serves all instances, so the handler may not capture a window and works
        // on the self it is given. It is chained to DTAWINDOW's table, which keeps the inherited
        // messages working.
        static const gui::HandlerTable t(&DTAWINDOW::classHandlers(),
                                         {
                                             {"REFRESH",
                                              [](rt::Object &self, const std::vector<rt::Value> &) -> rt::Value {
                                                  // The cast to a reference throws std::bad_cast if
                                                  // the message ever reaches an object of another
                                                  // class.
                                                  ++dynamic_cast<LoggingTask &>(self).refreshes;
                                                  return rt::Value();
                                              }},
                                         });
        return t;
    }
    bool COMMIT() override { return m_commitOk; }
    int refreshes = 0;

private:
    bool m_commitOk;
};

TEST_F(WindowsTest, UpdateChildrenRefreshesTheOthersOnlyAfterASuccessfulCommit)
{
    auto shell = makeShell();
    auto *saver = gui::open<LoggingTask>(shell.get(), false);
    auto *other = gui::open<LoggingTask>(shell.get(), true);
    // UPDATECHILDREN commits the window it is given first; here that fails, so the others are not
    // told to read data that was never saved.
    shell->UPDATECHILDREN(saver);
    EXPECT_EQ(other->refreshes, 0);
    auto *goodSaver = gui::open<LoggingTask>(shell.get(), true);
    shell->UPDATECHILDREN(goodSaver);
    EXPECT_EQ(other->refreshes, 1);
    // saver is refreshed although its own COMMIT would fail, because only the commit of the window
    // passed in counts.
    EXPECT_EQ(saver->refreshes, 1);
    EXPECT_EQ(goodSaver->refreshes, 0) << "not the saving window itself";
    shell->CLOSECHILDREN();
}

TEST_F(WindowsTest, CenterPlacesAFittingWindowInTheOwnersCanvas)
{
    auto shell = makeShell();
    DTAWINDOW *w = openTask(shell.get());
    w->SHOW();
    const BOUNDINGBOX area = shell->CANVASAREA();
    const DIMENSION size = w->SIZE();
    // Makes sure the window fits, otherwise CENTER would maximise the owner and the area measured
    // above would be out of date.
    ASSERT_GT(area.WIDTH(), size.WIDTH());
    w->CENTER();
    // Both sides halve as integers, so an odd remainder rounds the same way and the points can be
    // compared exactly.
    EXPECT_EQ(w->ORIGIN(), POINT((area.WIDTH() - size.WIDTH()) / 2, (area.HEIGHT() - size.HEIGHT()) / 2));
    // A window larger than the owner, even after the owner was maximised, stays where it
    // is (its frame's place: the y-up origin follows the owner's new height).
    w->SIZE(DIMENSION(area.WIDTH() + 50, area.HEIGHT() + 50));
    const QPoint before = w->subWindow()->pos();
    w->CENTER();
    EXPECT_EQ(w->subWindow()->pos(), before);
    shell->CLOSECHILDREN();
}

// An owner too small for the window is maximised first; then the window is centred in
// the larger area.
TEST_F(WindowsTest, CenterMaximisesAnOwnerThatIsTooSmall)
{
    auto shell = makeShell();
    // Leaves a maximised state first, so that the small size takes effect and isMaximized() below
    // can only come from CENTER.
    shell->mainWindow()->showNormal();
    shell->mainWindow()->resize(400, 300);
    fwtest::processEvents();
    DTAWINDOW *w = openTask(shell.get());
    w->SHOW();
    w->SIZE(DIMENSION(450, 250));
    // Too little width alone is enough for this case; 450 does not fit into a shell 400 wide.
    ASSERT_LT(shell->CANVASAREA().WIDTH(), 450);
    w->CENTER();
    EXPECT_TRUE(shell->mainWindow()->isMaximized());
    // Measured again after CENTER, because maximising the shell has changed the canvas.
    const BOUNDINGBOX area = shell->CANVASAREA();
    ASSERT_GT(area.WIDTH(), 450);
    ASSERT_GT(area.HEIGHT(), 250);
    EXPECT_EQ(w->ORIGIN(), POINT((area.WIDTH() - 450) / 2, (area.HEIGHT() - 250) / 2));

    DLGWINDOW d(w, {}, false);
    // Brought back to normal size, so that the maximised state checked below must come from the
    // dialog's CENTER.
    w->subWindow()->showNormal();
    // At 200 x 150 the task is smaller in both directions than the dialog of 300 x 200 that is to
    // be centred over it.
    w->SIZE(DIMENSION(200, 150));
    fwtest::processEvents();
    d.SIZE(DIMENSION(300, 200));
    d.CENTER();
    EXPECT_TRUE(w->subWindow()->isMaximized()) << "the dialog's owner too";
    const DIMENSION owner = w->SIZE();
    ASSERT_GT(owner.WIDTH(), 300);
    EXPECT_EQ(d.ORIGIN().X(), (owner.WIDTH() - 300) / 2);
    shell->CLOSECHILDREN();
}

// Covers both outcomes of a cancel with one class: the constructor flag decides whether the dialog
// has a PSHCANCEL handler. The handler only counts and does not end the dialog.
class CancelDialog : public DLGWINDOW
{
public:
    CancelDialog(bool withHandler)
        : DLGWINDOW(nullptr, fwtest::templatePath("_fwMitglied.json"), false), m_with(withHandler)
    {
    }
    QString className() const override { return QStringLiteral("CANCELDIALOG"); }
    const gui::HandlerTable &handlers() const override
    {
        static const gui::HandlerTable with(&DLGWINDOW::classHandlers(),
                                            {
                                                {"PSHCANCEL",
                                                 [](rt::Object &self, const std::vector<rt::Value> &) -> rt::Value {
                                                     ++dynamic_cast<CancelDialog &>(self).cancels;
                                                     return rt::Value();
                                                 }},
                                            });
        // Handing out the base table makes the dialog look as if PSHCANCEL had never been defined,
        // which sends CANCELCOMMAND down its default path.
        return m_with ? with : DLGWINDOW::classHandlers();
    }
    int cancels = 0;

private:
    bool m_with;
};

TEST_F(WindowsTest, EscRunsPshCancelOrEndsAValidDialogWithTwo)
{
    CancelDialog with(true);
    with.SHOW();
    with.CANCELCOMMAND();
    EXPECT_EQ(with.cancels, 1);
    // With a handler present CANCELCOMMAND leaves ending the dialog to it; a handler that does not
    // end it keeps the dialog open.
    EXPECT_FALSE(with.hasEnded());

    CancelDialog without(false);
    without.SHOW();
    without.VALID(false);
    // Without a handler the cancel goes through the same validity rule as other closing, so it
    // does nothing while the dialog is invalid.
    without.CANCELCOMMAND();
    EXPECT_FALSE(without.hasEnded()) << "an invalid dialog does not end";
    without.VALID(true);
    without.CANCELCOMMAND();
    EXPECT_TRUE(without.hasEnded());
    EXPECT_EQ(without.RESULT(), 2);
}

TEST_F(WindowsTest, TabPagesPassTheirValidityToTheOwner)
{
    DTAWINDOW owner(nullptr, fwtest::templatePath("_fwMitglied.json"));
    TABWINDOW page(&owner, fwtest::templatePath("_fwMitglied.json"));
    // Setting the page is enough: the owner's own VALID is not called with a value here, so what
    // it reports has come up from the page.
    page.VALID(false);
    EXPECT_FALSE(owner.VALID());
    page.VALID(true);
    EXPECT_TRUE(owner.VALID());
}

TEST_F(WindowsTest, SubFormsShowTheFocusedControlsDescriptionInTheStatusBar)
{
    auto shell = makeShell();
    DTAWINDOW *task = openTask(shell.get());
    SUBWINDOW sub(task, fwtest::templatePath("_fwMitglied.json"));
    // A marker text, so that the description found afterwards must have been written by the focus
    // event.
    shell->STATUSBAR()->CONTROLTEXT(QStringLiteral("vorher"));
    // The events are built by hand, with true for focus gained and false for focus lost, so the
    // test does not depend on real keyboard focus.
    EDITFOCUSCHANGEEVENT got(sub.control(QStringLiteral("NAME")), true);
    sub.EDITFOCUSCHANGE(got);
    EXPECT_EQ(shell->STATUSBAR()->CONTROLTEXT(), QStringLiteral("Der Name des Mitgliedes"));
    EDITFOCUSCHANGEEVENT lost(sub.control(QStringLiteral("NAME")), false);
    sub.EDITFOCUSCHANGE(lost);
    EXPECT_EQ(shell->STATUSBAR()->CONTROLTEXT(), QStringLiteral("Der Name des Mitgliedes")) << "left as it was";
    shell->CLOSECHILDREN();
}

TEST_F(WindowsTest, TabPagesFromAnIniSection)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("MITGLIED.INI"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The key Laschen gives the number of pages, and each LascheN lists name, caption, image and
    // tip. The second line leaves out the last two parts, and the third has a tab and spaces
    // around its parts.
    f.write("[Laschen]\r\nLaschen=3\r\nLasche1=ADRESSE,Adresse,1,Anschrift\r\nLasche2=BANK,Bankverbindung\r\n"
            "Lasche3=KONTO\t, Konto ,2\r\n");
    // Closing flushes the text to disk before the file is read by name.
    f.close();
    const auto pages = framework::tabPagesFromIni(ini, QStringLiteral("Laschen"));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].name, rt::Symbol("ADRESSE"));
    EXPECT_EQ(*pages[0].image, 1);
    EXPECT_EQ(*pages[0].tip, QStringLiteral("Anschrift"));
    // Missing parts come back as set values, 0 and an empty text, so reading them through the
    // pointer-like fields is allowed.
    EXPECT_EQ(*pages[1].image, 0);
    EXPECT_EQ(*pages[1].tip, QString());
    // The tab after KONTO and the spaces around Konto are trimmed; with the tab left on, the name
    // would not match the symbol.
    EXPECT_EQ(pages[2].name, rt::Symbol("KONTO"));
    EXPECT_EQ(pages[2].caption, QStringLiteral("Konto"));
    EXPECT_EQ(*pages[2].image, 2);
    // A file that does not exist gives an empty list and no error.
    EXPECT_TRUE(framework::tabPagesFromIni(dir.filePath(QStringLiteral("NONE.INI")), QStringLiteral("X")).empty());
}

} // namespace

namespace {

TEST_F(FieldSpecBinding, AWindowOnTheSameTableShowsWhatAnotherSaved)
{
    std::shared_ptr<DBSHELLSERVER> first = data::createTableServer("MITGLIED");
    ASSERT_TRUE(first->APPEND());
    EXPECT_FALSE(first->FIELDPUT(rt::Value("NAME"), rt::Value("Meier")).isNil());
    ASSERT_TRUE(first->COMMIT());
    // A second server on the same table file, so the viewer sees a change only after it has been
    // committed and read again.
    std::shared_ptr<DBSHELLSERVER> second = data::createTableServer("MITGLIED");
    std::shared_ptr<DBSHELLSERVER> other = data::createTableServer("ORTE");
    EXPECT_TRUE(second->GOTOP());

    DTAWINDOW saver(nullptr, fwtest::templatePath("_fwMitglied.json"));
    DTAWINDOW viewer(nullptr, fwtest::templatePath("_fwMitglied.json"));
    DTAWINDOW elsewhere(nullptr, fwtest::templatePath("_fwMitglied.json"));
    saver.USE(first.get());
    viewer.USE(second.get());
    elsewhere.USE(other.get());
    viewer.SHOW();
    auto *name = findControl<SLESTANDARD>(viewer, "NAME");
    EXPECT_EQ(name->TEXTVALUE().trimmed(), QStringLiteral("Meier"));

    EXPECT_FALSE(first->FIELDPUT(rt::Value("NAME"), rt::Value("Schulze")).isNil());
    // The new name is on disk from here on, and the checks below show which REFRESH makes the
    // viewer fetch it.
    ASSERT_TRUE(first->COMMIT());
    elsewhere.REFRESH(&saver); // another table file: nothing
    // The window passed in works on another table, so the viewer keeps showing Meier although its
    // own record has changed on disk.
    viewer.REFRESH(&elsewhere);
    EXPECT_EQ(name->TEXTVALUE().trimmed(), QStringLiteral("Meier"));
    viewer.REFRESH(&saver);
    EXPECT_EQ(name->TEXTVALUE().trimmed(), QStringLiteral("Schulze"));
    // Detaches the servers while windows and servers are all still alive.
    for (DTAWINDOW *w : {&saver, &viewer, &elsewhere})
        w->USE(static_cast<DBSERVER *>(nullptr));
}

TEST_F(WindowsTest, NonResizableTaskWindowsKeepTheirSize)
{
    auto shell = makeShell();
    DTAWINDOW *w = openTask(shell.get());
    w->SHOW();
    w->SETNONRESIZE();
    EXPECT_FALSE(w->isResizable());
    EXPECT_FALSE(w->hasMaxBox());
    // Equal minimum and maximum sizes are what pins the frame in Qt; removing the maximise button
    // alone would still allow dragging.
    EXPECT_EQ(w->subWindow()->minimumSize(), w->subWindow()->maximumSize());
    EXPECT_FALSE(w->subWindow()->windowFlags() & Qt::WindowMaximizeButtonHint);
    // The argument says whether the window may be resized, so true takes the restriction back
    // despite the method's name.
    w->SETNONRESIZE(true);
    EXPECT_TRUE(w->isResizable());
    EXPECT_TRUE(w->subWindow()->windowFlags() & Qt::WindowMaximizeButtonHint);
    shell->CLOSECHILDREN();
}

} // namespace

namespace {

TEST_F(WindowsTest, DialogsCentreOverTheirOwnerAndStayOnScreenWhenLarger)
{
    DTAWINDOW owner(nullptr);
    owner.SHOW();
    owner.SIZE(DIMENSION(1024, 768));
    const DIMENSION area = owner.SIZE();
    // The owner's size is read after CENTER: a dialog larger than the owner maximises it.
    const struct
    {
        DIMENSION size;
        // A function of the owner's size, since that size is known only after CENTER. For the wide
        // case (1024 - 1124) / 2 would be -50, but the dialog has to start at 0.
        std::function<POINT(DIMENSION)> expected;
    } cases[] = {
        {DIMENSION(300, 200), [](DIMENSION o) { return POINT((o.WIDTH() - 300) / 2, (o.HEIGHT() - 200) / 2); }},
        {DIMENSION(area.WIDTH() + 100, 200),
         [](DIMENSION o) { return POINT(0, (o.HEIGHT() - 200) / 2); }}, // not at a wrapped coordinate
    };
    for (const auto &c : cases) {
        DLGWINDOW d(&owner, {}, false);
        d.SIZE(c.size);
        // Confirms that the dialog took its size, as the expected positions are worked out from
        // it.
        ASSERT_EQ(d.SIZE(), c.size);
        d.CENTER();
        const POINT expected = c.expected(owner.SIZE());
        // The vertical origin is y-up and symmetric here; the horizontal one tells the rule.
        EXPECT_EQ(d.ORIGIN().X(), expected.X()) << c.size.WIDTH();
        // One pixel of tolerance covers the rounding when the height is halved in y-up
        // coordinates.
        EXPECT_NEAR(d.ORIGIN().Y(), expected.Y(), 1) << c.size.WIDTH();
        // Picks the first case by its address; the second one maximises the owner, so the size
        // check would not hold there.
        if (&c == &cases[0]) {
            EXPECT_EQ(owner.SIZE(), DIMENSION(1024, 768)) << "a fitting dialog leaves its owner as it is";
        }
    }
    EXPECT_EQ(area, DIMENSION(1024, 768)) << "a 300 x 200 dialog goes to (362, 284)";
}

} // namespace

namespace {

// A table server with AUTOCLOSE closes when the last window that used it lets it go.
TEST_F(FieldSpecBinding, ServerClosesWithItsLastWindow)
{
    std::shared_ptr<DBSHELLSERVER> mitglied = data::createTableServer("MITGLIED");
    ASSERT_TRUE(mitglied && mitglied->USED());
    {
        DTAWINDOW w(nullptr, fwtest::templatePath("_fwMitglied.json"));
        w.USE(mitglied.get());
        w.SHOW();
        fwtest::processEvents();
        EXPECT_TRUE(mitglied->USED());
        // Letting go of the server by passing null is what closes it, as this was the only window
        // using it.
        w.USE(static_cast<DBSERVER *>(nullptr));
    }
    EXPECT_FALSE(mitglied->USED());

    std::shared_ptr<DBSHELLSERVER> kept = data::createTableServer("MITGLIED");
    // Without AUTOCLOSE the server outlives its windows, and whoever created it has to close it.
    kept->AUTOCLOSE(false);
    {
        DTAWINDOW w(nullptr, fwtest::templatePath("_fwMitglied.json"));
        w.USE(kept.get());
        w.USE(static_cast<DBSERVER *>(nullptr));
    }
    EXPECT_TRUE(kept->USED());
}

} // namespace
