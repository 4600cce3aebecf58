// The edit-member dialog and its two bank operations.
#include "members/dtamitgliededit.h"

#include "controls/buttons/predefinedbuttons.h"
#include "core/globalstore.h"
#include "data/bankdata.h"
#include "data/membertables.h"
#include "data/referencetables.h"
#include "framework/busyguard.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/dates.h"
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

// The fields the form writes back, with their stored values, so a refused write can put
// the record buffer back as it was before anything reaches the file.
class FieldSnapshot
{
public:
    explicit FieldSnapshot(DBSERVER &server) : m_server(server)
    {
        for (const char *name : kFields)
            m_values.emplace_back(name, field(server, name));
    }
    void restore()
    {
        for (const auto &[name, value] : m_values)
            m_server.FIELDPUT(rt::Value(rt::Symbol(name)), value);
    }

private:
    static constexpr const char *kFields[] = {
        "MITNUMMER", "VORNAME",  "NAME",     "STRASSE",   "STDTTEIL", "ORT",      "ANREDE",    "TELEFON",
        "PLZ",       "GEBDAT",   "EINTR",    "FUNKTION",  "VEREIN",   "BEITEURO", "KASSIERER", "BLZ",
        "KONTONR",   "IBAN",     "BIC",      "MANDATSID", "MANDATAB", "GEBORT",   "NAMEGAT",   "VORNAMGAT",
        "GEBGAT",    "ANREDGAT", "EINTRGAT", "BEMERKUNG", "SEX",      "BEITFRIS", "ZAHLWEISE", "BEITQUAR"};
    DBSERVER &m_server;
    std::vector<std::pair<const char *, rt::Value>> m_values;
};

QString ageText(const rt::Date &birth)
{
    const std::optional<int> age = members::ageInYears(birth, rt::TODAY());
    return age ? QString::number(*age) : QString();
}

} // namespace

DTAMITGLIEDEDIT::DTAMITGLIEDEDIT(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &extra)
    : form::NEWMITGLIEDWINDOW(owner, controlId, server, extra)
{
    fillTableLists();
    SETMODAL(true);
}

DTAMITGLIEDEDIT::~DTAMITGLIEDEDIT() = default;

const gui::HandlerTable &DTAMITGLIEDEDIT::handlers() const
{
    static const gui::HandlerTable table(&form::NEWMITGLIEDWINDOW::handlers(),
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
        m_server->GOTO(m_recno);
    lockAndFill(true);
}

void DTAMITGLIEDEDIT::SETUPEDIT(const rt::Value &, const rt::Value &server)
{
    m_given = server.toObject();
    m_server = dynamic_cast<DBSERVER *>(m_given.get());
    m_recno = m_server ? m_server->RECNO() : 0;
    CENTER();
    fixedFrameWithoutSystemMenu();
    if (!m_server) {
        reportMissingMember();
        ENDWINDOW();
        return;
    }
    // The caller's server: closing the dialog during the set-up forgets it, not this one.
    DBSERVER *given = m_server;
    given->SUSPENDNOTIFICATION();
    lockAndFill(false);
    given->RESETNOTIFICATION();
}

bool DTAMITGLIEDEDIT::lockAndFill(bool full)
{
    if (!lockShownRecord(*m_server, m_recno)) {
        ENDWINDOW();
        return false;
    }
    m_locked = true;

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

    if (m_ALTERTEXT)
        m_ALTERTEXT->CAPTION(ageText(field(s, "GEBDAT").toDate()));
    if (m_ALTERTEXT1)
        m_ALTERTEXT1->CAPTION(full ? ageText(field(s, "GEBGAT").toDate()) : QString());
    if (m_MNAME)
        m_MNAME->SETFOCUS();
    if (m_PSHSAVE)
        m_PSHSAVE->SHOW();
    return true;
}

void DTAMITGLIEDEDIT::BUTTONCLICK(CONTROLEVENT &event)
{
    switchPaymentGroups(event);
}

void DTAMITGLIEDEDIT::PSHSAVE()
{
    if (!m_server || !m_locked)
        return;
    const QString problem = inputProblem();
    if (!problem.isEmpty()) {
        TEXTBOX(this, kAttention, problem, BOXOK | BOXICONEXCLAMATION).SHOW();
        return;
    }
    bool keepSurname = false;
    if (m_MNAME && rt::ALLTRIM(m_MNAME->TEXTVALUE()) != rt::ALLTRIM(m_surnameRead)) {
        const int reply =
            TEXTBOX(this, QStringLiteral("Sollen die Adressdaten wirklich geändert werden?"),
                    QStringLiteral("Ja oder Nein auswählen!"), BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT1)
                .SHOW();
        keepSurname = reply != BOXREPLYYES;
    }

    DBSERVER &s = *m_server;
    if (s.RECNO() != m_recno)
        s.GOTO(m_recno);
    const QString storedSurname = text(s, "NAME");
    FieldSnapshot before(s);
    bool written = writeMemberFields(s);
    if (written && keepSurname)
        written = s.FIELDPUT(rt::Value(rt::Symbol("NAME")), rt::Value(storedSurname)).isString();
    if (!written || !s.COMMIT()) {
        const QString message = s.ERRORMESSAGE();
        before.restore();
        ERRORBOX(this, message).SHOW();
        return;
    }
    if (WINDOW *owner = OWNER())
        owner->sendIfAnswered(rt::Symbol("BROADCASTMESSAGE"),
                              {rt::Value(ref()), rt::Value(rt::Symbol("SAVEADRESSEN"))});
    releaseLock();
    ENDWINDOW();
}

void DTAMITGLIEDEDIT::PSHCANCEL()
{
    releaseLock();
    ENDWINDOW();
}

void DTAMITGLIEDEDIT::PSHUMSETZ()
{
    if (!m_server || !m_locked)
        return;
    // While it runs: the hourglass, and "&Zurück" disabled.
    framework::BusyGuard busy(*this, m_PSHCANCEL);
    DBSERVER &s = *m_server;
    if (s.RECNO() != m_recno)
        s.GOTO(m_recno);
    if (data::paysByBankDebit(text(s, "KASSIERER"))) {
        const QString iban = data::germanIban(text(s, "BLZ"), text(s, "KONTONR"));
        if (!s.FIELDPUT(rt::Value(rt::Symbol("IBAN")), rt::Value(iban)).isString()) {
            reportWriteError();
            return;
        }
        if (m_MIBAN)
            m_MIBAN->TEXTVALUE(rt::TRIM(text(s, "IBAN")));
    }
    if (!s.COMMIT())
        reportWriteError();
}

void DTAMITGLIEDEDIT::PSHUMSETZ1()
{
    if (!m_server || !m_locked)
        return;
    BANKEN banks;
    framework::BusyGuard busy(*this, m_PSHCANCEL);
    DBSERVER &s = *m_server;
    if (s.RECNO() != m_recno)
        s.GOTO(m_recno);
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
        } else if (!s.FIELDPUT(rt::Value(rt::Symbol("BIC")), rt::Value(*bic)).isString()) {
            reportWriteError();
            banks.CLOSE();
            return;
        } else if (m_MBIC) {
            m_MBIC->TEXTVALUE(rt::TRIM(text(s, "BIC")));
        }
    }
    if (!s.COMMIT())
        reportWriteError();
    banks.CLOSE();
}

void DTAMITGLIEDEDIT::reportWriteError()
{
    ERRORBOX(this, m_server->ERRORMESSAGE()).SHOW();
}

void DTAMITGLIEDEDIT::releaseLock()
{
    if (m_server && m_locked)
        m_server->UNLOCK(rt::Value(m_recno));
    m_locked = false;
}

void DTAMITGLIEDEDIT::CLOSE(EVENT &event)
{
    releaseLock();
    if (m_own)
        m_own->CLOSE();
    m_server = nullptr;
    m_given.reset();
    form::NEWMITGLIEDWINDOW::CLOSE(event);
}

namespace {
const bool kRegistered = gui::registerWindowClassOf<DTAMITGLIEDEDIT>("DTAMITGLIEDEDIT");
} // namespace
