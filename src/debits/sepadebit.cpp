// The checks of one debit and of the creditor against what the three schemas allow.
#include "debits/sepadebit.h"

#include "core/creditorid.h"
#include "core/messagetext.h"
#include "data/bankdata.h"
#include "platform/runtime/strings.h"

#include <algorithm>
#include <cstring>

namespace debits {

namespace {

// Decides whether a debit or the creditor's data can stand in a pain.008 file, and answers with a
// German reason for the first fault found, or an empty string. Values are trimmed, then tested by
// the small character-class predicates, and IBAN and BIC faults are sorted into kinds so the text
// can fit the case. Both checkDebits overloads run debitProblem on each row: the list form splits
// the rows into passed and refused, the walk form keeps totals, the refused rows and their places.
// The walk form also takes a mark of the rows, which the file step compares when it walks them
// again to write.
constexpr int kMaxNameLength = 70;        // Max70Text
constexpr int kMaxRemittanceLength = 140; // Max140Text
constexpr int kMaxIdentifierLength = 35;

// The character classes of the schemas, checked by hand: a debit is checked several times
// per run, and a pattern match per field cost more than the rest of the check.
bool upper(QChar c)
{
    return c.unicode() >= 'A' && c.unicode() <= 'Z';
}

bool letter(QChar c)
{
    return upper(c) || (c.unicode() >= 'a' && c.unicode() <= 'z');
}

bool digit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool alnum(QChar c)
{
    return letter(c) || digit(c);
}

// Letters, digits and + ? / - : ( ) . , ' (no blank).
bool identifierCharacter(QChar c)
{
    // The range test has to precede the narrowing cast: U+012B would otherwise shrink to 0x2B and
    // pass as "+". strchr also finds the terminating zero of its string, so U+0000 is ruled out
    // separately.
    return alnum(c) || (c.unicode() < 0x80 && std::strchr("+?/-:().,'", char(c.unicode())) && c.unicode() != 0);
}

// True for an empty text, so callers that need at least one character test the length themselves.
template <class Test> bool all(QStringView text, Test test)
{
    return std::all_of(text.begin(), text.end(), test);
}

// A mandate reference: 1 to 35 of the identifier characters.
bool mandateWellFormed(const QString &text)
{
    return !text.isEmpty() && text.size() <= 35 && all(text, identifierCharacter);
}

// The creditor identifier: two letters, two check digits, then 4 to 31 characters (2.4
// allows letters and digits only there), and the check digits right.
bool creditorIdWellFormed(const QString &text, PainVersion version)
{
    // The length comes first because the indexing of the first four characters relies on it; 8 is
    // the four leading characters plus the least remainder of 4. Lower-case letters pass here,
    // unlike in an IBAN.
    if (text.size() < 8 || text.size() > 35 || !letter(text[0]) || !letter(text[1]) || !digit(text[2]) ||
        !digit(text[3]))
        return false;
    if (!(version == PainVersion::V24 ? all(QStringView(text).mid(4), alnum)
                                      : all(QStringView(text).mid(4), identifierCharacter)))
        return false;
    char ascii[35]; // ASCII only and 35 at most, checked above; no copy on the heap per debit
    for (qsizetype i = 0; i < text.size(); ++i)
        ascii[i] = char(text[i].unicode());
    // The array has no terminating zero, so the view carries its length.
    return banking::creditorIdValid(std::string_view(ascii, size_t(text.size())));
}

// Two capitals, two digits, 1 to 30 letters or digits.
bool ibanWellFormed(const QString &text)
{
    // The length test guards the four index accesses after it. A German IBAN of 22 characters
    // leaves 18 for the last test.
    return text.size() >= 5 && text.size() <= 34 && upper(text[0]) && upper(text[1]) && digit(text[2]) &&
           digit(text[3]) && all(QStringView(text).mid(4), alnum);
}

// Six capitals, a capital or 2-9, a capital but O or a digit, and three capitals or digits
// more or none.
bool bicWellFormed(const QString &text)
{
    // With 8 or 11 as the only lengths, positions 6 and 7 read below exist.
    if ((text.size() != 8 && text.size() != 11) || !all(QStringView(text).left(6), upper))
        return false;
    const QChar location = text[6], second = text[7];
    if (!upper(location) && !(location.unicode() >= '2' && location.unicode() <= '9'))
        return false;
    // Only the letter O is barred at this place; the digit 0 is accepted.
    if (!(upper(second) && second != QLatin1Char('O')) && !digit(second))
        return false;
    // For a BIC of 8 characters this part is empty and passes; for one of 11 it is the last three.
    return all(QStringView(text).mid(8), [](QChar c) { return upper(c) || digit(c); });
}

bool hasControlCharacter(QStringView text)
{
    // Covers the controls below the blank, tab and line breaks among them, then DEL and the range
    // 0x80 to 0x9F.
    for (QChar c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0))
            return true;
    return false;
}

// The text without leading and trailing blanks, as ALLTRIM gives it, without a copy.
QStringView blankTrimmed(const QString &text)
{
    // The view points into the caller's string and is valid only while that string lives
    // unchanged, so a temporary must not be passed in and the result kept.
    QStringView v(text);
    while (!v.isEmpty() && v.front() == QLatin1Char(' '))
        v = v.sliced(1);
    while (!v.isEmpty() && v.back() == QLatin1Char(' '))
        v.chop(1);
    return v;
}

// Missing and Placeholder are kept apart from Invalid so that a debit's message can say what is
// there instead; creditorProblem words Placeholder and Invalid alike.
enum class Fault { None, Missing, Placeholder, Invalid };

Fault ibanFault(const QString &iban)
{
    if (iban.isEmpty())
        return Fault::Missing;
    // Tested before the form, since "DEXX" has letters where the check digits belong and would
    // otherwise be reported as merely invalid.
    if (QStringView(iban).left(4).compare(QLatin1String("DEXX"), Qt::CaseInsensitive) == 0)
        return Fault::Placeholder;
    // The form is settled first, so data::ibanValid is asked only about texts of the right length
    // and characters.
    if (!ibanWellFormed(iban) || !data::ibanValid(iban))
        return Fault::Invalid;
    return Fault::None;
}

Fault bicFault(const QString &bic)
{
    if (bic.isEmpty())
        return Fault::Missing;
    // This has to come before the form test: "XXXXXXXX" is made of capitals in allowed places, so
    // bicWellFormed would accept it.
    if (QStringView(bic).left(4).compare(QLatin1String("XXXX"), Qt::CaseInsensitive) == 0)
        return Fault::Placeholder;
    if (!bicWellFormed(bic))
        return Fault::Invalid;
    return Fault::None;
}

// The replacement for one character, or nullptr when it stays as it is; ß stays unless withSharpS
// is set.
const char *spelling(char16_t c, bool withSharpS)
{
    switch (c) {
    case u'Ä':
        return "Ae";
    case u'Ö':
        return "Oe";
    case u'Ü':
        return "Ue";
    case u'ä':
        return "ae";
    case u'ö':
        return "oe";
    case u'ü':
        return "ue";
    case u'ß':
        return withSharpS ? "ss" : nullptr;
    default:
        return nullptr;
    }
}

// One pass; most names have nothing to spell out and come back as they are.
QString spelledOut(const QString &text, bool withSharpS)
{
    qsizetype first = 0;
    while (first < text.size() && !spelling(text[first].unicode(), withSharpS))
        ++first;
    // Nothing to replace: the string is returned shared, without a new buffer.
    if (first == text.size())
        return text;
    QString out;
    // Each replacement makes the text one character longer, so up to eight fit without growing the
    // buffer.
    out.reserve(text.size() + 8);
    out.append(QStringView(text).first(first));
    // "Müller" arrives here with first = 1 and "M" already copied; "ue" and then "ller" follow. A
    // capital becomes a capital and a small letter, so "MÜLLER" gives "MUeLLER".
    for (qsizetype i = first; i < text.size(); ++i) {
        if (const char *to = spelling(text[i].unicode(), withSharpS))
            out.append(QLatin1String(to));
        else
            out.append(text[i]);
    }
    return out;
}

} // namespace

bool sequenceFromText(const QString &text, SequenceType *out)
{
    static const std::pair<const char *, SequenceType> table[] = {
        {"einmalig", SequenceType::OneOff},
        {"Erstlastschrift", SequenceType::First},
        {"Folgelastschrift", SequenceType::Recurring},
        {"letztmalig", SequenceType::Final},
    };
    // The comparison is exact, including case. Without a match *out keeps the value the caller
    // gave it.
    for (const auto &[name, type] : table)
        if (text == QLatin1String(name)) {
            *out = type;
            return true;
        }
    return false;
}

QString sequenceCode(SequenceType type)
{
    switch (type) {
    case SequenceType::OneOff:
        return QStringLiteral("OOFF");
    case SequenceType::First:
        return QStringLiteral("FRST");
    case SequenceType::Recurring:
        return QStringLiteral("RCUR");
    case SequenceType::Final:
        return QStringLiteral("FNAL");
    }
    return {};
}

QString personLabel(const SepaDebit &debit)
{
    const QString first = rt::ALLTRIM(debit.firstName);
    const QString name = rt::ALLTRIM(debit.name);
    return first.isEmpty() ? name : first + QLatin1Char(' ') + name;
}

// The checks run in a fixed order and stop at the first fault, so a debit with several faults
// shows the next one only after the first is mended.
QString debitProblem(const SepaDebit &d, PainVersion version)
{
    // Named only for a refusal: most debits pass.
    const auto who = [&d] {
        const QString label = personLabel(d);
        return label.isEmpty() ? QStringLiteral("Eine Person ohne Namen") : label;
    };
    const QString iban = rt::ALLTRIM(d.iban);
    switch (ibanFault(iban)) {
    case Fault::None:
        break;
    case Fault::Missing:
        return QStringLiteral("%1 hat keine IBAN.").arg(who());
    case Fault::Placeholder:
        // The two-argument arg() fills both places in one pass, so a "%2" inside a name is not
        // taken for a place marker. who() is %1 even in the texts that name %2 first.
        return QStringLiteral("%1 hat statt der IBAN den Platzhalter „%2“.").arg(who(), iban);
    case Fault::Invalid:
        return QStringLiteral("Die IBAN „%2“ von %1 ist nicht gültig.").arg(who(), iban);
    }
    const QString bic = rt::ALLTRIM(d.bic);
    switch (bicFault(bic)) {
    case Fault::None:
        break;
    case Fault::Missing:
        return QStringLiteral("%1 hat keine BIC.").arg(who());
    case Fault::Placeholder:
        return QStringLiteral("%1 hat statt der BIC den Platzhalter „%2“.").arg(who(), bic);
    case Fault::Invalid:
        return QStringLiteral("Die BIC „%2“ von %1 ist nicht gültig.").arg(who(), bic);
    }
    const QString mandate = rt::ALLTRIM(d.mandateId);
    if (mandate.isEmpty())
        return QStringLiteral("%1 hat keine Mandatsreferenz.").arg(who());
    if (!mandateWellFormed(mandate))
        return QStringLiteral("Die Mandatsreferenz „%2“ von %1 enthält Zeichen, die in der SEPA-Datei nicht "
                              "erlaubt sind.")
            .arg(who(), mandate);
    if (d.mandateDate.isEmpty())
        return QStringLiteral("%1 hat kein Datum des Mandats.").arg(who());
    const QString creditorId = rt::ALLTRIM(d.creditorId);
    if (creditorId.size() > kMaxIdentifierLength || !creditorIdWellFormed(creditorId, version))
        return QStringLiteral("Die Gläubiger-ID „%2“ bei %1 ist nicht gültig.").arg(who(), creditorId);
    // The limits are 0.01 and 999999999.99, both included.
    static const rt::Decimal smallest = rt::Decimal::fromMantissa(1, 2);
    static const rt::Decimal largest = rt::Decimal::fromMantissa(99999999999, 2);
    // Compared after rounding to cents, as the sums are built: 0.004 becomes 0.00 and is refused
    // although it is above zero.
    if (const rt::Decimal cents = d.amount.rounded(2); cents < smallest || cents > largest)
        return QStringLiteral("Der Betrag %2 von %1 kann nicht eingezogen werden.")
            .arg(who(), core::messageAmount(d.amount));
    // The debtor's name and the remittance text as the document joins them, told by their parts.
    const QStringView first = blankTrimmed(d.firstName), surname = blankTrimmed(d.name);
    // The 1 stands for the blank between the names: 34 + 1 + 35 = 70 just fits, one character more
    // is refused.
    if (first.size() + 1 + surname.size() > kMaxNameLength || hasControlCharacter(first) ||
        hasControlCharacter(surname))
        return QStringLiteral("Der Name von %1 ist zu lang oder enthält nicht erlaubte Zeichen.").arg(who());
    const QStringView period = blankTrimmed(d.period);
    // The day shares the limit of 140 with the period and a joining character. If its text has 10
    // characters, 129 are left for the period.
    const qsizetype day = qsizetype(d.runDate.toText().size()); // digits, dots or blanks
    if (period.size() + 1 + day > kMaxRemittanceLength || hasControlCharacter(period))
        return QStringLiteral("Der Verwendungszweck von %1 ist zu lang oder enthält nicht erlaubte Zeichen.")
            .arg(who());
    return {};
}

QString creditorIdProblem(const QString &creditorId, PainVersion version)
{
    // The same trimming and form test as in debitProblem, so an identifier accepted here is not
    // refused there for the same version.
    const QString id = rt::ALLTRIM(creditorId);
    if (creditorIdWellFormed(id, version))
        return {};
    return QStringLiteral("Die Gläubiger-ID des Vereins „%1“ ist nicht gültig. Bitte die Gläubiger-ID in den Daten "
                          "des Vereins prüfen.")
        .arg(id);
}

QString creditorProblem(const Creditor &c)
{
    const QString name = rt::ALLTRIM(c.name);
    if (name.isEmpty())
        return QStringLiteral("In den Daten des Vereins fehlt der Name.");
    if (name.size() > kMaxNameLength || hasControlCharacter(name))
        return QStringLiteral("Der Name des Vereins ist zu lang oder enthält nicht erlaubte Zeichen.");
    const QString iban = rt::ALLTRIM(c.iban);
    const QString bic = rt::ALLTRIM(c.bic);
    const Fault ibanState = ibanFault(iban);
    // The old 11-character field holds only the start of a German IBAN.
    if (ibanState == Fault::Invalid && iban.startsWith(QLatin1String("DE")) && iban.size() < 22)
        return QStringLiteral("Die IBAN des Vereins „%1“ ist unvollständig. Bitte die ganze IBAN in den Daten des "
                              "Vereins eintragen.")
            .arg(iban);
    // A German IBAN that is too short has already returned with its own text; the other invalid
    // ones are answered here.
    switch (ibanState) {
    case Fault::None:
        break;
    case Fault::Missing:
        return QStringLiteral("In den Daten des Vereins fehlt die IBAN.");
    case Fault::Placeholder:
    case Fault::Invalid:
        return QStringLiteral("Die IBAN des Vereins „%1“ ist nicht gültig. Bitte die IBAN in den Daten des Vereins "
                              "prüfen.")
            .arg(iban);
    }
    switch (bicFault(bic)) {
    case Fault::None:
        break;
    case Fault::Missing:
        return QStringLiteral("In den Daten des Vereins fehlt die BIC.");
    case Fault::Placeholder:
    case Fault::Invalid:
        return QStringLiteral("Die BIC des Vereins „%1“ ist nicht gültig. Bitte die BIC in den Daten des Vereins "
                              "prüfen.")
            .arg(bic);
    }
    return {};
}

CheckedDebits checkDebits(const QList<SepaDebit> &debits, PainVersion version)
{
    CheckedDebits out;
    // Reaches the private rows of PassedDebits, which this overload may do as its friend.
    QList<SepaDebit> &accepted = out.passed.m_rows;
    // While none is refused the accepted ones are the list itself, shared instead of copied.
    for (qsizetype i = 0; i < debits.size(); ++i) {
        const SepaDebit &d = debits[i];
        QString reason = debitProblem(d, version);
        if (reason.isEmpty()) {
            // Before the first refusal nothing is collected; the rows passed so far are fetched in
            // one go when a refusal comes.
            if (!out.refused.isEmpty())
                accepted.push_back(d);
            continue;
        }
        // Must run before the push into out.refused, whose emptiness marks the first refusal. With
        // five rows and row 2 refused, rows 0 and 1 are copied here, and rows 3 and 4 are added
        // one by one if they pass. The reserve of 4 is enough because at least this row drops out.
        if (out.refused.isEmpty()) {
            accepted.reserve(debits.size() - 1);
            accepted.append(debits.constBegin(), debits.constBegin() + i);
        }
        out.refused.push_back({d, std::move(reason)});
    }
    if (out.refused.isEmpty())
        accepted = debits;
    // The file step compares this version with the one requested and checks the rows again when
    // they differ.
    out.passed.m_version = version;
    return out;
}

PassedDebits PassedDebits::part(const std::vector<bool> &keep) const
{
    PassedDebits out;
    out.m_version = m_version;
    // The size is compared first, because keep.begin() + m_rows.size() is a valid position only if
    // keep is long enough.
    if (keep.size() >= size_t(m_rows.size()) &&
        std::find(keep.begin(), keep.begin() + m_rows.size(), false) == keep.begin() + m_rows.size()) {
        out.m_rows = m_rows; // all of them: shared, not copied
        return out;
    }
    out.m_rows.reserve(m_rows.size());
    // Rows beyond the end of a short keep count as not set; surplus entries in a long one are
    // ignored.
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (size_t(i) < keep.size() && keep[size_t(i)])
            out.m_rows.push_back(m_rows[i]);
    return out;
}

namespace {

void addText(data::CheckMarker &marker, const QString &text)
{
    // The length first: "ab" + "c" is not "a" + "bc".
    const qsizetype size = text.size();
    // Length and characters go in as the machine holds them in memory, so marks are comparable
    // only between programs with the same integer size and byte order.
    marker.add(reinterpret_cast<const char *>(&size), sizeof size);
    marker.add(reinterpret_cast<const char *>(text.utf16()), size * qsizetype(sizeof(char16_t)));
}

} // namespace

void DebitMarker::add(const SepaDebit &d)
{
    // Mantissa and scale both enter the mark, so an equal amount held with another scale gives a
    // different mark.
    const __int128 mantissa = d.amount.mantissa();
    const int32_t small[3] = {d.amount.scale(), d.mandateDate.julianDay(), d.runDate.julianDay()};
    m_marker.add(reinterpret_cast<const char *>(&mantissa), sizeof mantissa);
    m_marker.add(reinterpret_cast<const char *>(&d.personNumber), sizeof d.personNumber);
    m_marker.add(reinterpret_cast<const char *>(small), sizeof small);
    // Together with the values above, this covers each field of SepaDebit. A field added to the
    // struct has to be added here too, or a change to it between check and writing goes unnoticed.
    for (const QString *text : {&d.name, &d.firstName, &d.mandateId, &d.creditorId, &d.iban, &d.bic, &d.period})
        addText(m_marker, *text);
}

CheckedWalk checkDebits(const DebitWalk &rows, PainVersion version, const std::function<void(const SepaDebit &)> &step)
{
    CheckedWalk out;
    // Only the address is kept, because the file step walks the same rows a second time through
    // it.
    out.rows = &rows;
    out.version = version;
    DebitMarker marker;
    out.status = rows.walk([&](const SepaDebit &d) {
        // Calling an empty std::function would throw, and the parameter is empty by default.
        if (step)
            step(d);
        // Refused rows enter the mark as well; the writing walk likewise adds each row before it
        // skips the refused ones, and the two marks must agree.
        marker.add(d);
        if (QString reason = debitProblem(d, version); !reason.isEmpty()) {
            out.refused.push_back({d, std::move(reason)});
            // handed is raised only after this, so it is still the row's place counted from 0. Of
            // four rows with the third refused, refusedAt holds 2, handed ends at 4 and passed at
            // 3.
            out.refusedAt.push_back(out.handed);
        } else {
            // Rounded row by row, not at the end: three amounts of 1.004 give 3.00, the total of
            // the single entries, and not 3.012.
            out.sum += d.amount.rounded(2);
            ++out.passed;
        }
        ++out.handed;
        return true;
    });
    out.mark = marker.mark();
    return out;
}

QString sepaSurname(const QString &name)
{
    return spelledOut(name, true);
}

QString sepaFirstName(const QString &name)
{
    return spelledOut(name, false);
}

} // namespace debits
