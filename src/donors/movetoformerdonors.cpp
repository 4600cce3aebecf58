/*
 * Moves the donor a browser stands on to the former donors, after a confirmation. The record is
 * locked and copied through a second SPENDER object; the browser's own server is only repositioned
 * afterwards. The result tells the caller whether the donor was moved, locked, already gone or not
 * movable because of an error.
 */
#include "donors/movetoformerdonors.h"

#include "data/donortables.h"
#include "data/records.h"
#include "framework/personrecords.h"
#include "framework/recordunlock.h"
#include "platform/gui/window.h"
#include "platform/runtime/strings.h"

namespace donors {

// The size is fixed at 23: a name removed without lowering it would leave a null pointer at the
// end.
const char *const kFormerDonorFields[23] = {
    "MITNUMMER", "LFD_NR_PER", "VORNAME", "NAME",      "STRASSE",  "STDTTEIL", "ORT",      "ANREDE",
    "TELEFON",   "PLZ",        "GEBDAT",  "EINTR",     "FUNKTION", "VEREIN",   "BEITEURO", "KASSIERER",
    "BLZ",       "KONTONR",    "GEBORT",  "ZAHLWEISE", "BEITFRIS", "BEITQUAR", "BEITRAG",
};

namespace {

using data::field;

MoveOutcome failed(const QString &message)
{
    return {MoveOutcome::Failed, message};
}

} // namespace

MoveOutcome moveCurrentDonor(DBSERVER &spender, rt::Date today)
{
    const long long recno = spender.RECNO();
    SPENDER own;
    if (!own.USED())
        return failed(own.ERRORMESSAGE());
    if (!own.GOTO(recno))
        return failed(own.ERRORMESSAGE());
    if (!own.RLOCK())
        return {MoveOutcome::Locked, {}};
    // Releases the lock on each return below.
    framework::RecordUnlock unlock(own);
    static_cast<void>(own.REFRESH()); // RLOCK has read the record already; this only repeats it
    // The donor can have been deleted between display and lock. The browser's server is then made
    // to read again and leave the record, just as after a move.
    if (own.DELETED() || own.EOF_()) {
        static_cast<void>(spender.SKIP(0));
        framework::standAfterDelete(spender);
        return {MoveOutcome::Gone, {}};
    }

    EXSPENDE former;
    // Anything but Moved is passed on as it is, and the browser keeps its position.
    if (const MoveOutcome outcome = framework::copyToFormer(own, former, kFormerDonorFields, today);
        outcome.kind != MoveOutcome::Moved)
        return outcome;
    data::closeRead(former); // the copy is committed
    // The browser's server learns of the delete by reading the record again.
    static_cast<void>(spender.SKIP(0));
    framework::standAfterDelete(spender);
    return {MoveOutcome::Moved, {}};
}

QString moveQuestion(DBSERVER &spender)
{
    return QStringLiteral("Spender ") + rt::ALLTRIM(spender.FIELDGET(field("VORNAME")).toString()) + QLatin1Char(' ') +
           rt::ALLTRIM(spender.FIELDGET(field("NAME")).toString()) + QStringLiteral(" wirklich löschen?");
}

void moveToFormerDonors(WINDOW &browser, DBSERVER &spender)
{
    // The move runs inside the callback, so the date is taken when it runs, not when the question
    // is built.
    framework::askAndMoveToFormer(
        browser, moveQuestion(spender), [&] { return moveCurrentDonor(spender, rt::Date::today()); },
        {QStringLiteral("Der Spender wurde inzwischen an einem anderen Arbeitsplatz gelöscht."),
         QStringLiteral("Der Spender wurde nicht zu den ehemaligen Spendern verschoben:\n%1")});
}

} // namespace donors
