// The live records of a DBF file as an independent reader (python3-dbfread, called as
// /usr/bin/python3) sees them: one text per record, the named fields' raw bytes with the
// blanks around them removed, joined by "|". Deleted records are left out, as dbfread does.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

inline QStringList dbfreadRows(const QString &file, const QStringList &fields)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys,dbfread\n"
                            "t=dbfread.DBF(sys.argv[1],raw=True,ignore_missing_memofile=True,encoding='cp1252')\n"
                            "names=sys.argv[2].split(',')\n"
                            "for r in t:\n"
                            "    print('|'.join(r[n].decode('cp1252').strip() for n in names))"),
             file, fields.join(QLatin1Char(','))});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {QStringLiteral("dbfread failed: ") + QString::fromUtf8(p.readAllStandardError())};
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace testsupport
