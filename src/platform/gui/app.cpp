// The application object over QApplication's event loop.
#include "platform/gui/app.h"

#include <QApplication>

namespace {
APP *g_app = nullptr;
}

APP::APP()
{
    g_app = this;
}

APP::~APP()
{
    // A later APP may have taken over the pointer in its constructor; only the one still
    // registered clears it, so instance() keeps answering the newer object.
    if (g_app == this)
        g_app = nullptr;
}

APP *APP::instance()
{
    return g_app;
}

int APP::EXEC(int mode)
{
    if (mode == EXECWHILEEVENT) {
        QApplication::processEvents(QEventLoop::AllEvents);
        return 0;
    }
    return QApplication::exec();
}

void APP::QUIT()
{
    QCoreApplication::quit();
}
