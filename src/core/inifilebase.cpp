// Name completion and the key-list buffer of the settings-file classes.
#include "core/inifilebase.h"

#include <QDir>

// A name of blanks only counts as no name: the path becomes empty, which later reads treat as a
// missing file and writes refuse with a message.
void IniFileBase::setFileName(const QString &name)
{
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.trimmed().isEmpty()) {
        m_fullPath.clear();
        return;
    }
    m_fullPath = QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path);
}

QString IniFileBase::keyListBuffer(const QStringList &keys, int size, int *returned)
{
    QString content;
    for (const QString &key : keys) {
        content += key;
        content += QChar(0);
    }
    // The extra 1 is the final zero: keys "a" and "bc" make 5 characters and fit from size 6 on.
    if (content.size() + 1 <= size) {
        *returned = static_cast<int>(content.size());
        return content + QChar(0);
    }
    if (size < 2) {
        *returned = 0;
        return QString(qMax(size, 0), QChar(0));
    }
    *returned = size - 2;
    return content.left(size - 2) + QChar(0) + QChar(0);
}
