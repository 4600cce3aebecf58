// Another program writing our tables: python3-dbf (called as /usr/bin/python3) appends
// records the way it does, trusting the header's record count and knowing nothing of our
// index bags or locks.
#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// True when /usr/bin/python3 can import dbf.
inline bool havePythonDbf()
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        return false;
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import dbf")});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Appends `count` records to the table; record i (0-based) gets each field of `fields`
// set to its value with {i} replaced by i + `from` (a number field takes the text as a
// number). Empty on success, else what python said.
inline QString pythonDbfAppend(const QString &file, int count, const QStringList &fields, int from = 0)
{
    const QString script = QStringLiteral("import sys, dbf\n"
                                          "t = dbf.Table(sys.argv[1], codepage='cp1252')\n"
                                          "t.open(dbf.READ_WRITE)\n"
                                          "n, start = int(sys.argv[2]), int(sys.argv[3])\n"
                                          "pairs = [a.split('=', 1) for a in sys.argv[4:]]\n"
                                          "for i in range(n):\n"
                                          "    row = {}\n"
                                          "    for name, value in pairs:\n"
                                          "        text = value.replace('{i}', str(i + start))\n"
                                          "        kind = t.field_info(name.lower()).field_type\n"
                                          "        row[name.lower()] = float(text) if kind in (dbf.FieldType.NUMERIC, "
                                          "dbf.FieldType.FLOAT) else text\n"
                                          "    t.append(row)\n"
                                          "t.close()\n");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral("-c"), script, file, QString::number(count), QString::number(from)} + fields);
    if (!p.waitForStarted(30000))
        return QStringLiteral("python3 did not start");
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return QStringLiteral("python3-dbf did not finish");
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString::fromUtf8(p.readAllStandardError());
    return {};
}

} // namespace testsupport
