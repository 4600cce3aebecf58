// TIMERSLE: a clock or stopwatch edit. While started, a timer refreshes its value every
// NINTERVAL milliseconds: the time of day (style 0), elapsed seconds (1), whole minutes
// (2) or minutes with two decimals (3). Stopping keeps the elapsed time; RESET clears it.
#pragma once

#include "controls/edits/rightsle.h"

#include <memory>

class QTimer;

class TIMERSLE : public RIGHTSLE
{
public:
    TIMERSLE(WINDOW *owner, int id);
    ~TIMERSLE() override;
    QString className() const override { return QStringLiteral("TIMERSLE"); }

    void START();
    void STOP();
    void RESET();
    // One tick: VALUE by NSTYLE.
    void SLETIMER();
    int STYLE(int s) { return NSTYLE = s; }
    int INTERVAL(int ms) { return NINTERVAL = ms; }
    bool running() const { return NTIMERID != 0; }
    int timerInterval() const;

    int NTIMERID = 0;
    int NSECONDSDONE = 0;
    double FSTARTSECONDS = 0;
    int NSTYLE = 1;
    int NINTERVAL = 500;

private:
    double elapsed() const;
    std::unique_ptr<QTimer> m_timer;
};

namespace controls {
// Seconds since midnight of an "hh:mm:ss" text.
int secondsOfTime(const QString &hhmmss);
} // namespace controls
