// The SEPA information letter: one page per member (PRNIBANLIST06) or donor
// (PRNSPENDIBANLIST06) who pays by bank debit, in name order, with the IBAN and BIC of the
// conversion, the mandate reference and the association's creditor identifier. The letter
// date comes from DRUCKDATUM.
#pragma once

#include "print/standardpapier.h"

namespace iban {

class InformationLetter : public STANDARDPAPIER
{
public:
    explicit InformationLetter(bool donors) : m_donors(donors) {}
    QString className() const override
    {
        return m_donors ? QStringLiteral("PRNSPENDIBANLIST06") : QStringLiteral("PRNIBANLIST06");
    }
    // No page header and no page footer.
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    // The letters; a table that cannot be read is a form error (nothing is output).
    bool DEFINIERESEITEN() override;

private:
    bool m_donors;
};

} // namespace iban

class PRNIBANLIST06 final : public iban::InformationLetter
{
public:
    PRNIBANLIST06() : InformationLetter(false) {}
};

class PRNSPENDIBANLIST06 final : public iban::InformationLetter
{
public:
    PRNSPENDIBANLIST06() : InformationLetter(true) {}
};
