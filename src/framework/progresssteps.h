// A long run's progress in at most about a thousand steps of PROGRESSDIALOG (whose total
// then stays a small number of steps). The run reports every record; the dialog moves on
// the first of each stride and shows the latest text, so its bar fills as before.
#pragma once

#include <QString>

class PROGRESSDIALOG;

namespace framework {

class ProgressSteps
{
public:
    // Records per dialog step for a run over `total` records (at least 1).
    static long long stride(long long total, long long maxSteps = 1000);
    // The total to create the dialog with: the number of steps `total` records make.
    static long long dialogTotal(long long total, long long maxSteps = 1000);

    // REQUIRES: `dialog` was created with dialogTotal(total, maxSteps) and outlives this.
    ProgressSteps(PROGRESSDIALOG &dialog, long long total, long long maxSteps = 1000);
    // One record done: the dialog advances on the first record of each stride, with the
    // latest text given since its last step (an empty text gives none: the line stays).
    void step(const QString &text);

private:
    PROGRESSDIALOG &m_dialog;
    long long m_stride;
    long long m_count = 0;
    QString m_text;
    bool m_textUnshown = false;
};

} // namespace framework
