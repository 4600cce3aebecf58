// The donor SEPA file step: the donations of the debits booked, then the file written
// through createSepaFile; a file that fails takes the bookings back (donorsepa.h,
// createDonorSepaFile). The step's note (donorsepanote.cpp) lets a step cut off be
// finished (donorsepatakeback.cpp).
#include "debits/donorsepa.h"

#include "data/donationtables.h"
#include "data/donortables.h"
#include "data/records.h"
#include "debits/donorsepaparts.h"
#include "platform/dbf/dbserver.h"

#include <QFile>

#include <algorithm>
#include <unordered_map>

namespace debits {

namespace {

using namespace donorsepa;

// Runs of neighbouring donor records locked at one time while their donations are appended:
// the system keeps a lock per run and searches that list on every lock, so a long one makes
// each further lock slower. The donors of a batch are as many as a row batch holds.
constexpr size_t kLockedRuns = 128;

QString bookedText(const DonorSepaPeriod &period)
{
    return QStringLiteral("Für %1 ist schon eine Spende gebucht.").arg(period.text);
}

QString inUseText()
{
    return QStringLiteral("Datensatz wird gerade bearbeitet");
}

// The donations of the debits, appended in batches while the donors of each batch are
// locked. Debits of donors booked meanwhile, missing or locked are left out. They are booked
// in the order of their person numbers, so each batch adds to the end of the donations'
// person order instead of to pages all over it.
class Booking
{
public:
    Booking(const DonorSepaPeriod &period, const rt::Date &day, const QList<SepaDebit> &debits,
            const std::unordered_set<long long> &already, const DonorSepaSteps &reached)
        : m_period(period), m_debits(debits), m_already(already), m_reached(reached),
          m_batch(m_donations), m_row{{data::field("SPENDTAG"), rt::Value(day)},
                                      {data::field("LFD_NR_PER"), rt::Value()},
                                      {data::field("BETRAG"), rt::Value()},
                                      {data::field(periodField(period.run)), rt::Value(period.text)},
                                      {data::field("VEREIN"), rt::Value(QStringLiteral("   "))}}
    {
    }

    // Books them all. `bookedAt` is set for each debit booked, `leftOut` gets the others in
    // the order of the debits, `records` the donations appended (also when it fails).
    dbf::Status run(std::vector<bool> &bookedAt, QList<RefusedDebit> &leftOut, std::vector<long long> &records);

private:
    struct Wanted
    {
        qsizetype debit;
        long long record;
    };

    dbf::Status readRecords();
    dbf::Status bookAll();
    void collectBatch();
    void lockBatch();
    dbf::Status queueBatch();
    dbf::Status flush();
    void report();

    const DonorSepaPeriod &m_period;
    const QList<SepaDebit> &m_debits;
    const std::unordered_set<long long> &m_already;
    const DonorSepaSteps &m_reached;
    SPENDER m_donors;
    SPENDEN m_donations;
    data::RowBatch m_batch;
    // A donation's fields; the person and the amount change from row to row.
    std::vector<DBSERVER::RowValue> m_row;
    std::unordered_map<long long, long long> m_recordOf;  // each donor's record
    std::vector<std::pair<long long, qsizetype>> m_order; // (person number, place)
    size_t m_at = 0;                                      // in m_order
    std::vector<Wanted> m_wanted;                         // the batch
    std::vector<std::pair<qsizetype, size_t>> m_repeats;  // a debit and the one it repeats
    std::vector<bool> m_locked;
    std::vector<qsizetype> m_queued;
    std::vector<std::pair<qsizetype, QString>> m_refusals;
    std::vector<bool> *m_bookedAt = nullptr;
    std::vector<long long> *m_records = nullptr;
};

dbf::Status Booking::run(std::vector<bool> &bookedAt, QList<RefusedDebit> &leftOut, std::vector<long long> &records)
{
    m_bookedAt = &bookedAt;
    m_records = &records;
    bookedAt.assign(size_t(m_debits.size()), false);
    if (!m_donors.USED())
        return data::failureOf(m_donors, "Spender.dbf not open");
    if (dbf::Status read = readRecords(); !read.isOk())
        return read;
    if (!m_donations.USED())
        return data::failureOf(m_donations, "Spenden.dbf not open");
    const dbf::Status booked = bookAll();
    std::sort(m_refusals.begin(), m_refusals.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &[i, reason] : m_refusals)
        leftOut << RefusedDebit{m_debits[i], std::move(reason)};
    if (!booked.isOk())
        return booked;
    data::closeRead(m_donors);
    if (!m_donations.CLOSE())
        return data::failureOf(m_donations, "close of Spenden.dbf");
    return {};
}

// From one pass over the file: no seek per donor.
dbf::Status Booking::readRecords()
{
    auto scan = data::FileScan::open(m_donors);
    if (!scan)
        return scan.status();
    const int person = scan->fieldIndex("lfd_nr_per");
    if (person < 0)
        return dbf::Status(dbf::Code::Corrupt, scan->path(), "donor field missing");
    m_recordOf.reserve(size_t(m_debits.size()));
    return scan->forEach(
        [&](const data::FileScan::Record &r) { m_recordOf.emplace(digitsValue(r.trimmed(person)), r.recno()); });
}

dbf::Status Booking::bookAll()
{
    // By person number, equal numbers in list order: sorted as pairs, without a look into
    // the debits at each comparison.
    m_order.reserve(size_t(m_debits.size()));
    for (qsizetype i = 0; i < m_debits.size(); ++i)
        m_order.emplace_back(m_debits[i].personNumber, i);
    std::sort(m_order.begin(), m_order.end());
    m_wanted.reserve(DBSERVER::rowBatchLimit());
    while (m_at < m_order.size()) {
        collectBatch();
        lockBatch();
        if (dbf::Status queued = queueBatch(); !queued.isOk())
            return queued;
        // A repeat is told as its first debit fares: booked, or its donor's record in use.
        for (const auto &[i, of] : m_repeats)
            m_refusals.emplace_back(i, m_locked[of] ? bookedText(m_period) : inUseText());
        if (dbf::Status flushed = flush(); !flushed.isOk())
            return flushed;
    }
    return flush();
}

// The donors of a batch are locked together: in person order their records mostly lie side
// by side, and each run of neighbours takes one lock call. A debit of the same donor as the
// one before follows it into its batch and is booked never twice.
void Booking::collectBatch()
{
    m_wanted.clear();
    m_repeats.clear();
    size_t runs = 0;
    for (; m_at < m_order.size(); ++m_at) {
        const qsizetype i = m_order[m_at].second;
        const SepaDebit &d = m_debits[i];
        if (!m_wanted.empty() && m_debits[m_wanted.back().debit].personNumber == d.personNumber) {
            m_repeats.emplace_back(i, m_wanted.size() - 1);
            continue;
        }
        if (m_already.count(d.personNumber)) {
            m_refusals.emplace_back(i, bookedText(m_period));
            continue;
        }
        const auto found = m_recordOf.find(d.personNumber);
        if (found == m_recordOf.end()) {
            m_refusals.emplace_back(i, QStringLiteral("Der Spender ist nicht mehr in der Spenderdatei."));
            continue;
        }
        const bool newRun = m_wanted.empty() || found->second != m_wanted.back().record + 1;
        if (m_wanted.size() >= DBSERVER::rowBatchLimit() || (newRun && runs >= kLockedRuns))
            break;
        runs += newRun ? 1 : 0;
        m_wanted.push_back({i, found->second});
    }
}

void Booking::lockBatch()
{
    m_locked.assign(m_wanted.size(), false);
    for (size_t from = 0; from < m_wanted.size();) {
        size_t to = from + 1;
        while (to < m_wanted.size() && m_wanted[to].record == m_wanted[to - 1].record + 1)
            ++to;
        const std::vector<bool> run =
            data::lockRecords(m_donors, m_wanted[from].record, static_cast<long long>(to - from));
        std::copy(run.begin(), run.end(), m_locked.begin() + static_cast<std::ptrdiff_t>(from));
        from = to;
    }
}

dbf::Status Booking::queueBatch()
{
    for (size_t w = 0; w < m_wanted.size(); ++w) {
        const qsizetype i = m_wanted[w].debit;
        if (!m_locked[w]) {
            m_refusals.emplace_back(i, inUseText());
            continue;
        }
        const SepaDebit &d = m_debits[i];
        m_row[1].value = rt::Value(rt::Decimal(d.personNumber));
        m_row[2].value = rt::Value(d.amount);
        if (dbf::Status queuedRow = m_batch.queueNext(m_row); !queuedRow.isOk()) {
            static_cast<void>(m_donors.UNLOCK());
            return queuedRow;
        }
        m_queued.push_back(i);
    }
    return {};
}

dbf::Status Booking::flush()
{
    if (m_batch.queuedRows() == 0)
        return {};
    const int count = m_batch.queuedRows();
    const dbf::Result<long long> first = m_batch.appendQueued();
    static_cast<void>(m_donors.UNLOCK()); // the donors of the batch
    if (!first)
        return first.status();
    for (int i = 0; i < count; ++i)
        m_records->push_back(*first + i);
    for (qsizetype i : m_queued)
        (*m_bookedAt)[size_t(i)] = true;
    m_queued.clear();
    if (m_reached)
        m_reached(DonorSepaStep::BatchBooked);
    return {};
}

QString notBookedText()
{
    return QStringLiteral("Die Spenden wurden nicht gebucht, es wurde keine Datei erstellt.\n");
}

// The note's head of the step: the donors it may book, after the donations there are.
dbf::Status startJournal(const DonorSepaPeriod &period, const SepaFileRequest &request, const PassedDebits &passed,
                         const std::unordered_set<long long> &already, Journal &journal)
{
    journal.periodText = period.text;
    journal.day = request.collectionDate;
    SPENDEN donations;
    if (!donations.USED())
        return data::failureOf(donations, "Spenden.dbf not open");
    journal.after = donations.LASTREC();
    data::closeRead(donations);
    for (const SepaDebit &d : passed.rows())
        if (!already.count(d.personNumber))
            journal.persons.insert(d.personNumber);
    return {};
}

// What the step checks before it books; empty when it may.
QString refusalBeforeBooking(const SepaFileRequest &request)
{
    if (const QString problem = creditorProblem(request.creditor); !problem.isEmpty())
        return problem;
    if (request.collectionDate.isEmpty())
        return QStringLiteral("Bitte geben Sie einen gültigen Abbuchungstag ein.");
    return {};
}

// The file of the booked debits, its lines noted before it is written anywhere; what failed
// takes the bookings back.
void writeBookedFile(const data::RunJournal &note, const SepaFileRequest &request, const PassedDebits &booked,
                     const std::vector<long long> &records, const DonorSepaSteps &reached, DonorSepaFileResult &out)
{
    const auto done = [&] { static_cast<void>(QFile::remove(note.path())); };
    SepaFileRequest noted = request;
    noted.beforeWrite = [&](const NotedSepaFile &file, const QByteArray &mark) {
        return noteFile(note, file, mark).isEmpty() ? QString() : journalUnwritten(note.path());
    };
    noted.delivered = [&] {
        if (reached)
            reached(DonorSepaStep::Copied);
        // The file is the bank's now, whatever becomes of the copy; a line that cannot be
        // written leaves the copy itself to tell.
        static_cast<void>(noteHandOver(note));
        if (reached)
            reached(DonorSepaStep::Delivered);
    };
    out.file = createSepaFile(noted, booked);
    if (!out.file.ok() && out.file.copyPath.isEmpty()) {
        SPENDEN donations;
        out.bookingsTakenBack = takeBack(donations, records);
        out.bookingsLeft = !out.bookingsTakenBack;
        if (!out.bookingsLeft)
            done();
        out.error = out.file.error;
        if (!out.bookingsTakenBack)
            out.error += QStringLiteral("\nDie Spenden dieser Datei konnten nicht alle zurückgenommen werden.");
        return;
    }
    // Delivered, perhaps only its next number not stored: the bank collects these debits,
    // so their donations stay booked. Without the number the note stays, so no other file
    // takes that number and the next start moves the counter past it.
    if (out.file.ok() && reached)
        reached(DonorSepaStep::Counted);
    if (out.file.ok())
        done();
    out.booked = static_cast<long long>(records.size());
    out.error = out.file.error;
}

} // namespace

DonorSepaFileResult createDonorSepaFile(const DonorSepaPeriod &period, const SepaFileRequest &request,
                                        const QList<SepaDebit> &debits, const DonorSepaSteps &reached)
{
    DonorSepaFileResult out;
    // Only what the file can carry is booked.
    CheckedDebits checked = checkDebits(debits, request.version);
    out.leftOut = checked.refused;
    if (out.error = refusalBeforeBooking(request); !out.error.isEmpty())
        return out;
    if (checked.passed.rows().isEmpty()) {
        // The file step's own refusal of a file without debits.
        out.file = createSepaFile(request, QList<SepaDebit>());
        out.error = out.file.error;
        return out;
    }
    // A step cut off before is finished first: its bookings would hide its donors.
    const DonorSepaRecovery earlier = finishCutOffDonorSepaRun(period.run, request.askDelivered);
    if (!earlier.ok()) {
        out.error = earlier.error;
        return out;
    }
    out.earlierRun = earlier.message;
    const dbf::Result<std::unordered_set<long long>> already = personsBooked(period);
    if (!already) {
        out.error = notBookedText() + dbf::germanMessage(already.status());
        return out;
    }
    Journal journal;
    if (dbf::Status started = startJournal(period, request, checked.passed, *already, journal); !started.isOk()) {
        out.error = notBookedText() + dbf::germanMessage(started);
        return out;
    }
    const data::RunJournal note = journalOf(period.run);
    if (!writeJournal(note, journal).isEmpty()) {
        out.error = journalUnwritten(note.path());
        return out;
    }

    std::vector<bool> bookedAt;
    std::vector<long long> records;
    Booking booking(period, request.collectionDate, checked.passed.rows(), *already, reached);
    if (dbf::Status status = booking.run(bookedAt, out.leftOut, records); !status.isOk()) {
        SPENDEN donations;
        out.bookingsTakenBack = takeBack(donations, records);
        out.bookingsLeft = !out.bookingsTakenBack && !records.empty();
        if (!out.bookingsLeft)
            static_cast<void>(QFile::remove(note.path()));
        out.error = notBookedText() + dbf::germanMessage(status);
        return out;
    }
    if (reached)
        reached(DonorSepaStep::Booked);
    // Checked above, so the file does not check them again.
    const PassedDebits booked = checked.passed.part(bookedAt);
    if (booked.rows().isEmpty()) {
        static_cast<void>(QFile::remove(note.path()));
        out.file = createSepaFile(request, QList<SepaDebit>());
        out.error = out.file.error;
        return out;
    }
    writeBookedFile(note, request, booked, records, reached, out);
    return out;
}

} // namespace debits
