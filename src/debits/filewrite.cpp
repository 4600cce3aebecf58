#include "debits/filewrite.h"

#include <QDir>
#include <QSaveFile>

#include <cerrno>

namespace debits {

FileInPlace::FileInPlace(const QString &path) : m_file(path) {}

bool FileInPlace::failed(int systemError)
{
    if (m_failure.isEmpty())
        m_failure = QStringLiteral("Die Datei %1 kann nicht geschrieben werden. ")
                        .arg(QDir::toNativeSeparators(m_file.fileName())) +
                    fileFailureReason(systemError, m_file.error());
    return false;
}

// Each call takes the error number of its own failure, before anything else can change it.
bool FileInPlace::open()
{
    errno = 0;
    // Unbuffered: the writer hands on large pieces, and a full disk shows at the write.
    return m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || failed(errno);
}

bool FileInPlace::write(const char *data, qsizetype size)
{
    if (!m_failure.isEmpty())
        return false;
    errno = 0;
    return m_file.write(data, size) == size || failed(errno);
}

bool FileInPlace::commit()
{
    if (!m_failure.isEmpty())
        return false;
    errno = 0;
    return m_file.commit() || failed(errno);
}

QString saveFileWhole(const QString &path, const QByteArray &bytes)
{
    FileInPlace file(path);
    if (file.open() && file.write(bytes.constData(), bytes.size()) && file.commit())
        return {};
    return file.failure();
}

} // namespace debits
