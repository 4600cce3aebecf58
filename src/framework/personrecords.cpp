#include "framework/personrecords.h"

#include "data/records.h"
#include "data/referencetables.h"
#include "framework/dtawindow.h"
#include "framework/recordlock.h"
#include "framework/recordunlock.h"
#include "framework/tablewrite.h"
#include "platform/gui/textbox.h"
#include "platform/runtime/strings.h"

#include <QMdiSubWindow>

namespace framework {

namespace {

bool digitsOnly(const QString &text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

bool sameName(const QString &storedName, const QString &storedFirstName, const QString &name, const QString &firstName)
{
    return rt::RTRIM(rt::UPPER(storedFirstName)) == rt::RTRIM(rt::UPPER(firstName)) &&
           rt::RTRIM(rt::UPPER(storedName)) == rt::RTRIM(rt::UPPER(name));
}

bool confirmNamesakes(WINDOW &window, DBSERVER &table, const QString &order, const QString &name,
                      const QString &firstName, const QString &question)
{
    bool refused = false;
    // The order only groups namesakes; the scan reads every record in any order. A read
    // that fails ends the scan, and the save that follows reports the table's trouble.
    static_cast<void>(table.SETORDER(rt::Value(order)));
    for (bool more = table.GOTOP(); more && !table.EOF_(); more = table.SKIP(1)) {
        if (!sameName(table.FIELDGET(data::field("NAME")).toString(), table.FIELDGET(data::field("VORNAME")).toString(),
                      name, firstName))
            continue;
        const int reply = TEXTBOX(&window, QStringLiteral("Achtung! Doppeleintrag!"), question,
                                  BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2)
                              .SHOW();
        if (reply != BOXREPLYYES)
            refused = true;
    }
    return !refused;
}

std::optional<QString> nextNumberText(const QString &saved)
{
    constexpr int kWidth = 13;
    const QString digits = saved.trimmed();
    if (digits.isEmpty() || digits.size() > kWidth || !digitsOnly(digits))
        return std::nullopt;
    const long long next = digits.toLongLong() + 1;
    const QString text = QString::number(next);
    if (text.size() > kWidth)
        return std::nullopt;
    return rt::PADL(text, kWidth);
}

bool counterMovesTo(const QString &storedCounter, const QString &next)
{
    const QString stored = storedCounter.trimmed();
    if (stored.isEmpty() || !digitsOnly(stored))
        return true;
    const QString n = next.trimmed();
    // Both are digits only: the longer one (leading zeros aside) is the larger.
    const auto significant = [](const QString &d) {
        qsizetype i = 0;
        while (i < d.size() - 1 && d.at(i) == QLatin1Char('0'))
            ++i;
        return d.mid(i);
    };
    const QString a = significant(n);
    const QString b = significant(stored);
    return a.size() != b.size() ? a.size() > b.size() : a > b;
}

CounterAdvance advanceCounter(DBSERVER &numbers, const QString &saved, const QString &storedCounter)
{
    const std::optional<QString> next = nextNumberText(saved);
    if (!next)
        return {saved.trimmed().isEmpty() ? CounterAdvance::NoNumber : CounterAdvance::NotCountable, {}};
    if (!counterMovesTo(storedCounter, *next))
        return {CounterAdvance::Kept, {}};
    WriteResult written = putField(numbers, "ZAHL", rt::Value(*next));
    if (written)
        written = commitRecord(numbers);
    if (!written)
        return {CounterAdvance::WriteFailed, written.reason()};
    return {CounterAdvance::Moved, {}};
}

QString addPlaceIfMissing(const QString &plz, const QString &ort)
{
    if (plz.trimmed().isEmpty() || ort.trimmed().isEmpty())
        return {};
    ORTE places;
    if (!places.USED())
        return QStringLiteral("Der Ort wurde nicht in die Ortstabelle übernommen.\n") + places.ERRORMESSAGE();
    // ORTE keeps fewer characters of a town than the forms take; compare what it would
    // keep, or a long town would be added again on every save.
    const FieldSpecRef ortSpec = places.FIELDSPEC(data::field("ORT"));
    const int ortLength = ortSpec ? ortSpec->LENGTH() : int(ort.size());
    const QString wantedPlz = plz.trimmed();
    const QString wantedOrt = rt::UPPER(ort.left(ortLength).trimmed());
    // A read that fails ends the scan; the place is then added, at worst a second time.
    for (bool more = places.GOTOP(); more && !places.EOF_(); more = places.SKIP(1))
        if (places.FIELDGET(data::field("PLZ")).toString().trimmed() == wantedPlz &&
            rt::UPPER(places.FIELDGET(data::field("ORT")).toString().trimmed()) == wantedOrt) {
            data::closeRead(places);
            return {};
        }
    QString note;
    const bool appended = places.APPEND();
    WriteResult written = appended ? putField(places, "PLZ", rt::Value(plz)) : WriteResult::failedOn(places);
    if (written)
        written = putField(places, "ORT", rt::Value(ort));
    if (written)
        written = commitRecord(places);
    if (!written) {
        note = QStringLiteral("Der Ort wurde nicht in die Ortstabelle übernommen.\n") + written.reason();
        // No half place stays behind; the note already says the place is missing.
        if (appended) {
            static_cast<void>(places.DELETE());
            static_cast<void>(commitRecord(places));
        }
    }
    // The place is committed or taken back above; the note says which.
    static_cast<void>(places.UNLOCK());
    data::closeRead(places);
    return note;
}

void selectFirstItem(COMBOBOX *combo)
{
    if (combo->ITEMCOUNT() > 0)
        combo->CURRENTITEMNO(1);
}

void fixedFrameWithoutSystemMenu(DTAWINDOW &window)
{
    window.SETNONRESIZE(false);
    if (QMdiSubWindow *sub = window.subWindow()) {
        const bool visible = sub->isVisible();
        // Without a system menu a frame has no title buttons at all: a minimised modal
        // dialog would leave the disabled windows with nothing to answer.
        sub->setWindowFlags(sub->windowFlags() &
                            ~(Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint));
        if (visible)
            sub->show();
    }
}

bool lockShownRecord(WINDOW &window, DBSERVER &server, long long recno, RecordLock &lock, const QString &missingText)
{
    const auto live = [&server, recno] {
        return recno > 0 && !server.EOF_() && server.RECNO() == recno && !server.DELETED();
    };
    const auto reportMissing = [&] {
        TEXTBOX(&window, QString::fromUtf8(kLockedCaption), missingText, BOXOK | BOXICONEXCLAMATION).SHOW();
    };
    if (!live()) {
        reportMissing();
        return false;
    }
    if (!lock.lock(server, recno)) {
        TEXTBOX(&window, QString::fromUtf8(kLockedCaption), lockRefused(lock.refusal()).reason(), BOXOK).SHOW();
        return false;
    }
    // Read again under the lock: another workstation may have changed or deleted it.
    static_cast<void>(server.SKIP(0)); // live() tells a record that could not be read
    if (!live()) {
        reportMissing();
        lock.release();
        return false;
    }
    return true;
}

void standAfterDelete(DBSERVER &server)
{
    // Where the server ends up is where the grid shows it; a refused move leaves it on
    // the deleted record, which the grid skips.
    static_cast<void>(server.SKIP(-1));
    if (server.BOF() || server.DELETED())
        static_cast<void>(server.GOTOP());
}

MoveOutcome copyToFormer(DBSERVER &person, DBSERVER &former, std::span<const char *const> fields, rt::Date today)
{
    // Takes back a copy already appended: it must not stay as a second person. The caller
    // reports the failure that led here; a take-back that fails too adds nothing the user
    // could act on.
    const auto dropAppended = [&former] {
        static_cast<void>(former.DELETE());
        static_cast<void>(commitRecord(former));
    };
    const auto failed = [](const QString &message) { return MoveOutcome{MoveOutcome::Failed, message}; };
    if (!former.USED())
        return failed(former.ERRORMESSAGE());
    if (!former.APPEND())
        return failed(former.ERRORMESSAGE());
    const auto writeCopy = [&]() -> WriteResult {
        for (const char *name : fields) {
            if (WriteResult r = putField(former, name, person.FIELDGET(data::field(name))); !r)
                return r;
            if (qstrcmp(name, "EINTR") != 0)
                continue;
            if (WriteResult r = putField(former, "AUSTR", rt::Value(today)); !r)
                return r;
        }
        return commitRecord(former);
    };
    if (const WriteResult copied = writeCopy(); !copied) {
        dropAppended();
        return failed(copied.reason());
    }
    if (!person.DELETE()) {
        const QString message = person.ERRORMESSAGE();
        dropAppended();
        return failed(message);
    }
    return {MoveOutcome::Moved, {}};
}

void askAndMoveToFormer(WINDOW &window, const QString &question, const std::function<MoveOutcome()> &move,
                        const MoveTexts &texts)
{
    TEXTBOX box(&window, QStringLiteral("Datensatz löschen"), question,
                BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2);
    if (box.SHOW() != BOXREPLYYES)
        return;
    const MoveOutcome outcome = move();
    switch (outcome.kind) {
    case MoveOutcome::Moved:
        break;
    case MoveOutcome::Locked:
        TEXTBOX(&window, QString::fromUtf8(kLockedCaption), QString::fromUtf8(kLockedText), BOXOK).SHOW();
        break;
    case MoveOutcome::Gone:
        INFOBOX(&window, QString::fromUtf8(kLockedCaption), texts.gone).SHOW();
        break;
    case MoveOutcome::Failed:
        ERRORBOX(&window, texts.failed.arg(outcome.message)).SHOW();
        break;
    }
}

void deleteFormerPerson(WINDOW &window, DBSERVER &server, QString (*question)(DBSERVER &))
{
    if (!server.RLOCK()) {
        TEXTBOX(&window, QString::fromUtf8(kLockedCaption), QString::fromUtf8(kLockedText), BOXOK).SHOW();
        return;
    }
    RecordUnlock unlock(server);
    // Deleted meanwhile at another workstation: nothing left to ask about.
    static_cast<void>(server.REFRESH()); // RLOCK has read the record already; this only repeats it
    if (server.DELETED()) {
        standAfterDelete(server);
        return;
    }
    TEXTBOX box(&window, QStringLiteral("Datensatz löschen"), question(server),
                BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2);
    if (box.SHOW() != BOXREPLYYES)
        return;
    if (!server.DELETE()) {
        ERRORBOX(&window, server.ERRORMESSAGE()).SHOW();
        return;
    }
    standAfterDelete(server);
}

} // namespace framework
