// Every control of every dialog template is reachable by its mnemonic: where two or more
// controls of one window share a letter, pressing Alt+letter again moves the focus on to
// the next of them (a text's or frame's place being the control after it) and presses
// none; and in every popup of every menu a repeated letter moves on to the next item
// without choosing it.
#include "controls/registration.h"
#include "framework/editresources.h"
#include "framework/registration.h"
#include "platform/gui/datawindow.h"
#include "platform/gui/dialogtemplate.h"
#include "platform/gui/formbuilder.h"
#include "platform/gui/menu.h"
#include "platform/gui/mnemonics.h"
#include "platform/gui/textcontrols.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

bool isLabel(const CONTROL *c)
{
    return dynamic_cast<const FIXEDTEXT *>(c) || dynamic_cast<const GROUPBOX *>(c);
}

bool usable(const CONTROL *c)
{
    return c->widget() && c->widget()->isVisible() && c->widget()->isEnabled();
}

// The letter a control answers to, as the router reads it; null for none.
QChar letterOf(const CONTROL *c)
{
    if (auto *text = dynamic_cast<const FIXEDTEXT *>(c))
        return text->HASSTYLE(0x80) ? QChar() : gui::mnemonicOf(c->CAPTION());
    if (isLabel(c) || dynamic_cast<const PUSHBUTTON *>(c) || dynamic_cast<const CHECKBOX *>(c) ||
        dynamic_cast<const RADIOBUTTON *>(c))
        return gui::mnemonicOf(c->CAPTION());
    return {};
}

// The widget that holds the focus when `c` has been reached: a text or frame hands it on
// to the next control after it that takes the focus.
QWidget *focusPlace(CONTROL *c, const std::vector<CONTROL *> &all)
{
    if (!isLabel(c))
        return c->widget();
    bool after = false;
    for (CONTROL *o : all) {
        if (o == c) {
            after = true;
            continue;
        }
        if (after && usable(o) && !isLabel(o) && (o->widget()->focusPolicy() & Qt::TabFocus))
            return o->widget();
    }
    return nullptr;
}

bool holds(const QWidget *place, const QWidget *focused)
{
    return place && focused && (place == focused || place->isAncestorOf(focused));
}

} // namespace

TEST(MnemonicReach, ARepeatedLetterOfAWindowMovesOnAndPressesNothing)
{
    framework::START();
    framework::registerControls();
    controls::registerControls();
    int shared = 0;
    for (const QString &name : gui::templateNames()) {
        const gui::TemplateResult r = gui::loadTemplate(name);
        ASSERT_TRUE(r) << name.toStdString();
        DATAWINDOW window(nullptr);
        ASSERT_TRUE(gui::buildForm(window, *r.value).ok()) << name.toStdString();
        window.SHOW();
        QApplication::processEvents();
        std::vector<CONTROL *> all = window.CONTROLS();
        int clicks = 0;
        for (CONTROL *c : all)
            if (auto *b = qobject_cast<QAbstractButton *>(c->widget()))
                QObject::connect(b, &QAbstractButton::clicked, [&clicks] { ++clicks; });
        std::map<QChar, std::vector<CONTROL *>> byLetter;
        for (CONTROL *c : all)
            if (usable(c) && !letterOf(c).isNull())
                byLetter[letterOf(c)].push_back(c);
        for (const auto &[letter, controls] : byLetter) {
            if (controls.size() < 2)
                continue;
            // Two texts in front of one control reach the same place: one place counts.
            std::set<QWidget *> places;
            for (CONTROL *c : controls)
                if (QWidget *p = focusPlace(c, all))
                    places.insert(p);
            if (places.size() < 2)
                continue;
            ++shared;
            std::set<QWidget *> reached;
            for (size_t i = 0; i < 2 * controls.size(); ++i) {
                ASSERT_TRUE(gui::pressMnemonic(window, letter));
                for (QWidget *p : places)
                    if (holds(p, QApplication::focusWidget()))
                        reached.insert(p);
            }
            EXPECT_EQ(reached, places) << name.toStdString() << " Alt+" << QString(letter).toStdString() << ": "
                                       << reached.size() << " of " << places.size() << " reached";
            EXPECT_EQ(clicks, 0) << name.toStdString() << " Alt+" << QString(letter).toStdString();
        }
    }
    EXPECT_GT(shared, 0) << "no template shares a letter: the test checks nothing";
}

TEST(MnemonicReach, ARepeatedLetterOfAMenuMovesOnWithoutChoosing)
{
    int shared = 0;
    const QStringList menus = QDir(QStringLiteral(":/menus")).entryList({QStringLiteral("*.json")});
    ASSERT_FALSE(menus.isEmpty());
    for (const QString &file : menus) {
        MENU menu(QFileInfo(file).completeBaseName());
        ASSERT_TRUE(menu.loadError().isEmpty()) << file.toStdString();
        for (int position = 0; position < int(menu.ITEMS().size()); ++position) {
            int chosen = 0;
            std::unique_ptr<QMenu> top = menu.buildPopup(position, {[&chosen](int) { ++chosen; }, {}, {}});
            if (!top)
                continue;
            std::vector<QMenu *> popups{top.get()};
            for (size_t i = 0; i < popups.size(); ++i)
                for (QAction *a : popups[i]->actions())
                    if (a->menu())
                        popups.push_back(a->menu());
            for (QMenu *popup : popups) {
                std::map<QChar, std::vector<QAction *>> byLetter;
                for (QAction *a : popup->actions())
                    if (!a->isSeparator() && a->isVisible() && a->isEnabled())
                        if (const QChar l = gui::mnemonicOf(a->text()); !l.isNull())
                            byLetter[l].push_back(a);
                for (const auto &[letter, actions] : byLetter) {
                    if (actions.size() < 2)
                        continue;
                    ++shared;
                    popup->popup(QPoint(10, 10));
                    QApplication::processEvents();
                    std::vector<QAction *> seen;
                    for (size_t i = 0; i < 2 * actions.size(); ++i) {
                        QTest::keyClick(popup, letter.toLower().toLatin1());
                        QApplication::processEvents();
                        seen.push_back(popup->activeAction());
                        EXPECT_TRUE(popup->isVisible()) << popup->title().toStdString();
                    }
                    for (size_t i = 0; i < seen.size(); ++i)
                        EXPECT_EQ(seen[i], actions[i % actions.size()])
                            << file.toStdString() << " " << popup->title().toStdString() << " "
                            << QString(letter).toStdString() << " press " << i;
                    popup->close();
                }
            }
            EXPECT_EQ(chosen, 0) << file.toStdString();
        }
    }
    EXPECT_GT(shared, 0);
}
