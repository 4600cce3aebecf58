// Writing a bank file whole: a temporary file renamed into place, and the German reason
// when that fails, never the system's English text.
#pragma once

#include "core/filefailure.h"

#include <QByteArray>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>

namespace debits {

using core::fileFailureReason;

// Writes `bytes` to `path` through a temporary file renamed into place, so a failed write
// leaves the file of that name as it was. Empty when done; otherwise "Die Datei … kann nicht
// geschrieben werden." and the reason.
QString saveFileWhole(const QString &path, const QByteArray &bytes);

// A file written in pieces to a temporary file that commit() puts on disk and renames into
// place; given up or destroyed before, it leaves the file of that name as it was. After the
// first failure every call fails, and failure() says why.
class FileInPlace
{
public:
    explicit FileInPlace(const QString &path);
    bool open();
    bool write(const char *data, qsizetype size);
    bool commit();
    // "Die Datei … kann nicht geschrieben werden." and the reason of the first failure;
    // empty while there is none.
    QString failure() const { return m_failure; }

private:
    bool failed(int systemError);

    QSaveFile m_file;
    QString m_failure;
};

} // namespace debits
