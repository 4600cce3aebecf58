// Test main of every test binary: an offscreen QApplication, the German locale and Qt's
// German translations, so widget tests and number/date texts behave the same on every
// machine; message boxes and modal dialogs fail the test unless a script answers them.
#include "platform/gui/translations.h"
#include "support/scriptedreplies.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QApplication app(argc, argv);
    // Qt's own texts (context menus, standard buttons) German, as in the program.
    static_cast<void>(gui::installQtTranslations());
    testsupport::installStrictGuard();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
