#include "donors/receiptamount.h"

#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"
#include "print/listframe.h"
#include "shell/numbertowords.h"

namespace donors {

EuroCents euroCents(const rt::Decimal &amount)
{
    const rt::Decimal cents = (amount.abs() * rt::Decimal(100)).rounded(0);
    const long long whole = cents.toLongLong();
    return {whole / 100, int(whole % 100)};
}

QString amountWords(const rt::Decimal &amount)
{
    const EuroCents parts = euroCents(amount);
    QString words = CWHOLE(parts.euros) + QStringLiteral(" EUR ") + CGANZE(parts.cents);
    // The words of sixty must never read "sechszig", whatever the word routine gives.
    words.replace(QStringLiteral("SECHSZIG"), QStringLiteral("SECHZIG"));
    words.replace(QStringLiteral("sechszig"), QStringLiteral("sechzig"));
    return words;
}

QString receiptFigures(const rt::Decimal &amount)
{
    const QString figures = print::trimmedAmount(amount) + QStringLiteral(" €") + QStringLiteral(" --------");
    return rt::LEFT(figures, 45);
}

QString receiptWords(const rt::Decimal &amount)
{
    return rt::LEFT(amountWords(amount) + QStringLiteral("  ") + rt::REPLICATE(QStringLiteral("-"), 34), 60);
}

} // namespace donors
