/*
 * Runs the backup of the data directory from a small window and notes its day in the WIR table.
 * The constructor shows the target directory; OK asks for it again, hands a set of progress
 * callbacks to the backup and keeps what comes back as the last result. Only a complete result
 * leads on to markBackupDay, which reports trouble as text instead of showing it. Messages wait
 * until the copying is over, and the window then closes whether or not the backup succeeded.
 */
#include "admin/dtacopy.h"

#include "core/globalstore.h"
#include "data/records.h"
#include "data/wir.h"
#include "framework/busyguard.h"
#include "framework/recordsave.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/datefunctions.h"

#include <QCoreApplication>
#include <QDir>

namespace admin {

QString markBackupDay()
{
    WIR wir;
    if (!wir.USED())
        return wir.ERRORMESSAGE();
    // A table without a record has nothing to carry the date, so this counts as success and the
    // caller shows no message.
    if (wir.EOF_()) {
        data::closeRead(wir); // nothing to write
        return QString();
    }
    // The write goes to the record the table stands on after opening; no search takes place. The
    // reason is copied out of the result only when the save failed.
    const framework::WriteResult saved = framework::saveRecord(
        wir, wir.RECNO(), [](DBSERVER &s) { return framework::putField(s, "SITAG", rt::Value(rt::TODAY())); });
    data::closeRead(wir); // committed above, or nothing to write
    return saved ? QString() : saved.reason();
}

} // namespace admin

namespace {
// Initialised at program start, which enters the class under its name before a window is asked for
// by that name.
const bool kRegistered = gui::registerWindowClassOf<DTACOPY>("DTACOPY");
const QString kCaption = QStringLiteral("Sicherheitskopie erstellen");
} // namespace

DTACOPY::DTACOPY(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &) : form::DTACOPY(owner, controlId)
{
    CAPTION(kCaption);
    HYPERLABEL(
        std::make_shared<::HYPERLABEL>(rt::Symbol("_DTACOPY"), kCaption, QStringLiteral("Daten auf Diskette sichern")));
    if (server)
        USE(server);
    const QString target = admin::backupDirectory();
    m_FESTERTEXT1->CAPTION(target.isEmpty()
                               ? QStringLiteral("Kein Sicherungsverzeichnis eingestellt")
                               : QStringLiteral("Dateien sichern nach %1").arg(QDir::toNativeSeparators(target)));
}

// Built on the first call and then shared by all windows of the class. The DTAWINDOW table is
// handed in as its base, so only the two buttons are listed here.
const gui::HandlerTable &DTACOPY::classHandlers()
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(), {
                                                                          {"PSHOK", gui::on(&DTACOPY::PSHOK)},
                                                                          {"PSHCANCEL", gui::on(&DTACOPY::PSHCANCEL)},
                                                                      });
    return table;
}

void DTACOPY::PSHOK()
{
    // Asked again here, not taken from the constructor, which only put it into a caption. Without
    // a target the window stays open after the message, as nothing was started.
    const QString target = admin::backupDirectory();
    if (target.isEmpty()) {
        TEXTBOX(this, kCaption,
                QStringLiteral("In MITGLIED.INI ist kein Sicherungsverzeichnis eingetragen (Abschnitt [%1], Schlüssel "
                               "%2). Es wurde nichts gesichert.")
                    .arg(QString::fromLatin1(admin::kBackupSection), QString::fromLatin1(admin::kBackupKey)),
                BOXOK | BOXICONEXCLAMATION)
            .SHOW();
        return;
    }
    const QString dataDir = GETGLOBAL(rt::Symbol("DBF")).toString();
    {
        // The inner block ends the hourglass before the result boxes below appear; they need the
        // user's input.
        framework::Hourglass busy(*this, m_PSHOK);
        admin::BackupProgress progress;
        progress.showFile = [this](const QString &file, long long size, long long usable) {
            m_DATEITEXT->CAPTION(QString::number(size));
            m_SPEICHERTEXT->CAPTION(QString::number(usable));
            m_COPYTEXT->CAPTION(QStringLiteral("Die Datei ") + file + QStringLiteral(" wird kopiert!"));
        };
        // Any answer other than Yes, closing the box included, is passed on as a refusal to change
        // the medium.
        progress.askNewMedium = [this] {
            return TEXTBOX(this, QStringLiteral("Kein Platz mehr auf der Diskette, Diskette wechseln"),
                           QStringLiteral("Neue, leere Diskette eingelegt?"), BOXYESNO | BOXICONQUESTIONMARK)
                       .SHOW() == BOXREPLYYES;
        };
        progress.waiting = [this](const QString &text) {
            m_COPYTEXT->CAPTION(text);
            // Shown while the backup waits; the hourglass keeps input out meanwhile.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        // Empty unless setFreeSpace was called before OK was pressed.
        progress.freeSpace = m_freeSpace;
        m_result = admin::backupData(dataDir, target, progress);
    }
    // Filled only after a complete backup, so at most one of the two boxes below appears: either
    // the list of failures or the reason why the date could not be written.
    QString problem;
    if (m_result.complete())
        problem = admin::markBackupDay();
    if (!m_result.complete())
        TEXTBOX(
            this, kCaption,
            QStringLiteral("Die Sicherung ist nicht vollständig; der Tag der Sicherung wurde nicht eingetragen.\n") +
                m_result.failures.join(QLatin1Char('\n')),
            BOXOK | BOXICONEXCLAMATION)
            .SHOW();
    else if (!problem.isEmpty())
        TEXTBOX(this, kCaption, QStringLiteral("Der Tag der Sicherung wurde nicht eingetragen.\n") + problem,
                BOXOK | BOXICONEXCLAMATION)
            .SHOW();
    ENDWINDOW();
}

void DTACOPY::PSHCANCEL()
{
    ENDWINDOW();
}
