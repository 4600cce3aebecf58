// What a new user meets first, with the real windows on the offscreen platform and keys
// through Qt's test events (so the shortcut map sees them as it sees a real key): the
// active window's buttons win their Alt+letter over the menu bar, which keeps the
// letters no button claims; Esc presses "&Zurück"; the reindex names this workstation's
// window that holds a table.
#include "browserfixture.h"

#include "platform/grid/gridview.h"
#include "platform/gui/dialogwindow.h"
#include "shell/mitwindow.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

namespace {

using apptest::processEvents;
using browsertest::BrowserTest;
using browsertest::ScopedStandIn;
using browsertest::StandIn;
using browsertest::text;

class FirstUseTest : public BrowserTest
{
protected:
    DTAMITGLIEDBROWSER *openBrowser()
    {
        auto *b = open<DTAMITGLIEDBROWSER>("PSHDTAMITGLIEDBROWSER");
        processEvents();
        return b;
    }
    void addAnna() { addMember({{"NAME", text("Meier")}, {"VORNAME", text("Anna")}}); }
    // Alt+key where the user's keys go: an open menu, else the focused widget.
    static void alt(int key)
    {
        QWidget *target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "no widget has the focus";
        QTest::keyClick(target, Qt::Key(key), Qt::AltModifier);
        processEvents();
    }
    static QString openMenu()
    {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return menu ? menu->title() : QString();
    }
    static void closeMenus()
    {
        while (QWidget *popup = QApplication::activePopupWidget()) {
            popup->close();
            processEvents();
        }
    }
    static QLineEdit *searchField(DTAMITGLIEDBROWSER &b)
    {
        return qobject_cast<QLineEdit *>(testsupport::findControl<CONTROL>(b, "SLESUCHEN")->widget());
    }
    // The window the shell shows in front now.
    WINDOW *active() const { return m_shell->activeChild(); }
};

TEST_F(FirstUseTest, BrowserButtonsWinTheirLettersAndTheMenuBarTakesTheRest)
{
    addAnna();
    ScopedStandIn news("DTAMITGLIEDNEU");
    ScopedStandIn edits("DTAMITGLIEDEDIT");
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    struct Case
    {
        int key;
        const char *menu;   // the menu that opens, or
        const char *opened; // the message the dialog that opens was sent
    } cases[] = {
        {Qt::Key_H, nullptr, "SETUP"},      // "&Hinzufügen", not a menu
        {Qt::Key_B, nullptr, "SETUP"},      // "&Bearbeiten"
        {Qt::Key_S, "&Statistik", nullptr}, // no button has S
        {Qt::Key_L, nullptr, nullptr},      // "&Löschen", not "&Listen/Etiketten" (asks below)
        {Qt::Key_D, "&Datei", nullptr},
    };
    // Three rounds: Qt's shortcut map would let menu and button take turns.
    for (int round = 0; round < 3; ++round) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "Alt+" << char(c.key) << " round " << round);
            m_shell->activate(b);
            searchField(*b)->setFocus();
            processEvents();
            testsupport::ScriptedReplies replies;
            if (c.key == Qt::Key_L)
                replies.box(QStringLiteral("Mitglied Anna Meier wirklich löschen?"), BOXREPLYNO);
            alt(c.key);
            EXPECT_EQ(openMenu(), c.menu ? QString::fromUtf8(c.menu) : QString());
            closeMenus();
            if (c.opened) {
                auto *dialog = dynamic_cast<StandIn *>(active());
                ASSERT_NE(dialog, nullptr) << "no dialog opened";
                EXPECT_EQ(dialog->messages, QStringList{QString::fromLatin1(c.opened)});
                EXPECT_TRUE(dialog->ENDWINDOW());
                processEvents();
            } else {
                EXPECT_EQ(active(), b);
            }
            // Never typed into the search field.
            EXPECT_EQ(searchField(*b)->text().trimmed(), QString());
        }
    }
}

TEST_F(FirstUseTest, ALetterNoControlAndNoMenuHasIsNotTyped)
{
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    searchField(*b)->setFocus();
    processEvents();
    alt(Qt::Key_Q);
    alt(Qt::Key_7);
    EXPECT_EQ(openMenu(), QString());
    EXPECT_EQ(searchField(*b)->text().trimmed(), QString());
    // Without Alt the letters are typed as ever.
    QTest::keyClicks(searchField(*b), QStringLiteral("me"));
    EXPECT_EQ(searchField(*b)->text().trimmed(), QStringLiteral("me"));
}

// "&Fenster" and "In&fo" share F: the first press opens "&Fenster", the second reaches
// "In&fo" (the about box), with a browser open as without.
TEST_F(FirstUseTest, TheSecondAltFReachesInfo)
{
    for (bool withBrowser : {false, true}) {
        SCOPED_TRACE(withBrowser ? "browser open" : "no window");
        if (withBrowser)
            ASSERT_NE(openBrowser(), nullptr);
        else
            m_shell->mainWindow()->setFocus();
        processEvents();
        alt(Qt::Key_F);
        EXPECT_EQ(openMenu(), QStringLiteral("&Fenster"));
        bool aboutShown = false;
        testsupport::ScriptedReplies replies;
        replies.dialog(QStringLiteral("HELPABOUTQOR"), [&aboutShown](DIALOGWINDOW &d) {
            aboutShown = true;
            d.ENDDIALOG(1);
        });
        alt(Qt::Key_F);
        EXPECT_TRUE(aboutShown);
        EXPECT_EQ(openMenu(), QString());
        closeMenus();
    }
}

TEST_F(FirstUseTest, EscapePressesZurueck)
{
    addAnna();
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    // The member dialogs, then the browser itself.
    for (const char *button : std::initializer_list<const char *>{"PSHNEU", "PSHEDIT", nullptr}) {
        SCOPED_TRACE(button ? button : "browser");
        if (button) {
            m_shell->activate(b);
            testsupport::pressButton(*b, QString::fromLatin1(button));
            processEvents();
        }
        WINDOW *w = active();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(button == nullptr || w != b) << "no dialog opened";
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        ASSERT_TRUE(w->widget()->isAncestorOf(focus)) << "the focus is not in the window";
        QTest::keyClick(focus, Qt::Key_Escape);
        processEvents();
        // A closed dialog may already be gone when the events have run.
        EXPECT_TRUE(!gui::isLiveWindow(w) || w->isClosed());
    }
    // The member-number window's one button "&Zurück" stores and closes: Esc does the same.
    choose("EDITMINUMMERWINDOW");
    WINDOW *numbers = m_shell->LASTCHILD(rt::Symbol("EDITMINUMMERWINDOW"));
    ASSERT_NE(numbers, nullptr);
    processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    processEvents();
    EXPECT_TRUE(!gui::isLiveWindow(numbers) || numbers->isClosed());
}

TEST_F(FirstUseTest, AltSSavesTheNewMemberInsteadOfOpeningStatistik)
{
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    testsupport::pressButton(*b, "PSHNEU");
    processEvents();
    WINDOW *dialog = active();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog, b);
    testsupport::ScriptedReplies replies;
    replies.box(QStringLiteral("Das Mitglied wurde ohne Mitgliedsnummer gespeichert. Die nächste vorgeschlagene "
                               "Mitgliedsnummer bleibt unverändert."),
                BOXREPLYOK);
    alt(Qt::Key_S);
    EXPECT_EQ(openMenu(), QString());
    closeMenus();
    EXPECT_EQ(liveNames<MITGLIED>(), QStringList{QStringLiteral("Mustermann")});
}

// The dialog opens with the focus on the preset surname, selected: typing replaces it.
// Tab selects what the next edit holds; a click or the program's SETFOCUS does not.
TEST_F(FirstUseTest, AnEditEnteredFromItsWindowSelectsItsText)
{
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    testsupport::pressButton(*b, "PSHNEU");
    processEvents();
    WINDOW *dialog = active();
    ASSERT_NE(dialog, nullptr);
    auto *name = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(name, nullptr) << "the focus is in no edit";
    EXPECT_EQ(name->selectedText(), QStringLiteral("Mustermann"));
    QTest::keyClicks(name, QStringLiteral("Neu"));
    EXPECT_EQ(name->text().trimmed(), QStringLiteral("Neu"));

    auto *first = qobject_cast<QLineEdit *>(testsupport::findControl<CONTROL>(*dialog, "MVORNAME")->widget());
    ASSERT_NE(first, nullptr);
    first->setText(QStringLiteral("Anna"));
    first->setFocus(Qt::OtherFocusReason);
    processEvents();
    EXPECT_EQ(first->selectedText(), QString());
    // Shift+Tab back and Tab forward again: selected each time it is entered so.
    QTest::keyClick(first, Qt::Key_Backtab, Qt::ShiftModifier);
    processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    processEvents();
    ASSERT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(first->selectedText(), QStringLiteral("Anna"));
}

TEST_F(FirstUseTest, ReindexNamesTheWindowOfThisWorkstation)
{
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    testsupport::ScriptedReplies replies;
    replies.box(
        shell::reindexHeldHereMessage({shell::reindexHeldHereEntry(QStringLiteral("Mitglied"), {b->CAPTION()})}),
        BOXREPLYOK);
    m_shell->PSHREINDEX();
    EXPECT_EQ(b->CAPTION(), QStringLiteral("Mitgliederdaten blättern"));
}

// Enter on a row of the browser opens it as "&Bearbeiten" does; on an empty grid nothing
// opens. A double click on a row does the same.
TEST_F(FirstUseTest, EnterOnARowOpensItForEditing)
{
    DTAMITGLIEDBROWSER *empty = openBrowser();
    ASSERT_NE(empty, nullptr);
    QWidget *view = empty->grid()->view();
    view->setFocus();
    processEvents();
    QTest::keyClick(view, Qt::Key_Return);
    processEvents();
    EXPECT_EQ(active(), empty) << "an empty grid opens nothing";
    empty->ENDWINDOW();
    processEvents();

    addAnna();
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    for (int gesture = 0; gesture < 2; ++gesture) {
        SCOPED_TRACE(gesture == 0 ? "Enter" : "double click");
        m_shell->activate(b);
        view = b->grid()->view();
        view->setFocus();
        processEvents();
        if (gesture == 0)
            QTest::keyClick(view, Qt::Key_Return);
        else
            QTest::mouseDClick(static_cast<QAbstractScrollArea *>(view)->viewport(), Qt::LeftButton, {},
                               QPoint(20, b->grid()->view()->rowHeight() / 2));
        processEvents();
        WINDOW *dialog = active();
        ASSERT_NE(dialog, b) << "no dialog opened";
        EXPECT_EQ(dialog->className(), QStringLiteral("DTAMITGLIEDEDIT"));
        dialog->ENDWINDOW();
        processEvents();
    }
}

// "Geschlecht" of the new member is one stop of the Tab order.
TEST_F(FirstUseTest, TabReachesTheSexOfANewMember)
{
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    testsupport::pressButton(*b, "PSHNEU");
    processEvents();
    WINDOW *dialog = active();
    ASSERT_NE(dialog, b);
    const QStringList sex{"MANNBUTTON", "FRAUBUTTON", "NEUTRALBUTTON"};
    QWidget *start = QApplication::focusWidget();
    ASSERT_NE(start, nullptr);
    QStringList reached;
    for (int i = 0; i < 120; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        processEvents();
        for (CONTROL *c : dialog->CONTROLS())
            if (c->widget() == QApplication::focusWidget() && sex.contains(c->NAME()))
                reached << c->NAME();
        if (QApplication::focusWidget() == start)
            break;
    }
    EXPECT_EQ(reached.size(), 1) << reached.join(',').toStdString();
    dialog->ENDWINDOW();
}

} // namespace
