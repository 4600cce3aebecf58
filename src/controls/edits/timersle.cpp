/*
 * Measures time by comparing the clock at two moments, not by counting ticks, so a late tick loses
 * nothing. START notes the start second, STOP adds the run to NSECONDSDONE, and SLETIMER in styles
 * 1 to 3 shows the earlier runs plus the current one. NTIMERID is nonzero during a run.
 */
#include "controls/edits/timersle.h"

#include "platform/runtime/datefunctions.h"

#include <QTimer>

#include <cmath>

int controls::secondsOfTime(const QString &t)
{
    // Missing or unreadable parts count as 0: "1:30" gives 5400.
    const QStringList p = t.split(u':');
    return p.value(0).toInt() * 3600 + p.value(1).toInt() * 60 + p.value(2).toInt();
}

TIMERSLE::TIMERSLE(WINDOW *owner, int id) : RIGHTSLE(owner, id) {}

TIMERSLE::~TIMERSLE()
{
    STOP();
}

double TIMERSLE::elapsed() const
{
    return controls::secondsOfTime(rt::TIME()) - FSTARTSECONDS;
}

int TIMERSLE::timerInterval() const
{
    return m_timer ? m_timer->interval() : 0;
}

void TIMERSLE::START()
{
    if (NTIMERID != 0)
        return;
    m_timer = std::make_unique<QTimer>();
    // The interval is read here, so a later INTERVAL takes effect at the next start.
    m_timer->setInterval(NINTERVAL);
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] { SLETIMER(); });
    m_timer->start();
    NTIMERID = 1;
    FSTARTSECONDS = controls::secondsOfTime(rt::TIME());
}

void TIMERSLE::STOP()
{
    if (NTIMERID == 0)
        return;
    m_timer.reset();
    NTIMERID = 0;
    NSECONDSDONE += int(elapsed());
}

void TIMERSLE::RESET()
{
    STOP();
    FSTARTSECONDS = 0;
    NSECONDSDONE = 0;
    VALUE(rt::Value(0));
}

void TIMERSLE::SLETIMER()
{
    const double run = NTIMERID != 0 ? elapsed() : 0;
    switch (NSTYLE) {
    case 0:
        VALUE(rt::Value(rt::TIME()));
        break;
    case 1:
        VALUE(rt::Value(NSECONDSDONE + int(run)));
        break;
    case 2:
        VALUE(rt::Value((NSECONDSDONE + int(run)) / 60));
        break;
    case 3:
        // 100 seconds give 1.67.
        VALUE(rt::Value(rt::Decimal::fromDouble(std::round((NSECONDSDONE + run) / 60.0 * 100) / 100, 2)));
        break;
    default:
        break;
    }
}
