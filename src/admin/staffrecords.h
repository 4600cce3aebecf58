// Plain rules of the staff records: the next staff number and the checks of a staff
// dialog's input, apart from the windows that use them.
#pragma once

#include <QString>

class DBSERVER;

namespace admin {

inline constexpr const char *kInputCaption = "Eingabe?";
inline constexpr const char *kLoginMissingText = "Geben Sie Bitte Login-Namen und Passwort ein!";
inline constexpr const char *kIllogicalCaption = "Eingabe unlogisch";
inline constexpr const char *kNameMissingText = "Bitte mindestens Name und Vorname des Mitarbeiters angeben!";

// The staff number that follows `last` (EMP_ID of the last record in the order BeaLogID):
// its number plus one, the rightmost five of ten digits with leading zeros. A blank or
// non-numeric number counts as 0, so the first is "00001"; after "99999" comes "00000".
QString nextStaffNumber(const QString &last);

// The next staff number of the table: the order BeaLogID's last record (record order's
// highest number without the bag). The server's order and position change.
QString nextStaffNumber(DBSERVER &staff);

} // namespace admin
