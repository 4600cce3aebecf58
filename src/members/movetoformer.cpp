/*
 * Turns the current member into a former member, from the question to the user up to the finished
 * move. moveToFormerMembers gives the framework the question and the move as a callback, and
 * moveCurrentMember takes the record lock only inside that callback. Under the lock it checks
 * again that the record is live before copying it, and each outcome goes back as a MoveOutcome.
 */
#include "members/movetoformer.h"

#include "data/membertables.h"
#include "data/records.h"
#include "framework/recordunlock.h"
#include "platform/gui/window.h"
#include "platform/runtime/strings.h"

namespace members {

const char *const kFormerMemberFields[22] = {
    "MITNUMMER", "LFD_NR_PER", "VORNAME", "NAME",      "STRASSE",  "STDTTEIL", "ORT",      "ANREDE",
    "TELEFON",   "PLZ",        "GEBDAT",  "EINTR",     "FUNKTION", "VEREIN",   "BEITEURO", "KASSIERER",
    "BLZ",       "KONTONR",    "GEBORT",  "ZAHLWEISE", "BEITFRIS", "BEITQUAR",
};

namespace {

using data::field;

} // namespace

MoveOutcome moveCurrentMember(DBSERVER &mitglied, rt::Date today)
{
    if (!mitglied.RLOCK())
        return {MoveOutcome::Locked, {}};
    // Created only once the lock is held, so each return below gives it back.
    framework::RecordUnlock unlock(mitglied);

    // What another workstation wrote before the lock is what gets copied.
    static_cast<void>(mitglied.REFRESH()); // RLOCK has read the record already; this only repeats it
    if (mitglied.DELETED()) {
        standAfterDelete(mitglied);
        return {MoveOutcome::Gone, {}};
    }

    AUST aust;
    const MoveOutcome outcome = framework::copyToFormer(mitglied, aust, kFormerMemberFields, today);
    // Returning here leaves the server on the member, who is still there; only a completed move
    // steps off the record.
    if (outcome.kind != MoveOutcome::Moved)
        return outcome;
    standAfterDelete(mitglied);
    data::closeRead(aust); // the copy is committed
    return outcome;
}

QString moveQuestion(DBSERVER &mitglied)
{
    return QStringLiteral("Mitglied ") + rt::ALLTRIM(mitglied.FIELDGET(field("VORNAME")).toString()) +
           QLatin1Char(' ') + rt::ALLTRIM(mitglied.FIELDGET(field("NAME")).toString()) +
           QStringLiteral(" wirklich löschen?");
}

void moveToFormerMembers(WINDOW &browser, DBSERVER &mitglied)
{
    // The question names the record that is current now, while the lambda reads the date and moves
    // whatever record is current when it runs.
    framework::askAndMoveToFormer(
        browser, moveQuestion(mitglied), [&] { return moveCurrentMember(mitglied, rt::Date::today()); },
        {QStringLiteral("Das Mitglied wurde inzwischen an einem anderen Arbeitsplatz gelöscht."),
         QStringLiteral("Das Mitglied wurde nicht zu den ehemaligen Mitgliedern verschoben:\n%1")});
}

} // namespace members
