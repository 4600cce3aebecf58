#include "lists/reportruns.h"

#include "platform/dbf/dbserver.h"
#include "platform/runtime/strings.h"

#include <QRegularExpression>
#include <QStringList>

#include <functional>

namespace lists {

namespace {

rt::Value field(const char *name)
{
    return rt::Value(rt::Symbol(name));
}

dbf::Status refused(DBSERVER &table, const QString &name)
{
    if (!table.STATUS().isOk())
        return table.STATUS();
    return dbf::Status(dbf::Code::InvalidArgument, table.FILESPEC() ? table.FILESPEC()->FULLPATH().toStdString() : "",
                       "field not written: " + name.toStdString());
}

// Copies every field the target has and the source has too (by name), as stored.
dbf::Status copyCommonFields(DBSERVER &source, DBSERVER &target)
{
    for (int i = 1; i <= target.FCOUNT(); ++i) {
        const QString name = target.FIELDNAME(i);
        if (source.FIELDPOS(rt::Value(name)) <= 0)
            continue;
        if (target.FIELDPUT(rt::Value(name), source.FIELDGET(rt::Value(name))).isNil())
            return refused(target, name);
    }
    return dbf::Status::ok();
}

// Walks the visible records of `source` from the top in its current order and appends a
// row of `target` for each one `wanted` takes; `fill` writes the row.
dbf::Status appendEach(DBSERVER &source, DBSERVER &target, long long *rows, const std::function<bool()> &wanted,
                       const std::function<dbf::Status()> &fill)
{
    long long appended = 0;
    if (rows)
        *rows = 0;
    if (!source.GOTOP() && !source.EOF_())
        return source.STATUS();
    while (!source.EOF_()) {
        if (wanted()) {
            if (!target.APPEND())
                return target.STATUS();
            if (dbf::Status s = fill(); !s.isOk())
                return s;
            ++appended;
            if (rows)
                *rows = appended;
        }
        // A skip that fails would end the walk early unnoticed.
        if (!source.SKIP(1) && !source.EOF_())
            return source.STATUS();
    }
    return dbf::Status::ok();
}

std::optional<int> parseYears(const QString &text)
{
    const QString t = rt::ALLTRIM(text);
    if (t.isEmpty() || t.size() > 2)
        return std::nullopt;
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return t.toInt();
}

} // namespace

bool YearSpan::contains(int years) const
{
    return (!atLeast || years >= *atLeast) && (!atMost || years <= *atMost);
}

SpanInput checkSpanInput(YearsOf what, const std::optional<QString> &atLeast, const std::optional<QString> &atMost,
                         const QString &date)
{
    SpanInput in;
    YearSpan span;
    for (const auto &[text, bound] : {std::pair{&atLeast, &span.atLeast}, std::pair{&atMost, &span.atMost}}) {
        if (!*text)
            continue;
        *bound = parseYears(**text);
        if (!*bound) {
            in.message =
                QStringLiteral("Bitte geben Sie %1 in ganzen Jahren ein (0 bis 99).")
                    .arg(what == YearsOf::Age ? QStringLiteral("das Alter") : QStringLiteral("die Mitgliedsdauer"));
            return in;
        }
    }
    if (span.atLeast && span.atMost && *span.atLeast > *span.atMost) {
        in.message = what == YearsOf::Age
                         ? QStringLiteral("Das Mindestalter liegt über dem Höchstalter.")
                         : QStringLiteral("Die Mindestdauer der Mitgliedschaft liegt über der Höchstdauer.");
        return in;
    }
    in.at = rt::Date::fromText(date.toStdString());
    // Only a date with its century: a two-digit year would be read through the epoch.
    const QStringList parts = rt::ALLTRIM(date).split(QRegularExpression(QStringLiteral("[./-]")));
    if (in.at.isEmpty() || parts.size() != 3 || parts[2].trimmed().size() != 4) {
        in.message = QStringLiteral("Bitte geben Sie einen gültigen Stichtag ein (TT.MM.JJJJ).");
        return in;
    }
    in.span = span;
    return in;
}

dbf::Status fillByYears(DBSERVER &members, DBSERVER &geblist, YearsOf what, const YearSpan &span, rt::Date at,
                        long long *rows)
{
    const char *dateField = what == YearsOf::Age ? "GEBDAT" : "EINTR";
    rt::Date since;
    int years = 0;
    const auto wanted = [&] {
        since = members.FIELDGET(field(dateField)).toDate();
        if (since.isEmpty() || since.julianDay() > at.julianDay())
            return false;
        years = wholeYears(since, at);
        return span.contains(years);
    };
    const auto fill = [&]() -> dbf::Status {
        if (geblist.FIELDPUT(field("ALTER1"), rt::Value(rt::Decimal(years))).isNil())
            return refused(geblist, QStringLiteral("ALTER1"));
        if (geblist.FIELDPUT(field("DAT"), rt::Value(since)).isNil())
            return refused(geblist, QStringLiteral("DAT"));
        for (const char *name : {"NAME", "VORNAME", "PLZ", "STRASSE", "ORT", "SEX", "ANREDE", "VEREIN", "TELEFON"})
            if (geblist.FIELDPUT(field(name), members.FIELDGET(field(name))).isNil())
                return refused(geblist, QString::fromLatin1(name));
        return dbf::Status::ok();
    };
    return appendEach(members, geblist, rows, wanted, fill);
}

dbf::Status fillByCashier(DBSERVER &members, DBSERVER &mithilf, const QString &code, long long *rows)
{
    const QString wantedCode = rt::ALLTRIM(code);
    return appendEach(
        members, mithilf, rows,
        [&] { return rt::ALLTRIM(members.FIELDGET(field("KASSIERER")).toString()) == wantedCode; },
        [&] { return copyCommonFields(members, mithilf); });
}

dbf::Status fillByStreet(DBSERVER &members, DBSERVER &mithilf, long long *rows)
{
    return appendEach(
        members, mithilf, rows, [] { return true; }, [&] { return copyCommonFields(members, mithilf); });
}

dbf::Status fillArrears(DBSERVER &dues, DBSERVER &beithilf, long long *rows)
{
    return appendEach(
        dues, beithilf, rows, [&] { return dues.FIELDGET(field("BEITOFFEN")).toNumber() > rt::Decimal(0); },
        [&] { return copyCommonFields(dues, beithilf); });
}

} // namespace lists
