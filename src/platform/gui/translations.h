// Qt's own texts in German: the edits' context menu, the standard buttons and the file
// dialogs come from Qt, so the program and the test binaries install Qt's German
// translations once at start, through this one function.
#pragma once

#include <QString>

namespace gui {

// Installs Qt's German translations (qtbase_de.qm) from `directory`, by default Qt's own
// translation directory (QLibraryInfo::TranslationsPath). Answers FALSE when the file is
// missing or unreadable: nothing is installed, Qt's own texts stay English, and a German
// note naming the directory goes to the error output; the program runs on.
// REQUIRES: the application object exists.
bool installQtTranslations(const QString &directory = {});

} // namespace gui
