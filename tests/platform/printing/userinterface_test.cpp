// The library's own print dialog, driven on the offscreen platform.
#include "platform/gui/textbox.h"
#include "platform/printing/opl.h"
#include "platform/printing/userinterface.h"
#include "support/scriptedreplies.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Runs `script` on the dialog once it is shown modally.
void whenShown(std::function<void(QDialog &)> script)
{
    // A zero timer fires as soon as an event loop runs, and that is the loop of the modal dialog.
    // whenShown therefore has to be called before printDialog, which blocks until the dialog
    // closes. The script is captured by copy because the parameter is gone by the time the timer
    // fires.
    QTimer::singleShot(0, [script] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QStringLiteral("OPLPrintDialog")) {
            ADD_FAILURE() << "print dialog not shown";
            // Closing whatever dialog is open lets its event loop end; without this a blocked
            // printDialog would hang the test run after the failure was recorded.
            if (dialog)
                dialog->reject();
            return;
        }
        script(*dialog);
    });
}

// Both text fields start as 256 blanks, and the tests compare against exactly this value to see
// that the dialog left a field alone. Of the flags only flags1 varies: 1021 is 1023 without the
// bit of value 2, and without that bit the preview choice is disabled.
opl::PrintDialogRecord freshRecord(unsigned flags1)
{
    opl::PrintDialogRecord r;
    r.flags1 = flags1;
    r.flags2 = 31;
    r.pageSelection = QString(256, u' ');
    r.fileName = QString(256, u' ');
    return r;
}

} // namespace

TEST(PrintDialog, FileOutputWithPagesAndCopies)
{
    opl::QtUserInterface qt;
    opl::PrintDialogRecord r = freshRecord(1023);
    whenShown([](QDialog &d) {
        d.findChild<QRadioButton *>(QStringLiteral("outputFile"))->setChecked(true);
        d.findChild<QLineEdit *>(QStringLiteral("file"))->setText(QStringLiteral("/tmp/liste.pdf"));
        d.findChild<QLineEdit *>(QStringLiteral("pages"))->setText(QStringLiteral("1-2"));
        d.findChild<QSpinBox *>(QStringLiteral("copies"))->setValue(2);
        d.findChild<QPushButton *>(QStringLiteral("ok"))->click();
    });
    QString printer;
    // The result is 1 after OK and 0 after Cancel. After OK the entered texts replace the 256
    // blanks and are not padded back to that length.
    ASSERT_EQ(qt.printDialog(r, printer), 1);
    EXPECT_EQ(r.output, opl::kOutputFile);
    EXPECT_EQ(r.fileName, QStringLiteral("/tmp/liste.pdf"));
    EXPECT_EQ(r.pageSelection, QStringLiteral("1-2"));
    EXPECT_EQ(r.copies, 2);
}

TEST(PrintDialog, CancelAndPreviewOffer)
{
    opl::QtUserInterface qt;
    opl::PrintDialogRecord r = freshRecord(1021); // the preview's own dialog: no preview
    // The widgets are examined inside the script because they can be reached only while
    // printDialog is running.
    whenShown([](QDialog &d) {
        EXPECT_FALSE(d.findChild<QRadioButton *>(QStringLiteral("outputPreview"))->isEnabled());
        EXPECT_TRUE(d.findChild<QRadioButton *>(QStringLiteral("outputPrinter"))->isChecked());
        d.findChild<QPushButton *>(QStringLiteral("cancel"))->click();
    });
    QString printer;
    EXPECT_EQ(qt.printDialog(r, printer), 0);
    // Cancel must leave the blank selection as it was, so nothing typed or preset in the dialog
    // leaks into the record.
    EXPECT_EQ(r.pageSelection, QString(256, u' '));
    EXPECT_EQ(r.output, 1);
}

TEST(PrintDialog, BadPageSelectionIsRefusedWithAWarning)
{
    opl::QtUserInterface qt;
    testsupport::ScriptedReplies replies;
    // The warning comes up inside the first click on OK, so its answer has to be registered before
    // the dialog opens.
    replies.box(QStringLiteral("Die Seitenauswahl ist ungültig."), BOXREPLYOK);
    opl::PrintDialogRecord r = freshRecord(1023);
    whenShown([](QDialog &d) {
        d.findChild<QRadioButton *>(QStringLiteral("outputPreview"))->setChecked(true);
        // A range that runs backwards is the invalid input here; 1-2 in the first test is
        // accepted.
        d.findChild<QLineEdit *>(QStringLiteral("pages"))->setText(QStringLiteral("3-1"));
        d.findChild<QPushButton *>(QStringLiteral("ok"))->click(); // refused, dialog stays
        EXPECT_TRUE(d.isVisible());
        // An empty field is a valid selection. It leaves the 256 blanks in the record, as the last
        // expectation shows.
        d.findChild<QLineEdit *>(QStringLiteral("pages"))->clear();
        d.findChild<QPushButton *>(QStringLiteral("ok"))->click();
    });
    QString printer;
    ASSERT_EQ(qt.printDialog(r, printer), 1);
    EXPECT_EQ(r.output, opl::kOutputPreview);
    EXPECT_EQ(r.pageSelection, QString(256, u' '));
}

// Which output the dialog offers first: with no printer at all the preview (when the
// caller offers it), so the first OK does not end in "Der Drucker ist nicht verfügbar".
TEST(PrintDialog, PreselectedOutputFollowsThePrinters)
{
    // Each case pairs the available printers and the requested output with the radio button that
    // must be checked on opening. Only a request for the printer is redirected: asking for file
    // output with no printers still preselects the file.
    struct Case
    {
        QStringList printers;
        unsigned flags1;
        int requested;
        const char *checked;
    } cases[] = {
        {{}, 1023, opl::kOutputPrinter, "outputPreview"},
        {{}, 1021, opl::kOutputPrinter, "outputPrinter"}, // no preview offered: nothing better
        {{}, 1023, opl::kOutputFile, "outputFile"},
        {{QStringLiteral("Laser")}, 1023, opl::kOutputPrinter, "outputPrinter"},
    };
    for (const Case &c : cases) {
        // The printer names come from a function passed to the constructor, so the outcome does
        // not depend on the printers installed on the test machine.
        opl::QtUserInterface qt([&c] { return c.printers; });
        opl::PrintDialogRecord r = freshRecord(c.flags1);
        r.output = c.requested;
        // The name is kept outside the script because the dialog is finished when it is compared.
        // It stays empty if no button is checked, and the comparison then fails.
        QString shown;
        whenShown([&shown](QDialog &d) {
            for (const char *name : {"outputPrinter", "outputFile", "outputPreview"})
                if (d.findChild<QRadioButton *>(QString::fromLatin1(name))->isChecked())
                    shown = QString::fromLatin1(name);
            d.findChild<QPushButton *>(QStringLiteral("cancel"))->click();
        });
        QString printer;
        EXPECT_EQ(qt.printDialog(r, printer), 0);
        EXPECT_EQ(shown, QString::fromLatin1(c.checked)) << c.printers.size() << " printers, flags " << c.flags1;
    }
}

TEST(PrintDialog, WithoutPrinterTheFirstOkPreviews)
{
    opl::QtUserInterface qt([] { return QStringList(); });
    opl::PrintDialogRecord r = freshRecord(1023);
    r.output = opl::kOutputPrinter;
    // The script changes nothing before OK, so the preselection alone must turn the requested
    // printer output into a preview.
    whenShown([](QDialog &d) { d.findChild<QPushButton *>(QStringLiteral("ok"))->click(); });
    QString printer;
    ASSERT_EQ(qt.printDialog(r, printer), 1);
    EXPECT_EQ(r.output, opl::kOutputPreview);
    EXPECT_TRUE(printer.isEmpty());
}
