// For tests of a run window: while a step's progress takes events, notes whether the
// window was blocked and tries to close it through its close box (a busy window refuses).
#pragma once

#include "framework/busyguard.h"
#include "platform/gui/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace testsupport {

class ClosingWhileBusy
{
public:
    explicit ClosingWhileBusy(WINDOW &window) : m_window(window)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (!framework::isBusy(&m_window))
                return;
            ++busyTicks;
            QCloseEvent close;
            QApplication::sendEvent(m_window.widget(), &close);
        });
        m_timer.start();
    }
    int busyTicks = 0;

private:
    WINDOW &m_window;
    QTimer m_timer;
};

} // namespace testsupport
