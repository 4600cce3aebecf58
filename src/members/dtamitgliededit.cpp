// The edit-member dialog and its two bank operations.
#include "members/dtamitgliededit.h"

#include "core/globalstore.h"
#include "data/bankdata.h"
#include "data/membertables.h"
#include "data/referencetables.h"
#include "framework/busyguard.h"
#include "framework/tablewrite.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/strings.h"

#include <utility>
#include <vector>

namespace members {

std::optional<int> ageInYears(const rt::Date &birth, const rt::Date &today)
{
    if (birth.isEmpty() || today.isEmpty() || today < birth)
        return std::nullopt;
    int years = today.year() - birth.year();
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day()))
        --years;
    return years;
}

QString memberCaption(const QString &vorname, const QString &name, const QString &numberLabel, const QString &mitnummer)
{
    return QStringLiteral("Daten von ") + rt::ALLTRIM(vorname) + QLatin1Char(' ') + rt::ALLTRIM(name) +
           QStringLiteral(" bearbeiten. ") + numberLabel + QStringLiteral(": ") + rt::ALLTRIM(mitnummer);
}

} // namespace members

namespace {

const QString kAttention = QStringLiteral("Achtung");

rt::Value field(DBSERVER &server, const char *name)
{
    return server.FIELDGET(rt::Value(rt::Symbol(name)));
}
QString text(DBSERVER &server, const char *name)
{
    return field(server, name).toString();
}

QString ageText(const rt::Date &birth)
{
    const std::optional<int> age = members::ageInYears(birth, rt::TODAY());
    return age ? QString::number(*age) : QString();
}

} // namespace

DTAMITGLIEDEDIT::DTAMITGLIEDEDIT(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &extra)
    : MemberForm(owner, controlId, server, extra)
{
    fillTableLists();
    SETMODAL(true);
}

DTAMITGLIEDEDIT::~DTAMITGLIEDEDIT() = default;

const gui::HandlerTable &DTAMITGLIEDEDIT::handlers() const
{
    static const gui::HandlerTable table(&MemberForm::handlers(),
                                         {
                                             {"SETUP", gui::on(&DTAMITGLIEDEDIT::SETUP)},
                                             {"SETUPEDIT", gui::on(&DTAMITGLIEDEDIT::SETUPEDIT)},
                                             {"BUTTONCLICK", gui::on(&DTAMITGLIEDEDIT::BUTTONCLICK)},
                                             {"PSHSAVE", gui::on(&DTAMITGLIEDEDIT::PSHSAVE)},
                                             {"PSHCANCEL", gui::on(&DTAMITGLIEDEDIT::PSHCANCEL)},
                                             {"PSHUMSETZ", gui::on(&DTAMITGLIEDEDIT::PSHUMSETZ)},
                                             {"PSHUMSETZ1", gui::on(&DTAMITGLIEDEDIT::PSHUMSETZ1)},
                                         });
    return table;
}

void DTAMITGLIEDEDIT::SETUP()
{
    m_own = std::make_unique<MITGLIED>();
    m_server = m_own.get();
    m_recno = GETGLOBAL(rt::Symbol("AKTRECNO")).toNumber().toLongLong();
    CENTER();
    fixedFrameWithoutSystemMenu();
    if (!m_own->USED()) {
        ERRORBOX(this, m_own->ERRORMESSAGE()).SHOW();
        ENDWINDOW();
        return;
    }
    if (m_recno > 0)
        static_cast<void>(m_server->GOTO(m_recno)); // lockAndFill checks the record it stands on
    lockAndFill(true);
}

void DTAMITGLIEDEDIT::SETUPEDIT(const rt::Value &, const rt::Value &server)
{
    if (!takeShownServer(server, m_server, m_given))
        return;
    m_recno = m_server->RECNO();
    // The caller's server: closing the dialog during the set-up forgets it, not this one.
    DBSERVER *given = m_server;
    given->SUSPENDNOTIFICATION();
    lockAndFill(false);
    given->RESETNOTIFICATION();
}

bool DTAMITGLIEDEDIT::lockAndFill(bool full)
{
    if (!lockShownRecord(*m_server, m_recno, m_lock)) {
        ENDWINDOW();
        return false;
    }

    DBSERVER &s = *m_server;
    CAPTION(members::memberCaption(text(s, "VORNAME"), text(s, "NAME"), QStringLiteral("Mitgliednummer"),
                                   text(s, "MITNUMMER")));
    if (full)
        SETGLOBAL(rt::Symbol("AKTPERNUM"), field(s, "LFD_NR_PER"));
    m_surnameRead = text(s, "NAME");
    readMemberFields(s);

    if (full)
        showSex(text(s, "SEX"));
    showPaymentKind(text(s, "BEITFRIS"), text(s, "ZAHLWEISE"), text(s, "BEITQUAR"));

    m_ALTERTEXT->CAPTION(ageText(field(s, "GEBDAT").toDate()));
    m_ALTERTEXT1->CAPTION(full ? ageText(field(s, "GEBGAT").toDate()) : QString());
    m_MNAME->SETFOCUS();
    m_PSHSAVE->SHOW();
    return true;
}

void DTAMITGLIEDEDIT::BUTTONCLICK(CONTROLEVENT &event)
{
    switchPaymentGroups(event);
}

void DTAMITGLIEDEDIT::PSHSAVE()
{
    if (!m_server || !m_lock.held())
        return;
    const QString problem = inputProblem();
    if (!problem.isEmpty()) {
        TEXTBOX(this, kAttention, problem, BOXOK | BOXICONEXCLAMATION).SHOW();
        return;
    }
    bool keepSurname = false;
    if (rt::ALLTRIM(m_MNAME->TEXTVALUE()) != rt::ALLTRIM(m_surnameRead)) {
        const int reply =
            TEXTBOX(this, QStringLiteral("Sollen die Adressdaten wirklich geändert werden?"),
                    QStringLiteral("Ja oder Nein auswählen!"), BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT1)
                .SHOW();
        keepSurname = reply != BOXREPLYYES;
    }

    DBSERVER &s = *m_server;
    if (!standOnMember())
        return;
    const QString storedSurname = text(s, "NAME");
    const framework::FormBinding::Snapshot before = members::memberBinding().snapshot(s);
    framework::WriteResult written = writeMemberFields(s);
    if (written && keepSurname)
        written = framework::putField(s, "NAME", rt::Value(storedSurname));
    if (written)
        written = framework::commitRecord(s);
    if (!written) {
        before.restore(s);
        report(written);
        return;
    }
    if (WINDOW *owner = OWNER())
        owner->sendIfAnswered(rt::Symbol("BROADCASTMESSAGE"),
                              {rt::Value(ref()), rt::Value(rt::Symbol("SAVEADRESSEN"))});
    m_lock.release();
    ENDWINDOW();
}

void DTAMITGLIEDEDIT::PSHCANCEL()
{
    m_lock.release();
    ENDWINDOW();
}

void DTAMITGLIEDEDIT::PSHUMSETZ()
{
    if (!m_server || !m_lock.held())
        return;
    // While it runs: the hourglass, and "&Zurück" disabled.
    framework::BusyGuard busy(*this, m_PSHCANCEL);
    DBSERVER &s = *m_server;
    if (!standOnMember())
        return;
    // A refused write leaves nothing pending that a later close would store after all.
    const framework::FormBinding::Snapshot before = members::memberBinding().snapshot(s);
    if (data::paysByBankDebit(text(s, "KASSIERER"))) {
        const QString iban = data::germanIban(text(s, "BLZ"), text(s, "KONTONR"));
        if (const framework::WriteResult r = framework::putField(s, "IBAN", rt::Value(iban)); !r) {
            before.restore(s);
            report(r);
            return;
        }
        m_MIBAN->TEXTVALUE(rt::TRIM(text(s, "IBAN")));
    }
    if (const framework::WriteResult r = framework::commitRecord(s); !r) {
        before.restore(s);
        report(r);
    }
}

void DTAMITGLIEDEDIT::PSHUMSETZ1()
{
    if (!m_server || !m_lock.held())
        return;
    BANKEN banks;
    framework::BusyGuard busy(*this, m_PSHCANCEL);
    DBSERVER &s = *m_server;
    // BANKEN is only read here: closing it writes nothing.
    if (!standOnMember()) {
        static_cast<void>(banks.CLOSE());
        return;
    }
    const framework::FormBinding::Snapshot before = members::memberBinding().snapshot(s);
    if (data::paysByBankDebit(text(s, "KASSIERER"))) {
        if (!banks.USED()) {
            ERRORBOX(this, banks.ERRORMESSAGE()).SHOW();
            return;
        }
        const std::optional<QString> bic = data::bicForBankCode(banks, text(s, "BLZ"));
        if (!bic) {
            TEXTBOX(this, QStringLiteral("Achtung! Suche erfolglos!"),
                    QStringLiteral("Bitte Bankdaten bearbeiten und BIC nachtragen!"), BOXOK | BOXICONEXCLAMATION)
                .SHOW();
        } else if (const framework::WriteResult r = framework::putField(s, "BIC", rt::Value(*bic)); !r) {
            before.restore(s);
            report(r);
            static_cast<void>(banks.CLOSE());
            return;
        } else {
            m_MBIC->TEXTVALUE(rt::TRIM(text(s, "BIC")));
        }
    }
    if (const framework::WriteResult r = framework::commitRecord(s); !r) {
        before.restore(s);
        report(r);
    }
    static_cast<void>(banks.CLOSE());
}

bool DTAMITGLIEDEDIT::standOnMember()
{
    if (m_server->RECNO() == m_recno)
        return true;
    const framework::WriteResult moved = framework::moveToRecord(*m_server, m_recno);
    if (!moved)
        report(moved);
    return bool(moved);
}

void DTAMITGLIEDEDIT::report(const framework::WriteResult &result)
{
    ERRORBOX(this, result.reason()).SHOW();
}

void DTAMITGLIEDEDIT::CLOSE(EVENT &event)
{
    releaseShownMember(m_lock, m_server, m_given);
    // Each write of the dialog was committed or its refusal reported when it happened; the
    // window is going, so a failing close has nobody left to tell.
    if (m_own)
        static_cast<void>(m_own->CLOSE());
    MemberForm::CLOSE(event);
}

namespace {
const bool kRegistered = gui::registerWindowClassOf<DTAMITGLIEDEDIT>("DTAMITGLIEDEDIT");
} // namespace
