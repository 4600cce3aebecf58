/*
 * Builds the texts of the about boxes from the constants in the header, so a new title, version or
 * date is entered only there. Both texts take the date from releaseDateInWords.
 */
#include "shell/programinfo.h"

#include "data/password.h"

#include <QDate>
#include <QStringList>

namespace shell {

QString releaseDateInWords()
{
    static const char *const months[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                         "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    // kReleaseDate must stay a valid date in this format: an invalid one has month 0 and would
    // index before the table. "18.12.2026" picks months[11] and gives "18. Dezember 2026".
    const QDate d = QDate::fromString(kReleaseDate, QStringLiteral("dd.MM.yyyy"));
    return QString::number(d.day()) + QStringLiteral(". ") + QString::fromUtf8(months[d.month() - 1]) +
           QLatin1Char(' ') + QString::number(d.year());
}

QString helpAboutQorText()
{
    return QStringList{QStringLiteral(" ") + kProgramTitle, QStringLiteral("  "),
                       QStringLiteral(" Version ") + kVersion, QStringLiteral("  "),
                       QStringLiteral(" Stand: ") + releaseDateInWords()}
        .join(QStringLiteral("\r\n"));
}

QString helpAboutText(const QString &dataDirectory)
{
    return QStringList{QStringLiteral("  ") + kProgramTitle + QStringLiteral("  ") + kVersion + QStringLiteral("   "),
                       QStringLiteral("      "), QStringLiteral("  Stand: ") + releaseDateInWords() + QLatin1Char(' '),
                       QStringLiteral("      "),
                       QStringLiteral("  Installationspfad: ") + data::trimBlanks(dataDirectory)}
        .join(QStringLiteral("\r\n"));
}

} // namespace shell
