// Alt+letter in a window of the layer, keys through Qt's test events: a button's letter
// presses it, a text's letter moves the focus to the next control, a check box toggles,
// two controls with one letter take the focus in turn, and what no control claims is
// neither pressed nor typed.
#include "guitestwindows.h"

#include "platform/gui/mnemonics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using guitest::LoggingWindow;
using testsupport::findControl;

TEST(Mnemonics, TheLetterOfACaption)
{
    const struct
    {
        const char *caption;
        char16_t letter;
    } cases[] = {
        {"&Speichern", u'S'}, {"In&fo", u'F'},       {"  &löschen  ", u'L'},
        {"A&&B", 0},          {"A&&B &Ort", u'O'},   {"&&", 0},
        {"Ende&", 0},         {"&Übernehmen", u'Ü'}, {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gui::mnemonicOf(QString::fromUtf8(c.caption)), QChar(c.letter)) << c.caption;
}

namespace {

class MnemonicWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window = std::make_unique<LoggingWindow>(nullptr, guitest::testDialog("_testMnemonics.json"));
        m_window->SHOW();
        name()->setFocus();
        QApplication::processEvents();
    }
    QLineEdit *edit(const char *control) const
    {
        return qobject_cast<QLineEdit *>(findControl<CONTROL>(*m_window, control)->widget());
    }
    QLineEdit *name() const { return edit("NAME"); }
    void alt(int key)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
        QApplication::processEvents();
    }
    QString focused() const
    {
        for (CONTROL *c : m_window->CONTROLS())
            if (c->widget() == QApplication::focusWidget())
                return c->NAME();
        return {};
    }
    // The presses the window received (its focus notes left out).
    std::vector<std::string> presses() const
    {
        std::vector<std::string> out;
        for (const std::string &entry : m_window->log)
            if (entry.rfind("GOT(", 0) != 0 && entry.rfind("LOST(", 0) != 0)
                out.push_back(entry);
        return out;
    }
    std::unique_ptr<LoggingWindow> m_window;
};

} // namespace

TEST_F(MnemonicWindow, ButtonsTextsAndCheckBoxes)
{
    alt(Qt::Key_D);
    EXPECT_EQ(presses(), std::vector<std::string>{"BUTTONCLICK(PSHDRUCK)"});
    EXPECT_EQ(focused(), QStringLiteral("PSHDRUCK"));

    alt(Qt::Key_N); // the text "&Name:" hands the focus to its edit
    EXPECT_EQ(focused(), QStringLiteral("NAME"));

    auto *box = qobject_cast<QCheckBox *>(findControl<CONTROL>(*m_window, "AKTIV")->widget());
    alt(Qt::Key_A);
    EXPECT_TRUE(box->isChecked());
    alt(Qt::Key_A);
    EXPECT_FALSE(box->isChecked());
}

TEST_F(MnemonicWindow, OneLetterTwiceTakesTheFocusInTurnWithoutPressing)
{
    alt(Qt::Key_S);
    EXPECT_EQ(focused(), QStringLiteral("PSHSAVE"));
    alt(Qt::Key_S);
    EXPECT_EQ(focused(), QStringLiteral("PSHSUCHEN"));
    alt(Qt::Key_S);
    EXPECT_EQ(focused(), QStringLiteral("PSHSAVE"));
    EXPECT_TRUE(presses().empty());
}

TEST_F(MnemonicWindow, UnclaimedLettersAreNeitherPressedNorTyped)
{
    // "&Ort" is plain text (SS_NOPREFIX), "&Weg" is disabled, no control has Q.
    for (int key : {Qt::Key_O, Qt::Key_W, Qt::Key_Q}) {
        alt(key);
        EXPECT_EQ(focused(), QStringLiteral("NAME")) << char(key);
    }
    EXPECT_TRUE(presses().empty());
    EXPECT_EQ(name()->text(), QString());
    QTest::keyClicks(name(), QStringLiteral("ow"));
    EXPECT_EQ(name()->text(), QStringLiteral("ow"));
}

TEST_F(MnemonicWindow, AnEditableComboTypesNoUnclaimedLetter)
{
    auto *combo = qobject_cast<QComboBox *>(findControl<CONTROL>(*m_window, "KASSIERER")->widget());
    ASSERT_TRUE(combo && combo->isEditable());
    combo->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("BLA"));
    for (int key : {Qt::Key_W, Qt::Key_Q, Qt::Key_B})
        alt(key);
    EXPECT_EQ(combo->currentText(), QStringLiteral("BLA"));
    EXPECT_EQ(focused(), QStringLiteral("KASSIERER"));
    alt(Qt::Key_D);
    std::vector<std::string> clicks;
    for (const std::string &entry : presses())
        if (entry.rfind("BUTTONCLICK(", 0) == 0)
            clicks.push_back(entry);
    EXPECT_EQ(clicks, std::vector<std::string>{"BUTTONCLICK(PSHDRUCK)"}) << "a claimed letter still presses";
}
