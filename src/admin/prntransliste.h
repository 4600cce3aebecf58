// PRNTRANSLISTE: the control list of the accounting transfer, one line per row of the work
// table BeitKass (name, BIC, IBAN, creditor id), 46 rows a page, under the title of
// LISTENTITEL with the date of printing.
#pragma once

#include "print/standardpapier.h"

class PRNTRANSLISTE : public STANDARDPAPIER
{
public:
    QString className() const override { return QStringLiteral("PRNTRANSLISTE"); }
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    // A work table that cannot be read is a form error: nothing is output.
    bool DEFINIERESEITEN() override;
};

namespace admin {
// The name column of a row: surname, ", ", first name, each without trailing blanks,
// cut to 30 characters.
QString transferListName(const QString &name, const QString &firstName);
} // namespace admin
