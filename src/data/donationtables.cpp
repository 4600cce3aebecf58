/*
 * Constructors drop openTable's answer, so test USED() before use.
 */
#include "data/donationtables.h"

#include "data/tablecatalogue.h"

SPENDEN::SPENDEN()
{
    openTable(data::tableInfo("SPENDEN"));
}

SPENDENQUITTUNG::SPENDENQUITTUNG()
{
    openTable(data::tableInfo("SPENDENQUITTUNG"));
}
