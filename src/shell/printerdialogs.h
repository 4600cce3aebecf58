// PRINTERDIALOG ("Drucker wählen") makes the chosen printer the default at once by writing
// the device entry of the file that stands for WIN.INI; "&Abbrechen" writes the previous
// entry back. PRINTREPORTDIALOG ("Bericht") asks whether a report goes to the printer or
// to an RTF file chosen in a save dialog.
#pragma once

#include "platform/gui/dialogwindow.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/textcontrols.h"

#include <QStringList>

namespace shell {
// The printer text of a device entry "name,driver,port": "name an port".
QString printerText(const QString &device);
// The report dialog's line: "Standarddrucker  - ( name an port )".
QString reportPrinterText(const QString &device);
// The printers the settings file lists: one "name,driver,port" per key of [devices], in
// file order.
QStringList listedPrinters();
// The default printer's entry ([windows] device); empty when missing.
QString defaultDevice();
} // namespace shell

namespace form {
class PRINTERDIALOG : public DIALOGWINDOW
{
public:
    explicit PRINTERDIALOG(WINDOW *owner);
    QStringList GETPRINTERS() const { return shell::listedPrinters(); }

protected:
    FIXEDTEXT *m_THEFIXEDTEXT2;
    FIXEDTEXT *m_CURRENTPRINTERTEXT;
    GROUPBOX *m_THEGROUPBOX1;
    LISTBOX *m_PRINTERLISTBOX;
    PUSHBUTTON *m_OKBUTTON;
    PUSHBUTTON *m_SETUPBUTTON;
    PUSHBUTTON *m_CANCELBUTTON;
};

class PRINTREPORTDIALOG : public DIALOGWINDOW
{
public:
    explicit PRINTREPORTDIALOG(WINDOW *owner);

protected:
    GROUPBOX *m_DESTINATIONGROUPBOX;
    RADIOBUTTON *m_PRINTERRADIOBUTTON;
    RADIOBUTTON *m_SCREENRADIOBUTTON;
    FIXEDTEXT *m_PRINTERTEXT;
    PUSHBUTTON *m_OKBUTTON;
    PUSHBUTTON *m_CANCELBUTTON;
    PUSHBUTTON *m_PRINTERBUTTON;
    PUSHBUTTON *m_SETUPBUTTON;
};
} // namespace form

class PRINTERDIALOG : public form::PRINTERDIALOG
{
public:
    explicit PRINTERDIALOG(WINDOW *owner);
    QString className() const override { return QStringLiteral("PRINTERDIALOG"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // A selection in the list becomes the default printer at once.
    void LISTBOXSELECT(CONTROLEVENT &event);
    void OKBUTTON();
    void CANCELBUTTON();
    // Esc and the close box cancel too, so the default printer never stays changed by a
    // dialog the user walked away from.
    void CANCELCOMMAND() override { CANCELBUTTON(); }
    void SETUPBUTTON();
    // The chosen device entry; empty after "&Abbrechen".
    QString SNEWPRINTER() const { return m_SNEWPRINTER; }

private:
    QString m_savedDevice;
    QString m_SNEWPRINTER;
};

class PRINTREPORTDIALOG : public form::PRINTREPORTDIALOG
{
public:
    static constexpr int kToPrinter = 2;
    static constexpr int kToFile = 1;

    explicit PRINTREPORTDIALOG(WINDOW *owner, const QString &reportName = {});
    QString className() const override { return QStringLiteral("PRINTREPORTDIALOG"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void PRINTERBUTTON();
    void SETUPBUTTON();
    void OKBUTTON();
    void CANCELBUTTON();
    void CANCELCOMMAND() override { CANCELBUTTON(); }

    bool LPRINTOK() const { return m_LPRINTOK; }
    int NDESTINATION() const { return m_NDESTINATION; }
    // The chosen report file (full path); empty when none.
    QString TOFILEFS() const { return m_TOFILEFS; }

private:
    bool m_LPRINTOK = false;
    int m_NDESTINATION = 0;
    QString m_TOFILEFS;
};

namespace shell {
// Opens the set-up dialog of the default printer; nothing when there is no printer.
void printerSetup(WINDOW *owner);
} // namespace shell
