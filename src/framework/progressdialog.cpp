#include "framework/progressdialog.h"

#include "framework/sendhelpers.h"
#include "platform/gui/app.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/textbox.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QProgressBar>

void YIELDMESSAGELOOP(WINDOW *window)
{
    if (window) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (window->widget())
            window->widget()->repaint();
        return;
    }
    QApplication::processEvents();
}

namespace framework {

ProgressStep progressStep(long long count, long long total)
{
    // A total of 0 (an empty table) counts as done rather than dividing by zero.
    if (total <= 0)
        return {PROGRESSDIALOG::kBarWidth, 100};
    const long long capped = std::min(count, total);
    return {int(PROGRESSDIALOG::kBarWidth * capped / total), int(capped * 100 / total)};
}

int barPosition(long long step, long long count)
{
    if (count <= 0)
        return 100;
    return int(uint16_t(step * 100 / count));
}

} // namespace framework

PROGRESSDIALOG::PROGRESSDIALOG(WINDOW *owner, const QString &caption, long long total)
    : form::PROGRESSDIALOG(owner), m_total(total), m_busy(owner)
{
    CAPTION(caption);
    POINTER(std::make_shared<::POINTER>(PointerKind::Hourglass));
    m_pen = std::make_shared<PEN>(COLOR(COLORBLUE));
    m_doneBrush = std::make_shared<BRUSH>(COLOR(COLORBLUE));
    m_restBrush = std::make_shared<BRUSH>(COLOR(COLORWHITE));
    m_textColor = std::make_shared<COLOR>(COLORMAGENTA);
    m_font = std::make_shared<FONT>(QStringLiteral("MS Sans Serif"), 8);
    m_done = std::make_shared<RECTANGLEOBJECT>(POINT(kBarX, kBarY), DIMENSION(0, kBarHeight), m_pen, m_doneBrush);
    m_rest =
        std::make_shared<RECTANGLEOBJECT>(POINT(kBarX, kBarY), DIMENSION(kBarWidth, kBarHeight), m_pen, m_restBrush);
}

PROGRESSDIALOG::~PROGRESSDIALOG() = default;

void PROGRESSDIALOG::ADVANCE(const std::optional<QString> &text)
{
    ++m_count;
    const framework::ProgressStep step = framework::progressStep(m_count, m_total);
    if (m_done && m_rest) {
        m_done->SIZE(DIMENSION(step.width, kBarHeight));
        m_rest->ORIGIN(POINT(kBarX + step.width, kBarY));
        m_rest->SIZE(DIMENSION(kBarWidth - step.width, kBarHeight));
    }
    // The percent text is made once and changes at most a hundred times.
    if (step.percent != m_percentShown) {
        m_percentShown = step.percent;
        const QString percent = QString::number(step.percent) + QStringLiteral(" %");
        if (m_percent)
            m_percent->TEXT(percent);
        else
            m_percent = std::make_shared<TEXTOBJECT>(POINT(155, 42), percent, m_font, m_textColor);
    }
    if (text) {
        m_line = *text;
        m_lineChanged = true;
    }
    m_stepsUnshown = true;
    // A repaint with a pass over the waiting events costs a few hundred microseconds, more
    // than a step over a record: the screen follows the latest step every interval.
    if (m_sinceRepaint.isValid() && m_sinceRepaint.elapsed() < kRepaintIntervalMs)
        return;
    repaintNow();
}

void PROGRESSDIALOG::repaintNow()
{
    m_sinceRepaint.start();
    m_stepsUnshown = false;
    ++m_repaints;
    if (m_lineChanged && m_UPDATETEXT) {
        m_UPDATETEXT->CAPTION(m_line);
        m_lineChanged = false;
    }
    if (surface())
        surface()->update(QRect(kBarX, surface()->height() - kBarY - kBarHeight, kBarWidth, kBarHeight));
    YIELDMESSAGELOOP(this);
}

void PROGRESSDIALOG::ENDPROGRESS()
{
    if (m_stepsUnshown && !hasEnded())
        repaintNow(); // the final count, not one from up to an interval before
    m_percent.reset();
    if (m_done) {
        m_done.reset();
        m_rest.reset();
    }
    ENDDIALOG();
}

void PROGRESSDIALOG::ENDDIALOG(int result)
{
    if (m_stepsUnshown && !hasEnded())
        repaintNow();
    m_busy.release();
    form::PROGRESSDIALOG::ENDDIALOG(result);
}

void PROGRESSDIALOG::EXPOSE(EVENT &)
{
    if (!surface())
        return;
    QPainter p(surface());
    const int h = surface()->height();
    if (m_done)
        m_done->paint(p, h);
    if (m_rest)
        m_rest->paint(p, h);
    if (m_percent)
        m_percent->paint(p, h);
}

void PROGRESSDIALOG::CANCELBUTTON()
{
    TEXTBOX box(this, CAPTION(), QStringLiteral("Möchten Sie wirklich abbrechen?"), BOXYESNO | BOXICONQUESTIONMARK);
    if (box.SHOW() == BOXREPLYYES)
        m_cancel = true;
}

// ---- DLGPROGRESS

DLGPROGRESS::DLGPROGRESS(WINDOW *owner) : form::DLGPROGRESS_RZ(owner), m_busy(owner)
{
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("DLGPROGRESS_RZ"), QStringLiteral("Feedback"),
                                              QStringLiteral("Feedback")));
    if (QProgressBar *b = bar()) {
        b->setRange(1, 100);
        b->setTextVisible(false);
    }
    // The running animation in the place of control 100: a busy indicator (no AVI here).
    if (m_TXTAVI && m_TXTAVI->widget()) {
        auto *busy = new QProgressBar(surface());
        busy->setObjectName(QStringLiteral("ANIMATION"));
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        busy->setGeometry(m_TXTAVI->widget()->geometry().adjusted(40, 10, -40, -10));
        busy->show();
        m_TXTAVI->HIDE();
        m_animation = busy;
    }
}

DLGPROGRESS::~DLGPROGRESS() = default;

const gui::HandlerTable &DLGPROGRESS::classHandlers()
{
    static const gui::HandlerTable table(&DLGWINDOW::classHandlers(),
                                         {
                                             {"PSHCANCEL", gui::on(&DLGPROGRESS::PSHCANCEL)},
                                         });
    return table;
}

QProgressBar *DLGPROGRESS::bar() const
{
    return m_BARFEEDBACK ? qobject_cast<QProgressBar *>(m_BARFEEDBACK->widget()) : nullptr;
}

void DLGPROGRESS::CANCEL(bool allowed)
{
    m_cancelAllowed = allowed;
    if (!allowed && m_PSHCANCEL)
        m_PSHCANCEL->DISABLE();
}

void DLGPROGRESS::processEvents()
{
    // Callers may step once per record: the waiting events are taken at most every
    // kEventInterval, which keeps the dialog moving and "&Abbruch" answering without one
    // event-loop pass per step.
    if (m_sinceEvents.isValid() && m_sinceEvents.elapsed() < kEventIntervalMs)
        return;
    m_sinceEvents.start();
    // Everything that waits, so that "&Abbruch" and Esc work during the run.
    if (APP *app = APP::instance())
        app->EXEC(EXECWHILEEVENT);
    else
        QApplication::processEvents();
}

bool DLGPROGRESS::UPDATETEXT(const QString &text)
{
    processEvents();
    if (m_TXTFEEDBACK)
        m_TXTFEEDBACK->CAPTION(text);
    return !m_cancel;
}

bool DLGPROGRESS::UPDATEBAR(long long step)
{
    processEvents();
    updateBar(step, std::nullopt);
    return !m_cancel;
}

bool DLGPROGRESS::UPDATE(long long step, const std::optional<QString> &text)
{
    processEvents();
    updateBar(step, text);
    return !m_cancel;
}

void DLGPROGRESS::updateBar(long long step, const std::optional<QString> &text)
{
    const int position = framework::barPosition(step, m_count);
    int shown = position;
    if (QProgressBar *b = bar()) {
        // The bar keeps a position inside its range 1 to 100, as the window system's does.
        b->setValue(std::clamp(position, b->minimum(), b->maximum()));
        shown = b->value();
    }
    if (shown == m_last)
        return;
    m_last = std::min(shown, 100);
    if (text && m_TXTFEEDBACK)
        m_TXTFEEDBACK->CAPTION(*text);
    if (m_showPercent && m_TXTPERCENT)
        m_TXTPERCENT->CAPTION(QString::number(m_last) + QStringLiteral(" %"));
}

void DLGPROGRESS::CANCELCOMMAND()
{
    m_cancel = true;
    form::DLGPROGRESS_RZ::CANCELCOMMAND();
}

void DLGPROGRESS::ENDDIALOG(int)
{
    if (m_finished)
        return;
    m_finished = true;
    m_busy.release();
    form::DLGPROGRESS_RZ::ENDDIALOG(99);
}
