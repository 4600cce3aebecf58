// Browser layout entries: "Spalte<n>" keys whose third token is the column width less 2.
#include "core/browsersettings.h"

#include "core/inifile.h"
#include "core/profile.h"
#include "core/stringlist.h"

#include "platform/runtime/strings.h"

#include <QStringList>

namespace {

QString columnKey(int n)
{
    return QStringLiteral("Spalte") + QString::number(n);
}

} // namespace

BrowserSaveQuestion BrowserIniSettings::DESTROYQUESTION() const
{
    return BrowserSaveQuestion{QStringLiteral("Browser in ") + rt::UPPER(m_iniFile),
                               QStringLiteral("Browser-Konfiguration in Sektion [") + rt::UPPER(m_iniSection) +
                                   QStringLiteral("] sichern?")};
}

bool BrowserIniSettings::SAVESETTINGS(const BrowserColumns &columns, const QString &file, const QString &section,
                                      QString *error)
{
    const int count = columns.columnCount();
    ::INIFILE ini(file);
    QStringList layout;
    // One empty entry per column, so a position that no column holds is still written and clears
    // what an older layout left there.
    for (int i = 0; i < count; ++i)
        layout.append(QString());
    for (int i = 1; i <= count; ++i) {
        const int pos = columns.columnVisualPos(i);
        if (pos < 1)
            continue;
        // The entry is read under the column's own number but stored under its position: column 3
        // shown first carries the other tokens of Spalte3 into Spalte1. Nothing is written inside
        // this loop, since that could overwrite a key still to be read.
        const QString entry = ini.GETSTRING(section, columnKey(i));
        // A position beyond the column count lengthens the list.
        while (layout.size() < pos)
            layout.append(QString());
        // A width of 120 is stored as 118.
        layout[pos - 1] = CHANGETOKEN(entry, 3, QString::number(columns.columnWidth(i) - 2));
    }
    QList<std::pair<QString, QString>> entries;
    for (int k = 1; k <= layout.size(); ++k)
        entries.append({columnKey(k), layout[k - 1]});
    const ProfileWrite written = writeProfileStrings(ini.FULLPATH(), section, entries);
    if (!written.ok) {
        if (error)
            *error = written.error;
        // The changed flag is left alone, so the layout still counts as unsaved.
        return false;
    }
    m_saveSetting = false;
    return true;
}
