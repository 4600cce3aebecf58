#include "donors/movetoformerdonors.h"

#include "data/donortables.h"
#include "framework/personrecords.h"
#include "framework/recordunlock.h"
#include "framework/tablewrite.h"
#include "platform/gui/textbox.h"
#include "platform/gui/window.h"
#include "platform/runtime/strings.h"

namespace donors {

const char *const kFormerDonorFields[22] = {
    "MITNUMMER", "LFD_NR_PER", "VORNAME", "NAME",      "STRASSE",  "STDTTEIL", "ORT",      "ANREDE",
    "TELEFON",   "PLZ",        "GEBDAT",  "EINTR",     "FUNKTION", "VEREIN",   "BEITEURO", "KASSIERER",
    "BLZ",       "KONTONR",    "GEBORT",  "ZAHLWEISE", "BEITFRIS", "BEITQUAR",
};

namespace {

rt::Value field(const char *name)
{
    return rt::Value(rt::Symbol(name));
}

MoveOutcome failed(const QString &message)
{
    return {MoveOutcome::Failed, message};
}

// Takes back an EXSPENDE record already appended; the caller reports why.
void dropAppended(DBSERVER &former)
{
    static_cast<void>(former.DELETE());
    static_cast<void>(framework::commitRecord(former));
}

framework::WriteResult writeCopy(DBSERVER &donor, DBSERVER &former, rt::Date today)
{
    for (const char *name : kFormerDonorFields) {
        if (framework::WriteResult r = framework::putField(former, name, donor.FIELDGET(field(name))); !r)
            return r;
        if (qstrcmp(name, "EINTR") != 0)
            continue;
        if (framework::WriteResult r = framework::putField(former, "AUSTR", rt::Value(today)); !r)
            return r;
    }
    return framework::commitRecord(former);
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
    framework::RecordUnlock unlock(own);
    static_cast<void>(own.REFRESH()); // RLOCK has read the record already; this only repeats it
    if (own.DELETED() || own.EOF_()) {
        static_cast<void>(spender.SKIP(0));
        framework::standAfterDelete(spender);
        return {MoveOutcome::Gone, {}};
    }

    EXSPENDE former;
    if (!former.USED())
        return failed(former.ERRORMESSAGE());
    if (!former.APPEND())
        return failed(former.ERRORMESSAGE());
    if (const framework::WriteResult copied = writeCopy(own, former, today); !copied) {
        dropAppended(former);
        return failed(copied.reason());
    }
    if (!own.DELETE()) {
        const QString message = own.ERRORMESSAGE();
        dropAppended(former);
        return failed(message);
    }
    static_cast<void>(former.CLOSE()); // the copy is committed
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
    TEXTBOX question(&browser, QStringLiteral("Datensatz löschen"), moveQuestion(spender),
                     BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2);
    if (question.SHOW() != BOXREPLYYES)
        return;
    const MoveOutcome outcome = moveCurrentDonor(spender, rt::Date::today());
    switch (outcome.kind) {
    case MoveOutcome::Moved:
        break;
    case MoveOutcome::Locked:
        TEXTBOX(&browser, QString::fromUtf8(framework::kLockedCaption), QString::fromUtf8(framework::kLockedText),
                BOXOK)
            .SHOW();
        break;
    case MoveOutcome::Gone:
        INFOBOX(&browser, QString::fromUtf8(framework::kLockedCaption),
                QStringLiteral("Der Spender wurde inzwischen an einem anderen Arbeitsplatz gelöscht."))
            .SHOW();
        break;
    case MoveOutcome::Failed:
        ERRORBOX(
            &browser,
            QStringLiteral("Der Spender wurde nicht zu den ehemaligen Spendern verschoben:\n%1").arg(outcome.message))
            .SHOW();
        break;
    }
}

} // namespace donors
