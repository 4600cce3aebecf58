// The new-donor form from the keyboard alone: the preset surname is replaced by what is
// typed, and the interval buttons are one Tab stop that the arrow keys move and press.
#include "donorstest.h"

#include "donors/dtaspenderbrowser.h"
#include "platform/gui/textcontrols.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using apptest::processEvents;
using testsupport::findControl;

namespace {

class DonorKeyboardTest : public donorstest::DonorsTest
{
protected:
    WINDOW *openNewDonor()
    {
        auto *browser = open<DTASPENDERBROWSER>("PSHDTASPENDERBROWSER");
        EXPECT_NE(browser, nullptr);
        if (!browser)
            return nullptr;
        testsupport::pressButton(*browser, "PSHNEU");
        processEvents();
        WINDOW *dialog = m_shell->activeChild();
        EXPECT_NE(dialog, browser) << "no dialog opened";
        return dialog == browser ? nullptr : dialog;
    }
    static void key(int k)
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "no widget has the focus";
        QTest::keyClick(target, Qt::Key(k));
        processEvents();
    }
    static QString focusedName(const WINDOW &w)
    {
        for (CONTROL *c : w.CONTROLS())
            if (c->widget() == QApplication::focusWidget())
                return c->NAME();
        return {};
    }
};

} // namespace

TEST_F(DonorKeyboardTest, TypingReplacesThePresetSurname)
{
    WINDOW *d = openNewDonor();
    ASSERT_NE(d, nullptr);
    auto *name = qobject_cast<QLineEdit *>(findControl<CONTROL>(*d, "MNAME")->widget());
    ASSERT_NE(name, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), name) << "the dialog opens on the surname";
    EXPECT_EQ(name->selectedText(), QStringLiteral("Mustermann"));
    QTest::keyClicks(name, QStringLiteral("Albers"));
    EXPECT_EQ(name->text().trimmed(), QStringLiteral("Albers"));
    // Entered again by Tab, the first name is selected too.
    auto *first = qobject_cast<QLineEdit *>(findControl<CONTROL>(*d, "MVORNAME")->widget());
    first->setText(QStringLiteral("Anna"));
    for (int i = 0; i < 60 && QApplication::focusWidget() != first; ++i)
        key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(first->selectedText(), QStringLiteral("Anna"));
}

TEST_F(DonorKeyboardTest, TheIntervalIsOneTabStopMovedByTheArrows)
{
    WINDOW *d = openNewDonor();
    ASSERT_NE(d, nullptr);
    const QStringList buttons{"MONATBUTTON", "QUARTALBUTTON", "HALBBUTTON", "GANZBUTTON"};
    // Round the dialog once by Tab: the group is reached once, at its first button.
    QStringList reached;
    QWidget *start = QApplication::focusWidget();
    for (int i = 0; i < 80; ++i) {
        key(Qt::Key_Tab);
        if (buttons.contains(focusedName(*d)))
            reached << focusedName(*d);
        if (QApplication::focusWidget() == start)
            break;
    }
    ASSERT_EQ(reached, QStringList{"MONATBUTTON"});
    for (int i = 0; i < 80 && focusedName(*d) != QStringLiteral("MONATBUTTON"); ++i)
        key(Qt::Key_Tab);
    auto *group = findControl<RADIOBUTTONGROUP>(*d, "MZAHLWEISE");
    const struct
    {
        int key;
        const char *focused;
        const char *value;
    } steps[] = {
        {Qt::Key_Down, "QUARTALBUTTON", "Q"}, {Qt::Key_Right, "HALBBUTTON", "R"},
        {Qt::Key_Down, "GANZBUTTON", "S"},    {Qt::Key_Down, "MONATBUTTON", "P"}, // round to the first
        {Qt::Key_Up, "GANZBUTTON", "S"},      {Qt::Key_Left, "HALBBUTTON", "R"},
    };
    for (const auto &s : steps) {
        key(s.key);
        EXPECT_EQ(focusedName(*d), QString::fromLatin1(s.focused));
        EXPECT_EQ(group->VALUE().toString(), QString::fromLatin1(s.value)) << s.focused;
    }
    // Now the pressed button is the group's stop: Tab leaves the group, Shift+Tab comes back to it.
    key(Qt::Key_Tab);
    EXPECT_FALSE(buttons.contains(focusedName(*d))) << focusedName(*d).toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    processEvents();
    EXPECT_EQ(focusedName(*d), QStringLiteral("HALBBUTTON"));
}
