/*
 * Construction opens the table by catalogue name; check USED() before reading.
 */
#include "data/duestables.h"

#include "data/tablecatalogue.h"

BEITRAG::BEITRAG()
{
    openTable(data::tableInfo("BEITRAG"));
}

BEITHILF::BEITHILF()
{
    openTable(data::tableInfo("BEITHILF"));
}

BEITKASS::BEITKASS()
{
    openTable(data::tableInfo("BEITKASS"));
}
