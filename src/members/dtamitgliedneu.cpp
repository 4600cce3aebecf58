#include "members/dtamitgliedneu.h"

#include "controls/edits/datesle.h"
#include "data/countertables.h"
#include "data/membertables.h"
#include "data/personnumber.h"
#include "data/referencetables.h"
#include "framework/busyguard.h"
#include "framework/personrecords.h"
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
    return framework::sameName(storedName, storedFirstName, name, firstName);
}

std::optional<QString> nextMemberNumberText(const QString &saved)
{
    return framework::nextNumberText(saved);
}

bool counterMovesTo(const QString &storedCounter, const QString &next)
{
    return framework::counterMovesTo(storedCounter, next);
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
        if (!framework::confirmNamesakes(*this, members, QStringLiteral("MiName"), name, firstName, question)) {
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
    return framework::addPlaceIfMissing(m_MPLZ->TEXTVALUE(), m_MORT->TEXTVALUE());
}

QString DTAMITGLIEDNEU::advanceCounter(DBSERVER &numbers, const QString &storedCounter)
{
    const QString saved = m_MMITNUMMER->TEXTVALUE().trimmed();
    const framework::CounterAdvance advance = framework::advanceCounter(numbers, saved, storedCounter);
    switch (advance.kind) {
    case framework::CounterAdvance::Moved:
    case framework::CounterAdvance::Kept:
        return {};
    case framework::CounterAdvance::NoNumber:
        return QStringLiteral("Das Mitglied wurde ohne Mitgliedsnummer gespeichert. Die nächste vorgeschlagene "
                              "Mitgliedsnummer bleibt unverändert.");
    case framework::CounterAdvance::NotCountable:
        return QStringLiteral("Die Mitgliedsnummer „%1“ kann nicht weitergezählt werden. Das Mitglied wurde "
                              "gespeichert; die nächste vorgeschlagene Mitgliedsnummer bleibt unverändert.")
            .arg(saved);
    case framework::CounterAdvance::WriteFailed:
        break;
    }
    return QStringLiteral("Die nächste Mitgliedsnummer konnte nicht gespeichert werden.\n") + advance.reason;
}
