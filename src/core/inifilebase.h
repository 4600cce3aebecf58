// What the four settings-file classes share: the completed full path of their file and
// the outcome of their last write. The classes themselves keep the profile-function
// contract (reads never fail, writes return the object); a caller that must know whether
// a write reached the disk asks lastWriteOk() and shows lastError().
#pragma once

#include "core/profile.h"

#include <QString>
#include <QStringList>

class IniFileBase
{
public:
    virtual ~IniFileBase() = default;

    // The file the object addresses; empty before INIT.
    QString FULLPATH() const { return m_fullPath; }
    // False when the last write or delete was refused or failed; the file is then unchanged.
    bool lastWriteOk() const { return m_lastWrite.ok; }
    // The German sentence for the last failed write; empty after a successful one.
    QString lastError() const { return m_lastWrite.error; }

protected:
    // A name with neither a directory nor a drive lies in the current directory, fixed now;
    // a relative path is taken from the current directory as well. "\" and "/" both
    // separate directories.
    void setFileName(const QString &name);
    void recordWrite(const ProfileWrite &result) { m_lastWrite = result; }
    // The key names as the profile function puts them into a buffer of `size` bytes: each
    // name with a closing zero, then one more zero. When they do not fit, the buffer holds
    // its first size - 2 characters and two zeros; *returned is the count of characters
    // up to the last name's zero (size - 2 when cut).
    static QString keyListBuffer(const QStringList &keys, int size, int *returned);

private:
    QString m_fullPath;
    ProfileWrite m_lastWrite;
};
