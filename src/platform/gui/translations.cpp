/*
 * Loads Qt's German base translation from a given or default directory and installs it in the
 * running application, reporting failure on the error output and through the return value.
 */
#include "platform/gui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

namespace gui {

bool installQtTranslations(const QString &directory)
{
    const QString dir = directory.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : directory;
    // Owned by the application, so it lives as long as the texts it translates.
    auto *translator = new QTranslator(QCoreApplication::instance());
    // The load is tried first and the installation only if it worked; when either fails, the
    // translator is deleted at once and does not linger until the application ends.
    if (!translator->load(QStringLiteral("qtbase_de"), dir) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        const QString note = QStringLiteral("Qt-Übersetzungen (qtbase_de.qm) in %1 nicht gefunden: die Texte von Qt "
                                            "selbst (Kontextmenüs, Standardknöpfe) bleiben englisch.\n")
                                 .arg(dir);
        std::fputs(note.toLocal8Bit().constData(), stderr);
        return false;
    }
    return true;
}

} // namespace gui
