// What a list dialog chooses for a print form of the lists and labels: title, sort text,
// club, second selection, label place and person number. Every form takes it in its
// constructor; a form built without one reads the hand-over variables the way its dialog
// stores them (LISTENTITEL, DRUCKVEREIN, DRUCKAUSWAHL, ETIKSTART, ETIKPERNUM).
#pragma once

#include <QString>

class DBSERVER;

namespace lists {

struct ListChoice
{
    QString title{};            // the list title the header prints
    QString sort{};             // sort text: "Name", "Straße", "Ort" ...
    QString club{};             // the club of a one-club form, as it stands in VEREIN
    QString selection{};        // dues kind "M"/"J" or payment interval "P", "Q", "R", "S"
    QString startPlace{};       // label place "1" to "24"
    long long personNumber = 0; // LFD_NR_PER of the member of a single label
};

// The hand-over variable that holds the club for a form: the sorted lists and the label
// runs keep their sort text in DRUCKVEREIN and the club in DRUCKAUSWAHL, the others the
// club in DRUCKVEREIN.
enum class ClubIn { DruckVerein, DruckAuswahl };

// The hand-over variables as a choice: title LISTENTITEL, sort and club as `club` says,
// selection DRUCKAUSWAHL, start place ETIKSTART, person number ETIKPERNUM.
ListChoice handOverChoice(ClubIn club);

// A club test: VEREIN and the club, each trimmed, exactly equal (case counts).
bool sameClub(DBSERVER &record, const QString &club);

// A field's text as stored (character fields padded to their width).
QString fieldText(DBSERVER &record, const char *name);
// The field without leading and trailing blanks.
QString fieldTrimmed(DBSERVER &record, const char *name);
// The field without trailing blanks.
QString fieldRTrimmed(DBSERVER &record, const char *name);

} // namespace lists
