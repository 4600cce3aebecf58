/*
 * Works out a log file's name, prepares the file and appends lines to it. The constructor takes
 * the program path and g_logDirectory, so both settings must be made before a LOGFILE is created.
 * It then checks the file once and notes in m_toFile whether DEBUGMSG writes there or to the debug
 * output. No descriptor is kept: DEBUGMSG and DUMPERROR go through openWithRetry() and
 * appendLines(), which closes the file again. The hex functions at the end serve the dump's
 * exception fields.
 */
#include "controls/support/logfile.h"

#include "platform/runtime/cp1252.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/numbers.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

QString g_programPath;
QString g_logDirectory;

// The position of the last slash or backslash, -1 without one; adding 1 then gives 0, so left()
// yields an empty folder and mid() the whole name.
int lastSeparator(const QString &s)
{
    return int(std::max(s.lastIndexOf(u'/'), s.lastIndexOf(u'\\')));
}

// Errors that may pass when another process lets go of the file. EACCES also stands for missing
// rights, so such a file goes through the same retries.
bool isSharingError(int err)
{
    return err == EAGAIN || err == EACCES || err == EBUSY || err == ETXTBSY;
}

QString text(const rt::Value &v)
{
    switch (v.type()) {
    case rt::Type::Nil:
        return QStringLiteral("NIL");
    case rt::Type::Logic:
        return v.toLogic() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case rt::Type::Number:
        return rt::NTRIM(v.toNumber());
    case rt::Type::Date:
        return rt::DTOC(v.toDate());
    case rt::Type::Symbol:
        return QString::fromStdString(v.toSymbol().name());
    default:
        return v.toString();
    }
}

} // namespace

void LOGFILE::setProgramPath(const QString &path)
{
    g_programPath = path;
}

QString LOGFILE::programPath()
{
    if (!g_programPath.isEmpty())
        return g_programPath;
    return QCoreApplication::applicationFilePath();
}

void LOGFILE::setLogDirectory(const QString &dir)
{
    g_logDirectory = dir;
}

QString LOGFILE::runtimeVersion()
{
    const QString v = QCoreApplication::applicationVersion();
    return QStringLiteral("Quendel-Plus ") + (v.isEmpty() ? QStringLiteral("0.1") : v) + QStringLiteral(" (Qt ") +
           QString::fromLatin1(qVersion()) + u')';
}

namespace controls {

QString logFileName(const QString &fileName, bool useLogDirectory, const QString &program, const QString &logDir)
{
    const QString folder = program.left(lastSeparator(program) + 1);
    QString base;
    // A name with a separator is used as it stands; a bare one goes into the program folder, so
    // "trace.txt" for the program "/opt/app/run" becomes "/opt/app/trace.txt" here and ends as
    // "/opt/app/trace.log".
    if (!fileName.isEmpty())
        base = lastSeparator(fileName) >= 0 ? fileName : folder + fileName;
    else
        base = program;
    if (useLogDirectory) {
        QString dir = logDir.isEmpty() ? folder : logDir;
        if (!dir.isEmpty() && !dir.endsWith(u'/') && !dir.endsWith(u'\\'))
            dir += u'/';
        // Just the last part of the name counts here, so a folder given in fileName is dropped:
        // "/tmp/a.b.txt" with the directory "/var/log" gives "/var/log/a.b.log".
        QString name = base.mid(lastSeparator(base) + 1);
        const int dot = int(name.lastIndexOf(u'.'));
        if (dot >= 0)
            name = name.left(dot);
        return dir + name + QStringLiteral(".log");
    }
    const int dot = int(base.lastIndexOf(u'.'));
    // A point inside a folder name is no extension.
    if (dot > lastSeparator(base))
        return base.left(dot + 1) + QStringLiteral("log");
    return base + QStringLiteral(".log");
}

QString backupFileName(const QString &logName)
{
    const int dot = int(logName.lastIndexOf(u'.'));
    if (dot > lastSeparator(logName))
        return logName.left(dot + 1) + QStringLiteral("bak");
    return logName + QStringLiteral(".bak");
}

QStringList errorDumpLines(const ErrorInfo &e, const QString &version, const QString &dateTime)
{
    // Pads to 16 characters so the colons line up: "SubCode" gets nine blanks. "ExceptionAddress"
    // has exactly 16 and takes the colon directly; a longer name is kept whole.
    auto label = [](const QString &name) {
        QString l = name.leftJustified(16, u' ', true);
        return name.size() >= 16 ? name + u':' : l + u':';
    };
    QStringList out;
    out << QStringLiteral("***********************ERROR********************************") << version << dateTime
        << QStringLiteral(" ") << QStringLiteral("Error Object created:") << QStringLiteral("--------------------");
    out << label(QStringLiteral("SubSystem")) + e.subSystem;
    out << label(QStringLiteral("SubCode")) + QString::number(e.subCode);
    out << label(QStringLiteral("GenCode")) + e.genCodeText;
    if (e.stack && !e.stack->isEmpty()) {
        // A closing CR LF leaves an empty last part, which would print as an empty quoted line.
        // Later stack lines get blanks in place of the label.
        QStringList lines = e.stack->split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (int i = 0; i < lines.size(); ++i)
            out << (i == 0 ? label(QStringLiteral("Stack")) : QString(16, u' ') + u':') + u'\'' + lines[i] + u'\'';
    }
    // This subcode reuses five fields as exception data: osCode, argType, funcPtr and funcSym in
    // hex, argNum as text. The raw argType is read in this branch alone; the other one prints
    // argTypeName.
    if (e.subCode == 5333) {
        out << label(QStringLiteral("ExceptionCode")) + USUALHEX(e.osCode);
        out << label(QStringLiteral("ExceptionFlags")) + USUALHEX(e.argType);
        out << label(QStringLiteral("ExceptionAddress")) + USUALHEX(e.funcPtr);
        out << label(QStringLiteral("ParamNumber")) + text(e.argNum);
        out << label(QStringLiteral("ExceptionInfo")) + USUALHEX(e.funcSym);
    } else {
        out << label(QStringLiteral("OsCode")) + text(e.osCode);
        out << label(QStringLiteral("ArgType")) + e.argTypeName;
        out << label(QStringLiteral("FuncPtr")) + text(e.funcPtr);
        out << label(QStringLiteral("ArgNum")) + text(e.argNum);
        out << label(QStringLiteral("FuncSym")) + text(e.funcSym);
    }
    const std::pair<const char *, const rt::Value *> fields[] = {{"Severity", &e.severity},
                                                                 {"CanDefault", &e.canDefault},
                                                                 {"CanRetry", &e.canRetry},
                                                                 {"CanSubstitute", &e.canSubstitute},
                                                                 {"Operation", &e.operation},
                                                                 {"Description", &e.description},
                                                                 {"FileName", &e.fileName},
                                                                 {"Tries", &e.tries},
                                                                 {"FileHandle", &e.fileHandle},
                                                                 {"SubCodeText", &e.subCodeText},
                                                                 {"Arg", &e.arg}};
    for (const auto &[name, value] : fields)
        out << label(QString::fromLatin1(name)) + text(*value);
    out << label(QStringLiteral("ArgTypeReq")) + e.argTypeReqName;
    out << label(QStringLiteral("MaxSize")) + text(e.maxSize);
    out << label(QStringLiteral("SubstituteType")) + e.substituteTypeName;
    out << label(QStringLiteral("CallFuncSym")) + text(e.callFuncSym);
    out << QStringLiteral("--------------------");
    return out;
}

} // namespace controls

LOGFILE::LOGFILE(const QString &fileName, bool useLogDirectory, bool append) : m_append(append)
{
    const QString program = programPath();
    m_folder = program.left(lastSeparator(program) + 1);
    m_name = controls::logFileName(fileName, useLogDirectory, program, g_logDirectory);
    std::optional<int> fd;
    int err = 0;
    // In append mode an existing log is merely opened as a test; a missing one is created below,
    // whatever the mode.
    if (QFileInfo::exists(m_name) && m_append) {
        fd = openWithRetry();
        err = errno;
    } else {
        if (QFileInfo::exists(m_name)) {
            if (m_backup.isEmpty())
                m_backup = controls::backupFileName(m_name);
            // QFile::copy() does not overwrite, so the old backup has to go first; the copy must
            // be made before O_TRUNC empties the log.
            QFile::remove(m_backup);
            QFile::copy(m_name, m_backup);
        }
        const QByteArray path = QFile::encodeName(m_name);
        const int h = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        err = errno;
        if (h >= 0)
            fd = h;
    }
    if (fd) {
        m_toFile = true;
        ::close(*fd);
    } else if (isSharingError(err)) {
        // Busy now does not mean busy later: each write opens the file anew, so file output stays
        // on. Other errors leave m_toFile false.
        m_toFile = true;
    }
}

// Up to ten tries, 1 ms apart; an error that is no sharing error ends them at once. Without
// O_CREAT a missing file is not made anew, so a log deleted after construction takes no lines
// until it exists again. The caller gets an open descriptor and has to close it.
std::optional<int> LOGFILE::openWithRetry() const
{
    const QByteArray path = QFile::encodeName(m_name);
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int h = ::open(path.constData(), O_RDWR);
        if (h >= 0)
            return h;
        if (!isSharingError(errno))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

namespace {

// Takes over fd and closes it. All lines are joined first, so a dump goes out in one write() call;
// an empty line still makes two bytes, CR LF, and so counts as written.
bool appendLines(int fd, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &l : lines)
        bytes += QByteArray::fromStdString(rt::toAnsi(l)) + "\r\n";
    ::lseek(fd, 0, SEEK_END);
    const ssize_t n = ::write(fd, bytes.constData(), size_t(bytes.size()));
    ::close(fd);
    return n > 0;
}

} // namespace

bool LOGFILE::DEBUGMSG(const QString &message)
{
    if (!m_toFile) {
        qDebug().noquote() << message;
        return !message.isEmpty();
    }
    const auto fd = openWithRetry();
    if (!fd)
        return false;
    return appendLines(*fd, {message});
}

void LOGFILE::DUMPERROR(const ErrorInfo &error)
{
    // m_toFile is not asked here, so LOG2FILE(false) redirects DEBUGMSG but not the dump.
    const auto fd = openWithRetry();
    if (!fd)
        return;
    const QString when = rt::DTOC(rt::TODAY()) + u' ' + rt::TIME();
    appendLines(*fd, controls::errorDumpLines(error, runtimeVersion(), when));
}

QString LOGFILE::FNAME(const rt::Value &v)
{
    // Changing the name neither creates nor opens a file, and SERVERPATH keeps the program folder.
    // A value that is no string just reads the name.
    if (v.isString())
        m_name = v.toString();
    return m_name;
}

QString LOGFILE::BACKUPNAME(const rt::Value &v)
{
    if (v.isString())
        m_backup = v.toString();
    return m_backup;
}

bool LOGFILE::APPEND(const rt::Value &v)
{
    if (v.isLogic())
        m_append = v.toLogic();
    return m_append;
}

bool LOGFILE::LOG2FILE(const rt::Value &v)
{
    if (v.isLogic())
        m_toFile = v.toLogic();
    return m_toFile;
}

QString LOGFILE::LOGPATH() const
{
    const int p = lastSeparator(m_name);
    return p < 0 ? m_name : m_name.left(p);
}

QString STRINGHEX(const QByteArray &bytes)
{
    QString s;
    // char may be signed: without the cast to unsigned char, byte E4 would print as FFFFFFE4.
    for (char c : bytes)
        s += QStringLiteral("%1 ").arg(unsigned(static_cast<unsigned char>(c)), 2, 16, QLatin1Char('0')).toUpper();
    return s;
}

QString STRINGHEX(const QString &text)
{
    return STRINGHEX(QByteArray::fromStdString(rt::toAnsi(text)));
}

QString USUALHEX(const rt::Value &v)
{
    auto hex8 = [](quint32 x) { return QStringLiteral("%1").arg(x, 8, 16, QLatin1Char('0')).toUpper(); };
    switch (v.type()) {
    case rt::Type::String:
        return STRINGHEX(v.toString());
    case rt::Type::Number: {
        const double d = v.toNumber().toDouble();
        const bool whole = d == double(static_cast<long long>(d));
        if (whole && d >= 0 && d <= 4294967295.0)
            return hex8(quint32(static_cast<long long>(d)));
        // Goes through a signed 32-bit value, so -1 gives FFFFFFFF, the same digits as 4294967295.
        if (whole && d >= -2147483647.0 && d < 0)
            return hex8(quint32(qint32(static_cast<long long>(d))));
        quint64 bits = 0;
        // The bit pattern itself, high half first: 1.5 gives 3FF8000000000000.
        std::memcpy(&bits, &d, sizeof bits);
        return hex8(quint32(bits >> 32)) + hex8(quint32(bits & 0xFFFFFFFFu));
    }
    case rt::Type::Logic:
        return hex8(v.toLogic() ? 1 : 0);
    case rt::Type::Date:
        return hex8(quint32(v.toDate().julianDay()));
    default:
        return hex8(0);
    }
}
