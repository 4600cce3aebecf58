// Why a bank file could not be written, in German: the system's error numbers and the
// device's error kinds each become one sentence with its full stop, never the system's
// English text; a real failed write reads the same.
#include "debits/filewrite.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

// A row gives both inputs, and a system number with a sentence of its own wins: EPERM with
// WriteError yields the missing right, while 0 with the same WriteError yields the general
// sentence about writing. EINVAL has none, so there RenameError decides.
TEST(FileWriteTest, ReasonsAreGermanSentences)
{
    const struct
    {
        int systemError;
        QFileDevice::FileError error;
        // Held as UTF-8 bytes because of the umlauts and ß, so it must pass through fromUtf8
        // before it is compared with a QString.
        const char *reason;
    } cases[] = {
        {EROFS, QFileDevice::OpenError, "Das Laufwerk ist schreibgeschützt."},
        {EACCES, QFileDevice::OpenError, "Es fehlt das Recht, dort zu schreiben."},
        {EPERM, QFileDevice::WriteError, "Es fehlt das Recht, dort zu schreiben."},
        {ENOSPC, QFileDevice::WriteError, "Auf dem Laufwerk ist kein Platz mehr frei."},
        {EDQUOT, QFileDevice::WriteError, "Auf dem Laufwerk ist kein Platz mehr frei."},
        {EFBIG, QFileDevice::WriteError, "Die Datei ist zu groß für das Laufwerk."},
        {ENOENT, QFileDevice::OpenError, "Das Verzeichnis gibt es nicht."},
        {ENOTDIR, QFileDevice::OpenError, "Das Verzeichnis gibt es nicht."},
        {EISDIR, QFileDevice::OpenError, "Unter diesem Namen gibt es schon ein Verzeichnis."},
        {ENAMETOOLONG, QFileDevice::OpenError, "Der Name der Datei ist zu lang."},
        {EMFILE, QFileDevice::OpenError, "Es sind zu viele Dateien geöffnet."},
        {EBUSY, QFileDevice::RenameError, "Die Datei wird gerade von einem anderen Programm benutzt."},
        {EIO, QFileDevice::WriteError, "Das Laufwerk meldet einen Fehler beim Schreiben."},
        // No error number that says more: the kind of the device's error.
        {0, QFileDevice::PermissionsError, "Es fehlt das Recht, dort zu schreiben."},
        {0, QFileDevice::OpenError, "Die Datei lässt sich nicht anlegen."},
        {0, QFileDevice::WriteError, "Beim Schreiben ist ein Fehler aufgetreten."},
        {EINVAL, QFileDevice::RenameError, "Die fertige Datei lässt sich nicht an ihren Platz umbenennen."},
        {0, QFileDevice::ResourceError, "Dem System fehlen Mittel dafür (Speicher oder Platz)."},
        {0, QFileDevice::UnspecifiedError, "Der Grund ist nicht bekannt."},
        {0, QFileDevice::NoError, "Der Grund ist nicht bekannt."},
    };
    // EXPECT lets the loop go on after a mismatch. The two streamed values name the failing row;
    // the sentence alone would not, as several rows share one.
    for (const auto &c : cases)
        EXPECT_EQ(debits::fileFailureReason(c.systemError, c.error), QString::fromUtf8(c.reason))
            << c.systemError << " " << c.error;
}

TEST(FileWriteTest, AFailedWriteSaysWhyInGerman)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The directory "fehlt" is never created, so the file cannot be opened and the message must
    // end with the reason for ENOENT.
    const QString missing = dir.filePath(QStringLiteral("fehlt/dta00001.xml"));
    EXPECT_EQ(debits::saveFileWhole(missing, "x"),
              QStringLiteral("Die Datei %1 kann nicht geschrieben werden. Das Verzeichnis gibt es nicht.")
                  .arg(QDir::toNativeSeparators(missing)));
    // Now a directory stands at the target path itself, so the write fails although the parent
    // exists. Only the start of the message and its full stop are checked; the reason between them
    // is left open.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("ordner"))));
    const QString folder = dir.filePath(QStringLiteral("ordner"));
    const QString text = debits::saveFileWhole(folder, "x");
    EXPECT_TRUE(text.startsWith(QStringLiteral("Die Datei %1 kann nicht geschrieben werden. ").arg(folder)))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QLatin1Char('.'))) << text.toStdString();
    const QString done = dir.filePath(QStringLiteral("dta00002.xml"));
    // An empty string means success, so a caller has to take any other text as the error to show.
    EXPECT_EQ(debits::saveFileWhole(done, "<xml/>"), QString());
    // The content is read back as well, since the empty result alone does not prove that the bytes
    // arrived.
    QFile f(done);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<xml/>"));
}

} // namespace
