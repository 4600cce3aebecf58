// Finding windows' controls by name in GUI tests, and driving them as a user would.
#pragma once

#include "platform/gui/textcontrols.h"
#include "platform/gui/window.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

namespace testsupport {

// The control of that name, of type T; fails the test (and answers null) when there is none.
template <class T> T *findControl(const WINDOW &window, const QString &name)
{
    CONTROL *c = window.control(name);
    if (!c) {
        ADD_FAILURE() << "no control " << name.toStdString() << " on " << window.className().toStdString();
        return nullptr;
    }
    T *t = dynamic_cast<T *>(c);
    if (!t)
        ADD_FAILURE() << "control " << name.toStdString() << " is a " << c->className().toStdString();
    return t;
}

// Types text into a widget as key presses and releases, one per character.
inline void typeText(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Presses and releases a key (Qt::Key_Return, Qt::Key_F1 ...).
inline void pressKey(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &release);
}

// Opens the widget's context menu, as a right click does, and chooses its "Paste"; fails
// the test when the menu has none.
inline void pasteFromContextMenu(QWidget *w)
{
    bool chosen = false;
    QTimer::singleShot(0, [&chosen] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;

        for (QAction *a : menu->actions())
            if (!chosen && a->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste")) {
                a->trigger();
                chosen = true;
            }
        menu->close();
    });
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w, &e);
    EXPECT_TRUE(chosen) << "no context menu with Paste";
}

// Clicks the push button of that name; fails the test when there is none or it is disabled.
inline void pressButton(const WINDOW &window, const QString &name)
{
    if (auto *b = findControl<PUSHBUTTON>(window, name)) {
        EXPECT_TRUE(b->ISENABLED()) << name.toStdString() << " is disabled";
        b->CLICK();
    }
}

} // namespace testsupport
