// Every table class of the system, and creation by class name for the shell's registry.
#pragma once

#include "data/countertables.h"
#include "data/donationtables.h"
#include "data/donortables.h"
#include "data/duestables.h"
#include "data/geblist.h"
#include "data/membertables.h"
#include "data/mitarbeiter.h"
#include "data/referencetables.h"
#include "data/tasklist.h"
#include "data/wir.h"

#include <memory>
#include <string_view>

namespace data {

// A new, open server of the table class `className` (without regard to case), as if the
// class were created without arguments; null for a name that is no table class.
std::shared_ptr<DBSHELLSERVER> createTableServer(std::string_view className);

} // namespace data
