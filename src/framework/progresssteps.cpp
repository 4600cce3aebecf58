/*
 * Thins one report per record to a bounded number of dialog steps; the step size and the dialog's
 * total both round up, so the bar ends full.
 */
#include "framework/progresssteps.h"

#include "framework/progressdialog.h"

#include <algorithm>

namespace framework {

long long ProgressSteps::stride(long long total, long long maxSteps)
{
    maxSteps = std::max(1LL, maxSteps);
    // 2500 records in 1000 steps give 3499 / 1000 = 3; a total of 0 gives 0, raised to 1 so
    // dialogTotal can divide by it.
    return std::max(1LL, (total + maxSteps - 1) / maxSteps);
}

long long ProgressSteps::dialogTotal(long long total, long long maxSteps)
{
    const long long s = stride(total, maxSteps);
    return (std::max(0LL, total) + s - 1) / s;
}

ProgressSteps::ProgressSteps(PROGRESSDIALOG &dialog, long long total, long long maxSteps)
    : m_dialog(dialog), m_stride(stride(total, maxSteps))
{
}

void ProgressSteps::step(const QString &text)
{
    // A search names only every so many records: the others keep the line.
    if (!text.isEmpty()) {
        m_text = text;
        m_textUnshown = true;
    }
    // Tests the count before raising it: with a stride of 3, calls 1, 4 and 7 advance.
    if (m_count++ % m_stride != 0)
        return;
    if (m_textUnshown) {
        m_textUnshown = false;
        m_dialog.ADVANCE(m_text);
    } else {
        m_dialog.ADVANCE();
    }
}

} // namespace framework
