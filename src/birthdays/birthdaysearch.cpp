/*
 * Walks a table of people once, picks those whose date fits the search and appends their rows to
 * the list table. Both searches share one walk, which handles the club filter, progress and
 * errors, and differ only in the function they pass in to test a record and queue its rows. Rows
 * collect in a sink and go out in batches, so the last ones reach the table only with the flush at
 * the end of the walk.
 */
#include "birthdays/birthdaysearch.h"

#include "core/years.h"
#include "data/records.h"
#include "platform/runtime/strings.h"

#include <QStringList>

#include <vector>

namespace birthdays {

namespace {

using data::RowBatch;

// Queues rows and sends them out a batch at a time; counts what went out.
class RowSink
{
public:
    explicit RowSink(DBSERVER &table) : m_batch(table) {}

    // A full batch is sent before the new row is queued, so the queue never grows past the limit.
    // Rows still waiting after the last call need a flush.
    dbf::Status add(const std::vector<RowBatch::Put> &puts)
    {
        if (m_batch.queuedRows() >= static_cast<int>(DBSERVER::rowBatchLimit()))
            if (dbf::Status s = flush(); !s.isOk())
                return s;
        return m_batch.queueRow(puts);
    }
    dbf::Status flush()
    {
        const int queued = m_batch.queuedRows();
        if (queued == 0)
            return dbf::Status::ok();
        const dbf::Result<long long> first = m_batch.appendQueued();
        if (!first)
            return first.status();
        // Counted only after the append succeeded, so rows that were refused do not appear in the
        // total.
        m_rows += queued;
        return dbf::Status::ok();
    }
    long long rows() const { return m_rows; }

private:
    RowBatch m_batch;
    long long m_rows = 0;
};

// One pass over the visible records of `people` from the top: a record of another club is
// passed over without a step; `visit` queues the rows of every other one.
dbf::Status walk(DBSERVER &people, DBSERVER &geblist, const std::optional<QString> &club, const Step &step,
                 const QString &stepWord, long long *rows, const std::function<dbf::Status(RowSink &)> &visit)
{
    // Set at once, so that a pass failing at its start leaves 0 and not the caller's old value.
    if (rows)
        *rows = 0;
    const QString wantedClub = club ? rt::ALLTRIM(*club) : QString();
    RowSink sink(geblist);
    long long steps = 0;
    // A failed move to the top that ends at the end of the file means an empty table: the loop is
    // skipped and the answer is success with 0 rows.
    if (!people.GOTOP() && !people.EOF_())
        return people.STATUS();
    while (!people.EOF_()) {
        if (!club || rt::ALLTRIM(data::text(people, "VEREIN")) == wantedClub) {
            // The counter is tested before it is raised, so the text comes with the 1st, 65th and
            // 129th person taken. The others send an empty text, which still counts as a step.
            if (step && steps++ % kStepTextEvery == 0)
                step(stepWord + rt::RTRIM(data::text(people, "VORNAME")) + QLatin1Char(' ') +
                     rt::RTRIM(data::text(people, "NAME")) + QStringLiteral(" wird überprüft"));
            else if (step)
                step(QString());
            if (dbf::Status s = visit(sink); !s.isOk())
                return s;
        }
        // A skip that fails would end the pass early unnoticed.
        if (!people.SKIP(1) && !people.EOF_())
            return people.STATUS();
    }
    // Sends the last, partly filled batch. The total is read after it, or these rows would be
    // missing from the count.
    const dbf::Status flushed = sink.flush();
    if (rows)
        *rows = sink.rows();
    return flushed;
}

rt::Value years(int n)
{
    return rt::Value(rt::Decimal(n));
}

} // namespace

const QStringList &monthNames()
{
    static const QStringList names = {
        QStringLiteral("Januar"),    QStringLiteral("Februar"), QStringLiteral("März"),     QStringLiteral("April"),
        QStringLiteral("Mai"),       QStringLiteral("Juni"),    QStringLiteral("Juli"),     QStringLiteral("August"),
        QStringLiteral("September"), QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember"),
    };
    return names;
}

bool MonthRange::contains(int month) const
{
    // An unset range (0 to 0) contains no month, and neither does one with an end outside 1 to 12.
    if (month < 1 || month > 12 || first < 1 || first > 12 || last < 1 || last > 12)
        return false;
    if (first <= last)
        return month >= first && month <= last;
    // For 11 to 2, month 1 passes by the second test and month 12 by the first, while month 3
    // fails both.
    return month >= first || month <= last;
}

// Measuring at 31 December makes the day within the year irrelevant: someone born on 15 June 1980
// counts as 46 for 2026, even if the search runs in January.
int ageInYear(rt::Date born, int year)
{
    return core::wholeYears(born, rt::Date::fromYmd(year, 12, 31));
}

dbf::Status findBirthdays(DBSERVER &people, DBSERVER &geblist, const BirthdaySearch &search, const Step &step,
                          long long *rows)
{
    struct Person
    {
        const char *born;
        const char *firstName;
    };
    // Each entry pairs a date column with the matching first name. With spouses off, the spouse
    // columns are never read; with them on, one record can give two rows.
    std::vector<Person> persons{{"GEBDAT", "VORNAME"}};
    if (search.spouses)
        persons.push_back({"GEBGAT", "VORNAMGAT"});
    return walk(people, geblist, search.club, step, search.stepWord, rows, [&](RowSink &sink) -> dbf::Status {
        for (const Person &p : persons) {
            const rt::Date born = data::date(people, p.born);
            if (born.isEmpty() || !search.months.contains(born.month()))
                continue;
            // For November to February with the year 2026, a December birthday is counted in 2026
            // and a January one in 2027.
            const int year = search.months.inFollowingYear(born.month()) ? search.year + 1 : search.year;
            const int age = ageInYear(born, year);
            if (age < 0)
                continue; // not yet born in that year
            // DAT keeps the full date of birth, not the birthday in the searched year; the year
            // counted in shows only through ALTER1.
            if (dbf::Status s = sink.add({{"DAT", rt::Value(born)},
                                          {"NAME", data::value(people, "NAME")},
                                          {"VORNAME", data::value(people, p.firstName)},
                                          {"PLZ", data::value(people, "PLZ")},
                                          {"ORT", data::value(people, "ORT")},
                                          {"STRASSE", data::value(people, "STRASSE")},
                                          {"ALTER1", years(age)},
                                          {"TELEFON", data::value(people, "TELEFON")}});
                !s.isOk())
                return s;
        }
        return dbf::Status::ok();
    });
}

dbf::Status findJubilees(DBSERVER &members, DBSERVER &geblist, const JubileeSearch &search, const Step &step,
                         long long *rows)
{
    struct Person
    {
        const char *entered;
        const char *salutation;
        const char *firstName;
    };
    // Member and spouse are tested separately, each by their own date of entry, so a record can
    // give no row, one or two.
    static const Person persons[] = {{"EINTR", "ANREDE", "VORNAME"}, {"EINTRGAT", "ANREDGAT", "VORNAMGAT"}};
    const QString word = QStringLiteral("Mitglied ");
    return walk(members, geblist, search.club, step, word, rows, [&](RowSink &sink) -> dbf::Status {
        for (const Person &p : persons) {
            const rt::Date entered = data::date(members, p.entered);
            // The years must match exactly: for 25 years in 2026, an entry in 2001 is listed,
            // while one in 2000 gives 26 and is passed over. The empty date is ruled out first,
            // before any years are calculated.
            if (entered.isEmpty() || ageInYear(entered, search.year) != search.jubilee)
                continue;
            if (dbf::Status s = sink.add({{"ANREDE", data::value(members, p.salutation)},
                                          {"DAT", rt::Value(entered)},
                                          {"NAME", data::value(members, "NAME")},
                                          {"VORNAME", data::value(members, p.firstName)},
                                          {"PLZ", data::value(members, "PLZ")},
                                          {"ORT", data::value(members, "ORT")},
                                          {"STRASSE", data::value(members, "STRASSE")},
                                          {"ALTER1", years(search.jubilee)},
                                          {"TELEFON", data::value(members, "TELEFON")}});
                !s.isOk())
                return s;
        }
        return dbf::Status::ok();
    });
}

} // namespace birthdays
