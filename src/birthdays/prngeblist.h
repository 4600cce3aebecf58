// The birthday and jubilee lists: the rows of the work table GEBLIST as blocks of three
// lines (name and date; street and telephone; postcode, town and years), eleven a page,
// under the letterhead, LISTENTITEL and the column heads. PRNGEBLIST prints the monthly
// birthday lists, PRNGEBLIST4 the yearly jubilee list; PRNGEBLIST2 and PRNGEBLIST3 are
// variants with the date in the header that no window starts.
#pragma once

#include "print/standardpapier.h"

namespace birthdays {

// What the members of the family differ in.
struct BirthdayListVariant
{
    const char *name;
    const char *order;     // "": the order GEBLIST opens with
    bool withAssociation;  // LIZ1 and a blank before LIZ2, LIZ3, LIZ4
    int letterheadLimit;   // characters kept of the letterhead line; 0 keeps it whole
    bool dateInHeader;     // "Stand: " in the header (else in the footer)
    const char *dateHead;  // "Geburtsdatum" or "Eintrittsdatum"
    const char *yearsHead; // "Alter" or "Jahre"
};

extern const BirthdayListVariant kPrnGebList, kPrnGebList2, kPrnGebList3, kPrnGebList4;

class BirthdayList : public STANDARDPAPIER
{
public:
    // `firstMonth`: the month the list begins with; the months before it follow at the end,
    // as a range over the year's end runs (November ... Februar).
    explicit BirthdayList(const BirthdayListVariant &variant, int firstMonth = 1)
        : m_variant(variant), m_firstMonth(firstMonth)
    {
    }
    QString className() const override { return QString::fromLatin1(m_variant.name); }
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    // A work table that cannot be read is a form error: nothing is output.
    bool DEFINIERESEITEN() override;

private:
    const BirthdayListVariant &m_variant;
    int m_firstMonth;
};

// The years of a row as printed: right-aligned in three characters, then "  Jahre".
QString yearsText(long long years);

} // namespace birthdays

class PRNGEBLIST final : public birthdays::BirthdayList
{
public:
    explicit PRNGEBLIST(int firstMonth = 1) : BirthdayList(birthdays::kPrnGebList, firstMonth) {}
};
class PRNGEBLIST2 final : public birthdays::BirthdayList
{
public:
    PRNGEBLIST2() : BirthdayList(birthdays::kPrnGebList2) {}
};
class PRNGEBLIST3 final : public birthdays::BirthdayList
{
public:
    PRNGEBLIST3() : BirthdayList(birthdays::kPrnGebList3) {}
};
class PRNGEBLIST4 final : public birthdays::BirthdayList
{
public:
    PRNGEBLIST4() : BirthdayList(birthdays::kPrnGebList4) {}
};
