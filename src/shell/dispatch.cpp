// The main window's command table and the opening of a task window by class name.
#include "shell/dispatch.h"

#include "platform/gui/window.h"
#include "platform/gui/windowclasses.h"

#include <algorithm>

namespace shell {

namespace {
// One-letter names keep each table row short: S has the new window sent SETUP, E has it sent
// SETUPEDIT, and N sends nothing before it is shown. The unnamed namespace keeps them out of other
// source files.
constexpr SetupMessage S = SetupMessage::Setup;
constexpr SetupMessage E = SetupMessage::SetupEdit;
constexpr SetupMessage N = SetupMessage::None;
} // namespace

// Each row pairs an event with a window class and a set-up message. The class is often the event
// name without its PSH prefix, but it cannot be derived that way: PSHMITNUMLIST opens
// DTAMITNUMLIST, and PSHDTAMITARBEITERBROWSER opens SUCHENWINDOWMITARBEITER. Both names are
// therefore written out, and a new command needs both.
const std::vector<TaskCommand> &taskCommands()
{
    // Built on the first call and constant afterwards. findTaskCommand hands out pointers to these
    // elements, so the vector must stay one static object; a copy made per call would leave those
    // pointers dangling.
    static const std::vector<TaskCommand> commands = {
        {"PSHDTAMITGLIEDBROWSER", "DTAMITGLIEDBROWSER", S},
        {"PSHDTAORTEBROWSER", "DTAORTEBROWSER", S},
        {"PSHDTABANKENBROWSER", "DTABANKENBROWSER", E},
        {"PSHDTAAUSTRITTBROWSER", "DTAAUSTRITTBROWSER", S},
        {"PSHDTAWIR", "DTAWIR", E},
        {"PSHDTAVEREINEBROWSER", "DTAVEREINEBROWSER", S},
        {"PSHDTAKASSIERERBROWSER", "DTAKASSIERERBROWSER", E},
        {"PSHQUARTKASS", "QUARTKASS", S},
        {"PSHQUARTBUCH", "QUARTBUCH", S},
        {"PSHQUARTNEU", "QUARTNEU", S},
        {"PSHQUARTETIKET", "QUARTETIKET", S},
        {"PSHKASSIERERQUART", "KASSIERERQUART", S},
        {"PSHKASSIERERNEU", "KASSIERERNEU", S},
        {"PSHQUARTNEUMITGLIED", "QUARTNEUMITGLIED", S},
        {"PSHDTASTORNO", "DTASTORNO", S},
        {"PSHDTAOFFENBEIT", "DTAOFFENBEIT", S},
        {"PSHDTAKASSMAHN", "DTAKASSMAHN", S},
        {"PSHDTAALLMAHN", "DTAALLMAHN", S},
        {"PSHMONATSKLIENTENWINDOW", "MONATSKLIENTENWINDOW", S},
        {"PSHDTAETIKETBROWSER", "DTAETIKETBROWSER", S},
        {"PSHDTAKUNDETIK", "DTAKUNDETIK", S},
        {"PSHDTAPLATZETIK", "DTAPLATZETIK", S},
        {"PSHDTAMITBANK", "DTAMITBANK", S},
        {"PSHDTAOHNEBANK", "DTAOHNEBANK", S},
        {"PSHDTAJAHRLIST", "DTAJAHRLIST", S},
        {"PSHDTANICHTKASSIERT", "DTANICHTKASSIERT", S},
        {"PSHDTABEITRAGBROWSER", "DTABEITRAGBROWSER", S},
        {"PSHALLEMITWINDOW", "ALLEMITWINDOW", S},
        {"PSHMITNUMLIST", "DTAMITNUMLIST", S},
        {"PSHALLEDATWINDOW", "ALLEDATWINDOW", S},
        {"PSHBEITRAGWINDOW", "BEITRAGWINDOW", S},
        {"PSHALLEDATBLATT", "ALLEDATBLATT", S},
        {"PSHDTABANKEINZUG", "DTABANKEINZUG", S},
        {"PSHDTAKUNDLIST", "DTAKUNDLIST", S},
        {"PSHDTATELEFONLIST", "DTATELEFONLIST", S},
        {"PSHEINSUCHBROWSER", "EINSUCHBROWSER", S},
        {"PSHZWEISUCHBROWSER", "ZWEISUCHBROWSER", S},
        {"PSHDREISUCHBROWSER", "DREISUCHBROWSER", S},
        {"PSHMITZAHLWINDOW", "MITZAHLWINDOW", S},
        {"PSHABALTWINDOW", "ABALTWINDOW", S},
        {"PSHVONBISALTWINDOW", "VONBISALTWINDOW", S},
        {"PSHBISALTWINDOW", "BISALTWINDOW", S},
        {"PSHABMITWINDOW", "ABMITWINDOW", S},
        {"PSHBISMITWINDOW", "BISMITWINDOW", S},
        {"PSHVONBISMITWINDOW", "VONBISMITWINDOW", S},
        {"PSHOPTIONSVEREIN", "OPTIONSVEREIN", S},
        {"PSHDTAJUBILAR", "DTAJUBILAR", S},
        {"PSHDTASPENDERBROWSER", "DTASPENDERBROWSER", S},
        {"PSHDTAEXSPENDERBROWSER", "DTAEXSPENDERBROWSER", S},
        {"PSHQUARTSPENDKASSWINDOW", "QUARTSPENDKASSWINDOW", S},
        {"PSHMONATSPENDKASS", "MONATSPENDKASS", S},
        {"PSHDTASPENDBUCH", "DTASPENDBUCH", S},
        {"PSHDTASPENDENBROWSER", "DTASPENDENBROWSER", S},
        {"PSHDTAZAHLTAG", "DTAZAHLTAG", S},
        {"PSHDTAZAHLMONAT", "DTAZAHLMONAT", S},
        {"PSHDTAZAHLSPENDER", "DTAZAHLSPENDER", S},
        {"PSHDTASPENDQUIT", "DTASPENDQUIT", S},
        {"PSHDTAQUITDRUCK", "DTAQUITDRUCK", S},
        {"PSHDTASPENDQUITSOLO", "DTASPENDQUITSOLO", S},
        {"PSHMONATSSPENDERWINDOW", "MONATSSPENDERWINDOW", S},
        {"PSHDTASPENDLIST", "DTASPENDLIST", S},
        {"PSHSPENDENWINDOW", "SPENDENWINDOW", S},
        {"PSHDTASPENDETIK", "DTASPENDETIK", S},
        {"PSHSPENDZAHLWINDOW", "SPENDZAHLWINDOW", S},
        {"PSHSPABALTWINDOW", "SPABALTWINDOW", S},
        {"PSHSPBISALTWINDOW", "SPBISALTWINDOW", S},
        {"PSHSPVONBISALTWINDOW", "SPVONBISALTWINDOW", S},
        {"PSHABSPENDWINDOW", "ABSPENDWINDOW", S},
        {"PSHBISSPENDWINDOW", "BISSPENDWINDOW", S},
        {"PSHVONBISSPENDWINDOW", "VONBISSPENDWINDOW", S},
        {"PSHDURCHALTWINDOW", "DURCHALTWINDOW", S},
        {"PSHDURCHMITWINDOW", "DURCHMITWINDOW", S},
        {"PSHDURCHBEITWINDOW", "DURCHBEITWINDOW", S},
        {"PSHSPALTWINDOW", "SPALTWINDOW", S},
        {"PSHSPMITWINDOW", "SPMITWINDOW", S},
        {"PSHSPBEITWINDOW", "SPBEITWINDOW", S},
        {"PSHDTAMITARBEITERBROWSER", "SUCHENWINDOWMITARBEITER", S},
        {"PSHDTAIBANUMSETZ", "DTAIBANUMSETZ", N},
        {"PSHDTAIBANKONTROLLLISTE", "DTAIBANKONTROLLLISTE", S},
        {"PSHDTAIBANSCHREIBEN", "DTAIBANSCHREIBEN", S},
        {"PSHDTASPENDIBANKONTROLLLISTE", "DTASPENDIBANKONTROLLLISTE", S},
        {"PSHDTASPENDIBANSCHREIBEN", "DTASPENDIBANSCHREIBEN", S},
        {"PSHDTASPENDIBANUMSETZ", "DTASPENDIBANUMSETZ", N},
        {"PSHDTASEPALAST", "DTASEPALAST", S},
        {"PSHDTASEPAMANDAT", "DTASEPAMANDAT", N},
        {"PSHDTASEPSPENDMONAT", "DTASEPSPENDMONAT", S},
        {"PSHDTASEPSPENDQUART", "DTASEPSPENDQUART", S},
        {"PSHDTASPENDMANDAT", "DTASPENDMANDAT", N},
    };
    return commands;
}

// Searches the table from the top, so if an event were listed twice, the first row would win. The
// caller gets a pointer into the static table and must not delete it. PSHDTAWIR, for example,
// yields the row with class DTAWIR and message SetupEdit.
const TaskCommand *findTaskCommand(rt::Symbol event)
{
    const auto &all = taskCommands();
    // The row's name is turned into a symbol first; comparing the raw char pointers would compare
    // addresses, not names.
    auto it = std::find_if(all.begin(), all.end(), [&](const TaskCommand &c) { return rt::Symbol(c.event) == event; });
    // The end iterator must not be dereferenced, so an unknown event is turned into null before
    // the address is taken.
    return it == all.end() ? nullptr : &*it;
}

// Puts the event's name into the message as it stands: for an event PSHTEST the text reads "Option
// PSHTEST noch nicht implementiert."
QString notImplementedText(rt::Symbol event)
{
    return QStringLiteral("Option ") + QString::fromStdString(event.name()) +
           QStringLiteral(" noch nicht implementiert.");
}

// Works in three steps whose order matters: create the window, send the set-up message, show it.
// The set-up runs while the window has not yet been shown here, so its contents can be prepared
// first. The command usually comes from findTaskCommand, whose null result must be handled before
// this call, since a reference is taken.
WINDOW *openTaskWindow(const TaskCommand &command, WINDOW *shell)
{
    WINDOW *window = gui::makeWindowOfClass(rt::Symbol(command.windowClass), shell);
    if (!window)
        return nullptr;
    // Results of the set-up and the showing are not looked at: a window that cannot set
    // itself up says so in its own terms.
    if (command.message == SetupMessage::Setup)
        window->sendIfAnswered(rt::Symbol("SETUP"));
    else if (command.message == SetupMessage::SetupEdit)
        window->sendIfAnswered(rt::Symbol("SETUPEDIT"));
    // The set-up may have closed or even destroyed the window. The live check has to stand first:
    // it takes just the pointer, while isClosed calls into the object and must not run on one that
    // is gone.
    if (gui::isLiveWindow(window) && !window->isClosed())
        window->SHOW(SHOWNORMAL);
    // Not null means that the window was created, not that it is showing. If it went away during
    // its set-up, the pointer still comes back, so test it with isLiveWindow before using it.
    return window;
}

} // namespace shell
