/*
 * Turns a donation amount into the figures and words of a receipt and fits the words into their
 * box. Both word forms start from amountWords, which takes its parts from euroCents.
 * fitReceiptWords gives up hyphens first, then splits the words over two lines, and then lowers
 * the height; the caller supplies the text measurement.
 */
#include "donors/receiptamount.h"

#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"
#include "print/listframe.h"
#include "shell/numbertowords.h"

#include <algorithm>

namespace donors {

// Rounds to whole cents before splitting, so the cents stay within 0 to 99: 12.34 becomes 1234 and
// then 12 and 34, and -7.05 gives 7 and 5.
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
    // The replacement is case-sensitive, so upper-case euros and lower-case cents each need their
    // own pass.
    words.replace(QStringLiteral("sechszig"), QStringLiteral("sechzig"));
    return words;
}

QString receiptFigures(const rt::Decimal &amount)
{
    const QString figures = print::trimmedAmount(amount) + QStringLiteral(" €") + QStringLiteral(" --------");
    return rt::LEFT(figures, 45);
}

namespace {

constexpr int kHyphens = 34;
constexpr int kWordsLineLength = 60;

// The line with as many of `most` hyphens after two blanks as fit `width`; the text alone
// when none fits.
QString withHyphens(const QString &text, int most, int width, int height,
                    const std::function<int(const QString &, int)> &widthAt)
{
    // Counting down makes the first line that fits the one with the most hyphens.
    for (int n = most; n > 0; --n) {
        const QString line = text + QStringLiteral("  ") + QString(n, QLatin1Char('-'));
        if (widthAt(line, height) <= width)
            return line;
    }
    return text;
}

} // namespace

QString receiptWords(const rt::Decimal &amount)
{
    const QString words = amountWords(amount);
    // Words of 40 characters leave 60 - 40 - 2 = 18 hyphens, words of 20 get the limit of 34, and
    // from 58 characters on there are none.
    const int room = std::min(kWordsLineLength - int(words.size()) - 2, kHyphens);
    return room > 0 ? words + QStringLiteral("  ") + QString(room, QLatin1Char('-')) : words;
}

ReceiptWordsLayout fitReceiptWords(const rt::Decimal &amount, int width, int fullHeight, int boxHeight, int minHeight,
                                   const std::function<int(const QString &, int)> &widthAt)
{
    const QString words = amountWords(amount).trimmed();
    const QString full = receiptWords(amount);
    if (widthAt(full, fullHeight) <= width)
        return {fullHeight, {full}};
    // The search starts from the hyphens the full line had; the lower bound of 1 still gives one
    // try when it had none.
    const int hyphensOfFull = int(full.size() - words.size()) - 2;
    if (widthAt(words, fullHeight) <= width)
        return {fullHeight, {withHyphens(words, std::max(hyphensOfFull, 1), width, fullHeight, widthAt)}};

    // Two lines, split at the blank that leaves the wider line narrowest.
    QString first = words, second;
    int best = -1;
    // Tries each blank as the split: line widths of 220 and 180 beat 100 and 300, because 220 is
    // the smaller maximum. On a tie the earlier blank stays.
    for (qsizetype at = words.indexOf(QLatin1Char(' ')); at > 0; at = words.indexOf(QLatin1Char(' '), at + 1)) {
        const QString a = words.left(at).trimmed(), b = words.mid(at + 1).trimmed();
        if (a.isEmpty() || b.isEmpty())
            continue;
        const int wider = std::max(widthAt(a, fullHeight), widthAt(b, fullHeight));
        if (best < 0 || wider < best) {
            best = wider;
            first = a;
            second = b;
        }
    }
    const QStringList lines = second.isEmpty() ? QStringList{first} : QStringList{first, second};
    const int count = int(lines.size());
    // The lines share the box height: with a box of 60 and a full height of 40, two lines start at
    // 30, but never below minHeight.
    int height = std::max(minHeight, std::min(fullHeight, boxHeight / count));
    const auto fits = [&](int h) {
        return std::all_of(lines.begin(), lines.end(), [&](const QString &l) { return widthAt(l, h) <= width; });
    };
    // Stops at minHeight even if a line is still too wide.
    while (height > minHeight && !fits(height))
        --height;
    ReceiptWordsLayout out{height, lines};
    // Hyphens come last, after the height is settled, so they never make the words smaller.
    out.lines.back() = withHyphens(out.lines.back(), kHyphens, width, height, widthAt);
    return out;
}

} // namespace donors
