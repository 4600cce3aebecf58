/*
 * Runs the new and edit dialogs of the reference tables through one template, with a ReferenceKind
 * supplying what differs: table, captions, starting blanks and the binding of controls to fields.
 * SETUP has to come first: it prepares a blank form, or opens the table, locks the record and
 * reads it into the controls. PSHSPEICHERN writes the controls back through the same binding,
 * tells the owner and closes the window. An edit dialog keeps one server in m_server until
 * destroyed(), while a new dialog opens one just for the save.
 */
#include "admin/referencedialogs.h"

#include "forms/newbankenwindow.h"

#include "core/globalstore.h"
#include "data/bankdata.h"
#include "data/records.h"
#include "data/referencetables.h"
#include "data/tables.h"
#include "framework/recordsave.h"
#include "platform/gui/edits.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "shell/resourceclasses.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVariant>

namespace admin {

namespace {

// Built on the first call. The kinds below store the function and not the binding, so they need no
// particular initialisation order.
const framework::FormBinding &placeBinding()
{
    static const framework::FormBinding b("ORTE", {{"MPLZ", "PLZ"}, {"MORT", "ORT"}});
    return b;
}

const framework::FormBinding &clubBinding()
{
    static const framework::FormBinding b("VEREINE", {
                                                         {"MKURZ", "KURZ"},
                                                         {"MNAME", "NAME"},
                                                         {"CMBBLZ", "BLZ"},
                                                         {"MKASSE", "KASSE"},
                                                         {.control = "MKONTONR",
                                                          .field = "KONTONR",
                                                          .asStored = &data::accountAsStored,
                                                          .typedLength = data::kTypedAccountLength},
                                                         {"MSTRASSE", "STRASSE"},
                                                         {"MPLZ", "PLZ"},
                                                         {"MORT", "ORT"},
                                                     });
    return b;
}

const framework::FormBinding &cashierBinding()
{
    static const framework::FormBinding b("KASSIERER",
                                          {{"MKASSIERER", "KASSIERER"}, {"MNAME", "NAME"}, {"MVORNAME", "VORNAME"}});
    return b;
}

// The counts go with the form, not with the field: MPLZ starts with 7 blanks here and with 6 in
// the club dialog.
const BlankStart kPlaceBlanks[] = {{"MPLZ", 7}, {"MORT", 7}};
const BlankStart kClubBlanks[] = {{"MKURZ", 4}, {"MNAME", 30},    {"MSTRASSE", 30}, {"MPLZ", 6},
                                  {"MORT", 30}, {"MKONTONR", 10}, {"MKASSE", 27}};
const BlankStart kCashierBlanks[] = {{"MKASSIERER", 3}, {"MNAME", 13}, {"MVORNAME", 13}};

// The three kinds leave lockOnSave at false, so their edit dialogs take the record lock in SETUP
// and keep it through the save.
const ReferenceKind kPlace{"ORTE", "EDITORTE", "Ortdaten bearbeiten", "MPLZ", kPlaceBlanks, placeBinding};
const ReferenceKind kClub{"VEREINE", "EDITVEREINE", "Verein bearbeiten", "MKURZ", kClubBlanks, clubBinding};
const ReferenceKind kCashier{"KASSIERER",  "EDITKASSIERER", "Kassierung bearbeiten",
                             "MKASSIERER", kCashierBlanks,  cashierBinding};

const QString kSaveCaption = QStringLiteral("Achtung! Speicherfehler");
const QString kSaveText = QStringLiteral("Der Datensatz wurde nicht gespeichert.");

// Registration is a side effect of initialising this constant. The && chain stops at the first
// call that returns false, so the classes after it would stay unregistered.
const bool kRegistered = gui::registerWindowClassOf<DTANEUORTE>("DTANEUORTE") &&
                         gui::registerWindowClassOf<DTAEDITORTE>("DTAEDITORTE") &&
                         gui::registerWindowClassOf<DTANEUVEREINE>("DTANEUVEREINE") &&
                         gui::registerWindowClassOf<DTAEDITVEREINE>("DTAEDITVEREINE") &&
                         gui::registerWindowClassOf<DTANEUKASSIERER>("DTANEUKASSIERER") &&
                         gui::registerWindowClassOf<DTAEDITKASSIERER>("DTAEDITKASSIERER");

} // namespace

const ReferenceKind &placeKind()
{
    return kPlace;
}
const ReferenceKind &clubKind()
{
    return kClub;
}
const ReferenceKind &cashierKind()
{
    return kCashier;
}

namespace {

// While an edit holds nothing but blanks, the first typed character replaces them all, so
// typing is not refused at the edit's limit wherever the caret stands.
class BlankReplacer : public QObject
{
public:
    explicit BlankReplacer(QLineEdit *edit) : QObject(edit), m_edit(edit) {}

protected:
    // Selects the whole text and then lets the key go on to the edit, whose own insertion replaces
    // the selection. With 7 blanks in an edit limited to 7 characters, typing "A" leaves just "A";
    // without the selection the edit would be full.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_edit && event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (!key->text().isEmpty() && key->text().at(0).isPrint() && !m_edit->hasSelectedText() &&
                !m_edit->text().isEmpty() && m_edit->text().trimmed().isEmpty())
                m_edit->selectAll();
        }
        return false;
    }

private:
    // Also the filter's parent, so the filter is deleted with the edit and does not outlive it.
    QLineEdit *m_edit;
};

constexpr const char *kBlankReplacerProperty = "quendelBlankReplacer";

} // namespace

void startWithBlanks(CONTROL &control, int blanks)
{
    control.TEXTVALUE(QString(blanks, QLatin1Char(' ')));
    if (auto *edit = dynamic_cast<SINGLELINEEDIT *>(&control)) {
        QLineEdit *line = edit->lineEdit();
        // The mark on the edit keeps a second call from installing a second filter; the blanks
        // themselves are set again.
        if (!line->property(kBlankReplacerProperty).toBool()) {
            line->installEventFilter(new BlankReplacer(line));
            line->setProperty(kBlankReplacerProperty, true);
        }
    }
}

void fillBankCodes(COMBOBOX &combo, bool select)
{
    BANKEN banks;
    if (banks.USED())
        combo.FILLUSING(banks, rt::Symbol("BLZ"), rt::Symbol("BLZ"));
    data::closeRead(banks);
    if (select)
        combo.CURRENTITEMNO(1);
}

// The kind is kept by reference and must outlive the window. Nothing is loaded here: table, lists
// and record wait for SETUP.
template <class Form>
ReferenceDialog<Form>::ReferenceDialog(WINDOW *owner, const ReferenceKind &kind, bool editing)
    : Form(owner, 0), m_kind(kind), m_editing(editing)
{
    this->SETMODAL(true);
}

template <class Form> ReferenceDialog<Form>::~ReferenceDialog() = default;

template <class Form> const gui::HandlerTable &ReferenceDialog<Form>::classHandlers()
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&ReferenceDialog::SETUP)},
                                             {"PSHSPEICHERN", gui::on(&ReferenceDialog::PSHSPEICHERN)},
                                             {"PSHCANCEL", gui::on(&ReferenceDialog::PSHCANCEL)},
                                         });
    return table;
}

template <class Form> void ReferenceDialog<Form>::SETUP(const rt::Value &recno)
{
    m_kind.binding().applyLimits(*this);
    // A virtual call, so it belongs here and not in the constructor, where the override of the
    // derived class would not be reached. It also runs before the record is read, so the bank list
    // exists when the club's code is put into it.
    fillLists();
    // A new dialog leaves the record number unused and opens no table for the save; PSHSPEICHERN
    // creates that server itself.
    if (!m_editing) {
        this->CENTER();
        for (const BlankStart &b : m_kind.blanks)
            startWithBlanks(*this->template control<CONTROL>(QString::fromLatin1(b.control)), b.blanks);
        this->template control<CONTROL>(QString::fromLatin1(m_kind.firstFocus))->SETFOCUS();
        return;
    }
    const QString caption = QString::fromUtf8(m_kind.editCaption);
    this->CAPTION(caption);
    // The qualified call skips the virtual override and gives the form's own class name, not a
    // dialog name such as DTAEDITORTE.
    this->HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol(this->Form::className().toStdString()), caption));
    this->CENTER();
    m_recno = recno.toNumber().toLongLong();
    SETGLOBAL(rt::Symbol("EDITRECNO"), rt::Value(m_recno));
    m_server = data::createTableServer(m_kind.tableClass);
    const framework::WriteResult moved =
        m_server && m_server->USED() ? framework::moveToRecord(*m_server, m_recno)
                                     : framework::WriteResult::failed(m_server ? m_server->ERRORMESSAGE() : QString());
    // `!moved` has to be tested first, because m_server may be null then; a successful move proves
    // that there is a server.
    if (!moved || m_server->EOF_() || m_server->DELETED()) {
        // No record to edit (an empty table, a record deleted meanwhile): nothing is shown or written.
        TEXTBOX(this, QString::fromUtf8(framework::kLockedCaption),
                moved ? QStringLiteral("Der Datensatz ist nicht mehr vorhanden.") : moved.reason(),
                BOXOK | BOXICONEXCLAMATION)
            .SHOW();
        this->ENDWINDOW();
        return;
    }
    // The lock comes before the read, so the values shown cannot be changed by another workstation
    // while the dialog holds it.
    if (!m_kind.lockOnSave && !m_lock.lock(*m_server, m_recno)) {
        TEXTBOX(this, QString::fromUtf8(framework::kLockedCaption), framework::lockRefused(m_lock.refusal()).reason(),
                BOXOK | BOXICONEXCLAMATION)
            .SHOW();
        this->ENDWINDOW();
        return;
    }
    m_kind.binding().read(*this, *m_server);
}

template <class Form> void ReferenceDialog<Form>::PSHSPEICHERN()
{
    framework::WriteResult saved = framework::WriteResult::ok();
    const auto write = [this](DBSERVER &s) { return m_kind.binding().write(*this, s); };
    if (m_editing) {
        // After a SETUP that ended early there may be no server or no lock; a kind that locks on
        // save is tested for the server alone.
        if (!m_server || (!m_kind.lockOnSave && !m_lock.held()))
            return;
        // The last argument is true when m_lock already holds the record and false when the kind
        // leaves locking to the save.
        saved = framework::saveRecord(*m_server, m_recno, write, !m_kind.lockOnSave);
    } else {
        const std::shared_ptr<DBSERVER> table = data::createTableServer(m_kind.tableClass);
        saved = table ? framework::saveRecord(*table, 0, write) : framework::WriteResult::failed(QString());
        if (table)
            data::closeRead(*table); // committed above, or nothing to write
    }
    if (!saved) {
        framework::reportSaveFailure(this, saved, kSaveCaption, kSaveText);
        return;
    }
    // Sent before ENDWINDOW, while this window is still there to find its owner through.
    framework::broadcastToOwner(*this, m_kind.message);
    this->ENDWINDOW();
}

template <class Form> void ReferenceDialog<Form>::PSHCANCEL()
{
    this->ENDWINDOW();
}

// Closes the server an edit dialog kept open; in a new dialog m_server is null.
template <class Form> void ReferenceDialog<Form>::destroyed()
{
    Form::destroyed();
    if (m_server)
        static_cast<void>(m_server->CLOSE()); // the window is gone: nobody is left to tell
    m_server.reset();
}

// The method bodies are in this source file, so a form used with the template elsewhere has to be
// instantiated here; otherwise its dialog would not link.
template class ReferenceDialog<form::DTAORTENEW>;
template class ReferenceDialog<form::DTAVEREINEWINDOW_RZ>;
template class ReferenceDialog<form::DTAKASSIERERNEW_RZ>;
template class ReferenceDialog<form::NEWBANKENWINDOW>;

} // namespace admin

// A server handed in is used as it is; without one the form gets its own if that opens, and none
// otherwise. PSHSPEICHERN does not use this server but creates another.
DTANEUORTE::DTANEUORTE(WINDOW *owner, int, DBSERVER *server, const rt::Value &)
    : ReferenceDialog(owner, admin::placeKind(), false)
{
    // The form keeps a places server of its own (the older place dialog writes through it).
    if (!server) {
        // The member keeps the object alive, since USE is given a plain pointer.
        m_formServer = std::make_shared<ORTE>();
        server = m_formServer->USED() ? m_formServer.get() : nullptr;
    }
    if (server)
        USE(server);
}

DTAEDITORTE::DTAEDITORTE(WINDOW *owner, int, DBSERVER *, const rt::Value &)
    : ReferenceDialog(owner, admin::placeKind(), true)
{
}

DTANEUVEREINE::DTANEUVEREINE(WINDOW *owner, int, DBSERVER *, const rt::Value &)
    : ReferenceDialog(owner, admin::clubKind(), false)
{
    ICON(std::make_shared<PAYMENTICON>());
}

DTAEDITVEREINE::DTAEDITVEREINE(WINDOW *owner, int, DBSERVER *, const rt::Value &)
    : ReferenceDialog(owner, admin::clubKind(), true)
{
    ICON(std::make_shared<PAYMENTICON>());
}

DTANEUKASSIERER::DTANEUKASSIERER(WINDOW *owner, int, DBSERVER *, const rt::Value &)
    : ReferenceDialog(owner, admin::cashierKind(), false)
{
}

DTAEDITKASSIERER::DTAEDITKASSIERER(WINDOW *owner, int, DBSERVER *, const rt::Value &)
    : ReferenceDialog(owner, admin::cashierKind(), true)
{
}
