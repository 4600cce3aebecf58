// The counted address lists: members by a chosen order (all or one club), telephone lists,
// members with and without bank direct debit, and donors by a chosen order. They share one
// frame: letterhead of LIZ1 and LIZ2, title, the captions "Vorname, Name", "Straße",
// "Plz/Ort", rows from y 230 to the limit 2360 with the count of every page and of the
// list. Each form is a row of CountedListDefinition; the classes only name it.
#pragma once

#include "lists/listchoice.h"
#include "print/standardpapier.h"

namespace lists {

struct CountedListDefinition
{
    enum class Source { Members, Donors };
    enum class Test { All, Telephone, BankDebit, NoBankDebit };

    const char *name;
    Source source;
    // A fixed order name; null: the order named by the sort text (sortOrderName), "": the
    // order the table opens with.
    const char *order;
    bool oneClub;
    Test test;
    const char *pageCaption;     // at a page break
    const char *lastPageCaption; // at the end
    const char *listCaption;
};

// The order name of a sort text on the member or donor table ("Name" → "MINAME" ...); an
// unknown text gives "" (the order the table opens with).
QString sortOrderName(CountedListDefinition::Source source, const QString &sortText);

class CountedAddressList : public STANDARDPAPIER
{
public:
    CountedAddressList(const CountedListDefinition &definition, ListChoice choice);
    QString className() const override { return QString::fromLatin1(m_definition.name); }
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    // The rows of the records that pass the form's test, then the counts; a table that
    // cannot be read is a form error (nothing is output).
    bool DEFINIERESEITEN() override;

private:
    bool passes(DBSERVER &record) const;

    const CountedListDefinition &m_definition;
    ListChoice m_choice;
};

extern const CountedListDefinition kPrnKundList01, kPrnKundList01V, kPrnTelefon01, kPrnTelefon02, kPrnTelefon01V,
    kPrnTelefon02V, kPrnBankList01, kPrnBankList02, kPrnBankList01V, kPrnBankList02V, kPrnSpendList01, kPrnSpendList01V;

} // namespace lists

// Members in the order of the sort text `sort`; the V form only those of `club`. The
// dialog keeps the sort text in DRUCKVEREIN and the club in DRUCKAUSWAHL.
class PRNKUNDLIST01 final : public lists::CountedAddressList
{
public:
    explicit PRNKUNDLIST01(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckAuswahl))
        : CountedAddressList(lists::kPrnKundList01, std::move(c))
    {
    }
};
class PRNKUNDLIST01V final : public lists::CountedAddressList
{
public:
    explicit PRNKUNDLIST01V(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckAuswahl))
        : CountedAddressList(lists::kPrnKundList01V, std::move(c))
    {
    }
};
// Members with a telephone number, by name (01) or by number (02); V: of `club`
// (DRUCKVEREIN).
class PRNTELEFON01 final : public lists::CountedAddressList
{
public:
    explicit PRNTELEFON01(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckVerein))
        : CountedAddressList(lists::kPrnTelefon01, std::move(c))
    {
    }
};
class PRNTELEFON02 final : public lists::CountedAddressList
{
public:
    explicit PRNTELEFON02(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckVerein))
        : CountedAddressList(lists::kPrnTelefon02, std::move(c))
    {
    }
};
class PRNTELEFON01V final : public lists::CountedAddressList
{
public:
    explicit PRNTELEFON01V(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckVerein))
        : CountedAddressList(lists::kPrnTelefon01V, std::move(c))
    {
    }
};
class PRNTELEFON02V final : public lists::CountedAddressList
{
public:
    explicit PRNTELEFON02V(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckVerein))
        : CountedAddressList(lists::kPrnTelefon02V, std::move(c))
    {
    }
};
// Members who pay by bank direct debit (KASSIERER "BLA" in any case, 01) or not (02); V:
// of `club` (DRUCKVEREIN).
class PRNBANKLIST01 final : public lists::CountedAddressList
{
public:
    explicit PRNBANKLIST01(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckVerein))
        : CountedAddressList(lists::kPrnBankList01, std::move(c))
    {
    }
};
class PRNBANKLIST02 final : public lists::CountedAddressList
{
public:
    explicit PRNBANKLIST02(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckVerein))
        : CountedAddressList(lists::kPrnBankList02, std::move(c))
    {
    }
};
class PRNBANKLIST01V final : public lists::CountedAddressList
{
public:
    explicit PRNBANKLIST01V(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckVerein))
        : CountedAddressList(lists::kPrnBankList01V, std::move(c))
    {
    }
};
class PRNBANKLIST02V final : public lists::CountedAddressList
{
public:
    explicit PRNBANKLIST02V(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckVerein))
        : CountedAddressList(lists::kPrnBankList02V, std::move(c))
    {
    }
};
// Donors in the order of the sort text `sort`; the V form only those of `club`
// (DRUCKVEREIN holds the sort text, DRUCKAUSWAHL the club).
class PRNSPENDLIST01 final : public lists::CountedAddressList
{
public:
    explicit PRNSPENDLIST01(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckAuswahl))
        : CountedAddressList(lists::kPrnSpendList01, std::move(c))
    {
    }
};
class PRNSPENDLIST01V final : public lists::CountedAddressList
{
public:
    explicit PRNSPENDLIST01V(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckAuswahl))
        : CountedAddressList(lists::kPrnSpendList01V, std::move(c))
    {
    }
};
