// The program's entry: the application, the shared edit resources and the control classes
// by name, then the start-up, which returns when the main window has closed.
#include "controls/registration.h"
#include "framework/editresources.h"
#include "framework/registration.h"
#include "platform/gui/translations.h"
#include "shell/registration.h"
#include "shell/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendel-Plus"));
    // Without Qt's translations the program still runs, with Qt's own texts in English.
    static_cast<void>(gui::installQtTranslations());
    framework::START();
    framework::registerControls();
    controls::registerControls();
    shell::registerClasses();
    return START();
}
