// DLGPRINTER ("Druckereinrichtung"): the framework's modal dialog for choosing the default
// printer. It lists the printers, shows the current default, makes the chosen one the
// default and opens its set-up dialog. There is no WIN.INI here: the printers are the
// ones Qt knows, and the default is kept in our own settings file (the file that stands
// for WIN.INI, section "Windows", key "Device", as "name,driver,port").
#pragma once

#include "core/inifile.h"
#include "framework/dlgwindow.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/textcontrols.h"

#include <vector>

class TXTSTANDARD;

namespace framework {
struct PrinterEntry
{
    QString name;
    QString driver;
    QString port;
};
// The printers Qt knows: the queue name, its make and model (or "cups") and its location
// (or the queue name) as the port.
std::vector<PrinterEntry> systemPrinters();
// "(Kein)" when the Device value has no third part, else "name an port".
QString defaultPrinterText(const QString &deviceValue);
} // namespace framework

namespace form {
class DLGPRINTER_RZ : public DLGWINDOW
{
public:
    explicit DLGPRINTER_RZ(WINDOW *owner);

protected:
    FIXEDTEXT *m_TXTPRINTER;
    LISTBOX *m_LSTPRINTER;
    PUSHBUTTON *m_PSHPRINTER;
    PUSHBUTTON *m_PSHCANCEL;
    PUSHBUTTON *m_PSHOPTIONS;
};
} // namespace form

class DLGPRINTER : public form::DLGPRINTER_RZ
{
public:
    // `settingsFile`: the file that stands for WIN.INI (empty: WININI()'s).
    DLGPRINTER(WINDOW *owner, std::vector<framework::PrinterEntry> printers = framework::systemPrinters(),
               const QString &settingsFile = {});
    QString className() const override { return QStringLiteral("DLGPRINTER"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Makes the list's current printer the default; nothing when no printer is current.
    void PSHPRINTER();
    // Opens the current printer's set-up dialog; nothing when no printer is current.
    void PSHOPTIONS();
    void LISTBOXCLICK(CONTROLEVENT &event);
    void PSHCANCEL() { ENDDIALOG(1); }
    QString PRINTER() const;
    QString DRIVER() const;
    QString DEVICE() const;
    int selected() const { return m_selected; }

private:
    std::vector<framework::PrinterEntry> m_printers;
    int m_selected = 0;
    bool m_opening = true;
    INIFILE m_ini;
};
