// The staff table (Bearbeit.dbf): the users who may log in. Passwords are kept as salted
// hashes (data/password.h); a table whose Passwort field is too narrow for a hash is
// widened when the table is opened while nobody else has it open.
#pragma once

#include "data/dbshellserver.h"

class MITARBEITER : public DBSHELLSERVER
{
public:
    MITARBEITER();
    QString className() const override { return QStringLiteral("MITARBEITER"); }
};

namespace data {

inline const QString kPasswordFieldTooNarrow = QStringLiteral(
    "Das Passwort kann noch nicht gespeichert werden, weil das Feld Passwort der Mitarbeitertabelle zu schmal "
    "ist. Die Tabelle wird beim nächsten Programmstart erweitert, wenn sie an keinem anderen Arbeitsplatz "
    "geöffnet ist.");

// Stores the hash of the trimmed entry in the current record's Passwort (the record must
// be lockable as for any FIELDPUT). DoesNotFit when the field is too narrow for the hash:
// nothing is stored and the caller shows kPasswordFieldTooNarrow.
dbf::Status storePassword(DBDYNAMIC &staff, const QString &entry);

// Whether the entry is the password of the current record (hash or, in an older table, the
// clear value).
bool passwordMatches(DBSERVER &staff, const QString &entry);

// Widens Passwort of the staff table at `path` for the hash when it is narrower and the
// table is free. Ok when nothing had to be done; Locked when another user has it open.
dbf::Status widenPasswordField(const std::string &path);

} // namespace data
