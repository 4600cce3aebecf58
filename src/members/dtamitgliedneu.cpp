#include "members/dtamitgliedneu.h"

#include "controls/edits/datesle.h"
#include "data/countertables.h"
#include "data/membertables.h"
#include "data/personnumber.h"
#include "data/referencetables.h"
#include "framework/busyguard.h"
#include "framework/recordunlock.h"
#include "framework/tablewrite.h"
#include "platform/dbf/dbserver.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/strings.h"
#include "shell/mitwindow.h"

namespace members {

bool sameMemberName(const QString &storedName, const QString &storedFirstName, const QString &name,
                    const QString &firstName)
{
    return rt::RTRIM(rt::UPPER(storedFirstName)) == rt::RTRIM(rt::UPPER(firstName)) &&
           rt::RTRIM(rt::UPPER(storedName)) == rt::RTRIM(rt::UPPER(name));
}

std::optional<QString> nextMemberNumberText(const QString &saved)
{
    constexpr int kWidth = 13;
    const QString digits = saved.trimmed();
    if (digits.isEmpty() || digits.size() > kWidth)
        return std::nullopt;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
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
    for (QChar c : stored)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return true;
    if (stored.isEmpty())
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

} // namespace members

namespace {

const QString kCaption = QStringLiteral("Neues Mitglied eingeben");

rt::Value fieldSym(const char *name)
{
    return rt::Value(rt::Symbol(name));
}

// The server's reason, or a plain one when the server kept none.
dbf::Status failureOf(const DBSERVER &server, const char *what)
{
    if (!server.STATUS().isOk())
        return server.STATUS();
    return dbf::Status(dbf::Code::Io, {}, what);
}

// Registered by name: the member browser opens the dialog with the shell as owner.
const bool kRegistered = gui::registerWindowClassOf<DTAMITGLIEDNEU>("DTAMITGLIEDNEU");

} // namespace

DTAMITGLIEDNEU::DTAMITGLIEDNEU(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &extra)
    : MemberForm(owner, controlId, server, extra)
{
    fillTableLists();
    SETMODAL(true);
}

const gui::HandlerTable &DTAMITGLIEDNEU::classHandlers()
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTAMITGLIEDNEU::SETUP)},
                                             {"BUTTONCLICK", gui::on(&DTAMITGLIEDNEU::BUTTONCLICK)},
                                             {"PSHSAVE", gui::on(&DTAMITGLIEDNEU::PSHSAVE)},
                                             {"PSHCANCEL", gui::on(&DTAMITGLIEDNEU::PSHCANCEL)},
                                         });
    return table;
}

void DTAMITGLIEDNEU::SETUP()
{
    CENTER();
    fixedFrameWithoutSystemMenu();

    QString counter;
    {
        MITNR numbers;
        if (numbers.USED())
            counter = numbers.FIELDGET(fieldSym("ZAHL")).toString();
        static_cast<void>(numbers.CLOSE()); // only read
    }
    m_MMITNUMMER->TEXTVALUE(counter);
    m_proposedNumber = counter;

    m_MNAME->TEXTVALUE(QStringLiteral("Mustermann"));
    for (CONTROL *c :
         {static_cast<CONTROL *>(m_MVORNAME), static_cast<CONTROL *>(m_MSTRASSE), static_cast<CONTROL *>(m_MSTDTTEIL),
          static_cast<CONTROL *>(m_MANREDE), static_cast<CONTROL *>(m_MTELEFON), static_cast<CONTROL *>(m_MFUNKTION),
          static_cast<CONTROL *>(m_MKONTONR), static_cast<CONTROL *>(m_MIBAN), static_cast<CONTROL *>(m_MBIC),
          static_cast<CONTROL *>(m_MMANDATSID), static_cast<CONTROL *>(m_MNAMEGAT),
          static_cast<CONTROL *>(m_MVORNAMGAT), static_cast<CONTROL *>(m_MANREDGAT),
          static_cast<CONTROL *>(m_MBEMERKUNG)})
        c->TEXTVALUE(QString());
    const rt::Date today = rt::TODAY();
    for (DATESLE *d : {m_MGEBDAT, m_MEINTR, m_MMANDATAB})
        d->VALUE(rt::Value(today));
    for (DATESLE *d : {m_MGEBGAT, m_MEINTRGAT})
        d->VALUE(rt::Value(rt::Date()));
    // The dialog offers the amounts with decimal points, the first one chosen.
    std::vector<gui::ListItem> amounts;
    for (const char *a :
         {"5.00", "6.00", "8.00", "10.00", "15.00", "20.00", "30.00", "60.00", "72.00", "96.00", "120.00"})
        amounts.push_back({QString::fromLatin1(a), rt::Value(*rt::Decimal::parse(a))});
    m_MBEITEURO->FILLUSING(amounts);
    m_MBEITEURO->CURRENTITEMNO(1);
    for (RADIOBUTTONGROUP *g : {m_MZAHLWEISE, m_MBEITFRIS, m_MBEITQUAR})
        g->VALUE(rt::Value());
    m_SEX->VALUE(rt::Value(QStringLiteral("M")));

    fillTableLists();
    for (CONTROL *c : {static_cast<CONTROL *>(m_FIXEDTEXT26), static_cast<CONTROL *>(m_FIXEDTEXT27),
                       static_cast<CONTROL *>(m_ALTERTEXT), static_cast<CONTROL *>(m_ALTERTEXT1)})
        c->HIDE();
}

void DTAMITGLIEDNEU::BUTTONCLICK(CONTROLEVENT &event)
{
    switchPaymentGroups(event);
}

void DTAMITGLIEDNEU::PSHCANCEL()
{
    ENDWINDOW();
}

void DTAMITGLIEDNEU::PSHSAVE()
{
    // Input that cannot be stored is said before anything is read or written; the dialog
    // stays open with everything typed.
    if (const QString problem = inputProblem(); !problem.isEmpty()) {
        TEXTBOX(this, kCaption, problem, BOXOK | BOXICONEXCLAMATION).SHOW();
        return;
    }
    m_PSHSAVE->DISABLE();
    QStringList notes;
    {
        // The hourglass while the save runs; the arrow again on every way out.
        framework::BusyGuard busy(*this, nullptr);
        MITGLIED members;
        if (!members.USED()) {
            ERRORBOX(this, QStringLiteral("Das Mitglied wurde nicht gespeichert.\n") + members.ERRORMESSAGE()).SHOW();
            m_PSHSAVE->ENABLE();
            return;
        }

        const QString name = m_MNAME->TEXTVALUE();
        const QString firstName = m_MVORNAME->TEXTVALUE();
        const QString question = QStringLiteral("Mitglied ") + rt::RTRIM(firstName) + QStringLiteral(" ") +
                                 rt::RTRIM(name) + QStringLiteral(" schon eingegeben, trotzdem speichern?");
        bool refused = false;
        // The order only groups namesakes; the scan reads every record in any order. A read
        // that fails ends the scan, and the save below reports the table's trouble.
        static_cast<void>(members.SETORDER(rt::Value(QStringLiteral("MiName"))));
        for (bool more = members.GOTOP(); more && !members.EOF_(); more = members.SKIP(1)) {
            if (!members::sameMemberName(members.FIELDGET(fieldSym("NAME")).toString(),
                                         members.FIELDGET(fieldSym("VORNAME")).toString(), name, firstName))
                continue;
            const int reply = TEXTBOX(this, QStringLiteral("Achtung! Doppeleintrag!"), question,
                                      BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2)
                                  .SHOW();
            if (reply != BOXREPLYYES)
                refused = true;
        }
        if (refused) {
            static_cast<void>(members.CLOSE()); // nothing pending: read, or committed above
            ENDWINDOW();
            return;
        }

        // The counter stays locked from reading the number until it has moved on, so two
        // workstations never store the same membership number.
        MITNR numbers;
        framework::RecordUnlock counterLock(numbers);
        if (!numbers.USED() || !numbers.RLOCK() || !numbers.GOTO(numbers.RECNO())) {
            ERRORBOX(this, QStringLiteral("Das Mitglied wurde nicht gespeichert.\n") + numbers.ERRORMESSAGE()).SHOW();
            static_cast<void>(members.CLOSE()); // nothing pending: read, or committed above
            m_PSHSAVE->ENABLE();
            return;
        }
        const QString storedCounter = numbers.FIELDGET(fieldSym("ZAHL")).toString();
        if (m_MMITNUMMER->TEXTVALUE().trimmed() == m_proposedNumber.trimmed() &&
            storedCounter.trimmed() != m_proposedNumber.trimmed()) {
            // The proposal went to a member of another workstation meanwhile.
            notes << QStringLiteral("Die Mitgliedsnummer %1 wurde inzwischen an einem anderen Arbeitsplatz vergeben. "
                                    "Das Mitglied erhält die Nummer %2.")
                         .arg(m_proposedNumber.trimmed(), storedCounter.trimmed());
            m_MMITNUMMER->TEXTVALUE(storedCounter);
            m_proposedNumber = storedCounter;
        }

        const dbf::Result<int64_t> number =
            data::assignPersonNumber(data::PersonKind::Member, [&](int64_t n) { return storeMember(members, n); });
        static_cast<void>(members.CLOSE()); // the member is committed or taken back
        if (!number) {
            // The form shows the number the next try takes; the counter is free while the
            // user reads why.
            notes.clear();
            static_cast<void>(numbers.UNLOCK()); // nothing of the counter was changed
            ERRORBOX(this,
                     QStringLiteral("Das Mitglied wurde nicht gespeichert.\n") + dbf::germanMessage(number.status()))
                .SHOW();
            m_PSHSAVE->ENABLE();
            return;
        }
        if (const QString note = advanceCounter(numbers, storedCounter); !note.isEmpty())
            notes << note;
    }

    // The member is on disk; what follows cannot take him back, it only says what failed.
    if (const QString note = addPlace(); !note.isEmpty())
        notes << note;
    if (!notes.isEmpty())
        TEXTBOX(this, kCaption, notes.join(QLatin1Char('\n')), BOXOK | BOXICONEXCLAMATION).SHOW();
    if (auto *shell = dynamic_cast<MITWINDOW *>(OWNER()))
        shell->BROADCASTMESSAGE(this, rt::Symbol("SAVEADRESSENNEW"));
    ENDWINDOW();
}

dbf::Status DTAMITGLIEDNEU::storeMember(DBSERVER &members, int64_t number)
{
    if (!members.APPEND())
        return failureOf(members, "append refused");
    framework::WriteResult written =
        framework::putField(members, "LFD_NR_PER", rt::Value(static_cast<long long>(number)));
    if (written)
        written = writeMemberFields(members);
    // A new member waits for his first dues booking.
    if (written)
        written = framework::putField(members, "BEZAHLT", rt::Value(QStringLiteral("SOLL")));
    if (written)
        written = framework::commitRecord(members);
    if (written) {
        static_cast<void>(members.UNLOCK()); // stored; a lock not given back goes with the close
        return {};
    }
    const dbf::Status failure = failureOf(members, "member record not written");
    // No half-written member stays behind; his number is not given again either. The
    // failure above is what the user hears; a take-back refused as well adds nothing.
    static_cast<void>(members.DELETE());
    static_cast<void>(framework::commitRecord(members));
    static_cast<void>(members.UNLOCK());
    return failure;
}

QString DTAMITGLIEDNEU::addPlace()
{
    const QString plz = m_MPLZ->TEXTVALUE();
    const QString ort = m_MORT->TEXTVALUE();
    // A place without postcode or town is no place.
    if (plz.trimmed().isEmpty() || ort.trimmed().isEmpty())
        return {};
    ORTE places;
    if (!places.USED())
        return QStringLiteral("Der Ort wurde nicht in die Ortstabelle übernommen.\n") + places.ERRORMESSAGE();
    // ORTE keeps fewer characters of a town than the form takes; compare what it would
    // keep, or a long town would be added again on every save.
    const FieldSpecRef ortSpec = places.FIELDSPEC(fieldSym("ORT"));
    const int ortLength = ortSpec ? ortSpec->LENGTH() : int(ort.size());
    const QString wantedPlz = plz.trimmed();
    const QString wantedOrt = rt::UPPER(ort.left(ortLength).trimmed());
    // A read that fails ends the scan; the place is then added, at worst a second time.
    for (bool more = places.GOTOP(); more && !places.EOF_(); more = places.SKIP(1))
        if (places.FIELDGET(fieldSym("PLZ")).toString().trimmed() == wantedPlz &&
            rt::UPPER(places.FIELDGET(fieldSym("ORT")).toString().trimmed()) == wantedOrt) {
            static_cast<void>(places.CLOSE()); // nothing pending: read, or committed above
            return {};
        }
    QString note;
    const bool appended = places.APPEND();
    framework::WriteResult written =
        appended ? framework::putField(places, "PLZ", rt::Value(plz)) : framework::WriteResult::failedOn(places);
    if (written)
        written = framework::putField(places, "ORT", rt::Value(ort));
    if (written)
        written = framework::commitRecord(places);
    if (!written) {
        note = QStringLiteral("Der Ort wurde nicht in die Ortstabelle übernommen.\n") + written.reason();
        // No half place stays behind; the note already says the place is missing.
        if (appended) {
            static_cast<void>(places.DELETE());
            static_cast<void>(framework::commitRecord(places));
        }
    }
    // The place is committed or taken back above; the note says which.
    static_cast<void>(places.UNLOCK());
    static_cast<void>(places.CLOSE());
    return note;
}

QString DTAMITGLIEDNEU::advanceCounter(DBSERVER &numbers, const QString &storedCounter)
{
    const QString saved = m_MMITNUMMER->TEXTVALUE().trimmed();
    const std::optional<QString> next = members::nextMemberNumberText(saved);
    if (!next) {
        if (saved.isEmpty())
            return QStringLiteral("Das Mitglied wurde ohne Mitgliedsnummer gespeichert. Die nächste vorgeschlagene "
                                  "Mitgliedsnummer bleibt unverändert.");
        return QStringLiteral("Die Mitgliedsnummer „%1“ kann nicht weitergezählt werden. Das Mitglied wurde "
                              "gespeichert; die nächste vorgeschlagene Mitgliedsnummer bleibt unverändert.")
            .arg(saved);
    }
    // A number typed below the counter does not move it back onto numbers already given.
    if (!members::counterMovesTo(storedCounter, *next))
        return {};
    framework::WriteResult written = framework::putField(numbers, "ZAHL", rt::Value(*next));
    if (written)
        written = framework::commitRecord(numbers);
    if (!written)
        return QStringLiteral("Die nächste Mitgliedsnummer konnte nicht gespeichert werden.\n") + written.reason();
    return {};
}
