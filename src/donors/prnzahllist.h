// The payment lists: the donations booked on one day (PRNZAHLLIST01, LISTDATUM) or for one
// month, quarter, half-year or year (PRNZAHLLIST02 to 05, LISTZEITRAUM compared exactly
// with MONAT, VIERTEL, HALB or JAHR), each also for one club (the V forms, DRUCKAUSWAHL).
// One line per donation with running number, booking day, donor, on the day lists the
// period, and the amount; page sums and the running total. The forms only read.
#pragma once

#include "print/standardpapier.h"

namespace donors {

// Which donations a payment list selects.
enum class PaymentSelection { Day, Month, Quarter, HalfYear, Year };

class PaymentList : public STANDARDPAPIER
{
public:
    PaymentList(PaymentSelection selection, bool oneClub) : m_selection(selection), m_oneClub(oneClub) {}
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    // A table that cannot be read is a form error: nothing is output.
    bool DEFINIERESEITEN() override;

private:
    PaymentSelection m_selection;
    bool m_oneClub;
};

} // namespace donors

class PRNZAHLLIST01 : public donors::PaymentList
{
public:
    PRNZAHLLIST01() : PaymentList(donors::PaymentSelection::Day, false) {}
    QString className() const override { return QStringLiteral("PRNZAHLLIST01"); }
};

class PRNZAHLLIST02 : public donors::PaymentList
{
public:
    PRNZAHLLIST02() : PaymentList(donors::PaymentSelection::Month, false) {}
    QString className() const override { return QStringLiteral("PRNZAHLLIST02"); }
};

class PRNZAHLLIST03 : public donors::PaymentList
{
public:
    PRNZAHLLIST03() : PaymentList(donors::PaymentSelection::Quarter, false) {}
    QString className() const override { return QStringLiteral("PRNZAHLLIST03"); }
};

class PRNZAHLLIST04 : public donors::PaymentList
{
public:
    PRNZAHLLIST04() : PaymentList(donors::PaymentSelection::HalfYear, false) {}
    QString className() const override { return QStringLiteral("PRNZAHLLIST04"); }
};

class PRNZAHLLIST05 : public donors::PaymentList
{
public:
    PRNZAHLLIST05() : PaymentList(donors::PaymentSelection::Year, false) {}
    QString className() const override { return QStringLiteral("PRNZAHLLIST05"); }
};

class PRNZAHLLIST01V : public donors::PaymentList
{
public:
    PRNZAHLLIST01V() : PaymentList(donors::PaymentSelection::Day, true) {}
    QString className() const override { return QStringLiteral("PRNZAHLLIST01V"); }
};

class PRNZAHLLIST02V : public donors::PaymentList
{
public:
    PRNZAHLLIST02V() : PaymentList(donors::PaymentSelection::Month, true) {}
    QString className() const override { return QStringLiteral("PRNZAHLLIST02V"); }
};

class PRNZAHLLIST03V : public donors::PaymentList
{
public:
    PRNZAHLLIST03V() : PaymentList(donors::PaymentSelection::Quarter, true) {}
    QString className() const override { return QStringLiteral("PRNZAHLLIST03V"); }
};

class PRNZAHLLIST04V : public donors::PaymentList
{
public:
    PRNZAHLLIST04V() : PaymentList(donors::PaymentSelection::HalfYear, true) {}
    QString className() const override { return QStringLiteral("PRNZAHLLIST04V"); }
};

class PRNZAHLLIST05V : public donors::PaymentList
{
public:
    PRNZAHLLIST05V() : PaymentList(donors::PaymentSelection::Year, true) {}
    QString className() const override { return QStringLiteral("PRNZAHLLIST05V"); }
};
