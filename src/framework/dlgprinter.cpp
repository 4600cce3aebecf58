/*
 * Lets the user pick the default printer and keeps the choice in a settings file. The printers are
 * collected once, listed in that order, and the stored Device value is matched against the list to
 * preselect an entry. A click in the list or the printer button then writes the new value at once,
 * so closing the dialog neither confirms nor undoes anything. List positions count from 1 while
 * m_printers counts from 0, and m_selected uses the list's counting with 0 for none.
 */
#include "framework/dlgprinter.h"

#include "core/settingsfiles.h"
#include "core/stringlist.h"
#include "framework/standardcontrols.h"

#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace framework {

std::vector<PrinterEntry> systemPrinters()
{
    std::vector<PrinterEntry> out;
    for (const QPrinterInfo &p : QPrinterInfo::availablePrinters()) {
        const QString driver = p.makeAndModel().isEmpty() ? QStringLiteral("cups") : p.makeAndModel();
        // A printer without a location is known by its queue name. A queue "Laser" with neither
        // model nor location becomes name "Laser", driver "cups" and port "Laser".
        const QString port = p.location().isEmpty() ? p.printerName() : p.location();
        // Commas separate the parts of a Device value.
        out.push_back({p.printerName(), QString(driver).replace(QLatin1Char(','), QLatin1Char(' ')),
                       QString(port).replace(QLatin1Char(','), QLatin1Char(' '))});
    }
    return out;
}

QString defaultPrinterText(const QString &deviceValue)
{
    // The third part is the port: "Laser,cups,Buero" gives "Laser an Buero", while "Laser,cups"
    // has no port and gives "(Kein)".
    if (TOKEN(deviceValue, 3).isEmpty())
        return QStringLiteral("(Kein)");
    return TOKEN(deviceValue, 1) + QStringLiteral(" an ") + TOKEN(deviceValue, 3);
}

} // namespace framework

form::DLGPRINTER_RZ::DLGPRINTER_RZ(WINDOW *owner) : DLGWINDOW(owner, QStringLiteral("DLGPRINTER_RZ"), true)
{
    // The header gives these pointers no initial value, so they must all be set here, before the
    // derived constructor uses them.
    m_TXTPRINTER = control<FIXEDTEXT>(QStringLiteral("TXTPRINTER"));
    m_LSTPRINTER = control<LISTBOX>(QStringLiteral("LSTPRINTER"));
    m_PSHPRINTER = control<PUSHBUTTON>(QStringLiteral("PSHPRINTER"));
    m_PSHCANCEL = control<PUSHBUTTON>(QStringLiteral("PSHCANCEL"));
    m_PSHOPTIONS = control<PUSHBUTTON>(QStringLiteral("PSHOPTIONS"));
    if (m_TXTPRINTER)
        m_TXTPRINTER->FONT(std::make_shared<FONT>(QStringLiteral("MS Sans Serif"), 8));
    CAPTION(QStringLiteral("Druckereinrichtung"));
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("DLGPRINTER_RZ"), QStringLiteral("Druckereinrichtung"),
                                              QStringLiteral("Druckereinrichtung")));
}

DLGPRINTER::DLGPRINTER(WINDOW *owner, std::vector<framework::PrinterEntry> printers, const QString &settingsFile)
    : form::DLGPRINTER_RZ(owner), m_printers(std::move(printers))
{
    // The file is set before Device is read below. PSHPRINTER later writes through the same m_ini,
    // so both use one file.
    m_ini.INIT(settingsFile.isEmpty() ? WININI().FULLPATH() : settingsFile);
    // Items are added in the order of m_printers, so that item n stands for m_printers[n - 1].
    // PSHPRINTER and PSHOPTIONS depend on this match.
    for (const framework::PrinterEntry &p : m_printers)
        if (m_LSTPRINTER)
            m_LSTPRINTER->ADDITEM(p.name + QStringLiteral(" an ") + p.port);
    const QString device = m_ini.GETSTRING(QStringLiteral("Windows"), QStringLiteral("Device"));
    if (m_TXTPRINTER)
        m_TXTPRINTER->CAPTION(framework::defaultPrinterText(device));
    const QString name = TOKEN(device, 1);
    // Selecting the default here is no choice of the user's: opening writes nothing.
    const struct Opened
    {
        // The destructor clears m_opening on the early return below as well as at the normal end,
        // so list events count once the dialog is built.
        bool &flag;
        ~Opened() { flag = false; }
    } opened{m_opening};
    // Without a stored default m_selected stays 0, and PRINTER, DRIVER and DEVICE return empty
    // strings. The same holds when the stored printer is no longer in the list.
    if (name.isEmpty() || !m_LSTPRINTER)
        return;
    for (int i = 1; i <= m_LSTPRINTER->ITEMCOUNT(); ++i) {
        // The whole name: a default "Laser" is not "Laser 2".
        if (m_LSTPRINTER->GETITEM(i).startsWith(name + QStringLiteral(" an "))) {
            m_LSTPRINTER->CURRENTITEMNO(i);
            m_selected = i;
            break;
        }
    }
}

const gui::HandlerTable &DLGPRINTER::classHandlers()
{
    static const gui::HandlerTable table(&DLGWINDOW::classHandlers(),
                                         {
                                             {"PSHPRINTER", gui::on(&DLGPRINTER::PSHPRINTER)},
                                             {"PSHOPTIONS", gui::on(&DLGPRINTER::PSHOPTIONS)},
                                             {"PSHCANCEL", gui::on(&DLGPRINTER::PSHCANCEL)},
                                             {"LISTBOXSELECT", gui::on(&DLGPRINTER::LISTBOXCLICK)},
                                             {"LISTBOXCLICK", gui::on(&DLGPRINTER::LISTBOXCLICK)},
                                         });
    return table;
}

void DLGPRINTER::PSHPRINTER()
{
    const int n = m_LSTPRINTER ? m_LSTPRINTER->CURRENTITEMNO() : 0;
    if (n < 1 || n > int(m_printers.size()))
        return;
    m_selected = n;
    const framework::PrinterEntry &p = m_printers[size_t(n - 1)];
    // The text has the form the constructor reads back at the next opening, such as
    // "Laser,cups,Buero".
    m_ini.WRITESTRING(QStringLiteral("Windows"), QStringLiteral("Device"),
                      p.name + QLatin1Char(',') + p.driver + QLatin1Char(',') + p.port);
    if (m_TXTPRINTER)
        m_TXTPRINTER->CAPTION(p.name + QStringLiteral(" an ") + p.port);
    // The choice is already stored by now and PSHCANCEL does not take it back, so the button's
    // caption changes from cancelling to closing.
    if (m_PSHCANCEL) {
        m_PSHCANCEL->CAPTION(QStringLiteral("&Schließen"));
        m_PSHCANCEL->SETFOCUS();
    }
}

void DLGPRINTER::PSHOPTIONS()
{
    // This works on the highlighted entry, and neither m_selected nor the stored default changes
    // here.
    const int n = m_LSTPRINTER ? m_LSTPRINTER->CURRENTITEMNO() : 0;
    if (n < 1 || n > int(m_printers.size()))
        return;
    QPrinter printer;
    printer.setPrinterName(m_printers[size_t(n - 1)].name);
    QPageSetupDialog setup(&printer, widget());
    setup.exec();
    // The list needs no null test here: without a list n would be 0 and the method would have
    // returned.
    m_LSTPRINTER->SETFOCUS();
    if (m_PSHCANCEL)
        m_PSHCANCEL->CAPTION(QStringLiteral("&Schließen"));
}

void DLGPRINTER::LISTBOXCLICK(CONTROLEVENT &event)
{
    // A selection made by the constructor must not reach PSHPRINTER, which would write the
    // settings file.
    if (!m_opening && event.CONTROL() == m_LSTPRINTER)
        PSHPRINTER();
}

QString DLGPRINTER::PRINTER() const
{
    return m_selected > 0 && m_selected <= int(m_printers.size()) ? m_printers[size_t(m_selected - 1)].name : QString();
}

QString DLGPRINTER::DRIVER() const
{
    return m_selected > 0 && m_selected <= int(m_printers.size()) ? m_printers[size_t(m_selected - 1)].driver
                                                                  : QString();
}

QString DLGPRINTER::DEVICE() const
{
    return m_selected > 0 && m_selected <= int(m_printers.size()) ? m_printers[size_t(m_selected - 1)].port : QString();
}
