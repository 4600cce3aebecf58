/*
 * Connects the place and helper dialogs to their tables. DTAORTE and DTAHELFER bind a server to
 * the window: typing in the search edit moves its current record, and OK commits the bound edits
 * to that record under its lock. DTAORTENEW binds a server too but writes its two fields by name,
 * while DTAHELFERNEW opens HELFER just for the length of a call. A server that a dialog opened
 * itself lives in m_own and has to be unbound from the window before it is destroyed; one handed
 * in by the caller stays open. Adding or deleting a place is broadcast to the owner.
 */
#include "admin/dtaorte.h"

#include "admin/referencedialogs.h"
#include "data/records.h"
#include "data/referencetables.h"
#include "framework/bagrebuild.h"
#include "framework/recordlock.h"
#include "framework/recordsave.h"
#include "framework/searchbrowser.h"
#include "platform/gui/edits.h"
#include "platform/gui/event.h"
#include "platform/gui/shellwindow.h"
#include "platform/gui/statusbar.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"
#include "shell/childmenus.h"

#include <QApplication>

#include <algorithm>

namespace admin {

namespace {

// The initialiser is there for its side effect, entering the four classes under their names. The
// && chain stops at the first registration that answers false, and the later names are then not
// entered.
const bool kRegistered =
    gui::registerWindowClassOf<DTAORTE>("DTAORTE") && gui::registerWindowClassOf<DTAORTENEW>("DTAORTENEW") &&
    gui::registerWindowClassOf<DTAHELFER>("DTAHELFER") && gui::registerWindowClassOf<DTAHELFERNEW>("DTAHELFERNEW");

// The server to bind: the one given, else a new one of the table that the window keeps.
template <class Table> DBSERVER *bindServer(DTAWINDOW &w, DBSERVER *given, std::unique_ptr<DBSERVER> &own)
{
    // A table that cannot be opened leaves its server in `own` but unbound, and the result is
    // null. Callers must be ready for a window without a server.
    if (!given) {
        own = std::make_unique<Table>();
        given = own->USED() ? own.get() : nullptr;
    }
    if (given)
        w.USE(given);
    return given;
}

// May be called twice, from destroyed() and again from the destructor: the second time `own` is
// empty and just the USE is repeated. For a server given by the caller `own` was empty from the
// start, so that server is detached but not closed.
void unbind(DTAWINDOW &w, std::unique_ptr<DBSERVER> &own)
{
    // Detached before the close, so the window does not keep a pointer to a server that reset() is
    // about to delete.
    w.USE(static_cast<::DBSERVER *>(nullptr));
    if (own)
        static_cast<void>(own->CLOSE()); // the window is gone: nobody is left to tell
    own.reset();
}

// The incremental search of the record dialogs: the typed text in upper case; a miss
// stays on the record it was on.
void searchUpper(DTAWINDOW &w, SINGLELINEEDIT &edit)
{
    DBSERVER *s = w.dbServer();
    if (!s)
        return;
    // Taken before the SEEK, because a miss can move the record pointer and the old position would
    // then be lost.
    const long long recno = s->RECNO();
    if (!s->SEEK(rt::Value(rt::UPPER(edit.CURRENTTEXT())), true))
        static_cast<void>(s->GOTO(recno));
}

} // namespace

bool VALIDATECONTROLS(WINDOW &window, const std::vector<ControlCheck> &controls)
{
    for (const ControlCheck &c : controls) {
        // An entry may come with an empty function, as m_MORT does in DTAORTENEW; it counts as
        // passed. Calling an empty std::function would throw, hence the test first.
        const QString problem = c.check ? c.check(*c.control) : QString();
        if (problem.isEmpty())
            continue;
        QApplication::beep();
        window.showStatusMessage(problem);
        c.control->SETFOCUS();
        return false;
    }
    return true;
}

// A blank edit passes, since the loop then has no character to refuse. Blanks around the number
// are ignored, but one inside is not: " 12345 " passes, "12 345" fails at the blank.
QString postcodeProblem(const CONTROL &control)
{
    const QString text = rt::ALLTRIM(control.TEXTVALUE());
    for (const QChar ch : text)
        if (!ch.isDigit())
            return QStringLiteral("Die Postleitzahl darf nur Ziffern enthalten.");
    return QString();
}

bool commitUnderLock(DTAWINDOW &window)
{
    DBSERVER *s = window.dbServer();
    // Without a server or a live record there is nothing to lock, and the method returns false
    // without showing a box.
    if (!s || !framework::onLiveRecord(*s))
        return false;
    // Declared at function level so that it still exists while COMMIT runs; inside a narrower
    // block it would be gone before the write.
    framework::RecordLock lock;
    if (!lock.lock(*s, s->RECNO())) {
        TEXTBOX(&window, QString::fromUtf8(framework::kLockedCaption), framework::lockRefused(lock.refusal()).reason(),
                BOXOK | BOXICONEXCLAMATION)
            .SHOW();
        return false;
    }
    // The edits reach the record here, after the lock is held. On failure the server's own message
    // is appended to the box text, so it is read before anything else is done with the server.
    if (!window.COMMIT()) {
        TEXTBOX(&window, QStringLiteral("Achtung! Speicherfehler"),
                QStringLiteral("Der Datensatz wurde nicht gespeichert.\n") + s->ERRORMESSAGE(),
                BOXOK | BOXICONEXCLAMATION)
            .SHOW();
        return false;
    }
    return true;
}

} // namespace admin

// --- DTAORTE

DTAORTE::DTAORTE(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &) : form::DTAORTE(owner, controlId)
{
    CAPTION(QStringLiteral("Liste der Orte bearbeiten"));
    // `bound` is null when the table could not be opened; the browse view is then left out and the
    // dialog shows its form alone.
    DBSERVER *bound = admin::bindServer<ORTE>(*this, server, m_own);
    // The browse view is prepared with the window, in the browser's standard style: a
    // column for every field of the places; the window opens in the form view.
    if (bound) {
        auto browser = std::make_unique<DATABROWSER>(this);
        // Field positions count from 1, so the loop includes FCOUNT() itself.
        for (int i = 1; i <= bound->FCOUNT(); ++i) {
            const rt::Symbol field = rt::Symbol(bound->FIELDNAME(i).toStdString());
            const int length = int(bound->FIELDINFO(3, rt::Value(field)).toNumber().toLongLong());
            // Keeps columns readable and the view compact: a field of length 2 gets a column of 4,
            // one of 50 gets 30, and one of 12 keeps its 12.
            browser->ADDCOLUMN(DATACOLUMN(field, std::clamp(length, 4, 30)));
        }
        BROWSER(std::move(browser));
        VIEWTABLE();
    }
    VIEWFORM();
}

// The release has to happen in the body, while both m_own and the window base exist. Left to
// member destruction, the server would be deleted while the base still had it bound.
DTAORTE::~DTAORTE()
{
    admin::unbind(*this, m_own);
}

// The base class handles the event first, with the server still bound; after that the server is
// released.
void DTAORTE::destroyed()
{
    form::DTAORTE::destroyed();
    admin::unbind(*this, m_own);
}

// Built once, on the first call, and linked to DTAWINDOW's table. A new handler of this class
// needs its own entry here under the name it is called by.
const gui::HandlerTable &DTAORTE::classHandlers()
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(), {
                                                                          {"EDITCHANGE", gui::on(&DTAORTE::EDITCHANGE)},
                                                                          {"PSHOK", gui::on(&DTAORTE::PSHOK)},
                                                                          {"PSHCANCEL", gui::on(&DTAORTE::PSHCANCEL)},
                                                                          {"PSHDELETE", gui::on(&DTAORTE::PSHDELETE)},
                                                                      });
    return table;
}

void DTAORTE::EDITCHANGE(CONTROLEVENT &event)
{
    // Reacts to the search edit alone. A seek on changes in the other edits would move the record
    // away while the user is typing into it.
    if (event.CONTROL() == m_SLESUCHEN)
        admin::searchUpper(*this, *m_SLESUCHEN);
}

void DTAORTE::PSHOK()
{
    // There is no ENDWINDOW here: the dialog stays open after a successful save too, ready for the
    // next search.
    static_cast<void>(admin::commitUnderLock(*this)); // a refusal was shown
}

void DTAORTE::PSHCANCEL()
{
    ENDWINDOW();
}

void DTAORTE::PSHDELETE()
{
    DBSERVER *s = dbServer();
    if (!s || !framework::onLiveRecord(*s))
        return;
    // The place is named from the edits and not from the stored record, so text typed but not yet
    // saved appears in the question.
    const QString question = QStringLiteral("Ort ") + rt::ALLTRIM(m_PLZ->TEXTVALUE()) + QLatin1Char(' ') +
                             rt::ALLTRIM(m_ORT->TEXTVALUE()) + QStringLiteral(" wirklich löschen?");
    // The second button is the default, so a hasty Enter does not delete. Whatever reply is not an
    // explicit yes leaves the record alone.
    if (TEXTBOX(this, QStringLiteral("Datensatz löschen"), question, BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2)
            .SHOW() != BOXREPLYYES)
        return;
    if (!framework::deleteCurrentRecord(*this, *s))
        return;
    // With records A, B, C, deleting B steps back to A. Deleting A finds nothing before it, so
    // SKIP fails or reports BOF and GOTOP chooses the position.
    if (!s->SKIP(-1) || s->BOF())
        static_cast<void>(s->GOTOP());
    // #EDITORTE makes an open places browser re-read its list.
    framework::broadcastToOwner(*this, "ORTE");
    framework::broadcastToOwner(*this, "EDITORTE");
}

// --- DTAORTENEW

DTAORTENEW::DTAORTENEW(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : form::DTAORTENEW(owner, controlId)
{
    CAPTION(QStringLiteral("Neuen Ort eingeben"));
    admin::bindServer<ORTE>(*this, server, m_own);
}

DTAORTENEW::~DTAORTENEW()
{
    admin::unbind(*this, m_own);
}

void DTAORTENEW::destroyed()
{
    form::DTAORTENEW::destroyed();
    admin::unbind(*this, m_own);
}

// PSHOK and PSHSPEICHERN lead to the same method, so either name saves the place and closes the
// dialog.
const gui::HandlerTable &DTAORTENEW::classHandlers()
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"PSHOK", gui::on(&DTAORTENEW::PSHOK)},
                                             {"PSHSPEICHERN", gui::on(&DTAORTENEW::PSHOK)},
                                             {"PSHCANCEL", gui::on(&DTAORTENEW::PSHCANCEL)},
                                         });
    return table;
}

void DTAORTENEW::PSHOK()
{
    // Runs before the server is touched. The postcode is the one input that can fail here; the
    // entry for m_MORT carries no check.
    if (!admin::VALIDATECONTROLS(*this, {{m_MPLZ, admin::postcodeProblem}, {m_MORT, {}}}))
        return;
    DBSERVER *s = dbServer();
    if (!s)
        return;
    // Record number 0 asks for an appended record. The callback fills it field by field and hands
    // back the first refusal, so ORT is not tried once PLZ has been refused.
    const framework::WriteResult saved = framework::saveRecord(*s, 0, [this](DBSERVER &t) {
        if (framework::WriteResult r = framework::putField(t, "PLZ", rt::Value(m_MPLZ->TEXTVALUE())); !r)
            return r;
        return framework::putField(t, "ORT", rt::Value(m_MORT->TEXTVALUE()));
    });
    // A refused save returns before the broadcasts and before ENDWINDOW, so the typed place stays
    // in the edits for another try.
    if (!saved) {
        framework::reportSaveFailure(this, saved, QStringLiteral("Achtung! Speicherfehler"),
                                     QStringLiteral("Der Datensatz wurde nicht gespeichert."));
        return;
    }
    // Sent after the record is stored, so listeners can find it, and before ENDWINDOW, because the
    // broadcast still goes through this window.
    framework::broadcastToOwner(*this, "ORTE");
    framework::broadcastToOwner(*this, "EDITORTE");
    ENDWINDOW();
}

void DTAORTENEW::PSHCANCEL()
{
    ENDWINDOW();
}

// --- DTAHELFER

DTAHELFER::DTAHELFER(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : form::DTAHELFER(owner, controlId)
{
    CAPTION(QStringLiteral("Helferliste bearbeiten"));
    MENU(std::make_shared<MITGLIEDMENU>());
    // The result can be ignored: the search and the save each ask dbServer() again and give up
    // when it is null.
    admin::bindServer<HELFER>(*this, server, m_own);
}

DTAHELFER::~DTAHELFER()
{
    admin::unbind(*this, m_own);
}

// Same order as in DTAORTE: base class first, then the server is detached and, if it is the
// dialog's own, closed.
void DTAHELFER::destroyed()
{
    form::DTAHELFER::destroyed();
    admin::unbind(*this, m_own);
}

const gui::HandlerTable &DTAHELFER::classHandlers()
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"EDITCHANGE", gui::on(&DTAHELFER::EDITCHANGE)},
                                             {"PSHOK", gui::on(&DTAHELFER::PSHOK)},
                                             {"PSHDELETE", gui::on(&DTAHELFER::PSHDELETE)},
                                             {"PSHCANCEL", gui::on(&DTAHELFER::PSHCANCEL)},
                                         });
    return table;
}

void DTAHELFER::EDITCHANGE(CONTROLEVENT &event)
{
    if (event.CONTROL() == m_SLESUCHE)
        admin::searchUpper(*this, *m_SLESUCHE);
}

void DTAHELFER::PSHOK()
{
    static_cast<void>(admin::commitUnderLock(*this)); // a refusal was shown
}

void DTAHELFER::PSHCANCEL()
{
    ENDWINDOW();
}

// --- DTAHELFERNEW

DTAHELFERNEW::DTAHELFERNEW(WINDOW *owner, int controlId, DBSERVER *, const rt::Value &)
    : form::DTAHELFERNEW(owner, controlId)
{
    // The server parameter is unnamed and unused: this dialog binds nothing, and its edits reach
    // the table just through PSHOK.
    CAPTION(QStringLiteral("Neuen Helfer eingeben"));
    admin::startWithBlanks(*m_MVORNAME, 25);
    admin::startWithBlanks(*m_MNAME, 30);
    m_MHELFER->TEXTLIMIT(2);
}

const gui::HandlerTable &DTAHELFERNEW::classHandlers()
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"PSHOK", gui::on(&DTAHELFERNEW::PSHOK)},
                                             {"PSHSPEICHERN", gui::on(&DTAHELFERNEW::PSHOK)},
                                             {"PSHCANCEL", gui::on(&DTAHELFERNEW::PSHCANCEL)},
                                         });
    return table;
}

void DTAHELFERNEW::PSHOK()
{
    // A local server, opened anew for each save, so the table is not held open between two
    // entries.
    HELFER helpers;
    const framework::WriteResult saved = framework::saveRecord(helpers, 0, [this](DBSERVER &s) {
        const std::pair<const char *, QString> fields[] = {
            {"HELFER", m_MHELFER->TEXTVALUE()}, {"NAME", m_MNAME->TEXTVALUE()}, {"VORNAME", m_MVORNAME->TEXTVALUE()}};
        // Written in the order of the array; the first refused field ends the callback, and its
        // result becomes that of the save.
        for (const auto &[field, value] : fields)
            if (framework::WriteResult r = framework::putField(s, field, rt::Value(value)); !r)
                return r;
        return framework::WriteResult::ok();
    });
    // Closed before the failure box, so the table is not kept open while the user reads it.
    data::closeRead(helpers); // committed above, or nothing to write
    if (!saved)
        framework::reportSaveFailure(this, saved, QStringLiteral("Achtung! Speicherfehler"),
                                     QStringLiteral("Der Datensatz wurde nicht gespeichert."));
}

void DTAHELFERNEW::PSHCANCEL()
{
    // Declared outside the block because they must outlive the server: it is closed and destroyed
    // at the closing brace, so this dialog's own handle does not stand in the way of the rebuild.
    QString path;
    QString directory;
    data::IndexList indexes;
    {
        HELFER helpers;
        // If the table did not open, `path` stays empty, the rebuild is skipped and the window
        // just closes.
        if (helpers.USED()) {
            path = QString::fromStdString(data::pathOf(helpers));
            directory = QString::fromStdString(helpers.indexDirectory());
            indexes = helpers.INDEXARRAY();
        }
        data::closeRead(helpers); // only opened for its path
    }
    // A table another window or workstation has open keeps its bag; nothing to report.
    if (!path.isEmpty())
        static_cast<void>(framework::rebuildBags(path, directory, indexes));
    ENDWINDOW();
}
