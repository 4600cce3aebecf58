// The printer dialog over the file that stands for WIN.INI, and the report destination dialog.
#include "shelltest.h"

#include "core/inifile.h"
#include "core/settingsfiles.h"
#include "shell/printerdialogs.h"
#include "support/guifind.h"
#include "support/scriptedreplies.h"

#include <QDir>
#include <QFile>

using testsupport::findControl;

namespace {

// Gives each test its own WIN.INI and MITGLIED.INI in a temporary directory and points the
// program-wide settings objects at them, so the dialogs read and change only these copies.
class PrinterTest : public shelltest::ShellTest
{
protected:
    void SetUp() override
    {
        shelltest::ShellTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_winIni = m_dir.filePath(QStringLiteral("WIN.INI"));
        // The devices stand unsorted (Laser, Farbe, Akten), so a sorted list box can be told from
        // one in file order.
        write(m_winIni, "[windows]\r\ndevice=Laser,winspool,Ne01:\r\n[devices]\r\nLaser=winspool,Ne01:\r\n"
                        "Farbe=winspool,Ne02:\r\nAkten=winspool,LPT1:\r\n");
        m_mitgliedIni = m_dir.filePath(QStringLiteral("MITGLIED.INI"));
        write(m_mitgliedIni, "[Verzeichnisse]\r\nRTF-Verzeichnis=" + m_dir.path().toUtf8() + "/berichte\r\n");
        WININI().INIT(m_winIni);
        MITGLIEDINI().INIT(m_mitgliedIni);
    }
    // The settings objects outlive the fixture, whose directory is deleted with m_dir, so they
    // must let go of both paths here.
    void TearDown() override
    {
        WININI().INIT(QString());
        MITGLIEDINI().INIT(QString());
    }
    // WriteOnly truncates, so a second call replaces the whole file; the destructor of f flushes
    // and closes it. A failed ASSERT leaves only this helper, and the calling test runs on.
    static void write(const QString &path, const QByteArray &content)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Goes through a new INIFILE on the path instead of WININI(), so it checks what has reached
    // the file.
    QString device() const { return INIFILE(m_winIni).GETSTRING(QStringLiteral("windows"), QStringLiteral("device")); }
    // Items count from 1, so a result of 0 or less from FINDITEM means the entry is missing, and
    // the helper returns without selecting. Setting the item is enough to make the dialog write
    // the new device.
    void select(PRINTERDIALOG &d, const QString &entry)
    {
        auto *list = findControl<LISTBOX>(d, "PRINTERLISTBOX");
        const int n = list->FINDITEM(entry);
        ASSERT_GT(n, 0) << entry.toStdString();
        list->CURRENTITEMNO(n);
    }
    QTemporaryDir m_dir;
    QString m_winIni;
    QString m_mitgliedIni;
};

// A device entry has three parts split by commas; the text shown joins the first and the last with
// " an " and drops the middle one. The list box holds the same form, with a comma where [devices]
// has the equals sign.
TEST_F(PrinterTest, ListAndDefault)
{
    EXPECT_EQ(shell::printerText(QStringLiteral("Laser,winspool,Ne01:")), QStringLiteral("Laser an Ne01:"));
    EXPECT_EQ(shell::reportPrinterText(QStringLiteral("Laser,winspool,Ne01:")),
              QStringLiteral("Standarddrucker  - ( Laser an Ne01: )"));
    EXPECT_EQ(shell::printerText(QString()), QStringLiteral(" an ")) << "a missing entry keeps the fixed parts";
    PRINTERDIALOG d(nullptr);
    EXPECT_TRUE(d.buildProblems().isEmpty()) << d.buildProblems().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(d.CAPTION(), QStringLiteral("Drucker wählen"));
    EXPECT_EQ(findControl<FIXEDTEXT>(d, "CURRENTPRINTERTEXT")->CAPTION(), QStringLiteral("Laser an Ne01:"));
    auto *list = findControl<LISTBOX>(d, "PRINTERLISTBOX");
    ASSERT_EQ(list->ITEMCOUNT(), 3);
    EXPECT_EQ(list->GETITEM(1), QStringLiteral("Akten,winspool,LPT1:")) << "sorted";
}

// Two choices are made before the cancel, so the value restored must be the one from the opening
// of the dialog (Laser), not the one before the last click (Farbe).
TEST_F(PrinterTest, SelectionIsTheDefaultAtOnceAndCancelRestoresIt)
{
    PRINTERDIALOG d(nullptr);
    select(d, QStringLiteral("Farbe,winspool,Ne02:"));
    EXPECT_EQ(device(), QStringLiteral("Farbe,winspool,Ne02:"));
    select(d, QStringLiteral("Akten,winspool,LPT1:"));
    EXPECT_EQ(device(), QStringLiteral("Akten,winspool,LPT1:"));
    testsupport::pressButton(d, QStringLiteral("CANCELBUTTON"));
    EXPECT_TRUE(d.hasEnded());
    EXPECT_EQ(d.SNEWPRINTER(), QString());
    EXPECT_EQ(device(), QStringLiteral("Laser,winspool,Ne01:"));
    // Esc and the close box are a cancel as well.
    PRINTERDIALOG closed(nullptr);
    select(closed, QStringLiteral("Farbe,winspool,Ne02:"));
    closed.CANCELCOMMAND();
    EXPECT_TRUE(closed.hasEnded());
    EXPECT_EQ(device(), QStringLiteral("Laser,winspool,Ne01:"));
}

TEST_F(PrinterTest, OkKeepsTheChoice)
{
    PRINTERDIALOG d(nullptr);
    select(d, QStringLiteral("Farbe,winspool,Ne02:"));
    testsupport::pressButton(d, QStringLiteral("OKBUTTON"));
    EXPECT_EQ(d.SNEWPRINTER(), QStringLiteral("Farbe,winspool,Ne02:"));
    EXPECT_EQ(device(), QStringLiteral("Farbe,winspool,Ne02:"));
}

// The file is rewritten before the dialog is built, which leaves no [devices] section. OK without
// a selection then returns the current default, not an empty text.
TEST_F(PrinterTest, NoPrintersListedKeepsTheDefault)
{
    write(m_winIni, "[windows]\r\ndevice=Laser,winspool,Ne01:\r\n");
    PRINTERDIALOG d(nullptr);
    EXPECT_EQ(findControl<LISTBOX>(d, "PRINTERLISTBOX")->ITEMCOUNT(), 0);
    d.OKBUTTON();
    EXPECT_EQ(d.SNEWPRINTER(), QStringLiteral("Laser,winspool,Ne01:"));
}

// The printer is the preset destination, so OK without touching a radio button is enough and no
// file name is set.
TEST_F(PrinterTest, ReportToThePrinter)
{
    PRINTREPORTDIALOG d(nullptr, QStringLiteral("Mitgliederliste"));
    EXPECT_TRUE(d.buildProblems().isEmpty()) << d.buildProblems().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(d.CAPTION(), QStringLiteral("Drucken:  Mitgliederliste"));
    EXPECT_EQ(findControl<FIXEDTEXT>(d, "PRINTERTEXT")->CAPTION(),
              QStringLiteral("Standarddrucker  - ( Laser an Ne01: )"));
    EXPECT_TRUE(findControl<RADIOBUTTON>(d, "PRINTERRADIOBUTTON")->PRESSED());
    testsupport::pressButton(d, QStringLiteral("OKBUTTON"));
    EXPECT_TRUE(d.LPRINTOK());
    EXPECT_EQ(d.NDESTINATION(), PRINTREPORTDIALOG::kToPrinter);
    EXPECT_EQ(d.TOFILEFS(), QString());
}

// A cancelled file choice, the row with the empty answer, still ends the dialog and leaves the
// destination at kToFile. Only LPRINTOK tells the two outcomes apart, so a caller has to look at
// it first.
TEST_F(PrinterTest, ReportToAFileAsksForItInTheReportFolder)
{
    const QString chosen = m_dir.filePath(QStringLiteral("berichte/liste.rtf"));
    struct Case
    {
        QString answer;
        bool ok;
    } cases[] = {{chosen, true}, {QString(), false}};
    for (const Case &c : cases) {
        PRINTREPORTDIALOG d(nullptr);
        EXPECT_EQ(d.CAPTION(), QStringLiteral("Bericht"));
        findControl<RADIOBUTTON>(d, "SCREENRADIOBUTTON")->CLICK();
        testsupport::ScriptedReplies replies;
        // The answer has to be queued before OKBUTTON, which asks for the file during the call.
        replies.file(c.answer);
        d.OKBUTTON();
        EXPECT_EQ(d.LPRINTOK(), c.ok);
        EXPECT_EQ(d.NDESTINATION(), PRINTREPORTDIALOG::kToFile);
        EXPECT_EQ(d.TOFILEFS(), c.answer);
        EXPECT_TRUE(d.hasEnded());
    }
}

TEST_F(PrinterTest, PrinterButtonShowsTheNewDefault)
{
    PRINTREPORTDIALOG d(nullptr);
    testsupport::ScriptedReplies replies;
    // The lambda runs while the inner dialog is open, inside the button press below, so it must be
    // in place before that press. The cast relies on the dialog name given here.
    replies.dialog(QStringLiteral("PRINTERDIALOG"), [](DIALOGWINDOW &dlg) {
        auto *list = findControl<LISTBOX>(dlg, "PRINTERLISTBOX");
        list->CURRENTITEMNO(list->FINDITEM(QStringLiteral("Akten,winspool,LPT1:")));
        static_cast<PRINTERDIALOG &>(dlg).OKBUTTON();
    });
    testsupport::pressButton(d, QStringLiteral("PRINTERBUTTON"));
    // The outer dialog has refreshed its text after the inner one closed: Akten instead of Laser.
    EXPECT_EQ(findControl<FIXEDTEXT>(d, "PRINTERTEXT")->CAPTION(),
              QStringLiteral("Standarddrucker  - ( Akten an LPT1: )"));
    testsupport::pressButton(d, QStringLiteral("CANCELBUTTON"));
    EXPECT_FALSE(d.LPRINTOK());
}

} // namespace
