/*
 * Shows one work row with a payment form and books the payment, and lists such rows in a grid.
 * SETUP moves the server to a row and showRow fills the texts and presets; later notifications
 * from the server reach NOTIFY, which fills them again. OKBUTTON reads the typed values, books
 * through table objects of its own and then moves the shown server to the row once more. Each
 * window works on a server handed in or opens one itself, and closes only the latter.
 */
#include "dues/offbuchzahlwindow.h"

#include "core/gettoken.h"
#include "data/duestables.h"
#include "data/membertables.h"
#include "data/records.h"
#include "dues/duesfields.h"
#include "dues/duespayment.h"
#include "dues/stornobuchwindow.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"
#include "print/listframe.h"

namespace {

// NOTIFY cuts the window title at its first hyphen to get this text back, so the text must not
// contain one.
const QString kCaption = QStringLiteral("Zahlung buchen für");

const bool kRegistered = gui::registerWindowClassOf<OFFBUCHZAHLWINDOW>("OFFBUCHZAHLWINDOW") &&
                         gui::registerWindowClassOf<OFFBUCHSUBFORM>("OFFBUCHSUBFORM");

struct Column
{
    const char *field;
    const char *caption;
    int width;
};
// The order here is the column order of the grid, and each field name must exist in the server the
// grid is attached to.
constexpr Column kSubformColumns[] = {
    {"NAME", "Name:", 13},      {"VORNAME", "Vorname:", 9}, {"BEITEURO", "Beitrag:", 7}, {"KASSIERER", "Kassierer:", 7},
    {"BEITOFFEN", "Offen:", 8}, {"BEITBEZ", "Bezahlt:", 7}, {"BEZDAT", "Am:", 7},        {"BEITJAHR", "Für:", 15},
    {"SATZNUM", "Satznum:", 9}, {"KOMPA", "Kompa:", 7},     {"KLIENT2", "Klient2:", 9},
};

} // namespace

OFFBUCHZAHLWINDOW::OFFBUCHZAHLWINDOW(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : form::OFFBUCHZAHLWINDOW(owner, controlId)
{
    CAPTION(kCaption);
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_OFFBUCHZAHLWINDOW"), kCaption));
    if (!server) {
        m_ownServer = std::make_unique<BEITHILF>();
        server = m_ownServer->USED() ? m_ownServer.get() : nullptr;
    }
    // Stays null when no server was given and the window's own table could not be opened. SETUP,
    // NOTIFY and OKBUTTON test for that and do nothing, so the window then stays without a row.
    m_server = server;
    if (server)
        USE(server);
}

OFFBUCHZAHLWINDOW::~OFFBUCHZAHLWINDOW()
{
    // Detached before the close, so that the window no longer hangs on a server that is going
    // away. A server handed in by the caller is only detached here; closing it remains the
    // caller's business.
    USE(static_cast<::DBSERVER *>(nullptr));
    if (m_ownServer)
        static_cast<void>(m_ownServer->CLOSE()); // the window is gone: nobody is left to tell
}

const gui::HandlerTable &OFFBUCHZAHLWINDOW::classHandlers()
{
    static const gui::HandlerTable table(&form::OFFBUCHZAHLWINDOW::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&OFFBUCHZAHLWINDOW::SETUP)},
                                             {"OKBUTTON", gui::on(&OFFBUCHZAHLWINDOW::OKBUTTON)},
                                             {"CANCELBUTTON", gui::on(&OFFBUCHZAHLWINDOW::CANCELBUTTON)},
                                         });
    return table;
}

void OFFBUCHZAHLWINDOW::SETUP(long long recno)
{
    if (!m_server)
        return;
    // The number is a record number and not a place in the order, so the order set here does not
    // change which row is shown, only which rows are its neighbours.
    static_cast<void>(m_server->SETORDER(rt::Value(1))); // a table without its bag stays in record order
    static_cast<void>(m_server->GOTO(recno));            // a number past the end shows an empty row
    showRow();
}

void OFFBUCHZAHLWINDOW::showRow()
{
    DBSERVER &s = *m_server;
    m_BEITJAHRTEXT->CAPTION(rt::RTRIM(dues::text(s, "BEITJAHR")));
    m_BEITEUROTEXT->CAPTION(print::trimmedAmount(dues::number(s, "BEITEURO")));
    m_BEITOFFENTEXT->CAPTION(print::trimmedAmount(dues::number(s, "BEITOFFEN")));
    m_BEITBEZTEXT->CAPTION(print::trimmedAmount(dues::number(s, "BEITBEZ")));
    m_KASSIERERTEXT->CAPTION(rt::RTRIM(dues::text(s, "KASSIERER")));
    m_BEZDATTEXT->CAPTION(QString::fromStdString(s.FIELDGET(dues::fieldSym("BEZDAT")).toDate().toText()));
    // The preset goes out as text and comes back through parsePayment in MBEITBEZ, so
    // trimmedAmount must write a form that parsePayment reads. The date below makes the same round
    // trip through toText and fromText.
    m_MBEITBEZ->TEXTVALUE(print::trimmedAmount(dues::number(s, "BEITOFFEN")));
    m_MBEZDAT->TEXTVALUE(QString::fromStdString(rt::Date::today().toText()));
}

rt::Value OFFBUCHZAHLWINDOW::NOTIFY(int kind, const rt::Value &description)
{
    const rt::Value answer = form::OFFBUCHZAHLWINDOW::NOTIFY(kind, description);
    // Kinds below a field change leave the display alone, and so does the close notice, after
    // which the row can no longer be relied on for reading.
    if (!m_server || kind < dbf::notify::kFieldChange || kind == dbf::notify::kClose)
        return answer;
    // Only the part before the first hyphen is kept, or each notification would add another name:
    // "Zahlung buchen für - Anna Muster" is cut back to "Zahlung buchen für" before the current
    // name is appended. A hyphen within the name does no harm, since it comes after the first one.
    const QString own = rt::ALLTRIM(GETTOKEN(CAPTION(), 1, QStringLiteral("-")));
    CAPTION(own + QStringLiteral(" - ") + rt::ALLTRIM(dues::text(*m_server, "VORNAME")) + QLatin1Char(' ') +
            rt::ALLTRIM(dues::text(*m_server, "NAME")));
    if (kind == dbf::notify::kFieldChange) {
        if (WINDOW *owner = OWNER())
            owner->sendIfAnswered(rt::Symbol("BROADCASTMESSAGE"),
                                  {rt::Value(ref()), rt::Value(rt::Symbol("BEITHILF"))});
    }
    // Refreshes the two input fields as well, so a payment or date typed before the notification
    // is replaced by the presets.
    showRow();
    return answer;
}

rt::Value OFFBUCHZAHLWINDOW::MBEITBEZ() const
{
    const auto payment = dues::parsePayment(m_MBEITBEZ->TEXTVALUE());
    return payment ? rt::Value(*payment) : rt::Value();
}

rt::Value OFFBUCHZAHLWINDOW::MBEZDAT() const
{
    // An empty date becomes NIL, which lets OKBUTTON tell a missing date from a usable one with
    // the same test as for the amount.
    const rt::Date d = rt::Date::fromText(m_MBEZDAT->TEXTVALUE().trimmed().toStdString());
    return d.isEmpty() ? rt::Value() : rt::Value(d);
}

void OFFBUCHZAHLWINDOW::OKBUTTON()
{
    if (!m_server || m_server->EOF_())
        return; // no row shown: nothing to book
    const rt::Value payment = MBEITBEZ();
    const rt::Value date = MBEZDAT();
    // When both entries are unusable only the amount is complained about; the date gets its turn
    // at the next attempt. The window stays open with what was typed.
    if (payment.isNil() || date.isNil()) {
        WARNINGBOX(this, QStringLiteral("Achtung"),
                   payment.isNil() ? dues::kPaymentAmountMessage
                                   : QStringLiteral("Bitte geben Sie das Datum der Zahlung ein."))
            .SHOW();
        return;
    }
    const dues::BookingKey key{dues::number(*m_server, "LFD_NR_PER").toLongLong(),
                               rt::RTRIM(dues::text(*m_server, "KLIENT2"))};
    dues::PaymentEntry entry{payment.toNumber(), date.toDate(), QString(),
                             rt::RTRIM(dues::text(*m_server, "BEITJAHR"))};
    // Noted before the booking because it serves twice: bookPayment gets it as the work row, and
    // the shown server returns to it afterwards.
    const long long row = m_server->RECNO();
    dues::PaymentResult result;
    {
        BEITRAG ledger;
        BEITHILF work;
        MITGLIED members;
        // The first table that failed to open supplies the status, in the order ledger, work
        // table, members. bookPayment is called only with all three open, and a failed opening
        // takes the same error path below as a failed booking.
        if (!ledger.USED() || !work.USED() || !members.USED())
            result.status = !ledger.USED() ? ledger.STATUS() : !work.USED() ? work.STATUS() : members.STATUS();
        else
            result = dues::bookPayment(ledger, work, members, key, row, entry);
        // Every write was committed under its lock; closing only gives the files back.
        data::closeRead(members);
        data::closeRead(work);
        data::closeRead(ledger);
    }
    // A locked record is a passing state, so it gets a plain notice instead of an error box. The
    // window stays open and OK can be pressed again.
    if (result.status.code() == dbf::Code::Locked) {
        TEXTBOX(this, QStringLiteral("Achtung"), QStringLiteral("Datensatz wird gerade bearbeitet")).SHOW();
        return;
    }
    if (!result.status.isOk()) {
        ERRORBOX(this, dbf::germanMessage(result.status)).SHOW();
        return;
    }
    static_cast<void>(m_server->GOTO(row)); // shows the row as booked
    if (WINDOW *owner = OWNER())
        owner->sendIfAnswered(rt::Symbol("BROADCASTMESSAGE"), {rt::Value(ref()), rt::Value(rt::Symbol("BEITHILF"))});
    ENDWINDOW();
}

void OFFBUCHZAHLWINDOW::CANCELBUTTON()
{
    ENDWINDOW();
}

void OFFBUCHZAHLWINDOW::destroyed()
{
    // Does the same detaching and closing as the destructor, so the table files are given back
    // when the window is destroyed, even if the object itself lives on for a while.
    DTAWINDOW::destroyed();
    USE(static_cast<::DBSERVER *>(nullptr));
    if (m_ownServer)
        static_cast<void>(m_ownServer->CLOSE()); // the window is gone: nobody is left to tell
}

OFFBUCHSUBFORM::OFFBUCHSUBFORM(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : form::OFFBUCHSUBFORM(owner, controlId)
{
    CAPTION(QStringLiteral("Datenfenstertitel"));
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_OFFBUCHSUBFORM"), QStringLiteral("Datenfenstertitel")));
    if (!server) {
        m_ownServer = std::make_unique<BEITHILF>();
        server = m_ownServer->USED() ? m_ownServer.get() : nullptr;
    }
    if (server)
        USE(server);
    auto browser = std::make_unique<DATABROWSER>(this);
    // The columns are added while the browser is still held here, since BROWSER takes over its
    // ownership. The captions contain umlauts ("Für:") and are therefore read as UTF-8.
    for (const Column &c : kSubformColumns)
        browser->ADDCOLUMN(DATACOLUMN(rt::Symbol(c.field), c.width, QString::fromUtf8(c.caption)));
    BROWSER(std::move(browser));
    VIEWTABLE();
}

OFFBUCHSUBFORM::~OFFBUCHSUBFORM()
{
    USE(static_cast<::DBSERVER *>(nullptr));
    if (m_ownServer)
        static_cast<void>(m_ownServer->CLOSE()); // the window is gone: nobody is left to tell
}

void OFFBUCHSUBFORM::destroyed()
{
    DTAWINDOW::destroyed();
    USE(static_cast<::DBSERVER *>(nullptr));
    if (m_ownServer)
        static_cast<void>(m_ownServer->CLOSE()); // the window is gone: nobody is left to tell
}
