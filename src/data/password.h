// Staff passwords: stored as a salted one-way hash (libsodium's crypto_pwhash_str, Argon2id)
// of the entry with leading and trailing blanks removed. Clear values that existing staff
// tables still hold are accepted by the check until the user is saved again.
#pragma once

#include <QString>

#include <optional>

namespace data {

// The entry with leading and trailing blanks removed (the run-time's ALLTRIM).
QString trimBlanks(const QString &text);

// The stored form of an entry: an ASCII hash string of at most 127 characters with its own
// random salt, so equal passwords give different strings. Nothing when libsodium cannot
// work (out of memory); the caller must then store nothing.
std::optional<QString> hashPassword(const QString &entry);

// True when the stored value is a hash made by hashPassword (not a clear value).
bool isPasswordHash(const QString &stored);

// Whether the entry matches the stored value: a hash is verified against the trimmed entry;
// a clear value of an older table matches when it equals the trimmed entry exactly.
bool verifyPassword(const QString &stored, const QString &entry);

// True when the stored value should be replaced by a fresh hash on the next save: a clear
// value, or a hash made with weaker settings than the current ones.
bool passwordNeedsRehash(const QString &stored);

} // namespace data
