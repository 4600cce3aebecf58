// The address lists of members and donors on the address-list frame (letterhead, title,
// date, column heads; 44 rows a page from y 210): all members, one club, one dues kind,
// by membership number, donors of one payment interval; and the two footer-only forms.
// Each form is a row of AddressListDefinition; the classes only name it.
#pragma once

#include "lists/listchoice.h"
#include "print/standardpapier.h"

namespace lists {

struct AddressListDefinition
{
    enum class Source { None, Members, Donors };
    enum class Selection { All, DuesKind, PaymentInterval }; // BEITFRIS / ZAHLWEISE = selection
    enum class Row { Address, DuesAmount, DonationAmount, MemberNumber };

    const char *name;
    Source source;
    const char *order; // "" for the order the table opens with
    bool oneClub;
    Selection selection;
    Row row;
    bool wideFrame = false;     // rules 1900 wide, rows to 2500, footer at 2550
    int memberNumberDigits = 8; // of "0000" + MITNUMMER, the last ones printed
};

class AddressList : public STANDARDPAPIER
{
public:
    AddressList(const AddressListDefinition &definition, ListChoice choice);
    QString className() const override { return QString::fromLatin1(m_definition.name); }
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    // One row per record that passes the selection; a table that cannot be read is a form
    // error (nothing is output).
    bool DEFINIERESEITEN() override;

private:
    bool passes(DBSERVER &record) const;
    void drawRow(int y, DBSERVER &record);

    const AddressListDefinition &m_definition;
    ListChoice m_choice;
};

extern const AddressListDefinition kPrnAdressen, kPrnAdressenV, kPrnAdressen1, kPrnAdressen1V, kPrnAdressen4,
    kPrnAdressen5, kPrnAdressen5V, kPrnAdressen6, kPrnAdressenSp1, kPrnAdressenSp1V;

} // namespace lists

// All members: name, first name, street, postcode and town, in name order.
class PRNADRESSEN final : public lists::AddressList
{
public:
    explicit PRNADRESSEN(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckVerein))
        : AddressList(lists::kPrnAdressen, std::move(c))
    {
    }
};
// The members of the club `club`.
class PRNADRESSENV final : public lists::AddressList
{
public:
    explicit PRNADRESSENV(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckVerein))
        : AddressList(lists::kPrnAdressenV, std::move(c))
    {
    }
};
// The members whose BEITFRIS is the dues kind `selection` ("M", "J"), with BEITEURO.
class PRNADRESSEN1 final : public lists::AddressList
{
public:
    explicit PRNADRESSEN1(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckVerein))
        : AddressList(lists::kPrnAdressen1, std::move(c))
    {
    }
};
class PRNADRESSEN1V final : public lists::AddressList
{
public:
    explicit PRNADRESSEN1V(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckVerein))
        : AddressList(lists::kPrnAdressen1V, std::move(c))
    {
    }
};
// A page footer and nothing else.
class PRNADRESSEN4 final : public lists::AddressList
{
public:
    explicit PRNADRESSEN4(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckVerein))
        : AddressList(lists::kPrnAdressen4, std::move(c))
    {
    }
};
// All members by membership number: number, name, cashier code, payments a year, address.
class PRNADRESSEN5 final : public lists::AddressList
{
public:
    explicit PRNADRESSEN5(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckVerein))
        : AddressList(lists::kPrnAdressen5, std::move(c))
    {
    }
};
class PRNADRESSEN5V final : public lists::AddressList
{
public:
    explicit PRNADRESSEN5V(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckVerein))
        : AddressList(lists::kPrnAdressen5V, std::move(c))
    {
    }
};
// A page footer (rule at 2550 over 1900) and nothing else.
class PRNADRESSEN6 final : public lists::AddressList
{
public:
    explicit PRNADRESSEN6(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckVerein))
        : AddressList(lists::kPrnAdressen6, std::move(c))
    {
    }
};
// The donors whose ZAHLWEISE is the payment interval `selection`, with BEITRAG.
class PRNADRESSENSP1 final : public lists::AddressList
{
public:
    explicit PRNADRESSENSP1(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckVerein))
        : AddressList(lists::kPrnAdressenSp1, std::move(c))
    {
    }
};
class PRNADRESSENSP1V final : public lists::AddressList
{
public:
    explicit PRNADRESSENSP1V(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckVerein))
        : AddressList(lists::kPrnAdressenSp1V, std::move(c))
    {
    }
};
