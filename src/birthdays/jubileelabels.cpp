/*
 * Prints the addresses in GEBLIST, either as labels on sheets or as a plain column of addresses.
 * Both forms walk the table with print::walkRecords and leave the placing to a helper, LabelSheet
 * or CountedList, which keeps the position from one row to the next. The result of the walk is the
 * result of the form, so an unreadable table makes the job fail.
 */
#include "birthdays/jubileelabels.h"

#include "data/geblist.h"
#include "data/records.h"
#include "platform/runtime/strings.h"
#include "print/countedlist.h"
#include "print/labelsheet.h"
#include "print/listframe.h"
#include "print/recordwalk.h"

namespace {

// The jubilee sheet has a fixed row count, whatever the organisation record says.
constexpr int kJubileeRows = 8;

// The first name loses its trailing blanks, so a padded field still leaves just one blank before
// the surname.
QString nameLine(DBSERVER &row)
{
    return rt::RTRIM(data::text(row, "VORNAME")) + QLatin1Char(' ') + data::text(row, "NAME");
}

} // namespace

bool PRNRUNDZW3490::DEFINIERESEITEN()
{
    // The sender stands on every label, so it is read first; without it the form fails before a
    // page is set up.
    print::LabelSender wir;
    if (!print::readLabelSender(*this, wir))
        return false;
    STANDARDPAPIER::DEFINIERESEITEN();
    const QString sender = rt::ALLTRIM(wir.sender);
    print::LabelFonts fonts;
    fonts.addressFace = QStringLiteral("ARIAL");
    print::LabelSheet sheet(*this, print::zweckform3490(), kJubileeRows, 1, fonts);
    GEBLIST work;
    // The result is kept instead of returned at once, because sheet.finish has to run after the
    // last label even when the walk fails.
    const bool read = print::walkRecords(*this, work, QStringLiteral("Geblist3"), [&](DBSERVER &row) {
        // PLZ keeps its six characters, so the town stands a blank after a five-digit code.
        sheet.add({sender, nameLine(row), data::text(row, "STRASSE"), data::text(row, "PLZ") + data::text(row, "ORT")});
    });
    sheet.finish();
    return read;
}

bool PRNETIKET::DEFINIEREKOPFZEILE()
{
    STANDARDPAPIER::DEFINIEREKOPFZEILE();
    return true;
}

bool PRNETIKET::DEFINIEREFUSSZEILE()
{
    STANDARDPAPIER::DEFINIEREFUSSZEILE();
    return true;
}

bool PRNETIKET::DEFINIERESEITEN()
{
    STANDARDPAPIER::DEFINIERESEITEN();
    print::CountedListLayout layout;
    layout.firstRow = 10;
    layout.pageLimit = 340; // three addresses a page: 10, 160, 310
    print::CountedList addresses(*this, layout);
    SEITE_SETZE_RAENDER(0, 0, 0, 0); // the first page only
    GEBLIST work;
    return print::walkRecords(*this, work, QString(), [&](DBSERVER &row) {
        // Each address takes 150 units: with y = 160 its lines stand at 160, 210 and 260, and the
        // next address begins at 310.
        const int y = addresses.beginRow(150);
        WAEHLE_SCHRIFT(QStringLiteral("Arial"), 35, 48, 0);
        TXT_ABSOLUT(0, y, nameLine(row));
        TXT_ABSOLUT(0, y + 50, data::text(row, "STRASSE"));
        TXT_ABSOLUT(0, y + 100, data::text(row, "PLZ") + QLatin1Char(' ') + data::text(row, "ORT"));
    });
}
