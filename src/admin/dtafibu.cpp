#include "admin/dtafibu.h"

#include "admin/prntransliste.h"
#include "core/globalstore.h"
#include "data/duestables.h"
#include "data/records.h"
#include "data/tables.h"
#include "framework/busyguard.h"
#include "framework/progressdialog.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace admin {

namespace {

const QString kCaption = QStringLiteral("Daten an Fibu übergeben");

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
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
            .arg(QDir::toNativeSeparators(to), out.errorString());
    return QString();
}

} // namespace

TransferWindow::TransferWindow(WINDOW *owner, const TransferKind &kind) : form::DTAFIBU_2(owner, 0), m_kind(kind)
{
    CAPTION(QString::fromUtf8(kind.caption));
    m_GROUPBOX1->CAPTION(QString::fromUtf8(kind.groupCaption));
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

void TransferWindow::ALLE()
{
    if (!m_workLock) {
        // The window keeps the work table open and its lock from the search until it closes,
        // so no other job (another window, a workstation, the pack) empties or mixes its rows.
        auto work = std::make_unique<BEITKASS>();
        if (!work->USED() || !work->FILESPEC()) {
            ERRORBOX(this, work->ERRORMESSAGE()).SHOW();
            return;
        }
        auto lock = data::WorkTableLock::acquire(work->FILESPEC()->FULLPATH().toStdString());
        if (!lock.isOk()) {
            const QString file = QFileInfo(work->FILESPEC()->FULLPATH()).fileName();
            data::closeRead(*work); // nothing written
            TEXTBOX(this, kCaption, data::workTableInUseText(file), BOXOK | BOXICONEXCLAMATION).SHOW();
            return;
        }
        m_workLock.emplace(std::move(lock.value()));
        m_work = std::move(work);
    }
    m_PSHSUCHEN->DISABLE();
    m_PSHCANCEL->DISABLE();
    framework::WriteResult filled = framework::WriteResult::ok();
    {
        framework::Hourglass busy(*this, nullptr);
        long long total = 0;
        if (auto persons = data::createTableServer(m_kind.personClass); persons && persons->USED()) {
            total = persons->LASTREC();
            data::closeRead(*persons); // only counted
        }
        PROGRESSDIALOG progress(this, QString::fromUtf8(m_kind.searchCaption), total);
        progress.SHOW();
        filled = fillTransferTable(*m_work, m_kind, [&](const QString &text) { progress.ADVANCE(text); });
        progress.ENDPROGRESS();
    }
    m_PSHCANCEL->ENABLE();
    if (!filled) {
        // The search can run again; the rows written so far are emptied by it or by the close.
        m_PSHSUCHEN->ENABLE();
        TEXTBOX(this, kCaption, QStringLiteral("Die Daten konnten nicht zusammengestellt werden.\n") + filled.reason(),
                BOXOK | BOXICONEXCLAMATION)
            .SHOW();
        return;
    }
    m_PSHLISTE->ENABLE();
    m_PSHDATEI->ENABLE();
}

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
    QString problem;
    {
        framework::Hourglass busy(*this, m_PSHCANCEL);
        BEITKASS work;
        PROGRESSDIALOG progress(this, QStringLiteral("Übergabedatei wird erstellt "), work.USED() ? work.LASTREC() : 0);
        progress.SHOW();
        problem = writeTransferFile(work, m_kind, localFile(), [&](const QString &text) { progress.ADVANCE(text); });
        progress.ENDPROGRESS();
        data::closeRead(work);
        if (problem.isEmpty()) {
            const QString target = transferFile();
            if (target.isEmpty())
                problem = QStringLiteral("In MITGLIED.INI ist kein Übergabeverzeichnis eingetragen (Abschnitt "
                                         "[Uebergabe], Schlüssel Ueberga). Die Datei liegt nur in %1.")
                              .arg(QDir::toNativeSeparators(localFile()));
            else if (QFileInfo(target).absoluteFilePath() != QFileInfo(localFile()).absoluteFilePath())
                problem = copyWhole(localFile(), target);
        }
    }
    m_PSHSUCHEN->DISABLE();
    m_PSHCANCEL->ENABLE();
    if (!problem.isEmpty())
        TEXTBOX(this, kCaption, problem, BOXOK | BOXICONEXCLAMATION).SHOW();
}

void TransferWindow::PSHLISTE()
{
    SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(QString::fromUtf8(m_kind.listTitle)));
    TRANSLISTE();
}

void TransferWindow::TRANSLISTE()
{
    auto form = createPrintForm<PRNTRANSLISTE>(QStringLiteral("Übergabeliste"), OWNER(), kPrintDialogOptions);
    if (form->DOC_DRUCKEN_TRUE())
        static_cast<void>(form->DOC_VERARBEITEN()); // the print layer reports its own errors
}

void TransferWindow::releaseWorkTable()
{
    if (!m_workLock)
        return;
    if (m_work && m_work->USED()) {
        const framework::WriteResult emptied = emptyTransferTable(*m_work);
        static_cast<void>(emptied); // a table left filled is emptied by the next search
    }
    if (m_work)
        data::closeRead(*m_work); // committed above
    m_work.reset();
    m_workLock.reset();
}

void TransferWindow::PSHCANCEL()
{
    {
        framework::Hourglass busy(*this, nullptr);
        releaseWorkTable();
    }
    ENDWINDOW();
}

void TransferWindow::destroyed()
{
    form::DTAFIBU_2::destroyed();
    releaseWorkTable();
}

} // namespace admin

DTAFIBU2::DTAFIBU2(WINDOW *owner, int, DBSERVER *, const rt::Value &) : TransferWindow(owner, admin::memberTransfer())
{
}

DTAFIBU3::DTAFIBU3(WINDOW *owner, int, DBSERVER *, const rt::Value &) : TransferWindow(owner, admin::donorTransfer()) {}
