// The yearly receipt run and what the single receipt shares with it: the year's sum of one
// donor's donations, the receipt record, the check of the run's inputs and the run over
// all donors (or one club's). Plain functions over the table classes, so a test or a
// benchmark runs them without a window.
//
// The run reads the year's donations in one pass over Spenden.dbf in file order (a seek
// per donor costs a read per record; one pass reads the file in large blocks), and appends
// each receipt whole (its keys included), not as a blank record filled after, in batches of
// a few hundred receipts, each one engine append.
//
// Invariants of a run: (1) nothing is written before every input is checked; (2) the
// numbering lock of Spendqui.dbf is held from the first receipt to the last, so two
// workstations never give the same numbers; (3) the next number counts only receipts
// committed (a batch that fails stores none of its numbers); (4) a run that fails part way
// takes back the receipts it stored; (5) a run numbers on from the highest number stored
// for the year, so a second run, or one finishing a run cut off, gives no number twice.
#pragma once

#include "platform/dbf/status.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <set>
#include <unordered_map>

class DBSERVER;

namespace donors {

// The donation fields a donor's year sum reads; one record counts once, whichever of its
// period fields carries the year.
// REQUIRES: `year` has four digits.
bool donationIsOfYear(const QString &monat, const QString &viertel, const QString &halb, const QString &jahr,
                      const QString &year);

// The year sums of every person with a donation of `year`, from one pass over the
// donation table's file (records marked deleted skipped).
dbf::Result<std::unordered_map<long long, rt::Decimal>> yearSums(const QString &year);

// The sum of the donations of person `personNumber` for `year`, read from `donations`
// (a SPENDEN server) in its person-number order from a seek; only that donor's records
// are read. Leaves the server's order on SpPersNr.
dbf::Result<rt::Decimal> donorYearSum(DBSERVER &donations, long long personNumber, const QString &year);

// The values of a receipt that do not come from the donor record.
struct ReceiptEntry
{
    QString year;         // SPEJAHR
    QString number;       // SPENUM
    rt::Date donationDay; // ZUDATUM
    rt::Date receiptDay;  // SPEDATUM
    QString signature;    // UNTERSCHR, cut to its 30 characters by the table
    rt::Decimal amount;   // SPEBETRAG
};

// The inputs of the yearly run as the dialog holds them.
struct YearlyRunInput
{
    QString threshold;   // "50.00": a number, made whole
    QString year;        // "2025"
    QString firstNumber; // "20250001": up to 10 digits
    rt::Date donationDay;
    rt::Date receiptDay;
    QString signature;
    std::optional<QString> club; // one club's donors only
};

// The checked inputs.
struct YearlyRun
{
    long long threshold = 0;
    QString year;
    QString firstNumber;
    rt::Date donationDay;
    rt::Date receiptDay;
    QString signature;
    std::optional<QString> club;
};

// Checks the inputs; answers the German message of the first wrong one.
std::optional<YearlyRun> checkYearlyRun(const YearlyRunInput &input, QString *problem);

// The receipt number after `number` (digits): its value plus one, without blanks.
QString nextReceiptNumber(const QString &number);

// The receipts stored for `year` (exact SPEJAHR), and of them the ones of `club` (trimmed
// comparison) when one is given.
dbf::Result<long long> countReceipts(const QString &year, const std::optional<QString> &club);

struct YearlyRunResult
{
    long long donorsVisited = 0;
    long long donorsWithDonations = 0; // visited donors with a donation of the year
    long long donorsReaching = 0;      // visited donors whose sum reaches the threshold
    long long receiptsStored = 0;
    long long donorsWithReceipt = 0; // skipped: they hold a receipt of the year already
    QString firstNumber;             // of the receipts stored; empty when none
    QString lastNumber;
    QString nextNumber; // the number a further receipt would get
    // The year held the proposed first number or a higher one: the highest held, after
    // which the run numbered; empty when the proposed number was free.
    QString highestHeld;
};

// What a run that ran through tells: how many receipts it stored with their numbers, why
// it stored none, that it could not use the proposed first number, and the donors that
// held a receipt already. One German text, its lines in that order.
QString yearlyRunReport(const YearlyRun &run, const YearlyRunResult &result);

// One call per visited donor with the progress text.
using RunProgress = std::function<void(const QString &text)>;

// The run: for every donor (of the club) in the order the donor table presents, the sum of
// the year; a donor whose sum reaches the threshold gets a receipt with the next number,
// the first being the run's unless the year holds it or a higher one already (then the one
// after the highest stored): numbers are never given twice. Unless `secondReceipts` is set, a donor who already holds a
// receipt of the year gets no other. On failure the receipts of this run are deleted again and the status says why.
dbf::Result<YearlyRunResult> runYearlyReceipts(const YearlyRun &run, bool secondReceipts,
                                               const RunProgress &progress = {});

// The single receipt of one donor and year: its inputs as the window holds them.
struct SingleReceiptInput
{
    QString year;
    QString number;
    rt::Date donationDay;
    rt::Date receiptDay;
    QString signature;
};
// Checks the inputs (year of four digits, a number of up to 10 digits, both dates); the
// amount of the answer is still 0. Answers the German message of the first wrong one.
std::optional<ReceiptEntry> checkSingleReceipt(const SingleReceiptInput &input, QString *problem);
// The numbers of the receipts stored for `person` and `year`, in table order.
dbf::Result<QStringList> receiptNumbersOf(long long person, const QString &year);
// What issueSingleReceipt did.
struct SingleReceiptResult
{
    long long recno = 0; // the new receipt's record; 0 when none was stored
    QString number;      // the number it got
    // No receipt stored: the donor holds receipts of the year beyond those the caller knew
    // of (stored meanwhile); their numbers, all of them.
    QStringList heldNow;
};
// Sums the year's donations of the donor `donor` stands on and stores the receipt under the
// numbering lock. `known` are the donor's receipt numbers of the year the user was told of
// and agreed to a further receipt beside (receiptNumbersOf, read and asked before: no
// question is open while the lock is held, so no yearly run elsewhere waits for an answer).
// Under the lock they are read again; when the donor holds others too, nothing is stored and
// `heldNow` names them all, for the caller to ask again. The number is the entry's unless the
// year holds it or a higher one already; then the one after the highest.
dbf::Result<SingleReceiptResult> issueSingleReceipt(DBSERVER &donor, ReceiptEntry entry, const QStringList &known = {});

// The progress text of a visited donor: "Spender " + surname + ", " + first name + " wird
// überprüft".
QString receiptProgressText(const QString &surname, const QString &firstName);

} // namespace donors
