// The descendants of the right-aligned edit that no form of the system creates.
#pragma once

#include "controls/edits/calcsle.h"
#include "controls/edits/fileedits.h"
#include "controls/edits/searchsle.h"
#include "controls/edits/timersle.h"
