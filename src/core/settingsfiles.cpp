// The two settings objects live as long as the process.
#include "core/settingsfiles.h"

INIFILESPEC &MITGLIEDINI()
{
    static INIFILESPEC ini;
    return ini;
}

WININIFILESPEC &WININI()
{
    static WININIFILESPEC ini;
    return ini;
}
