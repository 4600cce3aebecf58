// The DTAUS debit file of the older runs: one A record (128 bytes), one C record per debit
// (256 bytes: 187 of content, no extension parts) and one E record (128 bytes) with the
// count and check sums, no line ends, Windows-1252, letters upper case in the DTAUS
// character set. Totals are 64-bit integers of cents and digits; a value that does not fit
// its field is refused, never cut (only names and texts are cut at their field's length).
#pragma once

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

namespace debits {

// Who submits the debits (DtausAuftraggeber without its bank name).
struct DtausOriginator
{
    QString name;
    QString bankCode; // 8 digits
    QString account;  // up to 10 digits
};

// One debit row of the work table (BEITKASS or BEITHILF).
struct DtausDebit
{
    long long personNumber = 0;
    QString name;       // NAME
    QString firstName;  // VORNAME
    QString bankCode;   // BLZ
    QString account;    // KONTONR
    rt::Decimal amount; // BEITOFFEN
    QString purpose;    // BEITJAHR
};

struct DtausRefused
{
    DtausDebit debit;
    QString reason;
};

// The four totals the cover slip prints (STATWERT9, STATWERT10 in cents, STATWERT3,
// STATWERT4).
struct DtausTotals
{
    int64_t count = 0;
    int64_t cents = 0;
    int64_t accountSum = 0;
    int64_t bankCodeSum = 0;
};

struct DtausResult
{
    QString error; // German; empty on success
    QString path;
    DtausTotals totals;
    QList<DtausRefused> refused;

    bool ok() const { return error.isEmpty(); }
};

// The text as a DTAUS field holds it: upper case by the ANSI code page, then every
// character outside the DTAUS set (A-Z, 0-9, blank, . , & - / + * $ %, Ä Ö Ü ß) replaced:
// an accented letter by its plain letter, anything else by a blank. Windows-1252 bytes.
QByteArray dtausText(const QString &text);

// The run transliteration of the DTAUS searches: ä ö ü spelt out in both names, ß as ss in
// the surname only; capital umlauts stay.
QString dtausSurname(const QString &name);
QString dtausFirstName(const QString &name);

// Why a row cannot be written: a bank code that is not 8 digits, an account that is not 1
// to 10 digits, an amount not above zero or beyond 11 digits of cents. Empty when it can.
QString dtausDebitProblem(const DtausDebit &debit);

// The records. REQUIRES: the originator and the debit pass their checks.
QByteArray dtausARecord(const DtausOriginator &originator, const rt::Date &created);
QByteArray dtausCRecord(const DtausOriginator &originator, const DtausDebit &debit);
QByteArray dtausERecord(const DtausTotals &totals);

// The file name the runs write.
inline constexpr const char *kDtausFileName = "dtaus1.txt";

// Answers whether an existing file may be replaced.
using DtausConfirmReplace = std::function<bool(const QString &existingPath)>;

// Writes "dtaus1.txt" into `directory` from the rows that pass their checks, in the order
// given (the runs read their work table by name), through a temporary file renamed into
// place. Refuses with nothing written: an originator without name or with a bank code or
// account of the wrong form, no row left to write, a total beyond its field, or a file of
// the name already there that `confirmReplace` does not allow to replace (none: never).
DtausResult writeDtausFile(const QString &directory, const DtausOriginator &originator, const QList<DtausDebit> &debits,
                           const rt::Date &created, const DtausConfirmReplace &confirmReplace = {});

// The directory the DTAUS file goes to: MITGLIED.INI [Uebergabe] DtausPfad, else the
// transfer directory [Uebergabe] Ueberga, with a closing "/". Empty with `error` when
// neither is set or the directory does not exist.
QString dtausOutputDirectory(QString *error);

} // namespace debits
