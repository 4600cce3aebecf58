#include "debits/donorsepa.h"

#include "data/donationtables.h"
#include "data/donortables.h"
#include "data/records.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/strings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include <unistd.h>

namespace debits {

namespace {

constexpr int kWorkMandateWidth = 12; // MANDATSID of BeitKass.dbf
constexpr int kWorkIbanWidth = 22;    // IBAN
// Runs of neighbouring donor records locked at one time while their donations are appended:
// the system keeps a lock per run and searches that list on every lock, so a long one makes
// each further lock slower. The donors of a batch are as many as a row batch holds.
constexpr size_t kLockedRuns = 128;

core::PeriodKind kindOf(DonorSepaRun run)
{
    return run == DonorSepaRun::Monthly ? core::PeriodKind::Month : core::PeriodKind::Quarter;
}

const char *periodField(DonorSepaRun run)
{
    return run == DonorSepaRun::Monthly ? "MONAT" : "VIERTEL";
}

QString codeOf(DonorSepaRun run)
{
    return run == DonorSepaRun::Monthly ? QStringLiteral("P") : QStringLiteral("Q");
}

QString month(int number)
{
    return QString::fromStdString(core::monthName(number));
}

long long digitsValue(std::string_view text)
{
    long long value = 0;
    for (char c : text)
        if (c >= '0' && c <= '9')
            value = value * 10 + (c - '0');
    return value;
}

// The blanks that QString::trimmed takes off a text read from the code page: the bytes 9 to
// 13, 32 and 160.
bool trimmedByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b == ' ' || (b >= 9 && b <= 13) || b == 0xA0;
}

// The bytes without those blanks at either end.
std::string_view withoutTrimmedBytes(std::string_view raw)
{
    while (!raw.empty() && trimmedByte(raw.front()))
        raw.remove_prefix(1);
    while (!raw.empty() && trimmedByte(raw.back()))
        raw.remove_suffix(1);
    return raw;
}

// A text field's bytes as FIELDGET(...).trimmed() reads them, and as rt::RTRIM(FIELDGET(...))
// does (trailing blanks only), without the copies in between.
QString trimmedText(std::string_view raw)
{
    return rt::fromAnsi(withoutTrimmedBytes(raw));
}

QString rtrimmedText(std::string_view raw)
{
    while (!raw.empty() && raw.back() == ' ')
        raw.remove_suffix(1);
    return rt::fromAnsi(raw);
}

// Whether rt::UPPER(trimmedText(raw)) is `wanted` (upper-case ASCII): the code page's upper
// case makes an ASCII letter only of an ASCII letter.
bool trimmedUpperIs(std::string_view raw, std::string_view wanted)
{
    raw = withoutTrimmedBytes(raw);
    if (raw.size() != wanted.size())
        return false;
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i] >= 'a' && raw[i] <= 'z' ? char(raw[i] - 'a' + 'A') : raw[i];
        if (c != wanted[i])
            return false;
    }
    return true;
}

// One pass over Spenden.dbf: `visit` gets each donation of the period text (in the run's
// period field) with its person number and its date as stored.
dbf::Status forEachDonationOf(DonorSepaRun run, const QString &periodText,
                              const std::function<void(long long recno, long long person, std::string_view day)> &visit)
{
    SPENDEN donations;
    if (!donations.USED())
        return data::failureOf(donations, "Spenden.dbf not open");
    auto scan = data::FileScan::open(donations);
    data::closeRead(donations);
    if (!scan)
        return scan.status();
    const int person = scan->fieldIndex("lfd_nr_per");
    const int slot = scan->fieldIndex(periodField(run));
    const int day = scan->fieldIndex("spendtag");
    if (person < 0 || slot < 0 || day < 0)
        return dbf::Status(dbf::Code::Corrupt, scan->path(), "donation field missing");
    const std::string text = periodText.toStdString();
    return scan->forEach([&](const data::FileScan::Record &r) {
        if (r.trimmed(slot) == text)
            visit(r.recno(), digitsValue(r.trimmed(person)), r.raw(day));
    });
}

// The person numbers holding a donation of the period.
dbf::Result<std::unordered_set<long long>> personsBooked(const DonorSepaPeriod &period)
{
    std::unordered_set<long long> booked;
    if (dbf::Status read = forEachDonationOf(
            period.run, period.text, [&](long long, long long person, std::string_view) { booked.insert(person); });
        !read.isOk())
        return read;
    return booked;
}

QString periodTextOf(const DonorSepaPeriod &period, const rt::Date &entry)
{
    if (period.run == DonorSepaRun::Monthly)
        return monthlyDonationText(period.period);
    return QStringLiteral("Beitr. ") + quarterShare(period.period.year, period.period.number, entry).period;
}

} // namespace

std::optional<DonorSepaPeriod> donorSepaPeriod(DonorSepaRun run, const QString &typed)
{
    const std::optional<core::Period> p = core::parsePeriod(kindOf(run), typed.toStdString());
    if (!p)
        return std::nullopt;
    return DonorSepaPeriod{run, *p, QString::fromStdString(p->text())};
}

QString donorSepaPeriodProblem(DonorSepaRun run, const QString &typed)
{
    if (donorSepaPeriod(run, typed))
        return {};
    return QString::fromStdString(core::periodInputProblem(kindOf(run)));
}

QString monthlyDonationText(const core::Period &m)
{
    return QStringLiteral("Spende ") + month(m.number) + QLatin1Char(' ') + QString::number(m.year);
}

QuarterShare quarterShare(int year, int quarter, const rt::Date &entry)
{
    if (quarter < 1 || quarter > 4)
        return {};
    const int first = (quarter - 1) * 3 + 1, last = first + 2;
    int from = first;
    if (!entry.isEmpty() && entry.year() > year)
        return {};
    if (!entry.isEmpty() && entry.year() == year) {
        if (entry.month() > last)
            return {};
        from = std::max(first, entry.month());
    }
    QuarterShare share;
    share.months = last - from + 1;
    share.period = from == last ? month(last) : month(from) + QLatin1Char('-') + month(last);
    return share;
}

DonorSepaSelection selectDonorDebits(DBSERVER &work, const DonorSepaPeriod &period, const SepaSearchInput &input,
                                     const SepaProgressStep &progress)
{
    DonorSepaSelection out;
    SepaSelection &selection = out.selection;
    const dbf::Result<std::unordered_set<long long>> booked = personsBooked(period);
    if (!booked) {
        selection.status = booked.status();
        return out;
    }
    SPENDER donors;
    if (!donors.USED()) {
        selection.status = data::failureOf(donors, "Spender.dbf not open");
        return out;
    }
    auto scan = data::FileScan::open(donors);
    if (!scan) {
        selection.status = scan.status();
        return out;
    }
    const int name = scan->fieldIndex("NAME"), firstName = scan->fieldIndex("VORNAME"),
              cashier = scan->fieldIndex("KASSIERER"), code = scan->fieldIndex("ZAHLWEISE"),
              amount = scan->fieldIndex("BEITRAG"), euro = scan->fieldIndex("BEITEURO"),
              entry = scan->fieldIndex("EINTR"), person = scan->fieldIndex("LFD_NR_PER"),
              mandate = scan->fieldIndex("MANDATSID"), mandateDate = scan->fieldIndex("MANDATAB"),
              iban = scan->fieldIndex("IBAN"), bic = scan->fieldIndex("BIC");
    if (std::min({name, firstName, cashier, code, amount, euro, entry, person, mandate, mandateDate, iban, bic}) < 0) {
        selection.status = dbf::Status(dbf::Code::Corrupt, scan->path(), "donor field missing");
        return out;
    }

    // Every donor from one pass over the file, then in the order of the name tag, which the
    // pass computes from the records instead of a seek and a read of each record by the tag.
    // Only the run's donors are kept whole; of the others only the name a progress shows.
    struct Due
    {
        QString surname, firstName, mandate, iban, bic;
        rt::Decimal given, euro;
        rt::Date entered, mandateDate;
        long long number = 0;
    };
    std::vector<Due> due;
    std::vector<int32_t> dueAt; // per donor of the pass: its place in `due`, -1 for none
    QStringList names;          // per donor, for the progress
    const std::string wantedCode = codeOf(period.run).toStdString();
    const dbf::Result<std::vector<uint32_t>> order =
        scan->forEachInOrder(donors, QStringLiteral("Spname"), [&](const data::FileScan::Record &r) {
            const QString surname = progress ? names.emplace_back(rtrimmedText(r.raw(name))) : QString();
            dueAt.push_back(-1);
            if (!trimmedUpperIs(r.raw(cashier), "BLA") || !trimmedUpperIs(r.raw(code), wantedCode))
                return true;
            const rt::Decimal given = r.number(amount);
            if (given.sign() <= 0)
                return true;
            dueAt.back() = int32_t(due.size());
            due.push_back({progress ? surname : rtrimmedText(r.raw(name)), rtrimmedText(r.raw(firstName)),
                           trimmedText(r.raw(mandate)), trimmedText(r.raw(iban)), trimmedText(r.raw(bic)), given,
                           r.number(euro), r.date(entry), r.date(mandateDate), r.number(person).toLongLong()});
            return true;
        });
    data::closeRead(donors);
    if (!order) {
        selection.status = order.status();
        return out;
    }

    const rt::Date periodEnd = period.period.lastDay();
    // A monthly run's text is the month's, whenever the donor entered.
    const QString monthlyText = period.run == DonorSepaRun::Monthly ? monthlyDonationText(period.period) : QString();
    SepaWorkBatch rows(work);
    for (uint32_t place : *order) {
        ++out.donorsRead;
        if (progress)
            progress(QStringLiteral("Spender ") + names[place] + QStringLiteral(" wird überprüft"));
        if (dueAt[place] < 0)
            continue;
        const Due &donor = due[size_t(dueAt[place])];
        if (!donor.entered.isEmpty() && donor.entered > periodEnd) {
            // A period before the donor entered is owed nothing.
            ++out.notYetEntered;
            continue;
        }
        if (booked->count(donor.number)) {
            ++out.alreadyBooked;
            continue;
        }
        SepaWorkRecord row;
        SepaDebit &d = row.debit;
        d.personNumber = donor.number;
        d.name = sepaSurname(donor.surname);
        d.firstName = sepaFirstName(donor.firstName);
        d.amount = donor.given;
        d.mandateId = donor.mandate;
        d.mandateDate = donor.mandateDate;
        d.creditorId = input.creditorId.trimmed();
        d.iban = donor.iban;
        d.bic = donor.bic;
        d.runDate = input.runDate;
        row.euro = donor.euro;
        row.collection = input.collection;
        row.sequenceText = input.sequenceText;
        row.periodText = period.run == DonorSepaRun::Monthly ? monthlyText : periodTextOf(period, donor.entered);
        // What the work record would cut is never written cut.
        if (d.mandateId.size() > kWorkMandateWidth)
            selection.refused << RefusedDebit{
                d, QStringLiteral("Die Mandatsreferenz ist länger als %1 Zeichen.").arg(kWorkMandateWidth)};
        else if (d.iban.size() > kWorkIbanWidth)
            selection.refused << RefusedDebit{
                d, QStringLiteral("Die IBAN ist länger als %1 Zeichen.").arg(kWorkIbanWidth)};
        else if (!appendCheckedDebit(rows, row, input.version, selection))
            return out;
    }
    if (dbf::Status flushed = rows.flush(); !flushed.isOk())
        selection.status = flushed;
    return out;
}

namespace {

// Deletes the donations a failed file step booked; answers whether all of them went.
bool takeBack(DBSERVER &donations, const std::vector<long long> &records)
{
    bool all = true;
    for (long long recno : records)
        all = donations.GOTO(recno) && donations.DELETE() && all;
    all = donations.COMMIT() && all;
    static_cast<void>(donations.UNLOCK());
    return all;
}

// The donations of the debits, appended in batches while the donors of each batch are
// locked. Debits of donors booked meanwhile, missing or locked go to `leftOut`. They are
// booked in the order of their person numbers, so each batch adds to the end of the
// donations' person order instead of to pages all over it; `bookedAt` is set for each debit
// booked, and `leftOut` keeps the order of `debits`.
dbf::Status bookDonations(const DonorSepaPeriod &period, const rt::Date &day, const QList<SepaDebit> &debits,
                          const std::unordered_set<long long> &already, const DonorSepaSteps &reached,
                          std::vector<bool> &bookedAt, QList<RefusedDebit> &leftOut, std::vector<long long> &records)
{
    SPENDER donors;
    if (!donors.USED())
        return data::failureOf(donors, "Spender.dbf not open");
    // Each donor's record, from one pass over the file: no seek per donor.
    std::unordered_map<long long, long long> recordOf;
    {
        auto scan = data::FileScan::open(donors);
        if (!scan)
            return scan.status();
        const int person = scan->fieldIndex("lfd_nr_per");
        if (person < 0)
            return dbf::Status(dbf::Code::Corrupt, scan->path(), "donor field missing");
        recordOf.reserve(size_t(debits.size()));
        if (dbf::Status read = scan->forEach(
                [&](const data::FileScan::Record &r) { recordOf.emplace(digitsValue(r.trimmed(person)), r.recno()); });
            !read.isOk())
            return read;
    }
    SPENDEN donations;
    if (!donations.USED())
        return data::failureOf(donations, "Spenden.dbf not open");
    data::RowBatch batch(donations);
    const char *slot = periodField(period.run);

    // (person number, place) by person number, equal numbers in list order: sorted as pairs,
    // without a look into the debits at each comparison.
    std::vector<std::pair<long long, qsizetype>> order;
    order.reserve(size_t(debits.size()));
    for (qsizetype i = 0; i < debits.size(); ++i)
        order.emplace_back(debits[i].personNumber, i);
    std::sort(order.begin(), order.end());
    bookedAt.assign(size_t(debits.size()), false);
    std::vector<std::pair<qsizetype, QString>> refusals;
    std::vector<qsizetype> queued;
    const auto report = [&] {
        std::sort(refusals.begin(), refusals.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (auto &[i, reason] : refusals)
            leftOut << RefusedDebit{debits[i], std::move(reason)};
    };
    const auto flush = [&]() -> dbf::Status {
        if (batch.queuedRows() == 0)
            return {};
        const int count = batch.queuedRows();
        const dbf::Result<long long> first = batch.appendQueued();
        static_cast<void>(donors.UNLOCK()); // the donors of the batch
        if (!first)
            return first.status();
        for (int i = 0; i < count; ++i)
            records.push_back(*first + i);
        for (qsizetype i : queued)
            bookedAt[size_t(i)] = true;
        queued.clear();
        if (reached)
            reached(DonorSepaStep::BatchBooked);
        return {};
    };
    const auto fail = [&](const dbf::Status &status) {
        report();
        return status;
    };

    // The donors of a batch are locked together: in person order their records mostly lie
    // side by side, and each run of neighbours takes one lock call. A debit of the same
    // donor as the one before follows it into its batch and is booked never twice.
    const size_t limit = DBSERVER::rowBatchLimit();
    // A donation's fields; the person and the amount change from row to row.
    std::vector<DBSERVER::RowValue> row = {{data::field("SPENDTAG"), rt::Value(day)},
                                           {data::field("LFD_NR_PER"), rt::Value()},
                                           {data::field("BETRAG"), rt::Value()},
                                           {data::field(slot), rt::Value(period.text)},
                                           {data::field("VEREIN"), rt::Value(QStringLiteral("   "))}};
    struct Wanted
    {
        qsizetype debit;
        long long record;
    };
    std::vector<Wanted> wanted;
    std::vector<std::pair<qsizetype, size_t>> repeats; // a debit and the one it repeats
    std::vector<bool> locked;
    wanted.reserve(limit);
    size_t at = 0;
    while (at < order.size()) {
        wanted.clear();
        repeats.clear();
        size_t runs = 0;
        for (; at < order.size(); ++at) {
            const qsizetype i = order[at].second;
            const SepaDebit &d = debits[i];
            if (!wanted.empty() && debits[wanted.back().debit].personNumber == d.personNumber) {
                repeats.emplace_back(i, wanted.size() - 1);
                continue;
            }
            if (already.count(d.personNumber)) {
                refusals.emplace_back(i, QStringLiteral("Für %1 ist schon eine Spende gebucht.").arg(period.text));
                continue;
            }
            const auto found = recordOf.find(d.personNumber);
            if (found == recordOf.end()) {
                refusals.emplace_back(i, QStringLiteral("Der Spender ist nicht mehr in der Spenderdatei."));
                continue;
            }
            const bool newRun = wanted.empty() || found->second != wanted.back().record + 1;
            if (wanted.size() >= limit || (newRun && runs >= kLockedRuns))
                break;
            runs += newRun ? 1 : 0;
            wanted.push_back({i, found->second});
        }
        locked.assign(wanted.size(), false);
        for (size_t from = 0; from < wanted.size();) {
            size_t to = from + 1;
            while (to < wanted.size() && wanted[to].record == wanted[to - 1].record + 1)
                ++to;
            const std::vector<bool> run = donors.RLOCKRECORDS(wanted[from].record, static_cast<long long>(to - from));
            std::copy(run.begin(), run.end(), locked.begin() + static_cast<std::ptrdiff_t>(from));
            from = to;
        }
        for (size_t w = 0; w < wanted.size(); ++w) {
            const qsizetype i = wanted[w].debit;
            if (!locked[w]) {
                refusals.emplace_back(i, QStringLiteral("Datensatz wird gerade bearbeitet"));
                continue;
            }
            const SepaDebit &d = debits[i];
            row[1].value = rt::Value(rt::Decimal(d.personNumber));
            row[2].value = rt::Value(d.amount);
            const dbf::Status queuedRow = batch.queueNext(row);
            if (!queuedRow.isOk()) {
                static_cast<void>(donors.UNLOCK());
                return fail(queuedRow);
            }
            queued.push_back(i);
        }
        // A repeat is told as its first debit fares: booked, or its donor's record in use.
        for (const auto &[i, of] : repeats)
            refusals.emplace_back(i, locked[of]
                                         ? QStringLiteral("Für %1 ist schon eine Spende gebucht.").arg(period.text)
                                         : QStringLiteral("Datensatz wird gerade bearbeitet"));
        if (dbf::Status flushed = flush(); !flushed.isOk())
            return fail(flushed);
    }
    if (dbf::Status flushed = flush(); !flushed.isOk())
        return fail(flushed);
    report();
    data::closeRead(donors);
    if (!donations.CLOSE())
        return data::failureOf(donations, "close of Spenden.dbf");
    return {};
}

} // namespace

namespace {

// The note of a file step under way, beside Spenden.dbf: written before the first donation
// is booked, so a step cut off (a killed workstation) leaves what it may have booked; the
// lines of its file follow before the file is written anywhere. The step takes the note off
// once its file is delivered or its bookings are taken back. Each line ends in the mark of
// its own text, so a damaged note is refused whole instead of half believed; a note of the
// earlier version (its head "Spendenlauf 1") has no marks.
constexpr const char *kJournalHead = "Spendenlauf 2";
constexpr const char *kEarlierJournalHead = "Spendenlauf 1";

QString journalPath(DonorSepaRun run)
{
    return QFileInfo(data::tablePath<SPENDEN>())
        .dir()
        .filePath(run == DonorSepaRun::Monthly ? QStringLiteral("SepaSpendeMonat.buchung")
                                               : QStringLiteral("SepaSpendeQuartal.buchung"));
}

QString journalUnwritten(const QString &path)
{
    return QStringLiteral("Die Notiz %1 des Laufs kann nicht geschrieben werden. Es wurden keine Spenden gebucht, es "
                          "wurde keine Datei erstellt.")
        .arg(QDir::toNativeSeparators(path));
}

struct Journal
{
    QString periodText;
    rt::Date day;
    long long after = 0; // the donations booked before the step
    std::unordered_set<long long> persons;
    // The file, once its line is there.
    bool hasFile = false;
    NotedSepaFile file; // path, debits, sum and time only from a note of this version
    QByteArray fileHash;
    // The copy reached the transfer directory: the bank's program may take it away from there.
    bool handedOver = false;
};

// The file's mark in a note as this step writes it, or as a note of an earlier version of
// the step did (a 256-bit BLAKE2b digest in hex), which a step cut off then may have left.
QByteArray markOf(QIODevice &file, const QByteArray &asNoted)
{
    if (asNoted.size() == 64) {
        QCryptographicHash digest(QCryptographicHash::Blake2b_256);
        return digest.addData(&file) ? digest.result().toHex() : QByteArray();
    }
    return sepaFileMark(file);
}

// A line of the note with its mark.
QByteArray signedLine(const QByteArray &text)
{
    return text + " #" + sepaFileMark(text) + '\n';
}

bool writeJournal(const QString &path, const Journal &j)
{
    QByteArray persons = "personen";
    for (long long p : j.persons)
        persons += ' ' + QByteArray::number(p);
    const QByteArray text = signedLine(kJournalHead) + signedLine("zeitraum " + j.periodText.toUtf8()) +
                            signedLine("tag " + QByteArray::fromStdString(j.day.toDtos())) +
                            signedLine("nach " + QByteArray::number(j.after)) + signedLine(persons) +
                            signedLine("ende");
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() && f.commit();
}

// Adds lines to the note and puts them on disk.
bool noteLines(const QString &path, const QByteArray &lines)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return f.write(lines) == lines.size() && f.flush() && ::fsync(f.handle()) == 0;
}

// The file's lines, in one write before the file is written: what it holds, then its mark.
bool noteFile(const QString &path, const NotedSepaFile &file, const QByteArray &mark)
{
    return noteLines(
        path,
        signedLine("inhalt " + QByteArray::number(file.debits) + ' ' + QByteArray::fromStdString(file.sum.toString(2)) +
                   ' ' + file.created.toString(Qt::ISODate).toUtf8() + ' ' + file.path.toUtf8()) +
            signedLine("datei " + QByteArray::number(file.number) + ' ' + mark + ' ' + file.target.toUtf8()));
}

// The note's lines as texts, each with whether it is whole (followed by its line end); false
// when a line does not check.
bool journalLines(const QByteArray &all, std::vector<std::pair<QByteArray, bool>> &out)
{
    const QList<QByteArray> lines = all.split('\n');
    if (lines.value(0) == kEarlierJournalHead) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            out.emplace_back(lines[i], i + 1 < lines.size());
        return true;
    }
    // Each line is written whole in one call, so one without its line end is damage.
    if (!lines.last().isEmpty())
        return false;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const qsizetype cut = line.lastIndexOf(" #");
        if (cut < 0 || sepaFileMark(line.left(cut)) != line.mid(cut + 2))
            return false;
        out.emplace_back(line.left(cut), true);
    }
    return !out.empty() && out.front().first == kJournalHead;
}

// The note as read; nothing when it is missing. `damaged` is set when it is there but
// unreadable or does not check.
std::optional<Journal> readJournal(const QString &path, bool &damaged)
{
    damaged = false;
    QFile f(path);
    if (!f.exists())
        return std::nullopt;
    std::vector<std::pair<QByteArray, bool>> lines;
    if (!f.open(QIODevice::ReadOnly) || !journalLines(f.readAll(), lines)) {
        damaged = true;
        return std::nullopt;
    }
    Journal j;
    bool ended = false;
    bool ok = true;
    QString localPath;
    for (size_t i = 1; ok && i < lines.size(); ++i) {
        const auto &[line, whole] = lines[i];
        const qsizetype blank = line.indexOf(' ');
        const QByteArray key = blank < 0 ? line : line.left(blank);
        const QByteArray value = blank < 0 ? QByteArray() : line.mid(blank + 1);
        if (!ended) {
            if (key == "zeitraum")
                j.periodText = QString::fromUtf8(value);
            else if (key == "tag")
                j.day = rt::Date::fromDtos(value.toStdString());
            else if (key == "nach")
                j.after = value.toLongLong(&ok);
            else if (key == "personen") {
                for (const QByteArray &p : value.split(' '))
                    if (!p.isEmpty())
                        j.persons.insert(p.toLongLong());
            } else if (key == "ende")
                ended = true;
            else
                ok = false;
        } else if (!whole) {
            // Only a whole line counts (one followed by its line end).
        } else if (key == "uebergeben") {
            j.handedOver = j.hasFile;
        } else if (key == "inhalt") {
            const QList<QByteArray> parts = value.split(' ');
            if (parts.size() >= 4) {
                j.file.debits = parts[0].toLongLong();
                j.file.sum = rt::Decimal::parse(parts[1].toStdString()).value_or(rt::Decimal());
                j.file.created = QDateTime::fromString(QString::fromUtf8(parts[2]), Qt::ISODate);
                localPath = QString::fromUtf8(value.mid(parts[0].size() + parts[1].size() + parts[2].size() + 3));
            }
        } else if (key == "datei") {
            const QList<QByteArray> parts = value.split(' ');
            if (parts.size() >= 3) {
                j.file.number = parts[0].toInt(&j.hasFile);
                j.fileHash = parts[1];
                j.file.target = QString::fromUtf8(value.mid(parts[0].size() + parts[1].size() + 2));
            }
        }
    }
    if (!ok || !ended) {
        damaged = true;
        return std::nullopt;
    }
    // A note of the earlier version names no file beside MITGLIED.INI: the step wrote it there.
    j.file.path =
        !localPath.isEmpty() ? localPath : QDir(sepaOutputDirectory()).filePath(QFileInfo(j.file.target).fileName());
    return j;
}

// The live donations of the note: booked after its start, by one of its donors, for its
// period, on its collection day, as the step books them.
dbf::Result<std::vector<long long>> bookingsOf(const Journal &j, DonorSepaRun run)
{
    const std::string dayText = j.day.toDtos();
    std::vector<long long> records;
    if (dbf::Status read = forEachDonationOf(run, j.periodText,
                                             [&](long long recno, long long person, std::string_view day) {
                                                 if (recno > j.after && day == dayText && j.persons.count(person))
                                                     records.push_back(recno);
                                             });
        !read.isOk())
        return read;
    return records;
}

QString bookingsText(long long n)
{
    return n == 1 ? QStringLiteral("eine Spendenbuchung") : QStringLiteral("%1 Spendenbuchungen").arg(n);
}

} // namespace

DonorSepaRecovery finishCutOffDonorSepaRun(DonorSepaRun run, const AskDelivered &ask)
{
    DonorSepaRecovery out;
    const QString path = journalPath(run);
    bool damaged = false;
    const std::optional<Journal> j = readJournal(path, damaged);
    if (damaged) {
        out.found = true;
        out.error = QStringLiteral("Die Notiz %1 eines abgebrochenen Laufs ist beschädigt; nach ihr wird nichts "
                                   "zurückgenommen und nichts gebucht. Bitte prüfen Sie die Spenden des Laufs und ob "
                                   "seine SEPA-Datei an die Bank gegeben wurde, und löschen Sie die Notiz dann.")
                        .arg(QDir::toNativeSeparators(path));
        return out;
    }
    if (!j)
        return out;
    out.found = true;
    out.periodText = j->periodText;
    const dbf::Result<std::vector<long long>> records = bookingsOf(*j, run);
    if (!records) {
        out.error = QStringLiteral("Der abgebrochene Lauf für %1 kann nicht beendet werden.\n").arg(j->periodText) +
                    dbf::germanMessage(records.status());
        return out;
    }
    out.bookings = static_cast<long long>(records->size());
    const CutOffFileState state =
        !j->hasFile ? CutOffFileState::NotWritten : cutOffFileState(j->file, j->handedOver, [&](QIODevice &file) {
            return markOf(file, j->fileHash) == j->fileHash;
        });
    DeliveryAnswer answer =
        state == CutOffFileState::Delivered ? DeliveryAnswer::Delivered : DeliveryAnswer::NotDelivered;
    if (state == CutOffFileState::MaybeDelivered) {
        const QString n = bookingsText(out.bookings);
        answer =
            ask ? ask(j->file, maybeDeliveredQuestion(
                                   j->file, QStringLiteral("Ihre %1 für %2 bleiben gebucht.").arg(n, j->periodText),
                                   QStringLiteral("Ihre %1 für %2 werden zurückgenommen.").arg(n, j->periodText)))
                : DeliveryAnswer::Undecided;
    }
    if (answer == DeliveryAnswer::Undecided) {
        out.undecided = true;
        out.error = QStringLiteral("Die SEPA-Datei %1 der SEPA-Lastschrift für %2 wurde vielleicht schon an die Bank "
                                   "gegeben. Solange das nicht entschieden ist, bleiben ihre %3 gebucht, und es wird "
                                   "keine SEPA-Datei für die Spender erstellt. Öffnen Sie das Fenster noch einmal, um "
                                   "zu entscheiden.")
                        .arg(QDir::toNativeSeparators(j->file.path), j->periodText, bookingsText(out.bookings));
        return out;
    }
    out.delivered = answer == DeliveryAnswer::Delivered;
    if (out.delivered) {
        // The bank collects the file, so its donations stay; a counter the step did not
        // move yet is moved past the file's number, so no later file takes it again.
        QString counterError;
        const std::optional<bool> moved = moveSepaFileNumberPast(j->file.number, &counterError);
        out.message = QStringLiteral("Die SEPA-Lastschrift für %1 wurde abgebrochen, nachdem ihre Datei %2 übergeben "
                                     "war. Ihre %3 bleiben gebucht.")
                          .arg(j->periodText, QDir::toNativeSeparators(j->file.target), bookingsText(out.bookings));
        if (!moved) {
            out.error = out.message + QStringLiteral("\nDie Nummer der nächsten SEPA-Datei konnte nicht gesetzt "
                                                     "werden: %1")
                                          .arg(counterError);
            out.message.clear();
            return out;
        }
        if (*moved)
            out.message += QStringLiteral(" Die Nummer der nächsten SEPA-Datei ist jetzt %1.")
                               .arg(fileNumberText(j->file.number + 1));
    } else {
        // A file the user says did not go out is made void first, so nobody sends it once
        // its donations are gone.
        if (state == CutOffFileState::MaybeDelivered) {
            if (const QString failed = makeFileVoid(j->file.path); !failed.isEmpty()) {
                out.error = failed;
                return out;
            }
        }
        if (!records->empty()) {
            SPENDEN donations;
            if (!takeBack(donations, *records)) {
                out.error = QStringLiteral("Die SEPA-Lastschrift für %1 wurde abgebrochen, bevor ihre Datei übergeben "
                                           "war, und ihre Spendenbuchungen konnten nicht alle zurückgenommen "
                                           "werden.\n%2")
                                .arg(j->periodText, donations.ERRORMESSAGE());
                return out;
            }
            out.takenBack = true;
        }
        const QString were = out.bookings == 1 ? QStringLiteral("wurde") : QStringLiteral("wurden");
        if (state == CutOffFileState::MaybeDelivered)
            out.message =
                QStringLiteral("Die SEPA-Datei %1 gilt als nicht an die Bank gegeben; sie heißt jetzt %2. "
                               "Die %3 der SEPA-Lastschrift für %4 %5 zurückgenommen.\nSuchen Sie die Daten "
                               "noch einmal, um die Datei zu erstellen.")
                    .arg(QDir::toNativeSeparators(j->file.path), QDir::toNativeSeparators(voidFilePath(j->file.path)),
                         bookingsText(out.bookings), j->periodText, were);
        else if (out.takenBack)
            out.message = QStringLiteral("Die SEPA-Lastschrift für %1 wurde abgebrochen, bevor ihre Datei erstellt "
                                         "war. Ihre %2 %3 zurückgenommen.\nSuchen Sie die Daten noch einmal, um die "
                                         "Datei zu erstellen.")
                              .arg(j->periodText, bookingsText(out.bookings), were);
    }
    if (!QFile::remove(path) && QFile::exists(path)) {
        out.error = QStringLiteral("Die Notiz %1 des abgebrochenen Laufs kann nicht gelöscht werden.")
                        .arg(QDir::toNativeSeparators(path));
        out.message.clear();
    }
    return out;
}

DonorSepaFileResult createDonorSepaFile(const DonorSepaPeriod &period, const SepaFileRequest &request,
                                        const QList<SepaDebit> &debits, const DonorSepaSteps &reached)
{
    DonorSepaFileResult out;
    // Only what the file can carry is booked.
    CheckedDebits checked = checkDebits(debits, request.version);
    out.leftOut = checked.refused;
    if (const QString problem = creditorProblem(request.creditor); !problem.isEmpty()) {
        out.error = problem;
        return out;
    }
    if (request.collectionDate.isEmpty()) {
        out.error = QStringLiteral("Bitte geben Sie einen gültigen Abbuchungstag ein.");
        return out;
    }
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
        out.error = QStringLiteral("Die Spenden wurden nicht gebucht, es wurde keine Datei erstellt.\n") +
                    dbf::germanMessage(already.status());
        return out;
    }
    Journal journal;
    journal.periodText = period.text;
    journal.day = request.collectionDate;
    {
        SPENDEN donations;
        if (!donations.USED()) {
            out.error = QStringLiteral("Die Spenden wurden nicht gebucht, es wurde keine Datei erstellt.\n") +
                        dbf::germanMessage(data::failureOf(donations, "Spenden.dbf not open"));
            return out;
        }
        journal.after = donations.LASTREC();
        data::closeRead(donations);
    }
    for (const SepaDebit &d : checked.passed.rows())
        if (!already->count(d.personNumber))
            journal.persons.insert(d.personNumber);
    const QString notePath = journalPath(period.run);
    if (!writeJournal(notePath, journal)) {
        out.error = journalUnwritten(notePath);
        return out;
    }
    const auto done = [&] { static_cast<void>(QFile::remove(notePath)); };

    std::vector<bool> bookedAt;
    std::vector<long long> records;
    if (dbf::Status status = bookDonations(period, request.collectionDate, checked.passed.rows(), *already, reached,
                                           bookedAt, out.leftOut, records);
        !status.isOk()) {
        SPENDEN donations;
        out.bookingsTakenBack = takeBack(donations, records);
        out.bookingsLeft = !out.bookingsTakenBack && !records.empty();
        if (!out.bookingsLeft)
            done();
        out.error = QStringLiteral("Die Spenden wurden nicht gebucht, es wurde keine Datei erstellt.\n") +
                    dbf::germanMessage(status);
        return out;
    }
    if (reached)
        reached(DonorSepaStep::Booked);
    // Checked above, so the file does not check them again.
    const PassedDebits booked = checked.passed.part(bookedAt);
    if (booked.rows().isEmpty()) {
        done();
        out.file = createSepaFile(request, QList<SepaDebit>());
        out.error = out.file.error;
        return out;
    }
    SepaFileRequest noted = request;
    noted.beforeWrite = [&](const NotedSepaFile &file, const QByteArray &mark) {
        return noteFile(notePath, file, mark) ? QString() : journalUnwritten(notePath);
    };
    noted.delivered = [&] {
        if (reached)
            reached(DonorSepaStep::Copied);
        // The file is the bank's now, whatever becomes of the copy; a line that cannot be
        // written leaves the copy itself to tell.
        static_cast<void>(noteLines(notePath, signedLine("uebergeben")));
        if (reached)
            reached(DonorSepaStep::Delivered);
    };
    out.file = createSepaFile(noted, booked);
    if (!out.file.ok() && !out.file.copyPath.isEmpty()) {
        // Delivered, only its next number not stored: the bank collects these debits, so
        // their donations stay booked.
        done();
        out.booked = static_cast<long long>(records.size());
        out.error = out.file.error;
        return out;
    }
    if (!out.file.ok()) {
        SPENDEN donations;
        out.bookingsTakenBack = takeBack(donations, records);
        out.bookingsLeft = !out.bookingsTakenBack;
        if (!out.bookingsLeft)
            done();
        out.error = out.file.error;
        if (!out.bookingsTakenBack)
            out.error += QStringLiteral("\nDie Spenden dieser Datei konnten nicht alle zurückgenommen werden.");
        return out;
    }
    if (reached)
        reached(DonorSepaStep::Counted);
    done();
    out.booked = static_cast<long long>(records.size());
    return out;
}

} // namespace debits
