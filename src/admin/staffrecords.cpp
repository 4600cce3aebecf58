/*
 * Derives the next staff number from the last one, which comes from the caller or is looked up in
 * the table by order or by a full scan.
 */
#include "admin/staffrecords.h"

#include "platform/dbf/dbserver.h"

namespace admin {

QString nextStaffNumber(const QString &last)
{
    bool ok = false;
    const long long n = last.trimmed().toLongLong(&ok);
    const long long next = (ok && n > 0 ? n : 0) + 1;
    // "00041" gives 42, which is padded to "0000000042" and cut to "00042".
    return QStringLiteral("%1").arg(next, 10, 10, QLatin1Char('0')).right(5);
}

QString nextStaffNumber(DBSERVER &staff)
{
    const rt::Value field(rt::Symbol("EMP_ID"));
    if (staff.SETORDER(rt::Value(QStringLiteral("BeaLogID")))) {
        if (!staff.GOBOTTOM() || staff.EOF_())
            return nextStaffNumber(QString());
        return nextStaffNumber(staff.FIELDGET(field).toString());
    }
    // Without the bag: the highest number of the live records.
    QString highest;
    // Starting below zero lets a record numbered 0 count as the highest.
    long long best = -1;
    for (bool moved = staff.GOTOP(); moved && !staff.EOF_(); moved = staff.SKIP(1)) {
        const QString id = staff.FIELDGET(field).toString();
        bool ok = false;
        const long long n = id.trimmed().toLongLong(&ok);
        if (ok && n > best) {
            best = n;
            highest = id;
        }
    }
    return nextStaffNumber(highest);
}

} // namespace admin
