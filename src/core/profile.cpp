// Settings files read whole on every call (they are a few hundred bytes) and written
// through QSaveFile. All German texts of the settings layer are made here.
#include "core/profile.h"

#include "core/profiledocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <climits>

namespace {

// Writing must tell the last two failures apart: a missing file starts as an empty document, an
// unreadable one stops the change. The read functions ignore the result and go on with an empty
// document in both cases.
enum class Load { Missing, Read, Unreadable };

Load loadDocument(const QString &path, ProfileDocument &doc, QString *error = nullptr)
{
    if (path.isEmpty())
        return Load::Missing;
    QFile file(path);
    if (!file.exists())
        return Load::Missing;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return Load::Unreadable;
    }
    doc = ProfileDocument::fromBytes(file.readAll());
    return Load::Read;
}

// Only the end is trimmed; blanks at the start of a default text stay.
QString rightTrimmed(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == QLatin1Char(' ') || text[end - 1] == QLatin1Char('\t')))
        --end;
    text.truncate(end);
    return text;
}

// A line break inside a name or value would split the entry into two lines of the file, and the
// second could read back as an entry of its own.
bool hasControl(const QString &text)
{
    for (QChar c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            return true;
    }
    return false;
}

ProfileWrite failure(const QString &text)
{
    return ProfileWrite{false, text};
}

QString displayName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

ProfileWrite saveDocument(const QString &path, const ProfileDocument &doc)
{
    // The conversion comes before the file is opened, so a text that does not fit the character
    // set leaves the file as it was.
    const std::optional<QByteArray> bytes = doc.toBytes();
    if (!bytes)
        return failure(QStringLiteral("Die Einstellungsdatei %1 kann nur Zeichen des Windows-Zeichensatzes "
                                      "aufnehmen; der Eintrag wurde nicht gespeichert.")
                           .arg(displayName(path)));
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the real one only in commit(), which runs
    // only after every byte was accepted. A full disk therefore leaves the old settings in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        // The reason is fetched before cancelWriting so that it belongs to the step that failed.
        const QString reason = file.errorString();
        file.cancelWriting();
        return failure(QStringLiteral("Die Einstellungsdatei %1 kann nicht geschrieben werden: %2")
                           .arg(displayName(path), reason));
    }
    return {};
}

} // namespace

// Finds a file whose name differs only in letter case, as "mitglied.ini" for "MITGLIED.INI",
// because Linux would treat them as two files. An exact match wins, and the directory part must
// match exactly. With no match the path comes back unchanged, so a write creates the file under
// the name given.
QString resolveProfilePath(const QString &path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QDir dir = info.dir();
    const QString name = info.fileName();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return path;
}

QString readProfileString(const QString &path, const QString &section, const QString &key, const QString &defaultText,
                          int bufferSize)
{
    ProfileDocument doc;
    loadDocument(resolveProfilePath(path), doc);
    // A key that is present with an empty value gives the empty text; the default stands in only
    // for a missing key.
    const std::optional<QString> found = doc.value(section, key);
    const QString text = found ? *found : rightTrimmed(defaultText);
    // The buffer size includes the closing zero, so 1024 leaves 1023 characters; a size of 0 or
    // less gives the empty text.
    const qsizetype limit = bufferSize > 0 ? bufferSize - 1 : 0;
    return text.left(limit);
}

// Reads an optional sign and the digits after it, and stops at the first other character: "12
// Tage" gives 12, "-5x" gives -5. A value such as "abc" gives 0, not the default, which is kept
// for a missing or empty value.
int readProfileInt(const QString &path, const QString &section, const QString &key, int defaultValue)
{
    ProfileDocument doc;
    loadDocument(resolveProfilePath(path), doc);
    const std::optional<QString> found = doc.value(section, key);
    if (!found || found->isEmpty())
        return defaultValue;
    const QString &text = *found;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        negative = text[0] == QLatin1Char('-');
        ++i;
    }
    long long number = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        number = number * 10 + (text[i].unicode() - '0');
        // Limiting at each step keeps long digit runs from overflowing. The limit is one above
        // INT_MAX, 2147483648, so that the negated number still reaches INT_MIN; the positive case
        // is brought down to INT_MAX after the loop.
        if (number > static_cast<long long>(INT_MAX) + 1)
            number = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        number = -number;
    if (number > INT_MAX)
        number = INT_MAX;
    return static_cast<int>(number);
}

QStringList readProfileKeys(const QString &path, const QString &section)
{
    ProfileDocument doc;
    loadDocument(resolveProfilePath(path), doc);
    return doc.keys(section);
}

namespace {

// Gives the refusal, or nothing when the write may go on. It works on the arguments alone, before
// the file is read. The path is tested first because the later messages name it.
std::optional<ProfileWrite> checkNames(const QString &path, const QString &section, const std::optional<QString> &key,
                                       const std::optional<QString> &value)
{
    if (path.isEmpty())
        return failure(QStringLiteral("Für die Einstellungen ist keine Datei angegeben; der Eintrag "
                                      "wurde nicht gespeichert."));
    if (section.trimmed().isEmpty() || hasControl(section))
        return failure(QStringLiteral("Der Abschnittsname \"%1\" ist in der Einstellungsdatei %2 nicht zulässig.")
                           .arg(section, displayName(path)));
    if (key) {
        const QString name = key->trimmed();
        // Such a key could not be read back: "=" would end the name early, ";" begins a comment
        // and "[" a section. The first character is tested after trimming, so " ;x" is refused
        // too, but control characters are sought in the untrimmed key, since trimming would hide a
        // line break at its end.
        if (name.isEmpty() || hasControl(*key) || key->contains(QLatin1Char('=')) ||
            name.startsWith(QLatin1Char(';')) || name.startsWith(QLatin1Char('[')))
            return failure(QStringLiteral("Der Schlüssel \"%1\" ist in der Einstellungsdatei %2 nicht zulässig.")
                               .arg(*key, displayName(path)));
    }
    if (value && hasControl(*value))
        return failure(QStringLiteral("Der Wert für \"%1\" in Abschnitt [%2] enthält einen Zeilenumbruch und "
                                      "wurde nicht in %3 gespeichert.")
                           .arg(key.value_or(QString()), section, displayName(path)));
    return std::nullopt;
}

// Reads the file for a change; nothing when it exists but cannot be read (then *result
// says why and the file must not be replaced).
std::optional<ProfileDocument> loadForChange(const QString &target, ProfileWrite *result)
{
    // Stays empty for a missing file, so the first write creates it.
    ProfileDocument doc;
    QString reason;
    if (loadDocument(target, doc, &reason) == Load::Unreadable) {
        *result = failure(
            QStringLiteral("Die Einstellungsdatei %1 kann nicht gelesen werden: %2").arg(displayName(target), reason));
        return std::nullopt;
    }
    return doc;
}

// Sets the value unless it reads back the same already; true when the document changed.
bool setIfDifferent(ProfileDocument &doc, const QString &section, const QString &key, const QString &value)
{
    // An equal value counts as no change, which spares the callers a save.
    const std::optional<QString> old = doc.value(section, key);
    if (old && *old == value)
        return false;
    doc.setValue(section, key, value);
    return true;
}

} // namespace

// The steps are check, resolve, load, change and save. Reading and saving use the same resolved
// target, so a file found under another letter case is changed in place and no second one appears
// beside it.
ProfileWrite writeProfileString(const QString &path, const QString &section, const std::optional<QString> &key,
                                const std::optional<QString> &value)
{
    if (const auto refused = checkNames(path, section, key, value))
        return *refused;
    const QString target = resolveProfilePath(path);
    ProfileWrite result;
    std::optional<ProfileDocument> doc = loadForChange(target, &result);
    if (!doc)
        return result;

    bool changed = false;
    if (!key)
        changed = doc->removeSection(section);
    else if (!value)
        changed = doc->removeKey(section, *key);
    else
        changed = setIfDifferent(*doc, section, *key, *value);
    // An unchanged document is not saved and still counts as success.
    return changed ? saveDocument(target, *doc) : ProfileWrite{};
}

ProfileWrite writeProfileStrings(const QString &path, const QString &section,
                                 const QList<std::pair<QString, QString>> &entries)
{
    // All entries are checked before the first is set, so one bad key or value means that none is
    // written. The single save at the end likewise stores them together or not at all.
    for (const auto &[key, value] : entries) {
        if (const auto refused = checkNames(path, section, key, value))
            return *refused;
    }
    // Needed for an empty list, where the loop above has checked neither path nor section.
    if (const auto refused = checkNames(path, section, std::nullopt, std::nullopt))
        return *refused;
    const QString target = resolveProfilePath(path);
    ProfileWrite result;
    std::optional<ProfileDocument> doc = loadForChange(target, &result);
    if (!doc)
        return result;
    bool changed = false;
    // setIfDifferent must stand left of the "||": the other way round, the first change would
    // short-circuit the call and the remaining entries would not be set.
    for (const auto &[key, value] : entries)
        changed = setIfDifferent(*doc, section, key, value) || changed;
    return changed ? saveDocument(target, *doc) : ProfileWrite{};
}

ProfileWrite createEmptyProfile(const QString &path)
{
    if (path.isEmpty())
        return failure(QStringLiteral("Für die Einstellungen ist keine Datei angegeben."));
    // The old contents are not loaded, so even an unreadable file is replaced if its directory
    // allows it.
    return saveDocument(resolveProfilePath(path), ProfileDocument());
}
