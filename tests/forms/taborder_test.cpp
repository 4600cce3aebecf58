// Every dialog template built as the program builds it: Tab reaches every edit, list, check
// box and radio button before the push buttons, in reading order (top to bottom, left to
// right), so no field is skipped on the way to "Speichern".
#include "controls/registration.h"
#include "framework/editresources.h"
#include "framework/registration.h"
#include "platform/gui/datawindow.h"
#include "platform/gui/dialogtemplate.h"
#include "platform/gui/formbuilder.h"
#include "platform/gui/textcontrols.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The template's controls in the order Tab visits them, from the first stop onwards.
std::vector<CONTROL *> tabChain(DATAWINDOW &window)
{
    std::map<const QWidget *, CONTROL *> byWidget;
    for (CONTROL *c : window.CONTROLS())
        if (c->widget() && (c->widget()->focusPolicy() & Qt::TabFocus))
            byWidget[c->widget()] = c;
    std::vector<CONTROL *> chain;
    QWidget *w = window.surface();
    for (size_t i = 0; i < 10 * byWidget.size() + 100; ++i) {
        w = w->nextInFocusChain();
        if (w == window.surface())
            break;
        const auto it = byWidget.find(w);
        if (it == byWidget.end())
            continue;
        if (!chain.empty() && chain.front() == it->second)
            break;
        chain.push_back(it->second);
    }
    return chain;
}

std::string describe(const CONTROL *c)
{
    const QRect r = c->widget()->geometry();
    return c->NAME().toStdString() + " at " + std::to_string(r.x()) + "," + std::to_string(r.y());
}

// Why `next` must not follow `previous` in reading order; empty when it may.
std::string readingFault(const CONTROL *previous, const CONTROL *next)
{
    const QRect a = previous->widget()->geometry();
    const QRect b = next->widget()->geometry();
    if (b.bottom() < a.top())
        return describe(next) + " stands above " + describe(previous);
    const bool sameRow = b.center().y() >= a.top() && b.center().y() <= a.bottom() && a.center().y() >= b.top() &&
                         a.center().y() <= b.bottom();
    if (sameRow && b.x() < a.x())
        return describe(next) + " stands left of " + describe(previous) + " in its row";
    return {};
}

} // namespace

TEST(TabOrder, EveryTemplateReachesItsEditsBeforeItsButtonsInReadingOrder)
{
    framework::START();
    framework::registerControls();
    controls::registerControls();
    const QStringList names = gui::templateNames();
    ASSERT_FALSE(names.isEmpty());
    int edits = 0;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const gui::TemplateResult r = gui::loadTemplate(name);
        ASSERT_TRUE(r) << r.error.toStdString();
        DATAWINDOW window(nullptr);
        ASSERT_TRUE(gui::buildForm(window, *r.value).ok());
        const std::vector<CONTROL *> chain = tabChain(window);
        size_t stops = 0;
        for (CONTROL *c : window.CONTROLS())
            stops += c->widget() && (c->widget()->focusPolicy() & Qt::TabFocus) ? 1 : 0;
        EXPECT_EQ(chain.size(), stops) << "Tab reaches every stop once";
        const CONTROL *previousEdit = nullptr;
        const CONTROL *firstButton = nullptr;
        for (const CONTROL *c : chain) {
            if (dynamic_cast<const PUSHBUTTON *>(c)) {
                firstButton = firstButton ? firstButton : c;
                continue;
            }
            ++edits;
            EXPECT_FALSE(firstButton) << describe(c) << " comes after the button " << describe(firstButton);
            if (previousEdit) {
                const std::string fault = readingFault(previousEdit, c);
                EXPECT_TRUE(fault.empty()) << fault;
            }
            previousEdit = c;
        }
    }
    EXPECT_GT(edits, 300);
}
