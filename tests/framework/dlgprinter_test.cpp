// The printer selection dialog over a settings file of its own, and the browser geometry.
#include "frameworktest.h"

#include "framework/brwstandard.h"
#include "framework/dlgprinter.h"
#include "support/guifind.h"

#include <QTableWidget>

using testsupport::findControl;

namespace {

// Opens DLGPRINTER with a printer list and a settings file made by the test, so neither the
// machine's printers nor its real settings matter. The dialog reads the Device entry to show the
// default and preselect it, and PSHPRINTER writes the chosen printer back. The last test turns to
// the column geometry of BRWSTANDARD, first as plain functions on a list of widths and then on a
// real table widget.
class PrinterDialogTest : public fwtest::FrameworkTest
{
protected:
    // Writes the file whole and replaces one of the same name, so a test that needs two settings
    // files at once has to pass a second name.
    QString writeSettings(const QByteArray &content, const QString &name = QStringLiteral("WIN.INI"))
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // The first name is a prefix of the second on purpose, to catch a search that compares only
    // the beginnings.
    std::vector<framework::PrinterEntry> printers{{"Laser", "winspool", "Ne01:"}, {"Laser 2", "winspool", "Ne02:"}};
    QTemporaryDir m_dir;
};

TEST_F(PrinterDialogTest, ListsThePrintersAndShowsTheDefault)
{
    const QString ini = writeSettings("[Windows]\r\nDevice=Laser 2,winspool,Ne02:\r\n");
    DLGPRINTER d(nullptr, printers, ini);
    EXPECT_TRUE(d.buildProblems().isEmpty()) << d.buildProblems().join(QLatin1Char('\n')).toStdString();
    auto *list = findControl<LISTBOX>(d, "LSTPRINTER");
    ASSERT_EQ(list->ITEMCOUNT(), 2);
    EXPECT_EQ(list->GETITEM(1), QStringLiteral("Laser an Ne01:"));
    EXPECT_EQ(findControl<FIXEDTEXT>(d, "TXTPRINTER")->CAPTION(), QStringLiteral("Laser 2 an Ne02:"));
    // The scan stops at the first entry that begins with the default's whole name.
    EXPECT_EQ(d.selected(), 2);
    const QString laser = writeSettings("[Windows]\r\nDevice=Laser,winspool,Ne01:\r\n", QStringLiteral("OTHER.INI"));
    // The list is turned round so that Laser 2 comes first; a search for the bare text Laser would
    // stop there and give 1 instead of 2.
    DLGPRINTER reversed(nullptr, {printers[1], printers[0]}, laser);
    EXPECT_EQ(reversed.selected(), 2) << "\"Laser\" is not \"Laser 2\"";
    EXPECT_EQ(d.CAPTION(), QStringLiteral("Druckereinrichtung"));
    EXPECT_EQ(INIFILE(ini).GETSTRING(QStringLiteral("Windows"), QStringLiteral("Device")),
              QStringLiteral("Laser 2,winspool,Ne02:"))
        << "opening writes nothing";
}

TEST_F(PrinterDialogTest, UseAsDefaultWritesTheDeviceAndRelabelsCancel)
{
    // Fax is not in the list and has neither driver nor port, so the dialog shows no default and
    // selects nothing.
    const QString ini = writeSettings("[Windows]\r\nDevice=Fax\r\n");
    DLGPRINTER d(nullptr, printers, ini);
    EXPECT_EQ(findControl<FIXEDTEXT>(d, "TXTPRINTER")->CAPTION(), QStringLiteral("(Kein)"));
    // Items count from 1, which leaves 0 to mean that nothing is selected.
    EXPECT_EQ(d.selected(), 0);
    EXPECT_EQ(d.PRINTER(), QString());
    d.PSHPRINTER(); // no current item: nothing happens
    EXPECT_EQ(findControl<PUSHBUTTON>(d, "PSHCANCEL")->CAPTION(), QStringLiteral("&Abbrechen"));
    findControl<LISTBOX>(d, "LSTPRINTER")->CURRENTITEMNO(1);
    d.PSHPRINTER();
    // The entry is printer name, driver and port joined by commas without spaces, the same form
    // the dialog reads on opening.
    EXPECT_EQ(INIFILE(ini).GETSTRING(QStringLiteral("Windows"), QStringLiteral("Device")),
              QStringLiteral("Laser,winspool,Ne01:"));
    EXPECT_EQ(findControl<FIXEDTEXT>(d, "TXTPRINTER")->CAPTION(), QStringLiteral("Laser an Ne01:"));
    EXPECT_EQ(findControl<PUSHBUTTON>(d, "PSHCANCEL")->CAPTION(), QStringLiteral("&Schließen"));
    EXPECT_EQ(d.PRINTER(), QStringLiteral("Laser"));
    EXPECT_EQ(d.DRIVER(), QStringLiteral("winspool"));
    EXPECT_EQ(d.DEVICE(), QStringLiteral("Ne01:"));
}

TEST_F(PrinterDialogTest, NoPrintersGiveAnEmptyList)
{
    DLGPRINTER d(nullptr, {}, writeSettings(""));
    EXPECT_EQ(findControl<LISTBOX>(d, "LSTPRINTER")->ITEMCOUNT(), 0);
    EXPECT_EQ(d.selected(), 0);
    // Must do nothing harmful with no printer selected; the dialog then still ends normally
    // through PSHCANCEL.
    d.PSHOPTIONS();
    d.PSHCANCEL();
    EXPECT_EQ(d.RESULT(), 1);
}

TEST(BrowserGeometry, ColumnPositionsAndWidths)
{
    const std::vector<int> widths{80, 120, 60};
    EXPECT_EQ(framework::columnXPos(widths, 1), 0);
    // The position is the sum of the widths before the column: 80 + 120 = 200 for the third, and 0
    // for the first.
    EXPECT_EQ(framework::columnXPos(widths, 3), 200);
    // Column 0 stands for the whole browser: 80 + 120 + 60 = 260.
    EXPECT_EQ(framework::columnWidth(widths, 0), 260);
    EXPECT_EQ(framework::columnWidth(widths, 2), 120);

    DATAWINDOW owner(nullptr);
    BRWSTANDARD b(&owner);
    b.ADDCOLUMN(COLSTANDARD(rt::Symbol("NAME"), 10));
    b.ADDCOLUMN(COLSTANDARD(rt::Symbol("VORNAME"), 10));
    b.ADDCOLUMN(COLSTANDARD(rt::Symbol("ORT"), 10));
    auto *table = qobject_cast<QTableWidget *>(b.widget());
    ASSERT_NE(table, nullptr);
    // Gives the widget the same widths as the list, so both halves of the test expect the same
    // numbers.
    for (int i = 0; i < 3; ++i)
        table->setColumnWidth(i, widths[size_t(i)]);
    EXPECT_EQ(b.GETXPOS(3), 200);
    EXPECT_EQ(b.GETWIDTH(), 260);
    EXPECT_EQ(b.GETWIDTH(2), 120);
    EXPECT_EQ(b.GETCOLSIZE(2), DIMENSION(120, 20));
    EXPECT_EQ(b.GETCOLORIGIN(2).Y(), 0);

    table->setRowCount(1);
    // The table widget takes ownership of the item. Its text is padded on both sides to show that
    // the edit control receives it trimmed.
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("  Meier   ")));
    auto edit = b.GETEDITOBJECT(1, 0, &owner, 900, POINT(0, 0), DIMENSION(80, 20));
    EXPECT_EQ(edit->TEXTVALUE(), QStringLiteral("Meier"));
    EXPECT_EQ(edit->OVERWRITE(), 1);
    EXPECT_TRUE(edit->HASSTYLE(0x80));
}

} // namespace
