// PRNADRESSEN2: the address list of the members held in the member work table MITHILF, in
// street order, under the list title of LISTENTITEL (the keyword search and the street and
// cashier lists fill the table and set the title first).
#pragma once

#include "print/standardpapier.h"

class PRNADRESSEN2 : public STANDARDPAPIER
{
public:
    QString className() const override { return QStringLiteral("PRNADRESSEN2"); }
    // Letterhead, LISTENTITEL (not the document name), "Stand: " and today's date, and the
    // heads Name, Vorname, Strasse, Ort.
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    // One address row per visible row of MITHILF in the order MitStrass, 44 a page. A work
    // table that cannot be read is a form error: nothing is output.
    bool DEFINIERESEITEN() override;
};
