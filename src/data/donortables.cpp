/*
 * Each constructor opens its table by catalogue name; success shows only in USED().
 */
#include "data/donortables.h"

#include "data/tablecatalogue.h"

SPENDER::SPENDER()
{
    openTable(data::tableInfo("SPENDER"));
}

EXSPENDE::EXSPENDE()
{
    openTable(data::tableInfo("EXSPENDE"));
}

SPENDERHILF::SPENDERHILF()
{
    openTable(data::tableInfo("SPENDERHILF"));
}
