/*
 * Opens the work table GEBLIST by its catalogue entry on construction.
 */
#include "data/geblist.h"

#include "data/tablecatalogue.h"

GEBLIST::GEBLIST()
{
    openTable(data::tableInfo("GEBLIST"));
}
