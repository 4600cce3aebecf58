/*
 * Enters the library's controls in the GUI registry, each under its class name as text.
 * registerControls() goes through one fixed list, and a static flag makes later calls return at
 * once. SLEBUTTON and SLEBUTTONOLD are not in the list; their constructors also need the edit they
 * serve.
 */
#include "controls/registration.h"

#include "controls/buttons/predefinedbuttons.h"
#include "controls/calendar/pecalendar.h"
#include "controls/edits/datesle.h"
#include "controls/edits/moreedits.h"
#include "platform/gui/controlregistry.h"

namespace controls {

namespace {

// The type and its text are given separately and the compiler does not compare them, so both must
// be changed together; SEARCHSLE and TIMERSLE return the same text from className().
template <class T> void reg(const char *name)
{
    gui::registerControlClass<T>(QString::fromLatin1(name));
}

} // namespace

void registerControls()
{
    static bool done = false;
    if (done)
        return;
    // Set before the list runs, so a call made during registration would return too.
    done = true;
    reg<RIGHTSLE>("RIGHTSLE");
    reg<DATESLE>("DATESLE");
    reg<SEARCHSLE>("SEARCHSLE");
    reg<INLINECALCSLE>("INLINECALCSLE");
    reg<PBINLINECALCSLE>("PBINLINECALCSLE");
    reg<FILESLE>("FILESLE");
    reg<PBFILESLE>("PBFILESLE");
    reg<FOLDERSLE>("FOLDERSLE");
    reg<PBFOLDERSLE>("PBFOLDERSLE");
    reg<CALCSLE>("CALCSLE");
    reg<PBCALCSLE>("PBCALCSLE");
    reg<TIMERSLE>("TIMERSLE");
    reg<PECALENDAR>("PECALENDAR");
    reg<HOVERBUTTON>("HOVERBUTTON");
    reg<HBLIGHGRAY>("HBLIGHGRAY");
    reg<HPBCANCEL>("HPBCANCEL");
    reg<HPBPRINT>("HPBPRINT");
    reg<HPBFIND>("HPBFIND");
    reg<HPBOK>("HPBOK");
    reg<HPBDELETE>("HPBDELETE");
    reg<HPBEDIT>("HPBEDIT");
    reg<HPBADD>("HPBADD");
    reg<HPBADR>("HPBADR");
    reg<HPBMED>("HPBMED");
    reg<HPBLEIST>("HPBLEIST");
    reg<HPBANGEH>("HPBANGEH");
    reg<HPBGERICHT>("HPBGERICHT");
    reg<HPBTOOL>("HPBTOOL");
    reg<HPBFONT>("HPBFONT");
    reg<HPBKOSTEN>("HPBKOSTEN");
    reg<HPBUNTERB>("HPBUNTERB");
    reg<HPBBFA>("HPBBFA");
    reg<HPBRENTE>("HPBRENTE");
    reg<HPBVERMERK>("HPBVERMERK");
    reg<HPBTERMIN>("HPBTERMIN");
    reg<HPBBOG1>("HPBBOG1");
    reg<HPBBOG2>("HPBBOG2");
    reg<HPBBOG3>("HPBBOG3");
    reg<HPBEINK>("HPBEINK");
    reg<HPBALLEK>("HPBALLEK");
    reg<HPBANSEHEN>("HPBANSEHEN");
    reg<HPBLIST>("HPBLIST");
    reg<HPBALLERECH>("HPBALLERECH");
    reg<HPBEINERECH>("HPBEINERECH");
    reg<HPBSAMRECH>("HPBSAMRECH");
    reg<HBSLEFOLDER>("HBSLEFOLDER");
}

} // namespace controls
