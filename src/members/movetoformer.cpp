#include "members/movetoformer.h"

#include "data/membertables.h"
#include "framework/recordunlock.h"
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

// Takes back an AUST record already appended: it must not stay as a second copy.
void dropAppended(DBSERVER &aust)
{
    aust.DELETE();
    aust.COMMIT();
}

MoveOutcome failed(const QString &message)
{
    return {MoveOutcome::Failed, message};
}

// Writes the copy of the member into the new AUST record; FALSE at the first field the
// table refuses.
bool writeCopy(DBSERVER &mitglied, DBSERVER &aust, rt::Date today)
{
    for (const char *name : kFormerMemberFields) {
        if (aust.FIELDPUT(field(name), mitglied.FIELDGET(field(name))).isNil())
            return false;
        if (qstrcmp(name, "EINTR") == 0 && aust.FIELDPUT(field("AUSTR"), rt::Value(today)).isNil())
            return false;
    }
    return true;
}

} // namespace

void standAfterDelete(DBSERVER &server)
{
    server.SKIP(-1);
    if (server.BOF() || server.DELETED())
        server.GOTOP();
}

MoveOutcome moveCurrentMember(DBSERVER &mitglied, rt::Date today)
{
    if (!mitglied.RLOCK())
        return {MoveOutcome::Locked, {}};
    framework::RecordUnlock unlock(mitglied);

    // What another workstation wrote before the lock is what gets copied.
    mitglied.REFRESH();
    if (mitglied.DELETED()) {
        standAfterDelete(mitglied);
        return {MoveOutcome::Gone, {}};
    }

    AUST aust;
    if (!aust.USED())
        return failed(aust.ERRORMESSAGE());
    if (!aust.APPEND())
        return failed(aust.ERRORMESSAGE());
    if (!writeCopy(mitglied, aust, today) || !aust.COMMIT()) {
        const QString message = aust.ERRORMESSAGE();
        dropAppended(aust);
        return failed(message);
    }
    if (!mitglied.DELETE()) {
        const QString message = mitglied.ERRORMESSAGE();
        dropAppended(aust);
        return failed(message);
    }
    standAfterDelete(mitglied);
    aust.CLOSE();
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
