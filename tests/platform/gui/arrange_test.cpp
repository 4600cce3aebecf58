// Where MDI children go: tile and cascade keep every child inside the main window's client
// area and never grow the main window; a child opens inside the client area at its own
// size (a sizable one larger than the area shrinks to it); a maximised child does not make
// the later ones open maximised.
#include "platform/gui/shellwindow.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

void processEvents()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

class ArrangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_shell = std::make_unique<SHELLWINDOW>();
        m_shell->mainWindow()->setGeometry(0, 0, 1000, 700);
        m_shell->SHOW();
        processEvents();
    }
    // A child of that size; fixed ones cannot be resized, as the task windows.
    QMdiSubWindow *child(int width, int height, bool fixed)
    {
        auto *w = new CHILDAPPWINDOW(m_shell.get());
        m_children.emplace_back(w);
        QMdiSubWindow *sub = w->subWindow();
        sub->resize(width, height);
        if (fixed)
            sub->setFixedSize(width, height);
        w->SHOW();
        processEvents();
        return sub;
    }
    QRect client() const { return m_shell->mdiArea()->viewport()->rect(); }
    // Inside the client area, or at its left/top edge when larger than it.
    void expectInside(const QMdiSubWindow *sub) const
    {
        const QRect g = sub->geometry();
        EXPECT_GE(g.x(), 0);
        EXPECT_GE(g.y(), 0);
        EXPECT_TRUE(g.right() <= client().right() || g.x() == 0) << g.x() << "+" << g.width();
        EXPECT_TRUE(g.bottom() <= client().bottom() || g.y() == 0) << g.y() << "+" << g.height();
    }

    std::unique_ptr<SHELLWINDOW> m_shell;
    std::vector<std::unique_ptr<CHILDAPPWINDOW>> m_children;
};

TEST_F(ArrangeTest, TileAndCascadeStayInsideTheClientArea)
{
    // Four fixed windows as wide as the browsers: two never fit side by side.
    std::vector<QMdiSubWindow *> subs;
    for (int i = 0; i < 4; ++i)
        subs.push_back(child(640, 420, true));
    subs.push_back(child(300, 200, false));
    const QSize mainSize = m_shell->mainWindow()->size();
    for (int style : {2, 1, 2}) {
        SCOPED_TRACE(style == 2 ? "tile" : "cascade");
        m_shell->ARRANGE(style);
        processEvents();
        EXPECT_EQ(m_shell->mainWindow()->size(), mainSize);
        for (QMdiSubWindow *sub : subs)
            expectInside(sub);
        // Fixed windows keep their size; the sizable one fills its tile.
        EXPECT_EQ(subs.front()->size(), QSize(640, 420));
    }
    m_shell->TILE();
    EXPECT_EQ(subs.back()->width(), client().width() / 3);
}

TEST_F(ArrangeTest, ChildrenOpenInsideTheClientAreaAtTheirOwnSize)
{
    QMdiSubWindow *left = child(400, 300, true);
    // Placed before it had its size, as the print preview is: too far right otherwise.
    auto *preview = new CHILDAPPWINDOW(m_shell.get());
    m_children.emplace_back(preview);
    preview->subWindow()->move(client().width() - 100, 10);
    preview->subWindow()->resize(900, 650);
    preview->SHOW();
    processEvents();
    expectInside(left);
    expectInside(preview->subWindow());
    EXPECT_LE(preview->subWindow()->width(), client().width());

    // Maximised once, the later windows still open at their own size.
    preview->SHOW(SHOWZOOMED);
    processEvents();
    QMdiSubWindow *later = child(400, 300, true);
    EXPECT_FALSE(later->isMaximized());
    EXPECT_EQ(later->size(), QSize(400, 300));
    expectInside(later);
}

} // namespace
