// The address-label forms: members, one club's extract (GEBLIST), the member work table
// (MITHILF) and donors on Zweckform 3490, Herma SuperPrint No. 4615 and Kemsa Drelo
// sheets, from the first place or from a chosen start place, and single labels. No page
// header or footer; the sheets come from print::LabelSheet. Each form is a row of
// LabelFormDefinition; the classes only name it.
#pragma once

#include "lists/listchoice.h"
#include "print/labelsheet.h"
#include "print/standardpapier.h"

class WINDOW;

namespace lists {

struct LabelFormDefinition
{
    enum class Source { Members, ClubExtract, MemberWork, Donors };

    const char *name;
    Source source;
    const print::LabelStock &(*stock)();
    // A fixed order name ("": the order the table opens with); null: by the sort text.
    const char *order;
    bool blankAfterPostcode; // "PLZ ORT" rather than "PLZORT" (PLZ keeps its field width)
    const char *addressFace;
    bool fromStartPlace; // the first label at the chosen place on the first sheet
};

// The order name of a label sort text on the label's table: "Name", "Straße", "Ort" on
// every person table, "Interne Nummer", "Mitgliedsnummer", "Konto" on the member table;
// another text gives "" (the order the table opens with). Leading and trailing blanks do
// not count.
QString labelOrderName(LabelFormDefinition::Source source, const QString &sortText);

// The rows of the sheet a place dialog offers, by the forms' own row rule: a sheet run's
// (print::labelRows over LIZ34, on whichever of Zweckform and Herma has fewer) or, for a
// single label, every row of the sheet.
int placeDialogRows(bool singleLabel);
// Enables the place buttons of those rows' places, the others disabled.
void offerLabelPlaces(WINDOW &dialog, int rows);
// TRUE when the chosen place lies on a sheet of `rows` rows; otherwise says so in a box.
bool placeOnSheet(WINDOW &dialog, const QString &place, int rows);

class LabelForm : public STANDARDPAPIER
{
public:
    LabelForm(const LabelFormDefinition &definition, ListChoice choice);
    QString className() const override { return QString::fromLatin1(m_definition.name); }
    // Labels have neither header nor footer.
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    // A label for every record of the table in the chosen order; a table that cannot be
    // read is a form error (nothing is output).
    bool DEFINIERESEITEN() override;

private:
    const LabelFormDefinition &m_definition;
    ListChoice m_choice;
};

// One member's label (person number `personNumber`) at place `startPlace` of one sheet;
// a number not in the table prints the member with the next higher one, or the sender
// line alone.
class SingleLabel : public STANDARDPAPIER
{
public:
    SingleLabel(const char *name, const print::LabelStock &stock, ListChoice choice);
    QString className() const override { return QString::fromLatin1(m_name); }
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    bool DEFINIERESEITEN() override;

private:
    const char *m_name;
    const print::LabelStock &m_stock;
    ListChoice m_choice;
};

extern const LabelFormDefinition kPrnKundEtik01, kPrnKundEtik02, kPrnKundEtik01V, kPrnKundEtik02V, kPrnKundEtik12,
    kPrnMiZw3490, kPrnMiHiZw3490, kPrnKundEtik03, kPrnKundEtik04, kPrnKundEtik03V, kPrnKundEtik04V, kPrnSpendEtik01,
    kPrnSpendEtik02;

} // namespace lists

// Sheet labels of all members by the sort text `sort` (DRUCKVEREIN): Zweckform 3490 (01),
// Herma SuperPrint No. 4615 (02), Kemsa Drelo (12).
class PRNKUNDETIK01 final : public lists::LabelForm
{
public:
    explicit PRNKUNDETIK01(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckAuswahl))
        : LabelForm(lists::kPrnKundEtik01, std::move(c))
    {
    }
};
class PRNKUNDETIK02 final : public lists::LabelForm
{
public:
    explicit PRNKUNDETIK02(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckAuswahl))
        : LabelForm(lists::kPrnKundEtik02, std::move(c))
    {
    }
};
class PRNKUNDETIK12 final : public lists::LabelForm
{
public:
    explicit PRNKUNDETIK12(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckAuswahl))
        : LabelForm(lists::kPrnKundEtik12, std::move(c))
    {
    }
};
// The club extract the dialog put into GEBLIST, by the sort text `sort`.
class PRNKUNDETIK01V final : public lists::LabelForm
{
public:
    explicit PRNKUNDETIK01V(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckAuswahl))
        : LabelForm(lists::kPrnKundEtik01V, std::move(c))
    {
    }
};
class PRNKUNDETIK02V final : public lists::LabelForm
{
public:
    explicit PRNKUNDETIK02V(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckAuswahl))
        : LabelForm(lists::kPrnKundEtik02V, std::move(c))
    {
    }
};
// All members in name order on Zweckform 3490; the member work table MITHILF by street.
class PRNMIZW3490 final : public lists::LabelForm
{
public:
    explicit PRNMIZW3490(lists::ListChoice c = {}) : LabelForm(lists::kPrnMiZw3490, std::move(c)) {}
};
class PRNMIHIZW3490 final : public lists::LabelForm
{
public:
    explicit PRNMIHIZW3490(lists::ListChoice c = {}) : LabelForm(lists::kPrnMiHiZw3490, std::move(c)) {}
};
// As 01 and 02 (members) and 01V and 02V (GEBLIST), from the place `startPlace`
// (ETIKSTART, "1" to "24") of the first sheet.
class PRNKUNDETIK03 final : public lists::LabelForm
{
public:
    explicit PRNKUNDETIK03(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckAuswahl))
        : LabelForm(lists::kPrnKundEtik03, std::move(c))
    {
    }
};
class PRNKUNDETIK04 final : public lists::LabelForm
{
public:
    explicit PRNKUNDETIK04(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckAuswahl))
        : LabelForm(lists::kPrnKundEtik04, std::move(c))
    {
    }
};
class PRNKUNDETIK03V final : public lists::LabelForm
{
public:
    explicit PRNKUNDETIK03V(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckAuswahl))
        : LabelForm(lists::kPrnKundEtik03V, std::move(c))
    {
    }
};
class PRNKUNDETIK04V final : public lists::LabelForm
{
public:
    explicit PRNKUNDETIK04V(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckAuswahl))
        : LabelForm(lists::kPrnKundEtik04V, std::move(c))
    {
    }
};
// One member's label: `personNumber` (ETIKPERNUM) at `startPlace` (ETIKSTART).
class PRNKUNDETIK05 final : public lists::SingleLabel
{
public:
    explicit PRNKUNDETIK05(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckAuswahl))
        : SingleLabel("PRNKUNDETIK05", print::zweckform3490(), std::move(c))
    {
    }
};
class PRNKUNDETIK06 final : public lists::SingleLabel
{
public:
    explicit PRNKUNDETIK06(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckAuswahl))
        : SingleLabel("PRNKUNDETIK06", print::herma4615(), std::move(c))
    {
    }
};
// All donors by the sort text `sort` (DRUCKVEREIN: "Name", "Straße", "Ort").
class PRNSPENDETIK01 final : public lists::LabelForm
{
public:
    explicit PRNSPENDETIK01(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckAuswahl))
        : LabelForm(lists::kPrnSpendEtik01, std::move(c))
    {
    }
};
class PRNSPENDETIK02 final : public lists::LabelForm
{
public:
    explicit PRNSPENDETIK02(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckAuswahl))
        : LabelForm(lists::kPrnSpendEtik02, std::move(c))
    {
    }
};
