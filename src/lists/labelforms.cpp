/*
 * Prints address labels, either one for each record of a table or a single one for one member.
 * LabelForm is driven by a constant definition row: it works out the usable rows and the start
 * place, opens the source table, picks an order and lets walkRecords feed a LabelSheet, which
 * finish() completes. SingleLabel seeks one person number and uses all rows of the sheet. The
 * place helpers for the dialogs use the same row and start-place functions as the forms, so a
 * place accepted there is judged by the same rule when printing.
 */
#include "lists/labelforms.h"

#include "data/donortables.h"
#include "data/geblist.h"
#include "data/membertables.h"
#include "data/records.h"
#include "data/wir.h"
#include "framework/listdialog.h"
#include "platform/gui/textbox.h"
#include "platform/runtime/strings.h"
#include "print/listframe.h"
#include "print/recordwalk.h"

#include <algorithm>
#include <memory>

namespace lists {

using Source = LabelFormDefinition::Source;

namespace {
constexpr const char *kArialUpper = "ARIAL";
constexpr const char *kArial = "Arial";
} // namespace

// clang-format off
const LabelFormDefinition kPrnKundEtik01  {"PRNKUNDETIK01",  Source::Members,     print::zweckform3490, nullptr,     true,  kArial,      false};
const LabelFormDefinition kPrnKundEtik02  {"PRNKUNDETIK02",  Source::Members,     print::herma4615,     nullptr,     true,  kArial,      false};
// The only club-extract row without the blank after the postcode; there the town follows the
// postcode field directly.
const LabelFormDefinition kPrnKundEtik01V {"PRNKUNDETIK01V", Source::ClubExtract, print::zweckform3490, nullptr,     false, kArialUpper, false};
const LabelFormDefinition kPrnKundEtik02V {"PRNKUNDETIK02V", Source::ClubExtract, print::herma4615,     nullptr,     true,  kArial,      false};
const LabelFormDefinition kPrnKundEtik12  {"PRNKUNDETIK12",  Source::Members,     print::kemsaDrelo,    nullptr,     true,  kArial,      false};
// The empty string is not null, so it counts as a fixed order and the sort text is ignored.
const LabelFormDefinition kPrnMiZw3490    {"PRNMIZW3490",    Source::Members,     print::zweckform3490, "",          false, kArialUpper, false};
// Needs its fixed order: labelOrderName has no column for MemberWork and would return an empty
// name.
const LabelFormDefinition kPrnMiHiZw3490  {"PRNMIHIZW3490",  Source::MemberWork,  print::zweckform3490, "MitStrass", false, kArialUpper, false};
// From here the last flag is true for four rows: these read the start place from the choice, the
// others begin at place 1.
const LabelFormDefinition kPrnKundEtik03  {"PRNKUNDETIK03",  Source::Members,     print::zweckform3490, nullptr,     true,  kArial,      true};
const LabelFormDefinition kPrnKundEtik04  {"PRNKUNDETIK04",  Source::Members,     print::herma4615,     nullptr,     true,  kArial,      true};
const LabelFormDefinition kPrnKundEtik03V {"PRNKUNDETIK03V", Source::ClubExtract, print::zweckform3490, nullptr,     true,  kArial,      true};
const LabelFormDefinition kPrnKundEtik04V {"PRNKUNDETIK04V", Source::ClubExtract, print::herma4615,     nullptr,     true,  kArial,      true};
const LabelFormDefinition kPrnSpendEtik01 {"PRNSPENDETIK01", Source::Donors,      print::zweckform3490, nullptr,     true,  kArial,      false};
const LabelFormDefinition kPrnSpendEtik02 {"PRNSPENDETIK02", Source::Donors,      print::herma4615,     nullptr,     true,  kArial,      false};
// clang-format on

QString labelOrderName(Source source, const QString &sortText)
{
    struct Entry
    {
        const char *text;
        const char *members; // null: not on this table
        const char *workTable;
        const char *donors;
    };
    // One row per sort text, one column per table. "Straße" gives "MISTRASS" for members and
    // "SpStrass" for donors; "Konto" has an order for members only.
    static const Entry entries[] = {
        {"Name", "MINAME", "Geblist2", "Spname"},
        {"Straße", "MISTRASS", "Geblist5", "SpStrass"},
        {"Ort", "MIORT", "Geblist4", "SpOrt"},
        {"Interne Nummer", "MIPERNUM", nullptr, nullptr},
        {"Mitgliedsnummer", "MINUMMER", nullptr, nullptr},
        {"Konto", "MIKONTO", nullptr, nullptr},
    };
    const QString text = rt::ALLTRIM(sortText);
    // The comparison is exact and case-sensitive once the blanks are trimmed. fromUtf8 is needed
    // for the "ß" in "Straße".
    for (const Entry &e : entries) {
        if (text != QString::fromUtf8(e.text))
            continue;
        // MemberWork falls through to null, which is returned as an empty name just like a sort
        // text without an order on the table.
        const char *order = source == Source::Members       ? e.members
                            : source == Source::ClubExtract ? e.workTable
                            : source == Source::Donors      ? e.donors
                                                            : nullptr;
        return order ? QString::fromLatin1(order) : QString();
    }
    return {};
}

// The dialog does not distinguish the stocks, so the smaller row count wins and each offered place
// exists on both. If the stocks gave 8 and 6 rows, the first pass would set 8 and the second
// reduce it to 6.
int placeDialogRows(bool singleLabel)
{
    const print::LabelStock *stocks[] = {&print::zweckform3490(), &print::herma4615()};
    int rows = 0;
    for (const print::LabelStock *stock : stocks) {
        const int r = singleLabel ? stock->maxRows() : print::labelRows(*stock, framework::labelRowsFromWir());
        rows = rows == 0 ? r : std::min(rows, r);
    }
    return rows;
}

void offerLabelPlaces(WINDOW &dialog, int rows)
{
    framework::disableMissingPlaces(dialog, rows * print::kLabelColumns);
}

// `rows` should be the count the buttons were offered with, so that the check and the enabled
// places agree.
bool placeOnSheet(WINDOW &dialog, const QString &place, int rows)
{
    if (print::labelStartPlace(place, rows))
        return true;
    WARNINGBOX(&dialog, QStringLiteral("Achtung"), print::labelPlaceOffSheetText(place, rows)).SHOW();
    return false;
}

// The definition is held by reference and must outlive the form; the constants above do. The
// choice is moved in and belongs to the form.
LabelForm::LabelForm(const LabelFormDefinition &definition, ListChoice choice)
    : m_definition(definition), m_choice(std::move(choice))
{
}

// The base method still runs, but its result is dropped and false is returned in its place.
bool LabelForm::DEFINIEREKOPFZEILE()
{
    STANDARDPAPIER::DEFINIEREKOPFZEILE();
    return false;
}

bool LabelForm::DEFINIEREFUSSZEILE()
{
    STANDARDPAPIER::DEFINIEREFUSSZEILE();
    return false;
}

// Sender, row count and start place are settled before a table is opened, so a bad place ends the
// form with an error before any label is made.
bool LabelForm::DEFINIERESEITEN()
{
    STANDARDPAPIER::DEFINIERESEITEN();
    print::LabelSender wir;
    if (!print::readLabelSender(*this, wir))
        return false;
    const QString sender = rt::ALLTRIM(wir.sender);
    const print::LabelStock &stock = m_definition.stock();
    const int rows = print::labelRows(stock, wir.rows);
    // Without fromStartPlace the place is 1 and the start text is not even parsed, so a leftover
    // value cannot make such a form fail.
    const std::optional<int> place =
        m_definition.fromStartPlace ? print::labelStartPlace(m_choice.startPlace, rows) : 1;
    if (!place) {
        DOC_FEHLER(0, print::labelPlaceOffSheetText(m_choice.startPlace, rows));
        return false;
    }
    const int start = *place;

    // The tables are different classes, used here through their common base DBSERVER. Each Source
    // needs a case, since `table` is dereferenced below without a null test.
    std::unique_ptr<DBSERVER> table;
    switch (m_definition.source) {
    case Source::Members:
        table = std::make_unique<MITGLIED>();
        break;
    case Source::ClubExtract:
        table = std::make_unique<GEBLIST>();
        break;
    case Source::MemberWork:
        table = std::make_unique<MITHILF>();
        break;
    case Source::Donors:
        table = std::make_unique<SPENDER>();
        break;
    }
    // Only a null order leads to the sort text; an empty string is used as it stands.
    const QString order = m_definition.order ? QString::fromLatin1(m_definition.order)
                                             : labelOrderName(m_definition.source, m_choice.sort);
    print::LabelFonts fonts;
    fonts.addressFace = QString::fromLatin1(m_definition.addressFace);
    print::LabelSheet sheet(*this, stock, rows, start, fonts);
    const QString between = m_definition.blankAfterPostcode ? QStringLiteral(" ") : QString();
    const bool donors = m_definition.source == Source::Donors;
    const bool read = print::walkRecords(*this, *table, order, [&](DBSERVER &record) {
        print::Label label;
        label.sender = sender;
        // Donor names lose their trailing blanks, the other tables' names are taken as fieldText
        // returns them. The first name is trimmed either way, so exactly one blank follows it.
        const QString name = donors ? fieldRTrimmed(record, "NAME") : fieldText(record, "NAME");
        label.name = fieldRTrimmed(record, "VORNAME") + QLatin1Char(' ') + name;
        label.street = fieldText(record, "STRASSE");
        // With a five-character postcode field, "12345" and "Ort" give "12345 Ort" with the blank
        // and "12345Ort" without it.
        label.town = fieldText(record, "PLZ") + between + fieldText(record, "ORT");
        sheet.add(label);
    });
    // Called whether or not the walk succeeded; a failed read is reported through the return
    // value.
    sheet.finish();
    return read;
}

// Name and stock are kept as pointer and reference, not copied, so both must outlive the form.
SingleLabel::SingleLabel(const char *name, const print::LabelStock &stock, ListChoice choice)
    : m_name(name), m_stock(stock), m_choice(std::move(choice))
{
}

bool SingleLabel::DEFINIEREKOPFZEILE()
{
    STANDARDPAPIER::DEFINIEREKOPFZEILE();
    return false;
}

bool SingleLabel::DEFINIEREFUSSZEILE()
{
    STANDARDPAPIER::DEFINIEREFUSSZEILE();
    return false;
}

// Uses the row count only to check and place the label. The member is looked up first, so a table
// error is reported ahead of a bad start place.
bool SingleLabel::DEFINIERESEITEN()
{
    STANDARDPAPIER::DEFINIERESEITEN();
    print::LabelSender wir;
    if (!print::readLabelSender(*this, wir))
        return false;
    // Every place of the sheet is open to a single label, whatever the sheet runs use.
    const int rows = m_stock.maxRows();
    MITGLIED members;
    if (!members.USED())
        return print::failRead(*this, members);
    // A number that is not there stands on the next higher one, or past the end.
    if (!members.SETORDER(rt::Value(QStringLiteral("MIPERNUM"))) && !members.STATUS().isOk())
        return print::failRead(*this, members);
    // False alone is no error, as it also means the number was not found; only a bad status ends
    // the form. With numbers 10 and 20 in the table, 15 stops on 20 and 25 runs past the end.
    if (!members.SEEK(rt::Value(m_choice.personNumber), rt::Value(true)) && !members.STATUS().isOk())
        return print::failRead(*this, members);
    const std::optional<int> place = print::labelStartPlace(m_choice.startPlace, rows);
    if (!place) {
        DOC_FEHLER(0, print::labelPlaceOffSheetText(m_choice.startPlace, rows));
        return false;
    }
    print::LabelSheet sheet(*this, m_stock, rows, *place);
    print::Label label;
    // Set for both branches below, so the sender line is printed even when no member was found.
    label.senderAlways = true;
    // Only trailing blanks are removed here, while LabelForm trims both ends of the sender.
    label.sender = rt::RTRIM(wir.sender);
    // Past the end there is no record to read, so street and town stay unset.
    if (!members.EOF_()) {
        label.name = fieldRTrimmed(members, "VORNAME") + QLatin1Char(' ') + fieldRTrimmed(members, "NAME");
        label.street = fieldRTrimmed(members, "STRASSE");
        label.town = fieldRTrimmed(members, "PLZ") + QLatin1Char(' ') + fieldRTrimmed(members, "ORT");
    } else {
        label.name = QStringLiteral(" "); // the empty record: first name, blank, name
    }
    sheet.add(label);
    sheet.finish();
    // Closed last: the label's texts come from the current record, so the table has to stay open
    // until they are built.
    data::closeRead(members);
    return true;
}

} // namespace lists
