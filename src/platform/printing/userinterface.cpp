/*
 * Keeps the user interface in force and implements the Qt one with its print dialog. DLG_Print
 * looks up the document and calls printDialog on the current interface. The Qt version runs a
 * modal PrintDialog, which writes the choices into the caller's record once OK passes the page
 * check. A printer name chosen there travels back to DLG_Print, which loads that driver for the
 * document. openPrinter is the separate step that points a QPrinter at a name.
 */
#include "platform/printing/userinterface.h"

#include "platform/gui/filedialogs.h"
#include "platform/gui/textbox.h"
#include "platform/printing/opl.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace opl {

namespace {

// Created on first use. Returning the owning pointer by reference lets setUserInterface exchange
// the object in place.
std::unique_ptr<UserInterface> &current()
{
    static std::unique_ptr<UserInterface> ui = std::make_unique<QtUserInterface>();
    return ui;
}

// The library's print dialog: output (printer, file, preview), printer, copies, pages.
class PrintDialog : public QDialog
{
public:
    // Keeps a reference to the record, which must therefore outlive the dialog. The constructor
    // only reads from it; tryAccept does the writing, so a cancelled dialog leaves it unchanged.
    PrintDialog(PrintDialogRecord &record, const QStringList &printers, QWidget *owner)
        : QDialog(owner), m_record(record)
    {
        setWindowTitle(QStringLiteral("Drucken"));
        setObjectName(QStringLiteral("OPLPrintDialog"));
        auto *layout = new QVBoxLayout(this);

        auto *outputBox = new QGroupBox(QStringLiteral("Ausgabe"), this);
        auto *outputLayout = new QFormLayout(outputBox);
        m_toPrinter = new QRadioButton(QStringLiteral("&Drucker"), outputBox);
        m_toPrinter->setObjectName(QStringLiteral("outputPrinter"));
        m_printer = new QComboBox(outputBox);
        m_printer->setObjectName(QStringLiteral("printer"));
        m_printer->addItems(printers);
        const QString def = printers.isEmpty() ? QString() : QPrinterInfo::defaultPrinterName();
        // The combo box is not editable, so a default printer that is not in the list changes
        // nothing and the first entry stays selected.
        if (!def.isEmpty())
            m_printer->setCurrentText(def);
        outputLayout->addRow(m_toPrinter, m_printer);

        m_toFile = new QRadioButton(QStringLiteral("Da&tei"), outputBox);
        m_toFile->setObjectName(QStringLiteral("outputFile"));
        auto *fileRow = new QHBoxLayout;
        m_file = new QLineEdit(record.fileName.trimmed(), outputBox);
        m_file->setObjectName(QStringLiteral("file"));
        auto *browse = new QPushButton(QStringLiteral("..."), outputBox);
        fileRow->addWidget(m_file);
        fileRow->addWidget(browse);
        outputLayout->addRow(m_toFile, fileRow);
        // Choosing a file also switches the output to file. Cancelling gives an empty name and
        // leaves both the field and the output choice alone.
        connect(browse, &QPushButton::clicked, this, [this] {
            SAVEASDIALOG dialog(nullptr, m_file->text());
            dialog.CAPTION(QStringLiteral("Druckdatei"));
            dialog.SETFILTER(QStringLiteral("*.pdf"), QStringLiteral("PDF-Dateien"));
            const QString f = dialog.SHOW() ? dialog.FILENAME() : QString();
            if (!f.isEmpty()) {
                m_file->setText(f);
                m_toFile->setChecked(true);
            }
        });

        m_toPreview = new QRadioButton(QStringLiteral("&Vorschau"), outputBox);
        m_toPreview->setObjectName(QStringLiteral("outputPreview"));
        outputLayout->addRow(m_toPreview);
        // Must run before the initial choice below, which tests isEnabled() and so passes over a
        // preview that is not offered.
        m_toPreview->setEnabled((record.flags1 & kFlagOfferPreview) != 0);

        auto *group = new QButtonGroup(this);
        // The button ids are the output codes of the record, so record.output finds its button
        // directly. A code without a button gives null and falls back to the printer.
        group->addButton(m_toPrinter, kOutputPrinter);
        group->addButton(m_toFile, kOutputFile);
        group->addButton(m_toPreview, kOutputPreview);
        if (auto *b = group->button(record.output); b && b->isEnabled())
            b->setChecked(true);
        else
            m_toPrinter->setChecked(true);
        // Without a printer the first OK would only fail: the preview comes first then.
        if (printers.isEmpty() && m_toPrinter->isChecked() && m_toPreview->isEnabled())
            m_toPreview->setChecked(true);
        layout->addWidget(outputBox);

        auto *rangeLayout = new QFormLayout;
        m_copies = new QSpinBox(this);
        m_copies->setObjectName(QStringLiteral("copies"));
        // The range has to be set before the value: a spin box starts with a maximum of 99 and
        // would cut 150 copies down to that. A count of 0 or less is shown as 1.
        m_copies->setRange(1, 999);
        m_copies->setValue(std::max(1, record.copies));
        rangeLayout->addRow(QStringLiteral("&Exemplare:"), m_copies);
        m_pages = new QLineEdit(record.pageSelection.trimmed(), this);
        m_pages->setObjectName(QStringLiteral("pages"));
        m_pages->setPlaceholderText(QStringLiteral("alle Seiten, oder z. B. 1-3,5"));
        rangeLayout->addRow(QStringLiteral("&Seiten:"), m_pages);
        layout->addLayout(rangeLayout);

        auto *buttons = new QDialogButtonBox(this);
        buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("ok"));
        buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole)
            ->setObjectName(QStringLiteral("cancel"));
        // OK leads to tryAccept rather than straight to accept(), so invalid input can keep the
        // dialog open.
        connect(buttons, &QDialogButtonBox::accepted, this, &PrintDialog::tryAccept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
    }

    QString printerName() const { return m_printer->currentText(); }

private:
    void tryAccept()
    {
        // Checked before anything is stored: a bad page selection shows the warning and returns
        // with the record untouched and the dialog still open.
        if (CheckPageString(m_pages->text()) != kOk) {
            WARNINGBOX(nullptr, QStringLiteral("Drucken"), GetErrorMsg(kErrorPageString)).SHOW();
            return;
        }
        m_record.output = m_toFile->isChecked()      ? kOutputFile
                          : m_toPreview->isChecked() ? kOutputPreview
                                                     : kOutputPrinter;
        m_record.copies = m_copies->value();
        if (!m_pages->text().trimmed().isEmpty())
            m_record.pageSelection = m_pages->text().trimmed();
        // The file name is stored for file output alone; with printer or preview the record keeps
        // the name it came with.
        if (m_record.output == kOutputFile)
            m_record.fileName = m_file->text().trimmed();
        accept();
    }

    PrintDialogRecord &m_record;
    QRadioButton *m_toPrinter, *m_toFile, *m_toPreview;
    QComboBox *m_printer;
    QLineEdit *m_file, *m_pages;
    QSpinBox *m_copies;
};

} // namespace

// The reference is good until the interface is replaced and its old owner lets go of it, so fetch
// it anew for each use.
UserInterface &userInterface()
{
    return *current();
}

std::unique_ptr<UserInterface> setUserInterface(std::unique_ptr<UserInterface> ui)
{
    // The old interface is moved out first, because the assignment would otherwise destroy it. The
    // caller owns the result and can pass it back later to restore it.
    std::unique_ptr<UserInterface> old = std::move(current());
    current() = ui ? std::move(ui) : std::make_unique<QtUserInterface>();
    return old;
}

int QtUserInterface::printDialog(PrintDialogRecord &record, QString &printerName)
{
    // A list function given to the constructor replaces the system's printers.
    PrintDialog dialog(record, m_printers ? m_printers() : QPrinterInfo::availablePrinterNames(), record.owner);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // For file and preview the caller's printerName stays as it was, which DLG_Print relies on to
    // skip loading a driver.
    if (record.output == kOutputPrinter)
        printerName = dialog.printerName();
    return 1;
}

QString askPrintFileName(const QString &suggestion)
{
    SAVEASDIALOG dialog(nullptr, suggestion);
    // Caption and filter are the same as for the dialog's browse button; change both places
    // together.
    dialog.CAPTION(QStringLiteral("Druckdatei"));
    dialog.SETFILTER(QStringLiteral("*.pdf"), QStringLiteral("PDF-Dateien"));
    return dialog.SHOW() ? dialog.FILENAME() : QString();
}

bool QtUserInterface::openPrinter(QPrinter &printer, const QString &printerName)
{
    const QString name = printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : printerName;
    // Has to come before setPrinterName: given an empty name, QPrinter switches to PDF output and
    // isValid() would then report true.
    if (name.isEmpty())
        return false;
    printer.setPrinterName(name);
    return printer.isValid();
}

// The dialog call of the library.
int DLG_Print(PrintDialogRecord &record)
{
    Document *doc = document(record.document);
    QString printer;
    const int result = userInterface().printDialog(record, printer);
    // An unknown document still gets its dialog, but no driver is loaded for it. An empty name
    // means file, preview or no printer to choose.
    if (result == 1 && doc && !printer.isEmpty())
        LoadDriver(record.document, printer);
    return result;
}

} // namespace opl
