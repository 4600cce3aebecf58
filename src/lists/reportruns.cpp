/*
 * Fills the work tables of the report windows. Each fill function hands appendEach a test and a
 * row writer; appendEach does the walking, appending and counting, and the first failure ends the
 * run with its status. Rows appended up to then stay in the target, so discarding them is up to
 * the caller. For the age and membership runs checkSpanInput comes first and turns the window's
 * texts into the span and date that fillByYears takes.
 */
#include "lists/reportruns.h"

#include "data/records.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/strings.h"

#include <QRegularExpression>
#include <QStringList>

#include <functional>

namespace lists {

namespace {

using data::copyCommonFields;

// Walks the visible records of `source` from the top in its current order and appends a
// row of `target` for each one `wanted` takes; `fill` writes the row.
dbf::Status appendEach(DBSERVER &source, DBSERVER &target, long long *rows, const std::function<bool()> &wanted,
                       const std::function<dbf::Status()> &fill)
{
    long long appended = 0;
    if (rows)
        *rows = 0;
    // GOTOP may also report failure on an empty source. Standing at the end of file is therefore
    // no error: the loop is skipped and the result is ok with 0 rows.
    if (!source.GOTOP() && !source.EOF_())
        return source.STATUS();
    while (!source.EOF_()) {
        if (wanted()) {
            // The row must exist before fill runs, since fill writes into the target's current
            // record. It is counted after fill succeeds, so a half-written row is missing from
            // `rows`.
            if (!target.APPEND())
                return data::failureOf(target, "row not appended");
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

// " 65 " gives 65. "100" fails on its length, "-5" on the digit test, so the result lies between 0
// and 99.
std::optional<int> parseYears(const QString &text)
{
    const QString t = rt::ALLTRIM(text);
    if (t.isEmpty() || t.size() > 2)
        return std::nullopt;
    // Compared with the plain digits, as QChar::isDigit would also accept those of other scripts.
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return t.toInt();
}

} // namespace

// Both bounds are inclusive: from 18 to 20 takes 18, 19 and 20.
bool YearSpan::contains(int years) const
{
    return (!atLeast || years >= *atLeast) && (!atMost || years <= *atMost);
}

SpanInput checkSpanInput(YearsOf what, const std::optional<QString> &atLeast, const std::optional<QString> &atMost,
                         const QString &date)
{
    SpanInput in;
    // Built aside and copied into `in` at the very end, so every refusal returns without a span.
    YearSpan span;
    for (const auto &[text, bound] : {std::pair{&atLeast, &span.atLeast}, std::pair{&atMost, &span.atMost}}) {
        // An absent edit leaves its bound open, whereas an edit left empty goes on to parseYears
        // and is refused.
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
    // Equal bounds are allowed: 65 to 65 asks for a single year of age.
    if (span.atLeast && span.atMost && *span.atLeast > *span.atMost) {
        in.message = what == YearsOf::Age
                         ? QStringLiteral("Das Mindestalter liegt über dem Höchstalter.")
                         : QStringLiteral("Die Mindestdauer der Mitgliedschaft liegt über der Höchstdauer.");
        return in;
    }
    in.at = rt::Date::fromText(date.toStdString());
    // Only a date with its century: a two-digit year would be read through the epoch.
    const QStringList parts = rt::ALLTRIM(date).split(QRegularExpression(QStringLiteral("[./-]")));
    // "1.5.24" splits into three parts, but the last has two characters, so it is refused even if
    // fromText could read it.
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
    // Shared by the two lambdas: wanted sets date and years, fill writes them. This holds because
    // appendEach calls fill straight after wanted for the same record.
    rt::Date since;
    int years = 0;
    const auto wanted = [&] {
        since = data::date(members, dateField);
        if (since.isEmpty() || since.julianDay() > at.julianDay())
            return false;
        years = wholeYears(since, at);
        return span.contains(years);
    };
    const auto fill = [&]() -> dbf::Status {
        if (dbf::Status s = data::put(geblist, "ALTER1", rt::Value(rt::Decimal(years))); !s.isOk())
            return s;
        if (dbf::Status s = data::put(geblist, "DAT", rt::Value(since)); !s.isOk())
            return s;
        return data::copyFields(geblist, members,
                                {"NAME", "VORNAME", "PLZ", "STRASSE", "ORT", "SEX", "ANREDE", "VEREIN", "TELEFON"});
    };
    return appendEach(members, geblist, rows, wanted, fill);
}

// A blank code would match every member without a cashier, hence the precondition in the header.
dbf::Status fillByCashier(DBSERVER &members, DBSERVER &mithilf, const QString &code, long long *rows)
{
    const QString wantedCode = rt::ALLTRIM(code);
    return appendEach(
        members, mithilf, rows, [&] { return rt::ALLTRIM(data::text(members, "KASSIERER")) == wantedCode; },
        [&] { return copyCommonFields(mithilf, members); });
}

dbf::Status fillByStreet(DBSERVER &members, DBSERVER &mithilf, long long *rows)
{
    return appendEach(
        members, mithilf, rows, [] { return true; }, [&] { return copyCommonFields(mithilf, members); });
}

dbf::Status fillArrears(DBSERVER &dues, DBSERVER &beithilf, long long *rows)
{
    // Strictly above zero, so settled bookings and those with a negative open amount are left out.
    return appendEach(
        dues, beithilf, rows, [&] { return data::number(dues, "BEITOFFEN") > rt::Decimal(0); },
        [&] { return copyCommonFields(beithilf, dues); });
}

} // namespace lists
