/*
 * Turns password entries into libsodium hash strings and checks entries against stored values,
 * which may be hashes or clear text. Entries and stored values are trimmed alike, so the padding
 * of a fixed-width field does not affect a comparison.
 */
#include "data/password.h"

#include <sodium.h>

#include <QByteArray>

namespace data {

namespace {

constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

bool sodiumReady()
{
    // sodium_init gives 0 on first use and 1 when already initialised, so only a negative value is
    // a failure. The result is kept for the life of the process.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only the space character is cut; tabs stay. "  ab " moves begin to 2 and end to 4, and a
    // text of blanks alone becomes empty.
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

std::optional<QString> hashPassword(const QString &entry)
{
    if (!sodiumReady())
        return std::nullopt;
    const QByteArray secret = trimBlanks(entry).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, secret.constData(), static_cast<unsigned long long>(secret.size()), kOpsLimit,
                          kMemLimit) != 0)
        return std::nullopt;
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString &stored)
{
    const QString s = trimBlanks(stored);
    // Both prefixes are needed: "$argon2id$" does not begin with "$argon2i$", as the ninth
    // character differs.
    return s.startsWith(QLatin1String(crypto_pwhash_STRPREFIX)) || s.startsWith(QLatin1String("$argon2i$"));
}

bool verifyPassword(const QString &stored, const QString &entry)
{
    const QString given = trimBlanks(entry);
    const QString kept = trimBlanks(stored);
    if (!isPasswordHash(kept))
        return kept == given;
    if (!sodiumReady())
        return false;
    const QByteArray hash = kept.toLatin1();
    const QByteArray secret = given.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), secret.constData(),
                                    static_cast<unsigned long long>(secret.size())) == 0;
}

bool passwordNeedsRehash(const QString &stored)
{
    const QString kept = trimBlanks(stored);
    if (!isPasswordHash(kept))
        return true;
    if (!sodiumReady())
        return false;
    const QByteArray hash = kept.toLatin1();
    // The libsodium call gives 0 only when the hash carries exactly these limits, so differing
    // limits and an unreadable hash both ask for a new one.
    return crypto_pwhash_str_needs_rehash(hash.constData(), kOpsLimit, kMemLimit) != 0;
}

} // namespace data
