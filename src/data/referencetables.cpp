/*
 * Each constructor looks up its table's catalogue entry by a fixed name and opens the server on it
 * before returning.
 */
#include "data/referencetables.h"

#include "data/tablecatalogue.h"

VEREINE::VEREINE()
{
    openTable(data::tableInfo("VEREINE"));
}

KASSIERER::KASSIERER()
{
    openTable(data::tableInfo("KASSIERER"));
}

HELFER::HELFER()
{
    openTable(data::tableInfo("HELFER"));
}

ORTE::ORTE()
{
    openTable(data::tableInfo("ORTE"));
}

BANKEN::BANKEN()
{
    openTable(data::tableInfo("BANKEN"));
}

BLZ::BLZ()
{
    openTable(data::tableInfo("BLZ"));
}
