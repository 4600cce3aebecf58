/*
 * Turns a failed file operation into one German sentence for the user. The system's error number
 * is tried first, because it tells apart causes such as a full drive and a write-protected one.
 * Only when that number is not listed, as with 0, does the kind of the QFileDevice error decide.
 * The function keeps no state and does not read errno itself, so the caller must pick up the
 * number before another call overwrites it.
 */
#include "core/filefailure.h"

#include <cerrno>

namespace core {

QString fileFailureReason(int systemError, QFileDevice::FileError error)
{
    switch (systemError) {
    case EACCES:
    case EPERM:
        return QStringLiteral("Es fehlt das Recht, dort zu schreiben.");
    case EROFS:
        return QStringLiteral("Das Laufwerk ist schreibgeschützt.");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Auf dem Laufwerk ist kein Platz mehr frei.");
    case EFBIG:
        return QStringLiteral("Die Datei ist zu groß für das Laufwerk.");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Das Verzeichnis gibt es nicht.");
    case EISDIR:
        return QStringLiteral("Unter diesem Namen gibt es schon ein Verzeichnis.");
    case ENAMETOOLONG:
        return QStringLiteral("Der Name der Datei ist zu lang.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Es sind zu viele Dateien geöffnet.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("Die Datei wird gerade von einem anderen Programm benutzt.");
    case EIO:
        return QStringLiteral("Das Laufwerk meldet einen Fehler beim Schreiben.");
    default:
        // An unlisted number is no failure here; it only hands the choice to the second switch.
        break;
    }
    switch (error) {
    case QFileDevice::NoError:
        // With no device error either there is nothing to name, so the closing sentence applies.
        break;
    case QFileDevice::PermissionsError:
        return QStringLiteral("Es fehlt das Recht, dort zu schreiben.");
    case QFileDevice::OpenError:
        return QStringLiteral("Die Datei lässt sich nicht anlegen.");
    case QFileDevice::WriteError:
        return QStringLiteral("Beim Schreiben ist ein Fehler aufgetreten.");
    case QFileDevice::ReadError:
        return QStringLiteral("Beim Lesen ist ein Fehler aufgetreten.");
    case QFileDevice::RenameError:
        return QStringLiteral("Die fertige Datei lässt sich nicht an ihren Platz umbenennen.");
    case QFileDevice::RemoveError:
        return QStringLiteral("Die Datei lässt sich nicht löschen.");
    case QFileDevice::CopyError:
        return QStringLiteral("Die Datei lässt sich nicht kopieren.");
    case QFileDevice::ResourceError:
        return QStringLiteral("Dem System fehlen Mittel dafür (Speicher oder Platz).");
    // Takes the remaining kinds, such as a timeout or an abort, to the same closing sentence, so
    // the result is never empty.
    default:
        break;
    }
    return QStringLiteral("Der Grund ist nicht bekannt.");
}

} // namespace core
