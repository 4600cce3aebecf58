#include "data/wir.h"

#include "data/tablecatalogue.h"

WIR::WIR()
{
    openTable(data::tableInfo("WIR"));
}
