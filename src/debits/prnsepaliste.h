// The SEPA mandate lists: everyone who pays by bank direct debit (cashier code "BLA",
// without regard to case and surrounding blanks) with name, mandate reference and mandate
// date, 43 a page, with the count of each page and of the whole list. Members by name
// (PRNSEPALISTE) or by bank code (PRNSEPALISTEB), donors by name (PRNSEPALISTES) or by
// person number (PRNSEPALISTESB).
#pragma once

#include "print/standardpapier.h"

namespace debits {

// What tells the four lists apart.
struct MandateListKind
{
    const char *formClass;
    const char *tableClass; // MITGLIED or SPENDER
    const char *order;      // empty: the table's first order
    const char *pageCaption;
    const char *listCaption;
};

const MandateListKind &memberMandatesByName();
const MandateListKind &memberMandatesByBank();
const MandateListKind &donorMandatesByName();
const MandateListKind &donorMandatesByNumber();

// The list form of one kind; the title of its page header comes from LISTENTITEL.
class MandateList : public STANDARDPAPIER
{
public:
    explicit MandateList(const MandateListKind &kind) : m_kind(kind) {}
    QString className() const override { return QString::fromLatin1(m_kind.formClass); }
    // LIZ1 and LIZ2, the list title and the column heads between rules.
    bool DEFINIEREKOPFZEILE() override;
    // A rule, "Stand: " with today's date and the page count.
    bool DEFINIEREFUSSZEILE() override;
    // A4 portrait; one line per direct-debit payer, the counts. A table that cannot be read
    // is a form error: nothing is output.
    bool DEFINIERESEITEN() override;

private:
    const MandateListKind &m_kind;
};

} // namespace debits

class PRNSEPALISTE : public debits::MandateList
{
public:
    PRNSEPALISTE() : MandateList(debits::memberMandatesByName()) {}
};

class PRNSEPALISTEB : public debits::MandateList
{
public:
    PRNSEPALISTEB() : MandateList(debits::memberMandatesByBank()) {}
};

class PRNSEPALISTES : public debits::MandateList
{
public:
    PRNSEPALISTES() : MandateList(debits::donorMandatesByName()) {}
};

class PRNSEPALISTESB : public debits::MandateList
{
public:
    PRNSEPALISTESB() : MandateList(debits::donorMandatesByNumber()) {}
};
