// PRNQUITTUNG01MUSTER: the sample receipt in the older layout without frames, with the
// texts of one sample association written in. It prints one page from hand-over
// variables (LISTZEITRAUM surname, MUSTERVORNAME first name, LISTJAHR street, DRUCKVEREIN
// postcode, DRUCKAUSWAHL town, QUITLISTJAHR amount, MUSTERZUDATUM and LISTDATUM dates)
// and reads no table.
#pragma once

#include "print/standardpapier.h"

class PRNQUITTUNG01MUSTER : public STANDARDPAPIER
{
public:
    QString className() const override { return QStringLiteral("PRNQUITTUNG01MUSTER"); }
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    bool DEFINIERESEITEN() override;
};
