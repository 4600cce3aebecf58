/*
 * Asks Qt for the primary screen at each call, so a changed resolution shows in the next result.
 */
#include "shell/fullwinsize.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdint>

DIMENSION FULLWINSIZE()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return DIMENSION(0, 0);
    const QSize size = screen->size();
    return DIMENSION(static_cast<int16_t>(size.width()), static_cast<int16_t>(size.height()));
}
