#include "data/countertables.h"

#include "data/tablecatalogue.h"

MITNR::MITNR()
{
    if (openTable(data::tableInfo("MITNR")))
        static_cast<void>(ensureSingleRecord()); // on failure the phantom record refuses every write
}

SEPANUM::SEPANUM()
{
    if (openTable(data::tableInfo("SEPANUM")))
        static_cast<void>(ensureSingleRecord()); // on failure the phantom record refuses every write
}
