/*
 * Constructing the server opens its table from its catalogue entry.
 */
#include "data/tasklist.h"

#include "data/tablecatalogue.h"

TASKLIST::TASKLIST()
{
    openTable(data::tableInfo("TASKLIST"));
}
