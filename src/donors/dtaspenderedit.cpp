#include "donors/dtaspenderedit.h"

#include "data/bankdata.h"
#include "data/referencetables.h"
#include "framework/busyguard.h"
#include "framework/personrecords.h"
#include "framework/tablewrite.h"
#include "platform/dbf/dbserver.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"

namespace {

const QString kCaption = QStringLiteral("Spender bearbeiten");

QString text(DBSERVER &server, const char *name)
{
    return server.FIELDGET(rt::Value(rt::Symbol(name))).toString();
}

const bool kRegistered = gui::registerWindowClassOf<DTASPENDEREDIT>("DTASPENDEREDIT");

} // namespace

DTASPENDEREDIT::DTASPENDEREDIT(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &extra)
    : DonorForm(owner, controlId, server, extra)
{
    fillTableLists();
    CAPTION(kCaption);
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_DTASPENDERNEW"), kCaption,
                                              QStringLiteral("Daten eines Spenders bearbeiten")));
    SETMODAL(true);
}

const gui::HandlerTable &DTASPENDEREDIT::handlers() const
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"SETUPEDIT", gui::on(&DTASPENDEREDIT::SETUPEDIT)},
                                             {"PSHSAVE", gui::on(&DTASPENDEREDIT::PSHSAVE)},
                                             {"PSHCANCEL", gui::on(&DTASPENDEREDIT::PSHCANCEL)},
                                             {"PSHUMSETZ", gui::on(&DTASPENDEREDIT::PSHUMSETZ)},
                                             {"PSHUMSETZ1", gui::on(&DTASPENDEREDIT::PSHUMSETZ1)},
                                         });
    return table;
}

void DTASPENDEREDIT::SETUPEDIT(const rt::Value &, const rt::Value &server)
{
    if (!takeShownServer(server, m_server, m_given))
        return;
    m_recno = m_server->RECNO();
    DBSERVER *given = m_server;
    given->SUSPENDNOTIFICATION();
    if (!framework::lockShownRecord(*this, *given, m_recno, m_lock, missingDonorText())) {
        given->RESETNOTIFICATION();
        ENDWINDOW();
        return;
    }
    m_surnameRead = rt::ALLTRIM(text(*given, "NAME"));
    readDonorFields(*given, donors::donorBinding());
    m_MNAME->SETFOCUS();
    m_PSHSAVE->SHOW();
    given->RESETNOTIFICATION();
}

void DTASPENDEREDIT::PSHSAVE()
{
    if (!m_server || !m_lock.held())
        return;
    if (const QString problem = inputProblem(); !problem.isEmpty()) {
        TEXTBOX(this, QString::fromUtf8(framework::kLockedCaption), problem, BOXOK | BOXICONEXCLAMATION).SHOW();
        return;
    }
    bool keepSurname = false;
    if (rt::ALLTRIM(m_MNAME->TEXTVALUE()) != m_surnameRead) {
        const int reply =
            TEXTBOX(this, QStringLiteral("Sollen die Adressdaten wirklich geändert werden?"),
                    QStringLiteral("Ja oder Nein auswählen!"), BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT1)
                .SHOW();
        keepSurname = reply != BOXREPLYYES;
    }
    DBSERVER &s = *m_server;
    if (!standOnDonor())
        return;
    const QString storedSurname = text(s, "NAME");
    const framework::FormBinding::Snapshot before = donors::donorBinding().snapshot(s);
    framework::WriteResult written = donors::donorBinding().write(*this, s);
    if (written && keepSurname)
        written = framework::putField(s, "NAME", rt::Value(storedSurname));
    if (written)
        written = framework::commitRecord(s);
    if (!written) {
        before.restore(s);
        report(written);
        return;
    }
    m_lock.release();
    ENDWINDOW();
}

void DTASPENDEREDIT::PSHCANCEL()
{
    m_lock.release();
    ENDWINDOW();
}

void DTASPENDEREDIT::PSHUMSETZ()
{
    if (!m_server || !m_lock.held())
        return;
    framework::BusyGuard busy(*this, m_PSHCANCEL);
    DBSERVER &s = *m_server;
    if (!standOnDonor())
        return;
    const framework::FormBinding::Snapshot before = donors::donorBinding().snapshot(s);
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

void DTASPENDEREDIT::PSHUMSETZ1()
{
    if (!m_server || !m_lock.held())
        return;
    framework::BusyGuard busy(*this, m_PSHCANCEL);
    DBSERVER &s = *m_server;
    if (!standOnDonor())
        return;
    if (!data::paysByBankDebit(text(s, "KASSIERER")))
        return;
    BANKEN banks;
    if (!banks.USED()) {
        ERRORBOX(this, banks.ERRORMESSAGE()).SHOW();
        return;
    }
    const std::optional<QString> bic = data::bicForBankCode(banks, text(s, "BLZ"));
    static_cast<void>(banks.CLOSE()); // only read
    if (!bic) {
        TEXTBOX(this, QStringLiteral("Achtung! Suche erfolglos!"),
                QStringLiteral("Bitte Bankdaten bearbeiten und BIC nachtragen!"), BOXOK | BOXICONEXCLAMATION)
            .SHOW();
        return;
    }
    const framework::FormBinding::Snapshot before = donors::donorBinding().snapshot(s);
    framework::WriteResult r = framework::putField(s, "BIC", rt::Value(*bic));
    if (r)
        r = framework::commitRecord(s);
    if (!r) {
        before.restore(s);
        report(r);
        return;
    }
    m_MBIC->TEXTVALUE(rt::TRIM(text(s, "BIC")));
}

bool DTASPENDEREDIT::standOnDonor()
{
    if (m_server->RECNO() == m_recno)
        return true;
    const framework::WriteResult moved = framework::moveToRecord(*m_server, m_recno);
    if (!moved)
        report(moved);
    return bool(moved);
}

void DTASPENDEREDIT::report(const framework::WriteResult &result)
{
    ERRORBOX(this, result.reason()).SHOW();
}

void DTASPENDEREDIT::CLOSE(EVENT &event)
{
    m_lock.release();
    m_server = nullptr;
    m_given.reset();
    DonorForm::CLOSE(event);
}
