// LOGFILE: a small text log next to the program (or in a log directory from a setting),
// with a backup of the previous log or appending to it, single debug lines and the dump
// of a run-time error. Every write opens, appends and closes the file, so several
// processes can share one log. No registry is read.
#pragma once

#include "platform/runtime/value.h"

#include <QString>
#include <QStringList>

#include <optional>

// The fields of a run-time error that the dump writes.
struct ErrorInfo
{
    QString subSystem;
    long long subCode = 0;
    QString genCodeText;          // the run-time's message for the general code
    std::optional<QString> stack; // absent: the error object has no stack field
    rt::Value osCode, argType, funcPtr, argNum, funcSym;
    QString argTypeName; // type names of ARGTYPE, ARGTYPEREQ and SUBSTITUTETYPE
    rt::Value severity, canDefault, canRetry, canSubstitute, operation, description, fileName, tries, fileHandle,
        subCodeText, arg;
    QString argTypeReqName;
    rt::Value maxSize;
    QString substituteTypeName;
    rt::Value callFuncSym;
};

class LOGFILE
{
public:
    // fileName: empty gives the program's name; without a folder it goes into the
    // program folder. useLogDirectory: into the directory of setLogDirectory (the program
    // folder when none is set). append false: the old log is copied to ".bak" and the
    // log starts empty.
    explicit LOGFILE(const QString &fileName = {}, bool useLogDirectory = false, bool append = true);

    // Writes one line (CR LF). TRUE when written; to the debug output when the file
    // cannot be used (TRUE for a non-empty message there).
    bool DEBUGMSG(const QString &message);
    // Appends the dump of an error; nothing when the file cannot be opened.
    void DUMPERROR(const ErrorInfo &error);

    QString FNAME() const { return m_name; }
    QString FNAME(const rt::Value &v);
    QString BACKUPNAME() const { return m_backup; }
    QString BACKUPNAME(const rt::Value &v);
    bool APPEND() const { return m_append; }
    bool APPEND(const rt::Value &v);
    bool LOG2FILE() const { return m_toFile; }
    bool LOG2FILE(const rt::Value &v);
    QString SERVERPATH() const { return m_folder; }
    // The log file's folder: the name up to its last separator.
    QString LOGPATH() const;

    // The program's own path and the log directory setting; tests pin both.
    static void setProgramPath(const QString &path);
    static QString programPath();
    static void setLogDirectory(const QString &dir);
    // The version text of the dump's second line.
    static QString runtimeVersion();

private:
    std::optional<int> openWithRetry() const;

    QString m_name;
    QString m_backup;
    QString m_folder;
    bool m_toFile = false;
    bool m_append = true;
};

namespace controls {
// The log file name for a base name (the rules of the constructor, no files touched).
QString logFileName(const QString &fileName, bool useLogDirectory, const QString &programPath,
                    const QString &logDirectory);
QString backupFileName(const QString &logName);
// The lines of an error dump, without line ends.
QStringList errorDumpLines(const ErrorInfo &e, const QString &version, const QString &dateTime);
} // namespace controls

// Each byte as two hex digits and a blank ("41 42 ").
QString STRINGHEX(const QByteArray &bytes);
QString STRINGHEX(const QString &text);
// Texts as STRINGHEX; whole numbers 0 .. 4294967295 as 8 digits; fractions, larger
// numbers and numbers below -2147483647 as the 16 digits of the double; other values as
// the 8 digits of their 32-bit content.
QString USUALHEX(const rt::Value &v);
