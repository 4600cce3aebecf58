/*
 * Prints the members collected in the work table MITHILF as an address list in the order
 * MitStrass. There is no selection here: whatever the walk delivers becomes a row, so the table
 * must be filled beforehand.
 */
#include "lists/prnadressen2.h"

#include "core/globalstore.h"
#include "data/membertables.h"
#include "print/listframe.h"
#include "print/recordwalk.h"

bool PRNADRESSEN2::DEFINIEREKOPFZEILE()
{
    // Read when the header is drawn, not when the form is built, so LISTENTITEL must still hold
    // the title then.
    const QString title = GETGLOBAL(rt::Symbol("LISTENTITEL")).toString();
    print::PageHeader header;
    header.columns = print::addressColumns();
    Letterhead letterhead;
    if (!print::readLetterhead(*this, letterhead))
        return false;
    print::drawPageHeader(*this, letterhead, title, header);
    return true;
}

bool PRNADRESSEN2::DEFINIEREFUSSZEILE()
{
    print::drawPageFooter(*this);
    return true;
}

bool PRNADRESSEN2::DEFINIERESEITEN()
{
    MITHILF work;
    print::CountedList rows(*this, print::addressListLayout());
    // Without the tag (a bag not yet built) the list comes in record order.
    return print::walkRecords(*this, work, QStringLiteral("MitStrass"), [&](DBSERVER &record) {
        print::drawAddressRow(*this, rows.beginRow(print::kAddressRowPitch), record);
    });
}
