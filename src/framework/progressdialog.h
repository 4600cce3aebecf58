// The progress dialogs of long runs. PROGRESSDIALOG draws its own 300-pixel bar with a
// percent text and one text line per step and lets only its own window repaint during the
// caller's loop; a step only counts and notes its text and the screen follows at most
// every 50 ms (a repaint costs more than most steps), so a run may step once per record.
// DLGPROGRESS (the shell's table work) has a progress bar, a percent text, a text line, a
// busy animation and "&Abbruch", and reports whether the user asked to stop. Both keep the
// window that started them from taking other commands meanwhile. A total of 0 shows 100 %.
#pragma once

#include "framework/busyguard.h"
#include "framework/dlgwindow.h"
#include "platform/gui/drawobjects.h"
#include "platform/gui/textcontrols.h"

#include <QElapsedTimer>

#include <memory>
#include <optional>

class QProgressBar;

// Takes the waiting events of the thread and handles them, returning when none is left.
// With a window: user input stays queued (only repaints and the like are handled), so
// neither the owner nor the shell takes input during a run.
void YIELDMESSAGELOOP(WINDOW *window = nullptr);

namespace framework {
// The bar of PROGRESSDIALOG after `count` steps of `total`: the done width (of 300) and
// the percent, both capped at full; a total of 0 counts as done.
struct ProgressStep
{
    int width = 0;
    int percent = 0;
};
ProgressStep progressStep(long long count, long long total);
// The position of DLGPROGRESS's bar for a step (whole percent, 16-bit); 100 for a count of 0.
int barPosition(long long step, long long count);
} // namespace framework

namespace form {
class PROGRESSDIALOG : public DIALOGWINDOW
{
public:
    explicit PROGRESSDIALOG(WINDOW *owner) : DIALOGWINDOW(owner, QStringLiteral("_ProgressDialog"), false)
    {
        m_UPDATETEXT = control<FIXEDTEXT>(QStringLiteral("UPDATETEXT"));
        CAPTION(QStringLiteral(" "));
    }

protected:
    FIXEDTEXT *m_UPDATETEXT;
};
} // namespace form

class PROGRESSDIALOG : public form::PROGRESSDIALOG
{
public:
    static constexpr int kBarX = 20;
    static constexpr int kBarY = 40;
    static constexpr int kBarWidth = 300;
    static constexpr int kBarHeight = 20;

    PROGRESSDIALOG(WINDOW *owner, const QString &caption, long long total);
    ~PROGRESSDIALOG() override;
    QString className() const override { return QStringLiteral("PROGRESSDIALOG"); }

    // One step: the bar and the percent text anew, the text line when a text is given;
    // the dialog's own window repaints on the first step and then at most every
    // kRepaintIntervalMs, with the state of the latest step.
    void ADVANCE(const std::optional<QString> &text = std::nullopt);
    // Shows the last step (if not yet shown), removes the drawing objects and ends the dialog.
    void ENDPROGRESS();
    void ENDDIALOG(int result = 0) override;
    void EXPOSE(EVENT &event) override;
    // Asks "Möchten Sie wirklich abbrechen?"; Yes sets the cancel request.
    void CANCELBUTTON();
    bool CANCELREQUESTED() const { return m_cancel; }

    static constexpr qint64 kRepaintIntervalMs = 50;

    long long count() const { return m_count; }
    int doneWidth() const { return m_done ? m_done->SIZE().WIDTH() : 0; }
    // The percent text; empty before the first step.
    QString percentText() const { return m_percent ? m_percent->TEXT() : QString(); }
    // The text line of the latest step (on the screen by the next repaint).
    QString lineText() const { return m_lineChanged ? m_line : m_UPDATETEXT ? m_UPDATETEXT->CAPTION() : QString(); }
    // How often the dialog has brought the screen up to date.
    int repaints() const { return m_repaints; }

private:
    // The text line to the control, the bar's box to repaint, the dialog's own events.
    void repaintNow();

    long long m_total;
    long long m_count = 0;
    bool m_cancel = false;
    int m_percentShown = -1;
    QString m_line;
    bool m_lineChanged = false;
    bool m_stepsUnshown = false;
    int m_repaints = 0;
    QElapsedTimer m_sinceRepaint;
    FontRef m_font;
    std::shared_ptr<PEN> m_pen;
    BrushRef m_doneBrush;
    BrushRef m_restBrush;
    std::shared_ptr<RECTANGLEOBJECT> m_done;
    std::shared_ptr<RECTANGLEOBJECT> m_rest;
    std::shared_ptr<TEXTOBJECT> m_percent;
    std::shared_ptr<COLOR> m_textColor;
    framework::InputBlock m_busy;
};

namespace form {
class DLGPROGRESS_RZ : public DLGWINDOW
{
public:
    explicit DLGPROGRESS_RZ(WINDOW *owner) : DLGWINDOW(owner, QStringLiteral("DLGPROGRESS_RZ"), false)
    {
        m_TXTAVI = control<FIXEDTEXT>(QStringLiteral("TXTAVI"));
        m_TXTFEEDBACK = control<FIXEDTEXT>(QStringLiteral("TXTFEEDBACK"));
        m_TXTPERCENT = control<FIXEDTEXT>(QStringLiteral("TXTPERCENT"));
        m_BARFEEDBACK = control(QStringLiteral("BARFEEDBACK"));
        m_PSHCANCEL = control<PUSHBUTTON>(QStringLiteral("PSHCANCEL"));
        CAPTION(QStringLiteral("Feedback"));
    }

protected:
    FIXEDTEXT *m_TXTAVI;
    FIXEDTEXT *m_TXTFEEDBACK;
    FIXEDTEXT *m_TXTPERCENT;
    CONTROL *m_BARFEEDBACK;
    PUSHBUTTON *m_PSHCANCEL;
};
} // namespace form

class DLGPROGRESS : public form::DLGPROGRESS_RZ
{
public:
    explicit DLGPROGRESS(WINDOW *owner);
    ~DLGPROGRESS() override;
    QString className() const override { return QStringLiteral("DLGPROGRESS"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    long long COUNT() const { return m_count; }
    void COUNT(long long n) { m_count = n; }
    bool PERCENT() const { return m_showPercent; }
    void PERCENT(bool on) { m_showPercent = on; }
    // FALSE disables "&Abbruch"; TRUE does not enable it again.
    void CANCEL(bool allowed);
    virtual bool UPDATETEXT(const QString &text);
    virtual bool UPDATEBAR(long long step);
    virtual bool UPDATE(long long step, const std::optional<QString> &text = std::nullopt);
    void PSHCANCEL() { m_cancel = true; }
    // Esc and the close box ask to stop as the button does.
    void CANCELCOMMAND() override;
    // Ends the dialog with 99; a second call does nothing.
    void ENDDIALOG(int result = 0) override;
    bool cancelRequested() const { return m_cancel; }
    int lastPercent() const { return m_last; }
    QProgressBar *bar() const;

private:
    static constexpr qint64 kEventIntervalMs = 50;

    void processEvents();
    void updateBar(long long step, const std::optional<QString> &text);

    QElapsedTimer m_sinceEvents; // since the last pass over the waiting events

    long long m_count = 0;
    int m_last = 0;
    bool m_cancel = false;
    bool m_showPercent = true;
    bool m_cancelAllowed = true;
    bool m_finished = false;
    QWidget *m_animation = nullptr;
    framework::InputBlock m_busy;
};
