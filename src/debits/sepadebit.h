// The values of one SEPA direct debit and of the creditor, as the runs hand them to the
// pain.008 writer, and the checks that keep a debit the bank would refuse (or book to the
// wrong account) out of the file. Plain values; the work table is read in sepaworktable.h.
#pragma once

#include "data/runjournal.h"
#include "platform/dbf/status.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace debits {

// The three document versions the run window offers.
enum class PainVersion {
    V24, // "gem. Anlage 3 Version 2.4": pain.008.002.01
    V25, // "gem. Anlage 3 Version 2.5/2.6": pain.008.002.02
    V27, // "gem. Anlage 3 Version 2.7": pain.008.003.02
};

enum class SequenceType { OneOff, First, Recurring, Final };

// The sequence type of the window's combo text ("einmalig", "Erstlastschrift",
// "Folgelastschrift", "letztmalig"); false for any other text.
bool sequenceFromText(const QString &text, SequenceType *out);
// OOFF, FRST, RCUR, FNAL.
QString sequenceCode(SequenceType type);

// One debit: a row of the work table BEITKASS with the fields the document reads. The
// fields stand widest first, so little of a row is padding: a run may keep a million.
struct SepaDebit
{
    rt::Decimal amount;         // BEITOFFEN
    long long personNumber = 0; // LFD_NR_PER, to name the person in lists
    rt::Date mandateDate;       // MANDATAB
    rt::Date runDate;           // BEZDAT
    QString name;               // NAME, already transliterated by the search
    QString firstName;          // VORNAME
    QString mandateId;          // MANDATSID
    QString creditorId;         // GLAEUID
    QString iban;               // IBAN
    QString bic;                // BIC
    QString period;             // BEITJAHR
};

// The organisation as the document names it (record WIR).
struct Creditor
{
    QString name; // LIZ1
    QString iban; // IBAN
    QString bic;  // BIC
};

// A debit that is not written, with the German reason.
struct RefusedDebit
{
    SepaDebit debit;
    QString reason;
};

// "Vorname Name" as the lists name a person (both trimmed; the surname alone without a
// first name).
QString personLabel(const SepaDebit &debit);

// Why the debit cannot go into a file of `version`: a placeholder, empty or mod-97-failing
// IBAN, a placeholder or malformed BIC, an empty mandate or one the schema does not allow,
// an empty mandate date, a creditor identifier of the wrong form or check digits, an
// amount not above zero or beyond the schema, a name or remittance text too long or with
// control characters. Empty when it can be written.
QString debitProblem(const SepaDebit &debit, PainVersion version);

// Why the organisation's creditor identifier (GLAEUID) cannot go into a file of `version`:
// not of the identifier's form there, or its check digits wrong. Said once for the run,
// as the organisation's, instead of once for every debit. Empty when it can.
QString creditorIdProblem(const QString &creditorId, PainVersion version);

// Why the organisation's data cannot head a file: name missing or too long, an IBAN that is
// the short old field, a placeholder or fails mod 97, a BIC that is a placeholder or not of
// the BIC's form. Values are taken trimmed. Empty when they can be written.
QString creditorProblem(const Creditor &creditor);

struct CheckedDebits;
CheckedDebits checkDebits(const QList<SepaDebit> &debits, PainVersion version);

// Debits that passed checkDebits for one version. Only checkDebits makes them (and a part of
// them is a part of checked debits), so a file step handed them need not check them again.
class PassedDebits
{
public:
    PassedDebits() = default;
    const QList<SepaDebit> &rows() const { return m_rows; }
    PainVersion version() const { return m_version; }
    // The rows whose `keep` is set, in their order.
    PassedDebits part(const std::vector<bool> &keep) const;

private:
    friend CheckedDebits checkDebits(const QList<SepaDebit> &debits, PainVersion version);
    QList<SepaDebit> m_rows;
    PainVersion m_version = PainVersion::V27;
};

// The debits split into those a file can hold (`passed`, as checked) and those left out
// with their reasons.
struct CheckedDebits
{
    QList<RefusedDebit> refused;
    PassedDebits passed;
};

// Debits read where they lie instead of held, for a run of more than a few: each walk reads
// the same rows in the same order, unless their table was changed meanwhile.
class DebitWalk
{
public:
    virtual ~DebitWalk() = default;
    // Hands each row to `visit` in order, until it answers false. The failure when the rows
    // cannot be read to the end (or to where `visit` stopped).
    virtual dbf::Status walk(const std::function<bool(const SepaDebit &)> &visit) const = 0;
};

// What a check pass over walked debits found: those left out with their reasons and their
// places, the number and control sum of the others, and a mark of every row read, by which
// a later walk knows the very rows again.
struct CheckedWalk
{
    const DebitWalk *rows = nullptr;
    PainVersion version = PainVersion::V27;
    dbf::Status status;   // the walk's failure: then nothing else is whole
    long long handed = 0; // rows walked
    long long passed = 0;
    rt::Decimal sum; // of the passed, each rounded to cents as the file has them
    QList<RefusedDebit> refused;
    std::vector<long long> refusedAt; // the place (from 0) of each refused row, rising
    QByteArray mark;
};

// The check pass over `rows` (which outlive the result) for a file of `version`: one walk;
// `step`, when given, hears of each row read.
CheckedWalk checkDebits(const DebitWalk &rows, PainVersion version,
                        const std::function<void(const SepaDebit &)> &step = {});

// Takes the mark of walked rows row by row: a change of any field of any row, or a row more
// or less, gives another mark.
class DebitMarker
{
public:
    void add(const SepaDebit &debit);
    QByteArray mark() const { return m_marker.mark(); }

private:
    data::CheckMarker m_marker;
};

// The transliterations of the SEPA search: the surname with Ä Ö Ü ä ö ü spelled out and ß
// as ss; the first name the same but keeping ß.
QString sepaSurname(const QString &name);
QString sepaFirstName(const QString &name);

} // namespace debits
