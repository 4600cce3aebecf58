#include "members/movetoformer.h"

#include "data/membertables.h"
#include "framework/recordunlock.h"
#include "framework/tablewrite.h"
#include "members/dtamitgliedbrowser.h"
#include "platform/gui/textbox.h"
#include "platform/gui/window.h"
#include "platform/runtime/strings.h"

namespace members {

const char *const kFormerMemberFields[22] = {
    "MITNUMMER", "LFD_NR_PER", "VORNAME", "NAME",      "STRASSE",  "STDTTEIL", "ORT",      "ANREDE",
    "TELEFON",   "PLZ",        "GEBDAT",  "EINTR",     "FUNKTION", "VEREIN",   "BEITEURO", "KASSIERER",
    "BLZ",       "KONTONR",    "GEBORT",  "ZAHLWEISE", "BEITFRIS", "BEITQUAR",
};

namespace {

rt::Value field(const char *name)
{
    return rt::Value(rt::Symbol(name));
}

// Takes back an AUST record already appended: it must not stay as a second copy. The
// caller reports the failure that led here; a take-back that fails too adds nothing the
// user could act on.
void dropAppended(DBSERVER &aust)
{
    static_cast<void>(aust.DELETE());
    static_cast<void>(framework::commitRecord(aust));
}

MoveOutcome failed(const QString &message)
{
    return {MoveOutcome::Failed, message};
}

// Writes the copy of the member into the new AUST record and commits it; stops at the
// first field the table refuses, with its reason.
framework::WriteResult writeCopy(DBSERVER &mitglied, DBSERVER &aust, rt::Date today)
{
    for (const char *name : kFormerMemberFields) {
        if (framework::WriteResult r = framework::putField(aust, name, mitglied.FIELDGET(field(name))); !r)
            return r;
        if (qstrcmp(name, "EINTR") != 0)
            continue;
        if (framework::WriteResult r = framework::putField(aust, "AUSTR", rt::Value(today)); !r)
            return r;
    }
    return framework::commitRecord(aust);
}

} // namespace

MoveOutcome moveCurrentMember(DBSERVER &mitglied, rt::Date today)
{
    if (!mitglied.RLOCK())
        return {MoveOutcome::Locked, {}};
    framework::RecordUnlock unlock(mitglied);

    // What another workstation wrote before the lock is what gets copied.
    static_cast<void>(mitglied.REFRESH()); // RLOCK has read the record already; this only repeats it
    if (mitglied.DELETED()) {
        standAfterDelete(mitglied);
        return {MoveOutcome::Gone, {}};
    }

    AUST aust;
    if (!aust.USED())
        return failed(aust.ERRORMESSAGE());
    if (!aust.APPEND())
        return failed(aust.ERRORMESSAGE());
    if (const framework::WriteResult copied = writeCopy(mitglied, aust, today); !copied) {
        dropAppended(aust);
        return failed(copied.reason());
    }
    if (!mitglied.DELETE()) {
        const QString message = mitglied.ERRORMESSAGE();
        dropAppended(aust);
        return failed(message);
    }
    standAfterDelete(mitglied);
    static_cast<void>(aust.CLOSE()); // the copy is committed
    return {MoveOutcome::Moved, {}};
}

QString moveQuestion(DBSERVER &mitglied)
{
    return QStringLiteral("Mitglied ") + rt::ALLTRIM(mitglied.FIELDGET(field("VORNAME")).toString()) +
           QLatin1Char(' ') + rt::ALLTRIM(mitglied.FIELDGET(field("NAME")).toString()) +
           QStringLiteral(" wirklich löschen?");
}

void moveToFormerMembers(WINDOW &browser, DBSERVER &mitglied)
{
    TEXTBOX question(&browser, QStringLiteral("Datensatz löschen"), moveQuestion(mitglied),
                     BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2);
    if (question.SHOW() != BOXREPLYYES)
        return;
    const MoveOutcome outcome = moveCurrentMember(mitglied, rt::Date::today());
    switch (outcome.kind) {
    case MoveOutcome::Moved:
        break;
    case MoveOutcome::Locked:
        TEXTBOX(&browser, QString::fromUtf8(kLockedCaption), QString::fromUtf8(kLockedText), BOXOK).SHOW();
        break;
    case MoveOutcome::Gone:
        INFOBOX(&browser, QString::fromUtf8(kLockedCaption),
                QStringLiteral("Das Mitglied wurde inzwischen an einem anderen Arbeitsplatz gelöscht."))
            .SHOW();
        break;
    case MoveOutcome::Failed:
        ERRORBOX(&browser, QStringLiteral("Das Mitglied wurde nicht zu den ehemaligen Mitgliedern verschoben:\n%1")
                               .arg(outcome.message))
            .SHOW();
        break;
    }
}

} // namespace members
