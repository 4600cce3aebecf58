// Helpers of the person-browser tests: a shown main window whose menu opens the browsers,
// the grid's rows as texts, typing into the search field, and stand-in dialogs that note
// how the browsers open them.
#pragma once

#include "memberstest.h"

#include "controls/buttons/hoverbutton.h"
#include "members/dtamitgliedbrowser.h"
#include "platform/gui/edits.h"
#include "platform/gui/statusbar.h"
#include "platform/gui/windowclasses.h"
#include "support/guifind.h"

#include <QStringList>

namespace browsertest {

using memberstest::text;

// A dialog class registered under the name the browser opens: notes what it was sent and
// by whom; `closeInSetup` makes it end itself as a dialog does whose record is locked.
class StandIn : public DTAWINDOW
{
public:
    explicit StandIn(WINDOW *owner) : DTAWINDOW(owner) {}
    QString className() const override { return QStringLiteral("STANDIN"); }
    const gui::HandlerTable &handlers() const override
    {
        static const gui::HandlerTable table(
            &DTAWINDOW::classHandlers(),
            {{"SETUP", gui::on(&StandIn::SETUP)}, {"SETUPEDIT", gui::on(&StandIn::SETUPEDIT)}});
        return table;
    }
    void SETUP()
    {
        messages << QStringLiteral("SETUP");
        recnoAtSetup = GETGLOBAL(rt::Symbol("AKTRECNO"));
        if (closeInSetup)
            ENDWINDOW();
    }
    void SETUPEDIT(const std::vector<rt::Value> &args)
    {
        messages << QStringLiteral("SETUPEDIT");
        arguments = args;
    }
    QStringList messages;
    rt::Value recnoAtSetup;
    std::vector<rt::Value> arguments;
    static inline bool closeInSetup = false;
};

// Puts a StandIn under the class name while it lives, and the class registered before
// (the real dialog, when linked) back afterwards.
class ScopedStandIn
{
public:
    explicit ScopedStandIn(const char *className) : m_name(className), m_previous(gui::windowClassFactory(m_name))
    {
        gui::registerWindowClass(m_name, [](WINDOW *owner) { return gui::open<StandIn>(owner); });
    }
    ~ScopedStandIn() { gui::registerWindowClass(m_name, m_previous); }
    ScopedStandIn(const ScopedStandIn &) = delete;
    ScopedStandIn &operator=(const ScopedStandIn &) = delete;

private:
    rt::Symbol m_name;
    gui::WindowFactory m_previous;
};

class BrowserTest : public memberstest::MembersTest
{
protected:
    void SetUp() override
    {
        MembersTest::SetUp();
        m_shell->SHOW();
        StandIn::closeInSetup = false;
    }
    QString status() const { return m_shell->STATUSBAR()->CONTROLTEXT(); }

    // The trimmed texts of column n of the rows on display.
    static QStringList column(BBROWSER &grid, int n)
    {
        grid.REFRESH();
        QStringList out;
        for (int row = 0; row < grid.visibleRowCount(); ++row)
            out << grid.cellText(row, n).trimmed();
        return out;
    }
    static QString current(BBROWSER &grid, const char *field)
    {
        return grid.SERVER()->EOF_() ? QString()
                                     : grid.SERVER()->FIELDGET(rt::Value(rt::Symbol(field))).toString().trimmed();
    }
    // Types into the search field at its end, as the user does.
    static void type(WINDOW &browser, const QString &keys)
    {
        auto *edit = testsupport::findControl<SINGLELINEEDIT>(browser, QStringLiteral("SLESUCHEN"));
        ASSERT_NE(edit, nullptr);
        testsupport::pressKey(edit->widget(), Qt::Key_End);
        testsupport::typeText(edit->widget(), keys);
    }
    static void backspace(WINDOW &browser)
    {
        auto *edit = testsupport::findControl<SINGLELINEEDIT>(browser, QStringLiteral("SLESUCHEN"));
        ASSERT_NE(edit, nullptr);
        testsupport::pressKey(edit->widget(), Qt::Key_Backspace);
    }
    // Clicks the caption of the column that carries this caption.
    static void clickCaption(BBROWSER &grid, const QString &caption)
    {
        for (int n = 1; n <= grid.COLUMNCOUNT(); ++n) {
            if (grid.GETCOLUMN(n)->CAPTION() == caption) {
                grid.clickCaption(n);
                return;
            }
        }
        ADD_FAILURE() << "no caption " << caption.toStdString();
    }
    // The columns (1-based, on display) that carry the highlight background.
    static std::vector<int> highlighted(BBROWSER &grid)
    {
        std::vector<int> out;
        for (int n = 1; n <= grid.COLUMNCOUNT(); ++n) {
            auto view = grid.GETOPENCOLUMN(n)->DATAVIEW();
            if (view && view->BACKGROUND() &&
                view->BACKGROUND()->color() == COLOR(framework::kSortColumnColour).toQColor())
                out.push_back(n);
        }
        return out;
    }
    // Deletes a record through a server of its own, as another workstation would.
    template <class Server> static void deleteElsewhere(int recno)
    {
        Server s;
        ASSERT_TRUE(s.GOTO(recno));
        ASSERT_TRUE(s.DELETE());
        EXPECT_TRUE(s.CLOSE());
    }
};

} // namespace browsertest
