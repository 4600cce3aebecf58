/*
 * Gathers the direct debit persons into the work table BeitKass and turns its rows into a transfer
 * file and a printed list. The search has to come first: it claims the table and its lock, fills
 * the rows and only then enables the file and list buttons. Both long jobs are described as a
 * RunSpec and handed to runStep, which calls the claim and service lambdas. Members and donors
 * share all of this and differ only in the TransferKind given to the constructor. On closing, the
 * lock is given back while the table is still open, because its callback empties the rows.
 */
#include "admin/dtafibu.h"

#include "admin/prntransliste.h"
#include "core/globalstore.h"
#include "data/duestables.h"
#include "data/records.h"
#include "data/tables.h"
#include "framework/busyguard.h"
#include "framework/runstep.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace admin {

namespace {

const QString kCaption = QStringLiteral("Daten an Fibu übergeben");

// The second class is registered only when the first registration answered true.
const bool kRegistered =
    gui::registerWindowClassOf<DTAFIBU2>("DTAFIBU2") && gui::registerWindowClassOf<DTAFIBU3>("DTAFIBU3");

// Copies `from` over `to` as a whole; the German reason of a failure, empty on success.
QString copyWhole(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
            .arg(QDir::toNativeSeparators(from), in.errorString());
    const QByteArray bytes = in.readAll();
    // QSaveFile writes to a temporary file and puts it in place of the target on commit. If
    // opening, writing or committing fails, an older target file keeps its content.
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
            .arg(QDir::toNativeSeparators(to), out.errorString());
    return QString();
}

} // namespace

// The kind is kept by reference and must outlive the window. The callback given to the lock runs
// when it is given back and works on m_work, so m_work has to be open at that moment; it does
// nothing if no search ever claimed the table.
TransferWindow::TransferWindow(WINDOW *owner, const TransferKind &kind)
    : form::DTAFIBU_2(owner, 0), m_kind(kind), m_workLock(*this, [this](data::WorkTableLock &) {
          if (m_work && m_work->USED()) {
              framework::Hourglass busy(*this);
              static_cast<void>(emptyTransferTable(*m_work)); // a table left filled is emptied by the next search
          }
      })
{
    CAPTION(QString::fromUtf8(kind.caption));
    m_GROUPBOX1->CAPTION(QString::fromUtf8(kind.groupCaption));
    // Both need rows in the work table, so they stay disabled until ALLE has filled it.
    m_PSHLISTE->DISABLE();
    m_PSHDATEI->DISABLE();
}

TransferWindow::~TransferWindow() = default;

const gui::HandlerTable &TransferWindow::classHandlers()
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"BUTTONCLICK", gui::on(&TransferWindow::BUTTONCLICK)},
                                             {"PSHSUCHEN", gui::on(&TransferWindow::PSHSUCHEN)},
                                             {"ALLE", gui::on(&TransferWindow::ALLE)},
                                             {"PSHDATEI", gui::on(&TransferWindow::PSHDATEI)},
                                             {"PSHLISTE", gui::on(&TransferWindow::PSHLISTE)},
                                             {"TRANSLISTE", gui::on(&TransferWindow::TRANSLISTE)},
                                             {"PSHCANCEL", gui::on(&TransferWindow::PSHCANCEL)},
                                         });
    return table;
}

// Opens the table, finds its file and locks it, in that order, since the lock is taken on the
// path. The members are set only after all three steps succeeded; a refused attempt therefore
// leaves the window as it was, and the search can be tried again.
bool TransferWindow::claimWorkTable()
{
    // A search repeated after a failed one comes through here: the lock and the open table are
    // still there and are used again.
    if (m_workLock.held())
        return true;
    // The window keeps the work table open and its lock from the search until it closes,
    // so no other job (another window, a workstation, the pack) empties or mixes its rows.
    auto work = std::make_unique<BEITKASS>();
    if (!work->USED()) {
        ERRORBOX(this, work->ERRORMESSAGE()).SHOW();
        return false;
    }
    const QString path = QString::fromStdString(data::pathOf(*work));
    if (path.isEmpty()) {
        data::closeRead(*work); // nothing written
        ERRORBOX(this, QStringLiteral("Die Arbeitsdatei BeitKass ist ohne Datei geöffnet; die Daten wurden nicht "
                                      "zusammengestellt."))
            .SHOW();
        return false;
    }
    auto lock = data::WorkTableLock::acquire(path.toStdString());
    if (!lock.isOk()) {
        data::closeRead(*work); // nothing written
        // A lock held elsewhere is an everyday case and gets a plain notice naming the file; other
        // lock errors are shown as errors.
        if (lock.status().code() == dbf::Code::Locked)
            TEXTBOX(this, kCaption, data::workTableInUseText(QFileInfo(path).fileName()), BOXOK | BOXICONEXCLAMATION)
                .SHOW();
        else
            ERRORBOX(this, dbf::germanMessage(lock.status())).SHOW();
        return false;
    }
    // The table is handed over before the lock, because the lock's callback relies on m_work.
    m_work = std::move(work);
    m_workLock = std::move(lock.value());
    return true;
}

void TransferWindow::showProblem(const QString &text)
{
    TEXTBOX(this, kCaption, text, BOXOK | BOXICONEXCLAMATION).SHOW();
}

void TransferWindow::ALLE()
{
    framework::RunSpec spec;
    spec.caption = kCaption;
    // No run lock and no note: the window holds the work table, and a search cut off
    // leaves rows the next search empties.
    spec.claim = [this] { return claimWorkTable(); };
    spec.progressCaption = QString::fromUtf8(m_kind.searchCaption);
    // The count only feeds the progress display. If the person table cannot be opened, the total
    // keeps its default and the search still starts; a real failure is then reported by the
    // service.
    if (auto persons = data::createTableServer(m_kind.personClass); persons && persons->USED()) {
        spec.progressTotal = persons->LASTREC();
        data::closeRead(*persons); // only counted
    }
    spec.buttons = {m_PSHSUCHEN, m_PSHCANCEL};
    spec.showProblem = [this](const QString &text) { showProblem(text); };
    // Runs after the claim succeeded, so m_work is set here.
    spec.service = [this](framework::RerunChoice, framework::RunProgress &progress) {
        framework::RunOutcome outcome;
        const framework::WriteResult filled = fillTransferTable(*m_work, m_kind, progress.callback());
        // The search can run again; the rows written so far are emptied by it or by the close.
        if (!filled)
            outcome.failure = QStringLiteral("Die Daten konnten nicht zusammengestellt werden.\n") + filled.reason();
        return outcome;
    };
    // After a refusal, a failure or a break the buttons keep their state: the search can be
    // pressed again, file and list remain out of reach.
    if (framework::runStep(*this, spec) != framework::RunEnd::Done)
        return;
    m_PSHSUCHEN->DISABLE(); // a window searches once
    m_PSHLISTE->ENABLE();
    m_PSHDATEI->ENABLE();
}

// Worked out at each call from the current directory of the process, so it follows a change of
// that directory.
QString TransferWindow::localFile() const
{
    return QDir::current().filePath(QString::fromUtf8(m_kind.fileName));
}

QString TransferWindow::transferFile() const
{
    const QString dir = transferDirectory();
    return dir.isEmpty() ? QString() : dir + QString::fromUtf8(m_kind.fileName);
}

void TransferWindow::PSHDATEI()
{
    framework::RunSpec spec;
    spec.caption = kCaption;
    // The file is written whole or not at all, from rows the window holds: no lock, no note.
    spec.progressCaption = QStringLiteral("Übergabedatei wird erstellt ");
    spec.progressTotal = data::recordCount<BEITKASS>();
    spec.buttons = {m_PSHCANCEL, m_PSHDATEI, m_PSHLISTE};
    spec.showProblem = [this](const QString &text) { showProblem(text); };
    spec.service = [this](framework::RerunChoice, framework::RunProgress &progress) {
        framework::RunOutcome outcome;
        // The rows are read through a server of their own, closed again at once; m_work stays open
        // under the lock.
        BEITKASS work;
        outcome.failure = writeTransferFile(work, m_kind, localFile(), progress.callback());
        data::closeRead(work);
        if (!outcome.failure.isEmpty())
            return outcome;
        // The local file is complete by now. No target gives only a warning, as the file can still
        // be fetched from the current directory. A target that is the local file itself needs no
        // copy, and comparing absolute paths finds this out. Otherwise a failed copy fails the
        // whole step, though the local file remains.
        const QString target = transferFile();
        if (target.isEmpty())
            outcome.warnings << QStringLiteral("In MITGLIED.INI ist kein Übergabeverzeichnis eingetragen (Abschnitt "
                                               "[Uebergabe], Schlüssel Ueberga). Die Datei liegt nur in %1.")
                                    .arg(QDir::toNativeSeparators(localFile()));
        else if (QFileInfo(target).absoluteFilePath() != QFileInfo(localFile()).absoluteFilePath())
            outcome.failure = copyWhole(localFile(), target);
        return outcome;
    };
    static_cast<void>(framework::runStep(*this, spec));
}

// The title is set before TRANSLISTE, which does not set it. TRANSLISTE is also in the handler
// table, and when called that way LISTENTITEL keeps the value it had.
void TransferWindow::PSHLISTE()
{
    SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(QString::fromUtf8(m_kind.listTitle)));
    TRANSLISTE();
}

void TransferWindow::TRANSLISTE()
{
    // The print form is given this window's owner as its own owner. If its dialog does not answer
    // true, nothing is processed.
    auto form = createPrintForm<PRNTRANSLISTE>(QStringLiteral("Übergabeliste"), OWNER(), kPrintDialogOptions);
    if (form->DOC_DRUCKEN_TRUE())
        static_cast<void>(form->DOC_VERARBEITEN()); // the print layer reports its own errors
}

void TransferWindow::PSHCANCEL()
{
    ENDWINDOW();
}

void TransferWindow::destroyed()
{
    // The base comes first so that the lock's callback still finds m_work open and can empty it.
    // Closing the table before this call would leave the rows in it.
    form::DTAFIBU_2::destroyed();
    if (m_work)
        data::closeRead(*m_work); // emptied and given back by the close
    m_work.reset();
}

} // namespace admin

// The control id and the server are not used: the form is fixed and the window opens its own
// tables.
DTAFIBU2::DTAFIBU2(WINDOW *owner, int, DBSERVER *, const rt::Value &) : TransferWindow(owner, admin::memberTransfer())
{
}

DTAFIBU3::DTAFIBU3(WINDOW *owner, int, DBSERVER *, const rt::Value &) : TransferWindow(owner, admin::donorTransfer()) {}
