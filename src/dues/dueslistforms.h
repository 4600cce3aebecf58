// The print forms of the dues lists: the dunning list and the cashier lists with their
// page sums and running totals, the dues lists (members with and without bank debit, dues
// paid in a year, members not collected) and the quarter debit labels. Each reads its
// title (LISTENTITEL) and, where it needs them, LISTJAHR and DRUCKVEREIN from the
// hand-over variables the dialog set; amounts print with two decimals and the decimal
// comma and keep all their digits.
#pragma once

#include "print/standardpapier.h"

// The open dues held in BEITHILF: name, period and open amount a row, 44 a page, with the
// page sum (STATWERT1) and the running total (STATWERT2) at the foot of every page.
class PRNMAHNLISTE : public STANDARDPAPIER
{
public:
    QString className() const override { return QStringLiteral("PRNMAHNLISTE"); }
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    bool DEFINIERESEITEN() override;
};

// The cashier list of MITHILF on A4 landscape, 23 rows a page, with page sum (STATWERT11)
// and running total (STATWERT12).
class CashierListForm : public STANDARDPAPIER
{
public:
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    bool DEFINIERESEITEN() override;

protected:
    CashierListForm(const char *order, bool owingOnly) : m_order(order), m_owingOnly(owingOnly) {}

private:
    const char *m_order;
    bool m_owingOnly; // rows without an amount are left out
};

// In name order.
class PRNKASSLI04 : public CashierListForm
{
public:
    PRNKASSLI04() : CashierListForm("Mithilf", false) {}
    QString className() const override { return QStringLiteral("PRNKASSLI04"); }
};

// In street order, only the members who owe something.
class PRNKASSLI02 : public CashierListForm
{
public:
    PRNKASSLI02() : CashierListForm("MitStrass", true) {}
    QString className() const override { return QStringLiteral("PRNKASSLI02"); }
};

// The name-order page once more (no window prints it).
class PRNKASSLI01 : public CashierListForm
{
public:
    PRNKASSLI01() : CashierListForm("Mithilf", false) {}
    QString className() const override { return QStringLiteral("PRNKASSLI01"); }
};

// The dues lists' frame: letterhead, title and date, the column heads of an address or a
// year list, and the page count.
class DuesListForm : public STANDARDPAPIER
{
public:
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;

protected:
    enum class Heads {
        Address,            // Name, Vorname, Strasse, Ort
        AddressWithCashier, // and "Kas." flush right
        Year                // Name, Vorname, für, Beitrag, Betrag
    };
    explicit DuesListForm(Heads heads) : m_heads(heads) {}

private:
    Heads m_heads;
};

// An address list of MITGLIED (bank-debit payers or the others, all or one club) or of
// MITHILF (every row), 44 rows a page.
class DuesAddressListForm : public DuesListForm
{
public:
    bool DEFINIERESEITEN() override;

protected:
    enum class Source { BankDebitMembers, OtherMembers, WorkTable };
    DuesAddressListForm(Source source, bool oneClub);

private:
    Source m_source;
    bool m_oneClub;
};

class PRNBEITLIST01 : public DuesAddressListForm
{
public:
    PRNBEITLIST01() : DuesAddressListForm(Source::BankDebitMembers, false) {}
    QString className() const override { return QStringLiteral("PRNBEITLIST01"); }
};

class PRNBEITLIST01V : public DuesAddressListForm
{
public:
    PRNBEITLIST01V() : DuesAddressListForm(Source::BankDebitMembers, true) {}
    QString className() const override { return QStringLiteral("PRNBEITLIST01V"); }
};

class PRNBEITLIST02 : public DuesAddressListForm
{
public:
    PRNBEITLIST02() : DuesAddressListForm(Source::OtherMembers, false) {}
    QString className() const override { return QStringLiteral("PRNBEITLIST02"); }
};

class PRNBEITLIST02V : public DuesAddressListForm
{
public:
    PRNBEITLIST02V() : DuesAddressListForm(Source::OtherMembers, true) {}
    QString className() const override { return QStringLiteral("PRNBEITLIST02V"); }
};

// The members not collected, as the search left them in MITHILF.
class PRNBEITLIST04 : public DuesAddressListForm
{
public:
    PRNBEITLIST04() : DuesAddressListForm(Source::WorkTable, false) {}
    QString className() const override { return QStringLiteral("PRNBEITLIST04"); }
};

// The dues paid in the year LISTJAHR (all clubs or DRUCKVEREIN), 42 rows a page, with the
// page sum and, from the second page on, the running total.
class DuesYearListForm : public DuesListForm
{
public:
    bool DEFINIERESEITEN() override;

protected:
    DuesYearListForm(bool oneClub, QString currency)
        : DuesListForm(Heads::Year), m_oneClub(oneClub), m_currency(std::move(currency))
    {
    }

private:
    bool m_oneClub;
    QString m_currency;
};

class PRNBEITLIST03 : public DuesYearListForm
{
public:
    PRNBEITLIST03() : DuesYearListForm(false, QStringLiteral(" EUR")) {}
    QString className() const override { return QStringLiteral("PRNBEITLIST03"); }
};

class PRNBEITLIST03V : public DuesYearListForm
{
public:
    PRNBEITLIST03V() : DuesYearListForm(true, QStringLiteral(" €")) {}
    QString className() const override { return QStringLiteral("PRNBEITLIST03V"); }
};

// Header and footer of the address lists only; no page of their own.
class PRNBEITLIST05 : public DuesListForm
{
public:
    PRNBEITLIST05() : DuesListForm(Heads::Address) {}
    QString className() const override { return QStringLiteral("PRNBEITLIST05"); }
};

class PRNBEITLIST06 : public DuesListForm
{
public:
    PRNBEITLIST06() : DuesListForm(Heads::Address) {}
    QString className() const override { return QStringLiteral("PRNBEITLIST06"); }
};

// The quarter debit labels: GEBLIST in name order on Zweckform 3490, three across, with
// the sender line of the organisation record and its label rows a sheet (LIZ34).
class PRNQUARTETIK3490 : public STANDARDPAPIER
{
public:
    QString className() const override { return QStringLiteral("PRNQUARTETIK3490"); }
    bool DEFINIERESEITEN() override;

    // Label rows of the last sheets laid out (the organisation's count, or the stock's 7).
    int ETIKZEILEN() const { return m_rows; }

private:
    int m_rows = 7;
};
