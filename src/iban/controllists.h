// The IBAN and BIC control lists: 24 print forms over the members (PRN...) and the donors
// (PRNSPEND...), each an IBAN and a BIC version of six kinds. Kinds 01 to 04 list the
// records whose conversion failed with the counts of every page and of the list, kinds 05
// and 15 number their rows and show the IBAN or BIC itself (05 the failed records, 15 all).
// They share one frame and two bodies; each form is a row of kControlLists, the classes
// only name it. The title comes from LISTENTITEL.
#pragma once

#include "platform/dbf/dbserver.h"
#include "print/standardpapier.h"

#include <span>

namespace iban {

struct ControlListVariant
{
    enum class Source { Members, Donors };
    enum class Kind { ByName, ByAccount, ByBankCode, ByNameToCheck, Numbered, NumberedAll };
    // Which records the list shows: a placeholder IBAN ("DEXX") or BIC ("XXXX"), every
    // bank-debit payer ("BLA"), or all.
    enum class Test { NoIban, NoBic, BankDebit, All };
    enum class Column { None, Iban, BicGrouped, BicPlain };

    const char *name;
    Source source;
    Kind kind;
    Test test;
    Column column;
    const char *documentName; // "Ibankontrollliste" or "Bickontrollliste"
};

// The 24 forms, members first.
std::span<const ControlListVariant> controlLists();
// The form of that name; null for none.
const ControlListVariant *controlList(const QString &name);

class ControlList : public STANDARDPAPIER
{
public:
    explicit ControlList(const ControlListVariant &variant) : m_variant(variant) {}
    QString className() const override { return QString::fromLatin1(m_variant.name); }
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    // One pass over the person table in the kind's order; a table that cannot be read is
    // a form error (nothing is output).
    bool DEFINIERESEITEN() override;

private:
    bool numbered() const;
    bool passes(DBSERVER &record) const;
    void countedRow(DBSERVER &record, int y);
    void numberedRow(DBSERVER &record, int y, long long number);

    const ControlListVariant &m_variant;
};

template <int Index> class ControlListOf final : public ControlList
{
public:
    ControlListOf() : ControlList(controlLists()[Index]) {}
};

} // namespace iban

using PRNIBANLIST01 = iban::ControlListOf<0>;
using PRNIBANLIST02 = iban::ControlListOf<1>;
using PRNIBANLIST03 = iban::ControlListOf<2>;
using PRNIBANLIST04 = iban::ControlListOf<3>;
using PRNIBANLIST05 = iban::ControlListOf<4>;
using PRNIBANLIST15 = iban::ControlListOf<5>;
using PRNBICLIST01 = iban::ControlListOf<6>;
using PRNBICLIST02 = iban::ControlListOf<7>;
using PRNBICLIST03 = iban::ControlListOf<8>;
using PRNBICLIST04 = iban::ControlListOf<9>;
using PRNBICLIST05 = iban::ControlListOf<10>;
using PRNBICLIST15 = iban::ControlListOf<11>;
using PRNSPENDIBANLIST01 = iban::ControlListOf<12>;
using PRNSPENDIBANLIST02 = iban::ControlListOf<13>;
using PRNSPENDIBANLIST03 = iban::ControlListOf<14>;
using PRNSPENDIBANLIST04 = iban::ControlListOf<15>;
using PRNSPENDIBANLIST05 = iban::ControlListOf<16>;
using PRNSPENDIBANLIST15 = iban::ControlListOf<17>;
using PRNSPENDBICLIST01 = iban::ControlListOf<18>;
using PRNSPENDBICLIST02 = iban::ControlListOf<19>;
using PRNSPENDBICLIST03 = iban::ControlListOf<20>;
using PRNSPENDBICLIST04 = iban::ControlListOf<21>;
using PRNSPENDBICLIST05 = iban::ControlListOf<22>;
using PRNSPENDBICLIST15 = iban::ControlListOf<23>;
