// The DTAUS records, their checks and the file.
#include "debits/dtaus.h"

#include "core/inifile.h"
#include "core/messagetext.h"
#include "core/settingsfiles.h"
#include "debits/filewrite.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/strings.h"

#include <QDir>
#include <QFileInfo>

#include <cassert>
#include <vector>

namespace debits {

namespace {

// Length of the A and E records; both builders assert it.
constexpr int kHeaderLength = 128;
// Two blocks of 128 bytes for each C record.
constexpr int kPaymentLength = 256;
// What the writer hands on to the file at a time.
constexpr qsizetype kPieceBytes = 256 * 1024;
constexpr int kNameLength = 27;
constexpr int64_t kMaxCount = 9999999;              // 7 digits
constexpr int64_t kMaxAmountCents = 99999999999;    // 11 digits
constexpr int64_t kMaxCentSum = 9999999999999;      // 13 digits
constexpr int64_t kMaxCheckSum = 99999999999999999; // 17 digits

// Accepts only ASCII 0 to 9, and no empty text. The record builders rely on this when they convert
// accounts to numbers and copy bank codes byte for byte.
bool allDigits(const QString &text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !text.isEmpty();
}

// Digits that name no bank or account: a placeholder the bank would bounce.
bool onlyZeros(const QString &digits)
{
    return digits.count(QLatin1Char('0')) == digits.size();
}

// Contains no lower-case letters, so the caller has to convert to upper case first.
bool inDtausSet(QChar c)
{
    static const QString special = QStringLiteral(" .,&-/+*$%\u00C4\u00D6\u00DC\u00DF");
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           special.contains(c);
}

// Left in its field, blank-filled, cut at the field's length.
QByteArray leftField(const QString &text, int length)
{
    // The cut comes after the conversion: with a length of 27, a name of 30 characters loses its
    // last 3 and one of 10 gets 17 blanks.
    QByteArray bytes = dtausText(text).left(length);
    bytes.append(length - bytes.size(), ' ');
    return bytes;
}

// Right in its field, zero-filled. REQUIRES: the digits fit.
QByteArray zeroFilled(int64_t value, int length)
{
    // The value 7 in a length of 2 gives "07". Justifying does not shorten, so a value that is too
    // long would push all later fields of the record out of place; callers check the ranges
    // beforehand.
    QByteArray digits = QByteArray::number(qlonglong(value));
    assert(digits.size() <= length);
    return digits.rightJustified(length, '0');
}

QByteArray blanks(int length)
{
    return QByteArray(length, ' ');
}

int64_t cents(const rt::Decimal &amount)
{
    // Rounds to whole cents first, so 12.5 becomes 1250. Amounts beyond the field are not
    // converted but replaced by -1 or the maximum plus one, both of which dtausDebitProblem
    // refuses.
    const rt::Decimal c = amount.rounded(2) * rt::Decimal(100);
    return c.abs() > rt::Decimal(kMaxAmountCents) ? (c.sign() < 0 ? -1 : kMaxAmountCents + 1) : c.toLongLong();
}

QString spelledOut(QString text, bool sharpS)
{
    // Only lower-case umlauts are spelled out; capital ones stay, as the DTAUS set contains them.
    text.replace(QChar(0x00E4), QLatin1String("ae"));
    text.replace(QChar(0x00F6), QLatin1String("oe"));
    text.replace(QChar(0x00FC), QLatin1String("ue"));
    if (sharpS)
        text.replace(QChar(0x00DF), QLatin1String("ss"));
    return text;
}

QString payerLabel(const DtausDebit &d)
{
    const QString first = rt::ALLTRIM(d.firstName);
    const QString name = rt::ALLTRIM(d.name);
    const QString label = first.isEmpty() ? name : first + QLatin1Char(' ') + name;
    return label.isEmpty() ? QStringLiteral("Eine Person ohne Namen") : label;
}

// Returns the first problem found, or an empty text. Passing it is the precondition for building
// the A and C records, which copy the bank code without padding it.
QString originatorProblem(const DtausOriginator &o)
{
    if (rt::ALLTRIM(o.name).isEmpty())
        return QStringLiteral("Der Auftraggeber der DTAUS-Datei hat keinen Namen.");
    const QString code = rt::ALLTRIM(o.bankCode);
    if (code.size() != 8 || !allDigits(code))
        return QStringLiteral("Die Bankleitzahl „%1“ des Auftraggebers ist nicht achtstellig.").arg(code);
    const QString account = rt::ALLTRIM(o.account);
    if (account.size() > 10 || !allDigits(account))
        return QStringLiteral("Die Kontonummer „%1“ des Auftraggebers besteht nicht aus höchstens zehn Ziffern.")
            .arg(account);
    if (onlyZeros(code) || onlyZeros(account))
        return QStringLiteral("Die Bankverbindung des Auftraggebers (BLZ „%1“, Konto „%2“) besteht nur aus Nullen.")
            .arg(code, account);
    return {};
}

} // namespace

QByteArray dtausText(const QString &text)
{
    QString out = rt::UPPER(text);
    for (QChar &c : out) {
        if (inDtausSet(c))
            continue;
        // Accented letters fall back to their base letter: É decomposes to E plus an accent and is
        // written as E. A character without such a base, like the euro sign, becomes a blank, so
        // each character still takes one place.
        const QString base = c.decomposition();
        const QChar plain = base.isEmpty() ? QChar() : rt::UPPER(QString(base[0]))[0];
        c = (plain >= QLatin1Char('A') && plain <= QLatin1Char('Z')) ? plain : QLatin1Char(' ');
    }
    return QByteArray::fromStdString(rt::toAnsi(out));
}

QString dtausSurname(const QString &name)
{
    // Spells out the sharp s as well, so "Weiß" gives "Weiss".
    return spelledOut(name, true);
}

QString dtausFirstName(const QString &name)
{
    // Leaves the sharp s as it is; dtausText accepts it.
    return spelledOut(name, false);
}

// Returns the first reason to refuse the debit, or an empty text. dtausCRecord and the totals need
// debits that passed here, because they convert the digits without testing them again.
QString dtausDebitProblem(const DtausDebit &d)
{
    const QString code = rt::ALLTRIM(d.bankCode);
    if (code.size() != 8 || !allDigits(code))
        return QStringLiteral("Die Bankleitzahl „%1“ von %2 ist nicht achtstellig.").arg(code, payerLabel(d));
    const QString account = rt::ALLTRIM(d.account);
    if (account.size() > 10 || !allDigits(account))
        return QStringLiteral("Die Kontonummer „%1“ von %2 besteht nicht aus höchstens zehn Ziffern.")
            .arg(account, payerLabel(d));
    if (onlyZeros(code) || onlyZeros(account))
        return QStringLiteral("Die Bankverbindung von %1 (BLZ „%2“, Konto „%3“) besteht nur aus Nullen.")
            .arg(payerLabel(d), code, account);
    // Tested in cents after rounding, so 0.00 is refused and 999999999.99, which is 99999999999
    // cents, is the largest amount accepted.
    const int64_t c = cents(d.amount);
    if (c <= 0 || c > kMaxAmountCents)
        return QStringLiteral("Der Betrag %1 von %2 kann nicht eingezogen werden.")
            .arg(core::messageAmount(d.amount), payerLabel(d));
    return {};
}

QByteArray dtausARecord(const DtausOriginator &o, const rt::Date &created)
{
    QByteArray r;
    r.reserve(kHeaderLength);
    r += "0128A";
    r += "LK";
    r += rt::ALLTRIM(o.bankCode).toLatin1();
    r += "00000000";
    r += leftField(o.name, kNameLength);
    // Day, month and two-digit year: 5 March 2024 is written as 050324.
    r += zeroFilled(created.day(), 2) + zeroFilled(created.month(), 2) + zeroFilled(created.year() % 100, 2);
    r += blanks(4);
    r += zeroFilled(rt::ALLTRIM(o.account).toLongLong(), 10);
    r += blanks(10);
    r += blanks(47);
    r += '1';
    assert(r.size() == kHeaderLength);
    return r;
}

QByteArray dtausCRecord(const DtausOriginator &o, const DtausDebit &d)
{
    const QByteArray originatorCode = rt::ALLTRIM(o.bankCode).toLatin1();
    const QByteArray originatorAccount = zeroFilled(rt::ALLTRIM(o.account).toLongLong(), 10);
    QByteArray r;
    r.reserve(kPaymentLength);
    // The 187 counts the bytes up to and including the "00" near the end; the 69 blanks after it
    // fill the record to 256 and are not counted.
    r += "0187C";
    r += originatorCode;
    r += rt::ALLTRIM(d.bankCode).toLatin1();
    r += zeroFilled(rt::ALLTRIM(d.account).toLongLong(), 10);
    r += "0000000000000";
    r += "05";
    r += "000";
    r += ' ';
    r += "00000000000";
    r += originatorCode;
    r += originatorAccount;
    r += zeroFilled(cents(d.amount), 11);
    r += blanks(3);
    // First name and surname share one field of 27 characters, so a long first name costs the end
    // of the surname.
    r += leftField(rt::RTRIM(d.firstName) + QLatin1Char(' ') + rt::RTRIM(d.name), kNameLength);
    r += blanks(8);
    r += leftField(o.name, kNameLength);
    r += leftField(d.purpose, kNameLength);
    r += '1';
    r += blanks(2);
    r += "00";
    r += blanks(69);
    assert(r.size() == kPaymentLength);
    return r;
}

QByteArray dtausERecord(const DtausTotals &t)
{
    QByteArray r;
    r.reserve(kHeaderLength);
    r += "0128E";
    r += blanks(5);
    r += zeroFilled(t.count, 7);
    r += "0000000000000";
    // The account sum comes before the bank code sum, the reverse of their order in the C record.
    r += zeroFilled(t.accountSum, 17);
    r += zeroFilled(t.bankCodeSum, 17);
    r += zeroFilled(t.cents, 13);
    r += blanks(51);
    assert(r.size() == kHeaderLength);
    return r;
}

// Sorts the debits into accepted and refused, checks the originator, the totals and the target,
// and only then opens the file. On failure error is set and path stays unset; the refused debits
// are reported either way.
DtausResult writeDtausFile(const QString &directory, const DtausOriginator &originator, const QList<DtausDebit> &debits,
                           const rt::Date &created, const DtausConfirmReplace &confirmReplace)
{
    DtausResult result;
    // The debits themselves stay the caller's: a million of them are copied nowhere.
    std::vector<const DtausDebit *> accepted;
    // The pointers refer to the caller's list, which has to stay unchanged until the function
    // returns.
    accepted.reserve(size_t(debits.size()));
    for (const DtausDebit &d : debits) {
        if (QString reason = dtausDebitProblem(d); !reason.isEmpty())
            result.refused.push_back({d, std::move(reason)});
        else
            accepted.push_back(&d);
    }
    // Comes after the debits have been sorted, so the caller gets the refused ones even when the
    // originator is at fault.
    if (QString problem = originatorProblem(originator); !problem.isEmpty()) {
        result.error = problem + QStringLiteral(" Es wurde keine DTAUS-Datei erstellt.");
        return result;
    }
    if (accepted.empty()) {
        result.error = debits.isEmpty()
                           ? QStringLiteral("Es gibt keine Lastschriften. Es wurde keine DTAUS-Datei erstellt.")
                           : QStringLiteral("Keine der %1 Lastschriften kann in die Datei geschrieben werden. Es "
                                            "wurde keine DTAUS-Datei erstellt.")
                                 .arg(debits.size());
        return result;
    }

    // Added up before the file is touched, so a run that does not fit leaves an existing file
    // alone. For example, 100 debits of the largest amount make 9999999999900 cents and fit; one
    // more exceeds the 13 digits.
    DtausTotals t;
    for (const DtausDebit *d : accepted) {
        t.count += 1;
        t.cents += cents(d->amount);
        t.accountSum += rt::ALLTRIM(d->account).toLongLong();
        t.bankCodeSum += rt::ALLTRIM(d->bankCode).toLongLong();
        // Each addend is below 10^11, so the sums cannot pass int64 before they pass their fields.
        if (t.count > kMaxCount || t.cents > kMaxCentSum || t.accountSum > kMaxCheckSum ||
            t.bankCodeSum > kMaxCheckSum) {
            result.error = QStringLiteral("Die Summen der DTAUS-Datei passen nicht in ihre Felder; die Lastschriften "
                                          "müssen auf mehrere Dateien verteilt werden. Es wurde keine DTAUS-Datei "
                                          "erstellt.");
            return result;
        }
    }

    const QString path = QDir(directory).filePath(QString::fromLatin1(kDtausFileName));
    // The file of an earlier run may not have gone to the bank yet.
    if (QFileInfo::exists(path) && !(confirmReplace && confirmReplace(path))) {
        result.error = QStringLiteral("Die DTAUS-Datei %1 gibt es schon; sie wurde nicht ersetzt. Es wurde keine "
                                      "DTAUS-Datei erstellt.")
                           .arg(QDir::toNativeSeparators(path));
        return result;
    }
    // The records go out in pieces, so no run holds the whole file.
    FileInPlace file(path);
    QByteArray piece;
    // A piece is handed on as soon as it reaches kPieceBytes, so it can exceed that by less than
    // one C record; the extra room avoids a reallocation.
    piece.reserve(kPieceBytes + kPaymentLength);
    // Returns true without writing while the piece is still short. With last set it writes
    // whatever is left.
    const auto handOn = [&](bool last) {
        if (!last && piece.size() < kPieceBytes)
            return true;
        const bool ok = file.write(piece.constData(), piece.size());
        piece.resize(0); // keeps its capacity
        return ok;
    };
    bool written = file.open();
    piece += dtausARecord(originator, created);
    // Ends at the first failed write, and does not start if the file could not be opened.
    for (size_t i = 0; written && i < accepted.size(); ++i) {
        piece += dtausCRecord(originator, *accepted[i]);
        written = handOn(false);
    }
    if (written) {
        piece += dtausERecord(t);
        // The commit is reached only once the E record has been written.
        written = handOn(true) && file.commit();
    }
    if (!written) {
        result.error = file.failure() + QStringLiteral(" Es wurde keine DTAUS-Datei erstellt.");
        return result;
    }
    // Path and totals are filled in last, so they describe a file that was committed.
    result.path = path;
    result.totals = t;
    return result;
}

// Returns an empty text on failure and then writes the reason to error, which must not be null.
QString dtausOutputDirectory(QString *error)
{
    const QString section = QStringLiteral("Uebergabe");
    QString dir = directoryFromSetting(MITGLIEDINI().GETSTRING(section, QStringLiteral("DtausPfad")));
    // Ueberga is consulted only if DtausPfad yields no directory name. A DtausPfad that names a
    // missing directory is reported below, without trying Ueberga.
    if (dir.isEmpty())
        dir = directoryFromSetting(MITGLIEDINI().GETSTRING(section, QStringLiteral("Ueberga")));
    if (dir.isEmpty()) {
        *error = QStringLiteral("In MITGLIED.INI ist kein Verzeichnis für die DTAUS-Datei eingetragen (Abschnitt "
                                "[Uebergabe], Schlüssel DtausPfad oder Ueberga).");
        return {};
    }
    if (!QFileInfo(dir).isDir()) {
        *error =
            QStringLiteral("Das Verzeichnis %1 für die DTAUS-Datei gibt es nicht.").arg(QDir::toNativeSeparators(dir));
        return {};
    }
    return dir;
}

} // namespace debits
