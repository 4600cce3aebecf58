/*
 * Turns the print hand-over variables of the global store into one ListChoice and gives the forms
 * their shared field readers. handOverChoice reads the variables at the moment it is called, so a
 * dialog must have set them before. The trimming readers and sameClub all build on fieldText.
 */
#include "lists/listchoice.h"

#include "core/globalstore.h"
#include "data/records.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"

namespace lists {

namespace {

// A variable holding the number 5 and one holding "5" both give "5"; a value that is neither
// number nor string gives an empty text.
QString handOverText(const char *name)
{
    const rt::Value v = GETGLOBAL(rt::Symbol(name));
    if (v.isNumber())
        return QString::number(v.toNumber().toLongLong());
    return v.isString() ? v.toString() : QString();
}

} // namespace

ListChoice handOverChoice(ClubIn club)
{
    ListChoice choice;
    choice.title = handOverText("LISTENTITEL");
    const QString verein = handOverText("DRUCKVEREIN");
    const QString auswahl = handOverText("DRUCKAUSWAHL");
    choice.sort = verein; // read only by the forms that sort
    choice.club = club == ClubIn::DruckAuswahl ? auswahl : verein;
    choice.selection = auswahl;
    choice.startPlace = handOverText("ETIKSTART");
    const rt::Value person = GETGLOBAL(rt::Symbol("ETIKPERNUM"));
    choice.personNumber = person.isNumber() ? person.toNumber().toLongLong() : rt::VAL(person.toString()).toLongLong();
    return choice;
}

QString fieldText(DBSERVER &record, const char *name)
{
    return data::text(record, name);
}

QString fieldTrimmed(DBSERVER &record, const char *name)
{
    return rt::ALLTRIM(fieldText(record, name));
}

QString fieldRTrimmed(DBSERVER &record, const char *name)
{
    return rt::RTRIM(fieldText(record, name));
}

// An empty club matches the records whose VEREIN is blank, not all records.
bool sameClub(DBSERVER &record, const QString &club)
{
    return fieldTrimmed(record, "VEREIN") == rt::ALLTRIM(club);
}

} // namespace lists
