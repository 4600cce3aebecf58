/*
 * Opens each member table by its catalogue entry when its server is constructed.
 */
#include "data/membertables.h"

#include "data/tablecatalogue.h"

MITGLIED::MITGLIED()
{
    openTable(data::tableInfo("MITGLIED"));
}

AUST::AUST()
{
    openTable(data::tableInfo("AUST"));
}

MITHILF::MITHILF()
{
    openTable(data::tableInfo("MITHILF"));
}
