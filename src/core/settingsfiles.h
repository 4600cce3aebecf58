// The process-wide settings objects. The start-up INITs them once: MITGLIEDINI over
// "MITGLIED.INI" in the current directory, WININI over the file that stands for WIN.INI
// (beside MITGLIED.INI, since Linux has no WIN.INI). Before that they address no file:
// reads give the defaults and writes report that no file is given.
#pragma once

#include "core/inifilespec.h"

INIFILESPEC &MITGLIEDINI();
WININIFILESPEC &WININI();
