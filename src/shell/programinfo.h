// What the program says about itself: title, association, version and release date, and
// the texts of the about boxes built from them.
#pragma once

#include <QString>

namespace shell {

inline const QString kProgramTitle = QStringLiteral("Quendel-Plus");
inline const QString kAssociation = QStringLiteral("Hellmerwerk");
// Four numbers joined by points.
inline const QString kVersion = QStringLiteral("1.0.0.0");
// The release date as dd.mm.yyyy and with the month written as a word.
inline const QString kReleaseDate = QStringLiteral("18.12.2026");
QString releaseDateInWords();

// The about text of HELPABOUTQOR (lines joined by CR LF).
QString helpAboutQorText();
// The about text of HELPABOUT; the last line names the data directory without
// surrounding blanks.
QString helpAboutText(const QString &dataDirectory);

} // namespace shell
