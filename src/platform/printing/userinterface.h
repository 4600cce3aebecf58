// The print dialog and the printer go through this interface, so tests answer the dialog
// and point the printer at a PDF file; the program gets Qt's. Message boxes and the
// file question go through the GUI layer's modal seam like every other box.
#pragma once

#include "platform/printing/opl.h"

#include <QString>
#include <QStringList>

#include <functional>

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
    // Points the printer at the named printer (empty: the default one); false when that
    // printer is not available. Tests point it at a PDF file instead.
    virtual bool openPrinter(QPrinter &printer, const QString &printerName) = 0;
};

// The interface in force; Qt's widgets unless replaced.
UserInterface &userInterface();
// Installs another interface and returns the one it replaces (null gives Qt's back).
std::unique_ptr<UserInterface> setUserInterface(std::unique_ptr<UserInterface> ui);

// The program's own: the library's print dialog (a QDialog) and QPrinterInfo.
class QtUserInterface : public UserInterface
{
public:
    // `printers` lists the printers the dialog offers (tests name their own); by default
    // the system's.
    explicit QtUserInterface(std::function<QStringList()> printers = {}) : m_printers(std::move(printers)) {}
    int printDialog(PrintDialogRecord &record, QString &printerName) override;
    bool openPrinter(QPrinter &printer, const QString &printerName) override;

private:
    std::function<QStringList()> m_printers;
};

// Asks for the print file when the dialog chose none (the GUI layer's save-as dialog);
// empty when cancelled.
QString askPrintFileName(const QString &suggestion);

} // namespace opl
