/*
 * Lets the user pick the default printer and choose whether a report is printed or saved. The
 * device entry of the settings file is the shared state: a selection in the printer list writes
 * it, while printer setup and the opening texts of both dialogs read it through defaultDevice. The
 * report dialog opens the printer dialog over itself and takes over its result, where an empty
 * text means cancelled. In both dialogs the form base class looks up the controls first, so the
 * derived constructor can already fill them.
 */
#include "shell/printerdialogs.h"

#include "core/inifile.h"
#include "core/settingsfiles.h"
#include "core/stringlist.h"
#include "platform/gui/filedialogs.h"

#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace shell {

namespace {
// PRINTERDIALOG spells the section and key out again when it writes the entry, so a change to
// these names must be made there too.
const QString kWindows = QStringLiteral("windows");
const QString kDevice = QStringLiteral("device");
const QString kDevices = QStringLiteral("devices");
} // namespace

QString printerText(const QString &device)
{
    // The driver in the middle is left out: "Laser,winspool,LPT1:" gives "Laser an LPT1:".
    return TOKEN(device, 1) + QStringLiteral(" an ") + TOKEN(device, 3);
}

QString reportPrinterText(const QString &device)
{
    return QStringLiteral("Standarddrucker  - ( ") + printerText(device) + QStringLiteral(" )");
}

QStringList listedPrinters()
{
    QStringList out;
    // Key and value are joined back into the form that the default printer's entry has, so a list
    // item can be stored as that entry unchanged.
    for (const IniEntry &e : WININI().GETSECTION(kDevices))
        out << e.key + QLatin1Char(',') + e.value;
    return out;
}

QString defaultDevice()
{
    return WININI().GETSTRING(kWindows, kDevice);
}

void printerSetup(WINDOW *owner)
{
    // The printing device is only valid when the system knows a printer.
    if (QPrinterInfo::availablePrinters().isEmpty())
        return;
    QPrinter printer;
    const QString name = TOKEN(defaultDevice(), 1);
    // An empty name would switch QPrinter to PDF output, so without a stored entry the printer it
    // picked itself stays.
    if (!name.isEmpty())
        printer.setPrinterName(name);
    if (!printer.isValid())
        return;
    QPageSetupDialog setup(&printer, owner ? owner->widget() : nullptr);
    setup.exec();
}

} // namespace shell

form::PRINTERDIALOG::PRINTERDIALOG(WINDOW *owner) : DIALOGWINDOW(owner, QStringLiteral("_PrinterDialog"), true)
{
    m_THEFIXEDTEXT2 = control<FIXEDTEXT>(QStringLiteral("THEFIXEDTEXT2"));
    m_CURRENTPRINTERTEXT = control<FIXEDTEXT>(QStringLiteral("CURRENTPRINTERTEXT"));
    m_THEGROUPBOX1 = control<GROUPBOX>(QStringLiteral("THEGROUPBOX1"));
    m_PRINTERLISTBOX = control<LISTBOX>(QStringLiteral("PRINTERLISTBOX"));
    m_OKBUTTON = control<PUSHBUTTON>(QStringLiteral("OKBUTTON"));
    m_SETUPBUTTON = control<PUSHBUTTON>(QStringLiteral("SETUPBUTTON"));
    m_CANCELBUTTON = control<PUSHBUTTON>(QStringLiteral("CANCELBUTTON"));
    for (CONTROL *c : CONTROLS())
        c->FONT(std::make_shared<::FONT>(QStringLiteral("MS Sans Serif"), 8, true));
    CAPTION(QStringLiteral("Drucker wählen"));
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_PRINTERDIALOG"), QStringLiteral("Drucker wählen"),
                                              QStringLiteral("Drucker wählen")));
    // The items are whole device entries, not bare names, because LISTBOXSELECT and OKBUTTON use
    // the text of the current item as the entry itself.
    for (const QString &p : GETPRINTERS())
        m_PRINTERLISTBOX->ADDITEM(p);
}

PRINTERDIALOG::PRINTERDIALOG(WINDOW *owner) : form::PRINTERDIALOG(owner)
{
    // Read before the user can select anything, since CANCELBUTTON writes this copy back. The
    // result starts with the same entry, so OK without a selection returns the previous printer.
    m_savedDevice = shell::defaultDevice();
    m_SNEWPRINTER = m_savedDevice;
    m_CURRENTPRINTERTEXT->CAPTION(shell::printerText(m_savedDevice));
}

const gui::HandlerTable &PRINTERDIALOG::classHandlers()
{
    // Apart from LISTBOXSELECT, the keys are the names under which the form constructor looks up
    // the buttons, so both places must agree.
    static const gui::HandlerTable table(&DIALOGWINDOW::classHandlers(),
                                         {
                                             {"LISTBOXSELECT", gui::on(&PRINTERDIALOG::LISTBOXSELECT)},
                                             {"OKBUTTON", gui::on(&PRINTERDIALOG::OKBUTTON)},
                                             {"CANCELBUTTON", gui::on(&PRINTERDIALOG::CANCELBUTTON)},
                                             {"SETUPBUTTON", gui::on(&PRINTERDIALOG::SETUPBUTTON)},
                                         });
    return table;
}

void PRINTERDIALOG::LISTBOXSELECT(CONTROLEVENT &event)
{
    if (event.CONTROL() != m_PRINTERLISTBOX)
        return;
    const QString chosen = m_PRINTERLISTBOX->CURRENTITEM();
    // Writing at once lets SETUPBUTTON work on the new choice, because printerSetup reads the
    // default from the file. m_SNEWPRINTER stays as it was until OK.
    if (!chosen.isEmpty())
        WININI().WRITESTRING(QStringLiteral("windows"), QStringLiteral("device"), chosen);
}

void PRINTERDIALOG::OKBUTTON()
{
    const QString chosen = m_PRINTERLISTBOX->CURRENTITEM();
    if (!chosen.isEmpty())
        m_SNEWPRINTER = chosen;
    ENDDIALOG(1);
}

void PRINTERDIALOG::CANCELBUTTON()
{
    // The empty result tells PRINTREPORTDIALOG to leave its printer line alone.
    m_SNEWPRINTER.clear();
    WININI().WRITESTRING(QStringLiteral("windows"), QStringLiteral("device"), m_savedDevice);
    ENDDIALOG(2);
}

void PRINTERDIALOG::SETUPBUTTON()
{
    shell::printerSetup(this);
}

form::PRINTREPORTDIALOG::PRINTREPORTDIALOG(WINDOW *owner)
    : DIALOGWINDOW(owner, QStringLiteral("_PrintReportDialog"), true)
{
    m_DESTINATIONGROUPBOX = control<GROUPBOX>(QStringLiteral("DESTINATIONGROUPBOX"));
    m_PRINTERRADIOBUTTON = control<RADIOBUTTON>(QStringLiteral("PRINTERRADIOBUTTON"));
    m_SCREENRADIOBUTTON = control<RADIOBUTTON>(QStringLiteral("SCREENRADIOBUTTON"));
    m_PRINTERTEXT = control<FIXEDTEXT>(QStringLiteral("PRINTERTEXT"));
    m_OKBUTTON = control<PUSHBUTTON>(QStringLiteral("OKBUTTON"));
    m_CANCELBUTTON = control<PUSHBUTTON>(QStringLiteral("CANCELBUTTON"));
    m_PRINTERBUTTON = control<PUSHBUTTON>(QStringLiteral("PRINTERBUTTON"));
    m_SETUPBUTTON = control<PUSHBUTTON>(QStringLiteral("SETUPBUTTON"));
    for (CONTROL *c : CONTROLS())
        c->FONT(std::make_shared<::FONT>(QStringLiteral("MS Sans Serif"), 8, true));
    CAPTION(QStringLiteral("Bericht"));
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_PRINTREPORTDIALOG"), QStringLiteral("Bericht"),
                                              QStringLiteral("Bericht")));
}

PRINTREPORTDIALOG::PRINTREPORTDIALOG(WINDOW *owner, const QString &reportName) : form::PRINTREPORTDIALOG(owner)
{
    if (!reportName.isEmpty())
        CAPTION(QStringLiteral("Drucken:  ") + reportName);
    m_PRINTERTEXT->CAPTION(shell::reportPrinterText(shell::defaultDevice()));
    // Pressed from the start, so that OK has a destination even when the user touches neither
    // radio button.
    m_PRINTERRADIOBUTTON->PRESSED(true);
}

const gui::HandlerTable &PRINTREPORTDIALOG::classHandlers()
{
    static const gui::HandlerTable table(&DIALOGWINDOW::classHandlers(),
                                         {
                                             {"PRINTERBUTTON", gui::on(&PRINTREPORTDIALOG::PRINTERBUTTON)},
                                             {"SETUPBUTTON", gui::on(&PRINTREPORTDIALOG::SETUPBUTTON)},
                                             {"OKBUTTON", gui::on(&PRINTREPORTDIALOG::OKBUTTON)},
                                             {"CANCELBUTTON", gui::on(&PRINTREPORTDIALOG::CANCELBUTTON)},
                                         });
    return table;
}

void PRINTREPORTDIALOG::PRINTERBUTTON()
{
    PRINTERDIALOG printers(this);
    // The result is read right after this call, so SHOW must not return before the dialog has
    // closed.
    printers.SHOW();
    if (!printers.SNEWPRINTER().isEmpty())
        m_PRINTERTEXT->CAPTION(shell::reportPrinterText(printers.SNEWPRINTER()));
}

void PRINTREPORTDIALOG::SETUPBUTTON()
{
    shell::printerSetup(this);
}

void PRINTREPORTDIALOG::OKBUTTON()
{
    // Set first and taken back below when the save dialog yields no file name.
    m_LPRINTOK = true;
    if (m_PRINTERRADIOBUTTON->PRESSED()) {
        m_NDESTINATION = kToPrinter;
    } else if (m_SCREENRADIOBUTTON->PRESSED()) {
        m_NDESTINATION = kToFile;
        // The folder keeps its letter case: a Linux path in capitals names another folder.
        const QString folder = directoryFromSetting(
            MITGLIEDINI().GETSTRING(QStringLiteral("Verzeichnisse"), QStringLiteral("RTF-Verzeichnis")));
        // The pattern is appended directly, so the folder text has to bring its own trailing
        // separator.
        SAVEASDIALOG save(this, folder + QStringLiteral("*.rtf"));
        save.SHOW();
        if (save.FILENAME().isEmpty())
            m_LPRINTOK = false;
        else
            m_TOFILEFS = save.FILENAME();
    }
    // The dialog also ends with 1 when no file was chosen, so callers must test LPRINTOK and not
    // rely on this code alone.
    ENDDIALOG(1);
}

void PRINTREPORTDIALOG::CANCELBUTTON()
{
    m_LPRINTOK = false;
    ENDDIALOG(2);
}
