// PRNSEPA01LISTE: the pre-list "Einziehungsliste" of every SEPA run, one line per row of the
// debit work table BEITKASS (name, mandate, sequence text, amount) with the page sum and the
// running grand total under each page. It prints whatever the table holds; the title comes
// from LISTENTITEL.
#pragma once

#include "print/standardpapier.h"

class PRNSEPA01LISTE : public STANDARDPAPIER
{
public:
    QString className() const override { return QStringLiteral("PRNSEPA01LISTE"); }
    // Title centred and "Stand: " with today's date flush right, the account line of WIR
    // ("Konto: " IBAN, two blanks, BIC) and the column heads between rules.
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    // 45 lines a page from y 180, numbered across pages; a table that cannot be read is a
    // form error and nothing is output.
    bool DEFINIERESEITEN() override;
};

namespace debits {

// Sets LISTENTITEL to "Einziehungsliste" and prints the pre-list with `owner`'s print
// dialog. True when something was printed, written or previewed.
bool printSepaPreList(WINDOW *owner);

} // namespace debits
