// The layer end to end on the offscreen platform: a shell with its menu from a menu
// resource opens an MDI data window from a template, with an edit bound to a field of a
// real table, a combo filled from another table, a radio group with values and a hover
// button; the user types through the picture, saves, and answers the yes/no box.
#include "guitestwindows.h"

#include "platform/dbf/dbfilespec.h"
#include "platform/dbf/dbserver.h"
#include "platform/gui/controlregistry.h"
#include "platform/gui/shellwindow.h"
#include "platform/gui/textbox.h"
#include "platform/runtime/settings.h"
#include "support/guifind.h"
#include "support/scriptedreplies.h"

#include <QComboBox>
#include <QPainter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::findControl;

namespace {

// Drives a member form against real DBF tables in a temporary directory. The fixture writes the
// tables and registers the hover button before any window is built; the shell's menu item then
// opens the member window, which fills its controls from the table and writes them back once the
// save question is answered with Yes. What reached the disk is read through a separate server. Two
// further tests bind a plain DATAWINDOW to a server and check undo, moves between records and a
// refused move. The helper here makes one field description of name, type, length and decimals.
rt::Value row(const char *n, const char *t, int l, int d)
{
    return rt::Value::array({rt::Value(n), rt::Value(t), rt::Value(l), rt::Value(d)});
}

// A hover-style button: paints its own face, another colour while the mouse is over it.
class HoverButton : public PUSHBUTTON
{
public:
    using PUSHBUTTON::PUSHBUTTON;
    // White under the mouse, the button's own background otherwise. Because hovered is OR-ed in,
    // one painted hover is remembered through later repaints.
    void DRAWITEM(QPainter &p, const gui::DrawItemState &s) override
    {
        p.fillRect(s.rect, s.hover ? QColor(Qt::white) : BACKGROUND()->color());
        p.drawText(s.rect, Qt::AlignCenter, gui::displayCaption(CAPTION()));
        hovered = hovered || s.hover;
    }
    bool hovered = false;
};

// The member window: the handler class over the form of "_testMitglied".
class MemberWindow : public DATAWINDOW
{
public:
    // Fills the town list before USE binds the members, so the list is ready when the first record
    // is shown. GOTOP comes before USE as well, which makes that record the first one.
    MemberWindow(WINDOW *owner, const QString &dataDir)
        : DATAWINDOW(owner, guitest::testDialog("_testMitglied.json")),
          m_members(dataDir + QStringLiteral("/Mitglied.dbf")), m_places(dataDir + QStringLiteral("/Orte.dbf"))
    {
        auto *group = control<RADIOBUTTONGROUP>(QStringLiteral("BEITFRIS"));
        (void)group;
        control<COMBOBOX>(QStringLiteral("ORT"))->FILLUSING(m_places, rt::Symbol("ORT"), rt::Symbol("ORT"));
        EXPECT_TRUE(m_members.GOTOP());
        USE(&m_members);
    }
    QString className() const override { return QStringLiteral("MEMBERWINDOW"); }
    const gui::HandlerTable &handlers() const override
    {
        // Built once, on the first call, and shared by the windows of this class. It starts from
        // DATAWINDOW's table and adds two buttons whose keys equal the control names, so a click
        // on PSHSAVE lands in the method of that name.
        static const gui::HandlerTable t(&DATAWINDOW::classHandlers(),
                                         {
                                             {"PSHSAVE", gui::on(&MemberWindow::PSHSAVE)},
                                             {"PSHCANCEL", gui::on(&MemberWindow::PSHCANCEL)},
                                         });
        return t;
    }
    // A reply other than Yes returns before COMMIT and leaves table and window as they are. If
    // COMMIT fails, saved stays false and the window stays open with the input still in it.
    void PSHSAVE()
    {
        TEXTBOX ask(this, QStringLiteral("Mitglied"), QStringLiteral("Sollen die Änderungen gespeichert werden?"),
                    BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2);
        if (ask.SHOW() != BOXREPLYYES)
            return;
        saved = COMMIT();
        if (saved)
            ENDWINDOW();
    }
    void PSHCANCEL() { ENDWINDOW(); }
    bool saved = false;

private:
    DBSERVER m_members;
    DBSERVER m_places;
};

// The symbol of the menu item is also the key in the handler table, so choosing the item runs
// PSHTESTMITGLIED. That handler opens the member window with the shell as owner and keeps a plain
// pointer to it for the test.
class Shell : public SHELLWINDOW
{
public:
    explicit Shell(const QString &dataDir) : m_dir(dataDir)
    {
        MENU(std::make_shared<::MENU>(guitest::testMenu("testshellmenu.json")));
        ENABLESTATUSBAR();
        CAPTION(QStringLiteral("Quendel-Plus"));
    }
    const gui::HandlerTable &handlers() const override
    {
        static const gui::HandlerTable t(&SHELLWINDOW::classHandlers(),
                                         {{"PSHTESTMITGLIED", gui::on(&Shell::PSHTESTMITGLIED)}});
        return t;
    }
    void PSHTESTMITGLIED()
    {
        window = gui::open<MemberWindow>(this, m_dir);
        window->SHOW();
    }
    MemberWindow *window = nullptr;

private:
    QString m_dir;
};

// googletest makes a new fixture for each test, so each starts with newly written tables, and the
// temporary directory goes away with the fixture.
class DoneWhen : public ::testing::Test
{
protected:
    // Schulz behind Meier, and the server back on Meier.
    static void addSecondMember(DBSERVER &members)
    {
        // A failed ASSERT leaves this helper but not the test that calls it, which is why the
        // callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(members.APPEND());
        EXPECT_FALSE(members.FIELDPUT(rt::Value("NAME"), rt::Value("Schulz")).isNil());
        ASSERT_TRUE(members.COMMIT());
        EXPECT_TRUE(members.GOTOP());
    }

    void SetUp() override
    {
        rt::applyGermanDefaults();
        ASSERT_TRUE(m_dir.isValid());
        DBFILESPEC members;
        // The sizes come back in the checks: NAME's 30 characters as the text limit of its edit,
        // and BEITRAG's width of 9 with 2 decimals as the nine characters of "    12,29".
        ASSERT_TRUE(members.CREATE(
            dir() + QStringLiteral("/Mitglied.dbf"),
            rt::Value::array({row("NAME", "C", 30, 0), row("BEITRAG", "N", 9, 2), row("BEITFRIS", "C", 1, 0),
                              row("ORT", "C", 20, 0), row("AKTIV", "L", 1, 0)})));
        DBFILESPEC places;
        ASSERT_TRUE(places.CREATE(dir() + QStringLiteral("/Orte.dbf"), rt::Value::array({row("ORT", "C", 20, 0)})));
        {
            // The inner scope ends the life of both servers before a test opens the same files.
            DBSERVER m(dir() + QStringLiteral("/Mitglied.dbf"));
            ASSERT_TRUE(m.APPEND());
            EXPECT_FALSE(m.FIELDPUT(rt::Value("NAME"), rt::Value("Meier")).isNil());
            EXPECT_FALSE(m.FIELDPUT(rt::Value("BEITRAG"), rt::Value(*rt::Decimal::parse("12.29"))).isNil());
            EXPECT_FALSE(m.FIELDPUT(rt::Value("BEITFRIS"), rt::Value("M")).isNil());
            EXPECT_FALSE(m.FIELDPUT(rt::Value("ORT"), rt::Value("Ulm")).isNil());
            ASSERT_TRUE(m.COMMIT());
            DBSERVER o(dir() + QStringLiteral("/Orte.dbf"));
            for (const char *ort : {"Ulm", "Berlin", "Köln"}) {
                ASSERT_TRUE(o.APPEND());
                EXPECT_FALSE(o.FIELDPUT(rt::Value("ORT"), rt::Value(ort)).isNil());
            }
            ASSERT_TRUE(o.COMMIT());
        }
        // The registration outlives the fixture: HPBOK means HoverButton for every window built
        // until TearDown restores PUSHBUTTON. googletest calls TearDown even after a fatal failure
        // in SetUp.
        gui::registerControlClass(QStringLiteral("HPBOK"), [](WINDOW &w, const gui::ControlTemplate &t) {
            return std::unique_ptr<CONTROL>(std::make_unique<HoverButton>(&w, t.id));
        });
    }
    void TearDown() override
    {
        gui::registerControlClass<PUSHBUTTON>(QStringLiteral("HPBOK"));
        rt::applyGermanDefaults();
    }
    QString dir() const { return m_dir.path(); }

    QTemporaryDir m_dir;
};

TEST_F(DoneWhen, EditBoundToATableIsTypedSavedAndConfirmed)
{
    Shell shell(dir());
    shell.SHOW();
    // The id is looked up by the item's symbol and dispatched like a menu choice; the handler has
    // set shell.window by the time the call returns.
    shell.dispatchMenuItem(shell.MENU(), shell.MENU()->itemIdOf(rt::Symbol("PSHTESTMITGLIED")));
    MemberWindow *w = shell.window;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->buildProblems().isEmpty()) << w->buildProblems().join(u'\n').toStdString();
    EXPECT_EQ(shell.activeChild(), w);
    EXPECT_EQ(w->subWindow()->mdiArea(), shell.mdiArea()) << "an MDI child of the shell";

    // The record is shown through the field specs of the table.
    auto *name = findControl<SINGLELINEEDIT>(*w, "NAME");
    auto *beitrag = findControl<SINGLELINEEDIT>(*w, "BEITRAG");
    auto *ort = findControl<COMBOBOX>(*w, "ORT");
    auto *frist = findControl<RADIOBUTTONGROUP>(*w, "BEITFRIS");
    EXPECT_EQ(name->TEXTVALUE(), QStringLiteral("Meier")) << "without the field's trailing blanks";
    EXPECT_EQ(name->TEXTLIMIT(), 30);
    EXPECT_EQ(beitrag->TEXTVALUE(), QStringLiteral("    12,29"));
    EXPECT_EQ(ort->ITEMCOUNT(), 3);
    EXPECT_EQ(ort->GETITEM(1), QStringLiteral("Berlin")) << "sorted";
    EXPECT_EQ(ort->CURRENTITEM(), QStringLiteral("Ulm"));
    EXPECT_EQ(frist->VALUE().toString(), QStringLiteral("M"));

    // The user edits: a name, an amount through the picture, another town and period.
    name->SELECTALL();
    guitest::typeText(name->widget(), QStringLiteral("Müller"));
    beitrag->OVERWRITE(OVERWRITE_ONKEY);
    beitrag->SELECTALL();
    guitest::typeText(beitrag->widget(), QStringLiteral("1234,5"));
    // Nine characters again. The blank at the end is the second decimal, not yet typed; the saved
    // record gives 1234.50.
    EXPECT_EQ(beitrag->TEXTVALUE(), QStringLiteral(" 1.234,5 "));
    // FINDITEM counts from one and Qt from zero: in Berlin, Köln, Ulm the town is item 2, index 1.
    ort->comboBox()->setCurrentIndex(ort->FINDITEM(QStringLiteral("Köln")) - 1);
    findControl<RADIOBUTTON>(*w, "RADIOBUTTON2")->CLICK();
    EXPECT_EQ(frist->VALUE().toString(), QStringLiteral("J"));

    // The hover button paints its own face.
    auto *save = findControl<HoverButton>(*w, "PSHSAVE");
    // The enter event alone is not enough, since hovered is set while painting; grab() renders the
    // widget and so brings about the call of DRAWITEM.
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QApplication::sendEvent(save->widget(), &enter);
    save->widget()->grab();
    EXPECT_TRUE(save->hovered);

    // Save: the question is answered No first (nothing written), then Yes.
    {
        testsupport::ScriptedReplies replies;
        replies.box(QStringLiteral("Sollen die Änderungen gespeichert werden?"), BOXREPLYNO);
        save->CLICK();
    }
    EXPECT_FALSE(w->saved);
    {
        // A second server reads the table itself, where the refused save must have left the old
        // name although the edit shows the new one. The field is padded to 30 characters, hence
        // trimmed().
        DBSERVER check(dir() + QStringLiteral("/Mitglied.dbf"));
        EXPECT_EQ(check.FIELDGET(rt::Value("NAME")).toString().trimmed(), QStringLiteral("Meier"));
    }
    {
        testsupport::ScriptedReplies replies;
        replies.box(QStringLiteral("Sollen die Änderungen gespeichert werden?"), BOXREPLYYES);
        save->CLICK();
        EXPECT_EQ(replies.boxesShown().at(0).style, BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2);
    }
    EXPECT_TRUE(w->saved);
    EXPECT_TRUE(w->isClosed());

    // An independent server reads what the window wrote.
    DBSERVER check(dir() + QStringLiteral("/Mitglied.dbf"));
    ASSERT_TRUE(check.USED());
    EXPECT_EQ(check.FIELDGET(rt::Value("NAME")).toString().trimmed(), QStringLiteral("Müller"));
    EXPECT_EQ(check.FIELDGET(rt::Value("BEITRAG")).toNumber(), *rt::Decimal::parse("1234.50"));
    EXPECT_EQ(check.FIELDGET(rt::Value("ORT")).toString().trimmed(), QStringLiteral("Köln"));
    EXPECT_EQ(check.FIELDGET(rt::Value("BEITFRIS")).toString(), QStringLiteral("J"));
    QApplication::processEvents();
}

TEST_F(DoneWhen, UndoRefillsFromTheRecordAndNavigationFollowsTheServer)
{
    DBSERVER members(dir() + QStringLiteral("/Mitglied.dbf"));
    ASSERT_NO_FATAL_FAILURE(addSecondMember(members));
    DATAWINDOW w(nullptr, guitest::testDialog("_testMitglied.json"));
    w.USE(&members);
    auto *name = findControl<SINGLELINEEDIT>(w, "NAME");
    EXPECT_EQ(name->TEXTVALUE(), QStringLiteral("Meier"));
    guitest::typeText(name->widget(), QStringLiteral("x"));
    // Fills from the record again, which drops the typed x and also clears the changed mark.
    w.UNDO();
    EXPECT_EQ(name->TEXTVALUE(), QStringLiteral("Meier"));
    EXPECT_FALSE(name->VALUECHANGED());
    EXPECT_TRUE(members.SKIP(1));
    EXPECT_EQ(name->TEXTVALUE(), QStringLiteral("Schulz")) << "the window fills anew when the server moves";
    // A change is written before the server moves on.
    name->SELECTALL();
    guitest::typeText(name->widget(), QStringLiteral("Schulze"));
    // Leaving the record writes Schulze without a COMMIT in the test; going back to record 2 reads
    // it.
    EXPECT_TRUE(members.GOTOP());
    EXPECT_TRUE(members.GOTO(2));
    EXPECT_EQ(members.FIELDGET(rt::Value("NAME")).toString().trimmed(), QStringLiteral("Schulze"));
    w.USE(static_cast<DBSERVER *>(nullptr));
}

// A form whose input cannot be stored refuses every move of the server.
class MoveRefuser final : public dbf::Client
{
public:
    // False vetoes the move; the nil value returned for other kinds raises no objection.
    rt::Value NOTIFY(int kind, const rt::Value &) override
    {
        return kind == dbf::notify::kIntentToMove ? rt::Value(false) : rt::Value();
    }
};

TEST_F(DoneWhen, ARowTheServerCannotGoToLeavesTheTableViewOnTheFormsRecord)
{
    DBSERVER members(dir() + QStringLiteral("/Mitglied.dbf"));
    ASSERT_NO_FATAL_FAILURE(addSecondMember(members));
    DATAWINDOW w(nullptr, guitest::testDialog("_testMitglied.json"));
    w.USE(&members);
    auto browser = std::make_unique<DATABROWSER>(&w);
    browser->ADDCOLUMN(DATACOLUMN(rt::Symbol("NAME"), 25, QStringLiteral("Nachname")));
    // Ownership passes to the window, so the local pointer is empty from here on and the browser
    // is reached through w.BROWSER().
    w.BROWSER(std::move(browser));
    w.VIEWTABLE();
    ASSERT_EQ(w.BROWSER()->rowCount(), 2);
    auto *table = qobject_cast<QTableWidget *>(w.BROWSER()->widget());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->currentRow(), 0);

    MoveRefuser refuser;
    ASSERT_TRUE(members.REGISTERCLIENT(&refuser));
    // Rows count from zero and records from one, so row 1 is record 2. The refused move leaves the
    // server on record 1, and the view has to return to row 0, or it would mark a record the form
    // does not show.
    table->setCurrentCell(1, 0); // the user chooses the second row
    EXPECT_EQ(members.RECNO(), 1);
    EXPECT_EQ(table->currentRow(), 0) << "back on the record the form shows";
    // The refuser was declared last and is destroyed first, so it has to leave the server before
    // the test ends. The same choice then succeeds, which shows that its veto was what held the
    // record.
    EXPECT_TRUE(members.UNREGISTERCLIENT(&refuser));
    table->setCurrentCell(1, 0);
    EXPECT_EQ(members.RECNO(), 2);
    w.USE(static_cast<DBSERVER *>(nullptr));
}

} // namespace
