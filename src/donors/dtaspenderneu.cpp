#include "donors/dtaspenderneu.h"

#include "controls/edits/datesle.h"
#include "data/countertables.h"
#include "data/donortables.h"
#include "data/personnumber.h"
#include "framework/busyguard.h"
#include "framework/personrecords.h"
#include "framework/recordunlock.h"
#include "framework/tablewrite.h"
#include "platform/dbf/dbserver.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/strings.h"

namespace {

const QString kCaption = QStringLiteral("Neuen Spender eingeben");
const QString kNotStored = QStringLiteral("Der Spender wurde nicht gespeichert.\n");

rt::Value fieldSym(const char *name)
{
    return rt::Value(rt::Symbol(name));
}

dbf::Status failureOf(const DBSERVER &server, const char *what)
{
    if (!server.STATUS().isOk())
        return server.STATUS();
    return dbf::Status(dbf::Code::Io, {}, what);
}

const bool kRegistered = gui::registerWindowClassOf<DTASPENDERNEU>("DTASPENDERNEU");

} // namespace

DTASPENDERNEU::DTASPENDERNEU(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &extra)
    : DonorForm(owner, controlId, server, extra)
{
    fillTableLists();
    SETMODAL(true);
}

const gui::HandlerTable &DTASPENDERNEU::handlers() const
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTASPENDERNEU::SETUP)},
                                             {"PSHSAVE", gui::on(&DTASPENDERNEU::PSHSAVE)},
                                             {"PSHCANCEL", gui::on(&DTASPENDERNEU::PSHCANCEL)},
                                         });
    return table;
}

void DTASPENDERNEU::SETUP()
{
    CENTER();
    framework::fixedFrameWithoutSystemMenu(*this);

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
         {static_cast<CONTROL *>(m_MVORNAME), static_cast<CONTROL *>(m_MSTRASSE), static_cast<CONTROL *>(m_MTELEFON),
          static_cast<CONTROL *>(m_MANREDE), static_cast<CONTROL *>(m_MKONTONR), static_cast<CONTROL *>(m_MIBAN),
          static_cast<CONTROL *>(m_MBIC), static_cast<CONTROL *>(m_MMANDATSID)})
        c->TEXTVALUE(QString());
    const rt::Date today = rt::TODAY();
    for (DATESLE *d : {m_MGEBDAT, m_MEINTR, m_MMANDATAB})
        d->VALUE(rt::Value(today));
    m_MBEITRAG->TEXTVALUE(QStringLiteral("120.00"));
    m_MZAHLWEISE->VALUE(rt::Value(QStringLiteral(" ")));
    fillTableLists();
}

void DTASPENDERNEU::PSHCANCEL()
{
    ENDWINDOW();
}

void DTASPENDERNEU::PSHSAVE()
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
        framework::BusyGuard busy(*this, nullptr);
        SPENDER donors;
        if (!donors.USED()) {
            ERRORBOX(this, kNotStored + donors.ERRORMESSAGE()).SHOW();
            m_PSHSAVE->ENABLE();
            return;
        }
        const QString name = m_MNAME->TEXTVALUE();
        const QString firstName = m_MVORNAME->TEXTVALUE();
        const QString question = QStringLiteral("Spender ") + rt::RTRIM(firstName) + QStringLiteral(" ") +
                                 rt::RTRIM(name) + QStringLiteral(" schon eingegeben, trotzdem speichern?");
        if (!framework::confirmNamesakes(*this, donors, QStringLiteral("Spname"), name, firstName, question)) {
            static_cast<void>(donors.CLOSE()); // only read
            ENDWINDOW();
            return;
        }

        // The counter stays locked from reading the number until it has moved on, so two
        // workstations never give the same number.
        MITNR numbers;
        framework::RecordUnlock counterLock(numbers);
        if (!numbers.USED() || !numbers.RLOCK() || !numbers.GOTO(numbers.RECNO())) {
            ERRORBOX(this, kNotStored + numbers.ERRORMESSAGE()).SHOW();
            static_cast<void>(donors.CLOSE()); // only read
            m_PSHSAVE->ENABLE();
            return;
        }
        const QString storedCounter = numbers.FIELDGET(fieldSym("ZAHL")).toString();
        if (m_MMITNUMMER->TEXTVALUE().trimmed() == m_proposedNumber.trimmed() &&
            storedCounter.trimmed() != m_proposedNumber.trimmed()) {
            // The proposal went to a person of another workstation meanwhile.
            notes << QStringLiteral("Die Nummer %1 wurde inzwischen an einem anderen Arbeitsplatz vergeben. "
                                    "Der Spender erhält die Nummer %2.")
                         .arg(m_proposedNumber.trimmed(), storedCounter.trimmed());
            m_MMITNUMMER->TEXTVALUE(storedCounter);
            m_proposedNumber = storedCounter;
        }

        const dbf::Result<int64_t> number =
            data::assignPersonNumber(data::PersonKind::Donor, [&](int64_t n) { return storeDonor(donors, n); });
        static_cast<void>(donors.CLOSE()); // the donor is committed or taken back
        if (!number) {
            notes.clear();
            static_cast<void>(numbers.UNLOCK()); // nothing of the counter was changed
            ERRORBOX(this, kNotStored + dbf::germanMessage(number.status())).SHOW();
            m_PSHSAVE->ENABLE();
            return;
        }
        if (const QString note = advanceCounter(numbers, storedCounter); !note.isEmpty())
            notes << note;
    }

    // The donor is on disk; what follows cannot take him back, it only says what failed.
    if (const QString note = framework::addPlaceIfMissing(m_MPLZ->TEXTVALUE(), m_MORT->TEXTVALUE()); !note.isEmpty())
        notes << note;
    if (!notes.isEmpty())
        TEXTBOX(this, kCaption, notes.join(QLatin1Char('\n')), BOXOK | BOXICONEXCLAMATION).SHOW();
    if (WINDOW *owner = OWNER())
        owner->sendIfAnswered(rt::Symbol("BROADCASTMESSAGE"),
                              {rt::Value(ref()), rt::Value(rt::Symbol("SAVEADRESSENNEW"))});
    ENDWINDOW();
}

dbf::Status DTASPENDERNEU::storeDonor(DBSERVER &donors, int64_t number)
{
    if (!donors.APPEND())
        return failureOf(donors, "append refused");
    framework::WriteResult written =
        framework::putField(donors, "LFD_NR_PER", rt::Value(static_cast<long long>(number)));
    if (written)
        written = donors::donorBinding().write(*this, donors);
    if (written)
        written = framework::commitRecord(donors);
    if (written) {
        static_cast<void>(donors.UNLOCK()); // stored; a lock not given back goes with the close
        return {};
    }
    const dbf::Status failure = failureOf(donors, "donor record not written");
    // No half-written donor stays behind; his number is not given again either.
    static_cast<void>(donors.DELETE());
    static_cast<void>(framework::commitRecord(donors));
    static_cast<void>(donors.UNLOCK());
    return failure;
}

QString DTASPENDERNEU::advanceCounter(DBSERVER &numbers, const QString &storedCounter)
{
    const QString saved = m_MMITNUMMER->TEXTVALUE().trimmed();
    const framework::CounterAdvance advance = framework::advanceCounter(numbers, saved, storedCounter);
    switch (advance.kind) {
    case framework::CounterAdvance::Moved:
    case framework::CounterAdvance::Kept:
        return {};
    case framework::CounterAdvance::NoNumber:
        return QStringLiteral("Der Spender wurde ohne Nummer gespeichert. Die nächste vorgeschlagene Nummer bleibt "
                              "unverändert.");
    case framework::CounterAdvance::NotCountable:
        return QStringLiteral("Die Nummer „%1“ kann nicht weitergezählt werden. Der Spender wurde gespeichert; die "
                              "nächste vorgeschlagene Nummer bleibt unverändert.")
            .arg(saved);
    case framework::CounterAdvance::WriteFailed:
        break;
    }
    return QStringLiteral("Die nächste Nummer konnte nicht gespeichert werden.\n") + advance.reason;
}
