#include "data/countertables.h"

#include "data/tablecatalogue.h"

MITNR::MITNR()
{
    if (openTable(data::tableInfo("MITNR")))
        ensureSingleRecord();
}

SEPANUM::SEPANUM()
{
    if (openTable(data::tableInfo("SEPANUM")))
        ensureSingleRecord();
}
