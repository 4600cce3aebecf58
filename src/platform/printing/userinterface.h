// Every place where the print library meets the user (print dialog, file name, printer,
// error box) goes through this interface, so tests answer it and the program gets Qt's.
#pragma once

#include "platform/printing/opl.h"

#include <QString>

#include <memory>

class QPrinter;
class QWidget;

namespace opl {

class UserInterface
{
public:
    virtual ~UserInterface() = default;
    // The print dialog: fills the record (output, copies, pages, file) and the printer
    // name; returns 1 when the user confirmed, 0 when cancelled.
    virtual int printDialog(PrintDialogRecord &record, QString &printerName) = 0;
    // Asks for the print file when the dialog chose none; empty when cancelled.
    virtual QString askFileName(QWidget *owner, const QString &suggestion) = 0;
    // Points the printer at the named printer (empty: the default one); false when that
    // printer is not available. Tests point it at a PDF file instead.
    virtual bool openPrinter(QPrinter &printer, const QString &printerName) = 0;
    // A modal error box without owner.
    virtual void errorBox(const QString &text) = 0;
};

// The interface in force; Qt's widgets unless replaced.
UserInterface &userInterface();
// Installs another interface and returns the one it replaces (null gives Qt's back).
std::unique_ptr<UserInterface> setUserInterface(std::unique_ptr<UserInterface> ui);

// The program's own: the library's print dialog (a QDialog), the GUI layer's save-as
// dialog and ERRORBOX (both answerable through its modal seam), QPrinterInfo.
class QtUserInterface : public UserInterface
{
public:
    int printDialog(PrintDialogRecord &record, QString &printerName) override;
    QString askFileName(QWidget *owner, const QString &suggestion) override;
    bool openPrinter(QPrinter &printer, const QString &printerName) override;
    void errorBox(const QString &text) override;
};

} // namespace opl
