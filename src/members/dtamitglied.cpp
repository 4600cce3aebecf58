// The member data window: its form (the controls of _DTAMITGLIED_RZ and their lists) and its handlers.
#include "members/dtamitglied.h"

#include "controls/edits/datesle.h"
#include "data/bankdata.h"
#include "data/membertables.h"
#include "data/records.h"
#include "data/referencetables.h"
#include "framework/slestandard.h"
#include "framework/standardcontrols.h"
#include "framework/tablewrite.h"
#include "platform/gui/datawindow.h"
#include "platform/gui/edits.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/menu.h"
#include "platform/gui/shellwindow.h"
#include "platform/gui/textbox.h"
#include "platform/gui/textcontrols.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/strings.h"
#include "shell/childmenus.h"
#include "shell/resourceclasses.h"
#include "shell/startup.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace members {

const QStringList &memberIndexCaptions()
{
    static const QStringList captions = {QStringLiteral("Name"), QStringLiteral("Straße"), QStringLiteral("Ort"),
                                         QStringLiteral("Kontonummer"), QStringLiteral("Mitgliedsnummer")};
    return captions;
}

QString memberIndexTag(const QString &caption)
{
    // "Kontonummer" is the combo's caption for the account order; "Konto" and "Interne
    // Nummer" stay for callers that name the orders so.
    static const std::pair<const char *, const char *> tags[] = {
        {"Name", "MINAME"},     {"Interne Nummer", "MIPERNUM"}, {"Mitgliedsnummer", "MINUMMER"},
        {"Straße", "MISTRASS"}, {"Konto", "MIKONTO"},           {"Kontonummer", "MIKONTO"},
        {"Ort", "MIORT"},
    };
    for (const auto &[text, tag] : tags)
        if (caption == QString::fromUtf8(text))
            return QString::fromLatin1(tag);
    return {};
}

QString memberSearchKey(const QString &typed)
{
    return rt::TRIM(rt::UPPER(typed));
}

} // namespace members

namespace {

const rt::Symbol kEintrag("EINTRAG");
const rt::Symbol kBeitfris("BEITFRIS");

QString lockedCaption()
{
    return QStringLiteral("Achtung");
}
QString lockedText()
{
    return QStringLiteral("Datensatz wird gerade bearbeitet");
}

// The trimmed, distinct, non-empty values of one field over a table, read from the top;
// the table is closed again at once.
template <class Table> std::vector<gui::ListItem> fieldValues(const char *field)
{
    Table table;
    std::vector<gui::ListItem> out;
    if (!table.USED())
        return out;
    QSet<QString> seen;
    const rt::Value name{rt::Symbol(field)};
    table.SUSPENDNOTIFICATION();
    // A read that fails ends the list there: it offers what was read.
    for (bool more = table.GOTOP(); more && !table.EOF_(); more = table.SKIP(1)) {
        const QString v = rt::ALLTRIM(table.FIELDGET(name).toString());
        if (!v.isEmpty() && !seen.contains(v)) {
            seen.insert(v);
            out.push_back({v, rt::Value(v)});
        }
    }
    data::closeRead(table);
    return out;
}

void fillList(LISTCONTROL *list, const std::vector<gui::ListItem> &items)
{
    list->FILLUSING(items);
}

bool isLetterOrDigit(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// IBAN and BIC take letters and digits only: other typed characters are refused, and a
// pasted IBAN keeps its characters without the blanks and dashes of its printed form
// (else the limit would cut it short).
class LettersAndDigitsOnly : public QObject
{
public:
    explicit LettersAndDigitsOnly(SINGLELINEEDIT *edit) : QObject(edit->lineEdit()), m_edit(edit) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Paste)) {
            QString kept;
            for (QChar c : QApplication::clipboard()->text())
                if (isLetterOrDigit(c))
                    kept += c;
            m_edit->PASTE(kept);
            return true;
        }
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const QString typed = key->text();
        return !typed.isEmpty() && typed.at(0).isPrint() && !std::all_of(typed.begin(), typed.end(), isLetterOrDigit);
    }

private:
    SINGLELINEEDIT *m_edit;
};

// An impossible date ("31.02.1960") reads as the empty date; digits in the edit tell the
// two apart.
// The fields of the table view, in the order the form shows them.
constexpr const char *kTableFields[] = {
    "NAME",     "VORNAME",  "PLZ",       "ORT",       "STRASSE",  "TELEFON",  "GEBORT",   "GEBDAT",
    "ANREDE",   "BEITEURO", "KASSIERER", "KONTONR",   "BLZ",      "KASSE",    "BEITFRIS", "ZAHLWEISE",
    "BEITQUAR", "IBAN",     "BIC",       "MANDATSID", "MANDATAB", "FUNKTION", "VEREIN",   "MITNUMMER",
    "EINTR",    "NAMEGAT",  "VORNAMGAT", "GEBGAT",    "ANREDGAT", "EINTRGAT",
};

} // namespace

// ---- the handler class

DTAMITGLIED::DTAMITGLIED(WINDOW *owner, int controlId, ::DBSERVER *server, const rt::Value &extra)
    : form::DTAMITGLIED_RZ(owner, controlId), m_server(server)
{
    const std::vector<rt::Value> hookArgs = {rt::Value(owner ? owner->ref() : rt::ObjectRef()), rt::Value(controlId),
                                             rt::Value(), extra};
    sendIfAnswered(rt::Symbol("PREINIT"), hookArgs);
    // The remark scrolls sideways instead of wrapping.
    if (m_MBEMERKUNG->textEdit())
        m_MBEMERKUNG->textEdit()->setLineWrapMode(QPlainTextEdit::NoWrap);
    for (SLESTANDARD *edit : {m_IBAN, m_BIC})
        if (edit->lineEdit())
            edit->lineEdit()->installEventFilter(new LettersAndDigitsOnly(edit));

    MENU(std::make_shared<MITGLIEDMENU>());
    ICON(std::make_shared<MEMBERSICON>());
    // The lists first: filling a combo must not overwrite the value the record gives it.
    fillReferenceLists();
    if (server) {
        USE(server);
        // A combo's edit part takes no more than its field holds, so what is shown is stored.
        for (COMBOBOX *combo :
             {static_cast<COMBOBOX *>(m_PLZ), static_cast<COMBOBOX *>(m_ORT), static_cast<COMBOBOX *>(m_STRASSE),
              static_cast<COMBOBOX *>(m_ANREDE), m_KASSIERER, m_VEREIN, static_cast<COMBOBOX *>(m_ANREDGAT)})
            if (combo->comboBox() && combo->comboBox()->lineEdit()) {
                const auto length = server->FIELDINFO(3, rt::Value(combo->NAMESYM())).toNumber().toLongLong();
                if (length > 0)
                    combo->comboBox()->lineEdit()->setMaxLength(int(length));
            }
    }
    sendIfAnswered(rt::Symbol("POSTINIT"), hookArgs);

    // Neither button has an action in this window; they stay visible but cannot be pressed.
    m_PSHDELETE->DISABLE();
    m_PSHDATEN->DISABLE();
    if (m_server) {
        // The dues are typed as German text ("1.234,5") and read whole.
        m_BEITEURO->takeGermanAmounts();
        // The remark box keeps the member's remark.
        binding().bind(m_MBEMERKUNG, rt::Symbol("BEMERKUNG"));
        SCATTER();
    }
    prepareTableView();
    showRecordDate();
}

DTAMITGLIED *DTAMITGLIED::openWithOwnServer(WINDOW *owner)
{
    auto server = std::make_unique<MITGLIED>();
    ::DBSERVER *raw = server->USED() ? server.get() : nullptr;
    if (!raw) {
        const QString why = server->ERRORMESSAGE();
        ERRORBOX(owner, QStringLiteral("Die Mitgliederdatei Mitglied.dbf kann nicht geöffnet werden.") +
                            (why.isEmpty() ? QString() : QStringLiteral("\n") + why))
            .SHOW();
    }
    auto *window = gui::open<DTAMITGLIED>(owner, 0, raw);
    if (raw)
        window->m_ownServer = std::move(server);
    window->SETUP();
    // Without its table the window has nothing to show; it goes once its opener is done.
    if (!raw)
        QTimer::singleShot(0, window->widget(), [window] {
            if (gui::isLiveWindow(window) && !window->isClosed())
                window->ENDWINDOW();
        });
    return window;
}

DTAMITGLIED::~DTAMITGLIED()
{
    USE(static_cast<::DBSERVER *>(nullptr));
    if (m_ownServer)
        static_cast<void>(m_ownServer->CLOSE()); // the window is gone: nobody is left to tell
}

void DTAMITGLIED::destroyed()
{
    form::DTAMITGLIED_RZ::destroyed();
    if (m_ownServer)
        static_cast<void>(m_ownServer->CLOSE()); // the window is gone: nobody is left to tell
    m_server = nullptr;
}

const gui::HandlerTable &DTAMITGLIED::classHandlers()
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTAMITGLIED::SETUP)},
                                             {"INDEXOPEN", gui::on(&DTAMITGLIED::INDEXOPEN)},
                                             {"LISTBOXSELECT", gui::on(&DTAMITGLIED::LISTBOXSELECT)},
                                             {"EDITCHANGE", gui::on(&DTAMITGLIED::EDITCHANGE)},
                                             {"OKBUTTON", gui::on(&DTAMITGLIED::OKBUTTON)},
                                             {"VIEWTOGGLE", gui::on(&DTAMITGLIED::VIEWTOGGLE)},
                                             {"FILEEXIT", gui::on(&DTAMITGLIED::FILEEXIT)},
                                             {"CANCELBUTTON", gui::on(&DTAMITGLIED::CANCELBUTTON)},
                                             // The button "&Zurück" is named PSHCANCEL on the form.
                                             {"PSHCANCEL", gui::on(&DTAMITGLIED::CANCELBUTTON)},
                                             {"MENUCOMMAND", gui::on(&DTAMITGLIED::MENUCOMMAND)},
                                         });
    return table;
}

void DTAMITGLIED::fillReferenceLists()
{
    fillList(m_PLZ, fieldValues<ORTE>("PLZ"));
    fillList(m_ORT, fieldValues<ORTE>("ORT"));
    fillList(m_STRASSE, fieldValues<MITGLIED>("STRASSE"));
    fillList(m_KASSIERER, fieldValues<KASSIERER>("KASSIERER"));
    fillList(m_VEREIN, fieldValues<VEREINE>("NAME"));
    std::vector<gui::ListItem> salutations;
    for (const QString &s : shell::ANREDEN())
        salutations.push_back({s, rt::Value(s)});
    fillList(m_ANREDE, salutations);
    fillList(m_ANREDGAT, salutations);
}

void DTAMITGLIED::SETUP()
{
    m_indexItems = members::memberIndexCaptions();
    m_CMBINDEX->DELETEALL();
    for (const QString &caption : m_indexItems)
        m_CMBINDEX->ADDITEM(caption);
    m_CMBINDEX->CURRENTITEMNO(1);
    if (m_server)
        // A table without the tag stays in its order; the seek then finds what that order gives.
        static_cast<void>(m_server->SETORDER(rt::Value(INDEXOPEN())));
    // The table view was prepared with the window and reads its rows whenever it is shown;
    // reading them here for a hidden view would only be thrown away.
    VIEWFORM();
}

void DTAMITGLIED::prepareTableView()
{
    if (!m_server)
        return;
    auto browser = std::make_unique<DATABROWSER>(this);
    for (const char *field : kTableFields) {
        // Wide enough for the value and the caption (the field name), at most 25 characters.
        const int length = int(m_server->FIELDINFO(3, data::field(field)).toNumber().toLongLong());
        const int chars = std::max(length, int(std::char_traits<char>::length(field))) + 2;
        browser->ADDCOLUMN(DATACOLUMN(rt::Symbol(field), std::min(chars, 25)));
    }
    BROWSER(std::move(browser));
}

QString DTAMITGLIED::INDEXOPEN() const
{
    return members::memberIndexTag(m_CMBINDEX->CURRENTTEXT());
}

void DTAMITGLIED::LISTBOXSELECT(CONTROLEVENT &event)
{
    if (event.CONTROL() != m_CMBINDEX || !m_server)
        return;
    const QString tag = INDEXOPEN();
    if (!tag.isEmpty())
        static_cast<void>(m_server->SETORDER(rt::Value(tag))); // as in SETUP
    m_SLESUCHE->TEXTVALUE(QString());
}

void DTAMITGLIED::EDITCHANGE(CONTROLEVENT &event)
{
    if (event.CONTROL() != m_SLESUCHE || !m_server)
        return;
    const QString key = members::memberSearchKey(m_SLESUCHE->TEXTVALUE());
    // An emptied search edit (also after another index was chosen) stays on the member shown.
    if (key.isEmpty())
        return;
    const long long before = m_server->RECNO();
    // A seek the record's pending changes refused (record held elsewhere) has not moved.
    if (!m_server->SEEK(rt::Value(key), rt::Value(false)) && m_server->RECNO() != before)
        static_cast<void>(m_server->GOTO(before)); // best effort back; the form shows where it stands
}

QString DTAMITGLIED::inputProblem()
{
    const std::pair<DATESLE *, const char *> dates[] = {
        {m_GEBDAT, "Geburtsdatum"},
        {m_GEBGAT, "Geburtsdatum des Partners"},
    };
    for (const auto &[edit, what] : dates)
        if (edit && edit->holdsInvalidDate()) {
            edit->SETFOCUS();
            return QStringLiteral("Das %1 „%2“ ist kein gültiges Datum.")
                .arg(QString::fromUtf8(what), edit->TEXTVALUE().trimmed());
        }
    if (m_BEITEURO->holdsInvalidAmount()) {
        m_BEITEURO->SETFOCUS();
        return QStringLiteral("Der Beitrag „%1“ ist kein Betrag, den das Feld aufnehmen kann (höchstens %2).")
            .arg(m_BEITEURO->TEXTVALUE().trimmed(), m_BEITEURO->largestAmountText());
    }
    // Only a typed IBAN is checked: a stored one the member keeps must not block the save.
    if (m_IBAN->VALUECHANGED()) {
        if (const QString problem = data::ibanInputProblem(m_IBAN->TEXTVALUE()); !problem.isEmpty()) {
            m_IBAN->SETFOCUS();
            return problem;
        }
    }
    return {};
}

bool DTAMITGLIED::refuseUnstorableInput()
{
    const QString problem = inputProblem();
    if (problem.isEmpty())
        return false;
    TEXTBOX(this, lockedCaption(), problem, BOXOK | BOXICONEXCLAMATION).SHOW();
    return true;
}

void DTAMITGLIED::OKBUTTON()
{
    // Nothing to save on an empty table or past the last record.
    if (!m_server || !m_server->USED() || m_server->EOF_() || m_server->RECNO() > m_server->LASTREC())
        return;
    // An impossible date would be stored as no date at all.
    if (refuseUnstorableInput())
        return;
    const rt::Value recno(m_server->RECNO());
    const bool heldBefore = [&] {
        const auto locks = m_server->DBRLOCKLIST();
        return std::find(locks.begin(), locks.end(), m_server->RECNO()) != locks.end();
    }();
    if (!m_server->RLOCK(recno)) {
        TEXTBOX(this, lockedCaption(), lockedText(), BOXOK).SHOW();
        return;
    }
    // A typed IBAN or BIC goes in as the debit runs take it: in capitals.
    for (const auto &[edit, asStored] : {std::pair{m_IBAN, &data::ibanAsStored}, std::pair{m_BIC, &data::bicAsStored}})
        if (edit->VALUECHANGED() && asStored(edit->TEXTVALUE()) != edit->TEXTVALUE())
            edit->TEXTVALUE(asStored(edit->TEXTVALUE()));
    framework::WriteResult written =
        GATHER() ? framework::WriteResult::ok() : framework::WriteResult::failedOn(*m_server);
    const rt::Date today = rt::TODAY();
    const QString frist = rt::ALLTRIM(m_server->FIELDGET(rt::Value(kBeitfris)).toString());
    // The record's stamp, and the code the dues kind does not use blanked.
    const std::pair<const char *, rt::Value> stamp[] = {
        {"EINTRAG", rt::Value(today)},
        {"AENDTAG", rt::Value(today)},
        {"AEND", rt::Value(QStringLiteral("EDI"))},
        {frist == QLatin1String("M")   ? "BEITQUAR"
         : frist == QLatin1String("J") ? "ZAHLWEISE"
                                       : nullptr,
         rt::Value(QStringLiteral(" "))},
    };
    for (const auto &[name, value] : stamp)
        if (written && name)
            written = framework::putField(*m_server, name, value);
    if (written && !COMMIT())
        written = framework::WriteResult::failedOn(*m_server);
    const bool ok = bool(written);
    if (!heldBefore)
        static_cast<void>(m_server->UNLOCK(recno)); // a lock not given back goes with the table's close
    if (!ok) {
        TEXTBOX(this, lockedCaption(), written.reason(), BOXOK).SHOW();
        return;
    }
    SCATTER();
    showRecordDate();
    // Open member lists show the change.
    if (WINDOW *shell = GETSHELL(this))
        shell->sendIfAnswered(rt::Symbol("BROADCASTMESSAGE"),
                              {rt::Value(ref()), rt::Value(rt::Symbol("SAVEADRESSEN"))});
}

void DTAMITGLIED::VIEWTOGGLE()
{
    ::MENU *menu = MENU();
    if (m_tablePressed) {
        if (menu) {
            menu->UNCHECKITEM(kTableViewItem);
            menu->CHECKITEM(kFormViewItem);
        }
        m_tablePressed = false;
        VIEWFORM();
        return;
    }
    if (menu) {
        menu->UNCHECKITEM(kFormViewItem);
        menu->CHECKITEM(kTableViewItem);
    }
    m_tablePressed = true;
    VIEWTABLE();
}

void DTAMITGLIED::SHOW(int showState)
{
    form::DTAMITGLIED_RZ::SHOW(showState);
    const std::pair<SLESTANDARD *, const char *> digitsOnly[] = {{m_KONTONR, "9999999999"}, {m_BLZ, "99999999"}};
    for (const auto &[edit, picture] : digitsOnly)
        if (edit && edit->PICTURE() != QLatin1String(picture))
            edit->PICTURE(QString::fromLatin1(picture));
}

void DTAMITGLIED::MENUCOMMAND(MENUCOMMANDEVENT &event)
{
    // A pop-up menu's items keep the framework's handling.
    if (event.MENU() && event.MENU() != MENU()) {
        form::DTAMITGLIED_RZ::MENUCOMMAND(event);
        return;
    }
    const rt::Symbol name = event.EVENTNAME();
    if (name.isEmpty())
        return;
    if (WINDOW *owner = OWNER(); owner && owner->sendIfAnswered(name))
        return;
    INFOBOX(this, QStringLiteral("Verazaradororuzireda"),
            QStringLiteral("DatenWindow-Option ") + QString::fromStdString(name.name()).toUpper() +
                QStringLiteral(" noch nicht implementiert."))
        .SHOW();
}

rt::Value DTAMITGLIED::NOTIFY(int kind, const rt::Value &description)
{
    // Moving on would write the form as it stands; input it cannot hold keeps the window here.
    if (kind == dbf::notify::kIntentToMove && refuseUnstorableInput())
        return rt::Value(false);
    const rt::Value answer = form::DTAMITGLIED_RZ::NOTIFY(kind, description);
    switch (kind) {
    case dbf::notify::kIntentToMove:
        // Changes that cannot be written (the record is held elsewhere) keep the window
        // where it is; the user is told why.
        if (answer.isLogic() && !answer.toLogic() && m_server && m_server->STATUS().code() == dbf::Code::Locked)
            TEXTBOX(this, lockedCaption(), lockedText(), BOXOK).SHOW();
        break;
    case dbf::notify::kRecordChange:
    case dbf::notify::kGoTop:
    case dbf::notify::kGoBottom:
    case dbf::notify::kAppend:
    case dbf::notify::kFileChange:
        showRecordDate();
        break;
    case dbf::notify::kClose:
        m_server = nullptr;
        break;
    default:
        break;
    }
    return answer;
}

void DTAMITGLIED::showRecordDate()
{
    // "Stand:" shows the record's date, which every save sets.
    if (!m_EINTRAGTEXT)
        return;
    QString text;
    if (m_server && m_server->USED() && !m_server->EOF_()) {
        const rt::Value v = m_server->FIELDGET(rt::Value(kEintrag));
        if (v.isDate() && !v.toDate().isEmpty())
            text = rt::DTOC(v.toDate());
    }
    m_EINTRAGTEXT->CAPTION(text);
}

namespace {
// "Ö&ffnen" of the member menu names this class: a further window on a server of its
// own, beside the opener in the main window.
const bool kRegistered = [] {
    gui::registerWindowClass(rt::Symbol("DTAMITGLIED"), [](WINDOW *owner) -> WINDOW * {
        WINDOW *host = owner;
        if (!dynamic_cast<SHELLWINDOW *>(host))
            if (SHELLWINDOW *shell = GETSHELL(owner))
                host = shell;
        return DTAMITGLIED::openWithOwnServer(host);
    });
    return true;
}();
} // namespace
