// German sentences for table-layer statuses: the one boundary where engine errors become
// user text. Whole sentences with placeholders, never glued fragments.
#include "platform/dbf/dbserver.h"

#include "platform/runtime/cp1252.h"

#include <cctype>

namespace dbf {

// Picks one complete German sentence for a Status, chosen by its code and, where a code covers
// several cases, by whether the subject is set and how the detail text begins. The detail itself
// is never shown, but its first words act as keys: rewording them where the status is made leads
// to a different sentence here. isBag looks at the last four characters, without case, to tell an
// index file from other files when damage is reported.
static bool isBag(const std::string &path)
{
    if (path.size() < 4)
        return false;
    std::string ext = path.substr(path.size() - 4);
    for (char &c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".cdx";
}

QString germanMessage(const Status &status)
{
    const std::string &path = status.file();
    // Only the name behind the last '/' is shown: "daten/kunden.dbf" becomes "kunden.dbf". A path
    // without '/' is used whole.
    const QString file =
        rt::fromAnsi(path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1));
    const QString subject = rt::fromAnsi(status.subject());
    // There is no default label, so a compiler can warn when a new code has no sentence. A value
    // outside the listed codes ends at the empty string below the switch.
    switch (status.code()) {
    case Code::Ok:
        return {};
    case Code::NotFound:
        // rfind from position 0 can match only at the start, so this is a prefix test. It must
        // come before the plain subject test, or a missing field would be reported as a missing
        // record.
        if (!subject.isEmpty() && status.detail().rfind("no field", 0) == 0)
            return QStringLiteral("Das Feld %1 gibt es in der Tabelle %2 nicht.").arg(subject, file);
        if (!subject.isEmpty())
            return QStringLiteral("Den Datensatz %1 gibt es in der Tabelle %2 nicht.").arg(subject, file);
        return QStringLiteral("Die Datei %1 wurde nicht gefunden.").arg(file);
    case Code::Locked:
        // With a subject a single record is locked, without one the whole table.
        if (!subject.isEmpty())
            return QStringLiteral("Der Datensatz %1 der Tabelle %2 wird gerade von einem anderen Benutzer "
                                  "bearbeitet.")
                .arg(subject, file);
        return QStringLiteral("Die Tabelle %1 ist von einem anderen Benutzer gesperrt.").arg(file);
    case Code::Corrupt:
        // For an index the user is told to reindex; for any other file the sentence gives the
        // position of the damage instead.
        if (isBag(path))
            return QStringLiteral("Index %1 ist beschädigt, bitte reindizieren.").arg(file);
        return QStringLiteral("Die Datei %1 ist beschädigt (Position %2).").arg(file).arg(status.offset());
    case Code::Io:
        return QStringLiteral("Die Datei %1 konnte nicht gelesen oder geschrieben werden.").arg(file);
    case Code::DiskFull:
        return QStringLiteral("Auf dem Datenträger ist kein Platz mehr für die Datei %1. Die Änderung wurde nicht "
                              "gespeichert.")
            .arg(file);
    case Code::DoesNotFit:
        return QStringLiteral("Der Wert passt nicht in das Feld %1 der Tabelle %2.").arg(subject, file);
    case Code::InvalidArgument:
        // Tested before the general case below, which would otherwise call the value invalid
        // without saying that its characters are the reason.
        if (!subject.isEmpty() && status.detail().rfind("no code page byte", 0) == 0)
            return QStringLiteral("Der Text für das Feld %1 der Tabelle %2 enthält Zeichen, die die Tabelle nicht "
                                  "speichern kann.")
                .arg(subject, file);
        if (!subject.isEmpty())
            return QStringLiteral("Der Wert für das Feld %1 der Tabelle %2 ist ungültig.").arg(subject, file);
        return QStringLiteral("Die Angaben für die Tabelle %1 sind ungültig.").arg(file);
    case Code::ReadOnly: {
        const std::string &why = status.detail();
        auto says = [&](const char *prefix) { return why.rfind(prefix, 0) == 0; };
        if (says("damaged header"))
            return QStringLiteral("Die Tabelle %1 ist beschädigt und wurde nur zum Lesen geöffnet. Änderungen werden "
                                  "nicht gespeichert.")
                .arg(file);
        // A subject starting with "0x" is a number rather than a name, so "mit der Kennung " is
        // put before it to keep the sentence readable. Any other subject stands as it is.
        if (says("code page not written"))
            return QStringLiteral("Die Tabelle %1 ist in der Codepage %2 gespeichert, in der das Programm nicht "
                                  "schreiben kann. Sie wurde nur zum Lesen geöffnet; Änderungen werden nicht "
                                  "gespeichert.")
                .arg(file,
                     subject.startsWith(QLatin1String("0x")) ? QStringLiteral("mit der Kennung ") + subject : subject);
        // %2 comes before %1 in the sentence. arg() fills by number, so the table is still passed
        // first and the index second.
        if (says("index bag damaged"))
            return QStringLiteral("Der Index %2 der Tabelle %1 ist beschädigt. Bis er reindiziert ist, ist die Tabelle "
                                  "nur zum Lesen geöffnet.")
                .arg(file, subject);
        if (says("index bag locked"))
            return QStringLiteral(
                       "Der Index %2 der Tabelle %1 ist von einem anderen Benutzer gesperrt. Die Tabelle ist "
                       "deshalb nur zum Lesen geöffnet.")
                .arg(file, subject);
        if (says("index bag key expression"))
            return QStringLiteral(
                       "Der Index %2 der Tabelle %1 enthält einen Schlüssel, den das Programm nicht berechnen "
                       "kann. Die Tabelle ist deshalb nur zum Lesen geöffnet.")
                .arg(file, subject);
        // Must stay behind the longer "index bag ..." prefixes: it matches them too and would hide
        // their more exact sentences.
        if (says("index bag"))
            return QStringLiteral("Der Index %2 der Tabelle %1 kann nicht gelesen werden. Die Tabelle ist deshalb nur "
                                  "zum Lesen geöffnet.")
                .arg(file, subject);
        return QStringLiteral("Die Tabelle %1 ist nur zum Lesen geöffnet.").arg(file);
    }
    case Code::NotExclusive:
        // Only an index build gets its own reason; any other detail falls to the general sentence
        // about exclusive opening.
        if (status.detail().rfind("index build", 0) == 0)
            return QStringLiteral("Der Index der Tabelle %1 kann nicht aufgebaut werden, solange ein anderer Benutzer "
                                  "die Tabelle geöffnet hat.")
                .arg(file);
        return QStringLiteral("Die Tabelle %1 muss dafür exklusiv geöffnet sein.").arg(file);
    case Code::Closed:
        return QStringLiteral("Die Tabelle %1 ist geschlossen.").arg(file);
    case Code::Unsupported:
        return QStringLiteral("Diese Art von Feld kann in der Datei %1 nicht geschrieben werden.").arg(file);
    }
    return {};
}

} // namespace dbf
