/*
 * Draws the month calendar and turns keys and clicks into date moves. CalendarWidget only forwards
 * Qt events to its PECALENDAR, which holds the current date, range and first weekday. Key moves
 * compute a target and pass it to moveTo, which repaints two cells or the whole control. paint
 * also stores the layout and the header's text rectangles, which the mouse code then uses for hit
 * tests. A temporary year edit lies over the header until HANDLEYEARSLE commits it; choosing and
 * closing leave through onChosen and onClose.
 */
#include "controls/calendar/pecalendar.h"

#include "platform/gui/graphics.h"
#include "platform/gui/window.h"
#include "platform/runtime/datefunctions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace controls;

namespace {

const QColor kFace(240, 240, 240);
const QColor kCaption(0, 84, 227);
const QColor kCaptionText(255, 255, 255);
const QColor kGrey(128, 128, 128);

QFont dayFont()
{
    return gui::windowsFont(QStringLiteral("MS Sans Serif"), 8);
}

// The back pointer is set after construction and cleared by PECALENDAR's destructor, so each
// handler tests it before use.
class CalendarWidget : public QWidget
{
public:
    explicit CalendarWidget() { setFocusPolicy(Qt::StrongFocus); }
    PECALENDAR *calendar = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!calendar)
            return;
        QPainter p(this);
        calendar->paint(p);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        if (!calendar)
            return;
        const int k = e->key();
        // Both keys are swallowed on press and acted on in keyReleaseEvent.
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) {
            e->accept();
            return; // handled on release (Escape) or here (Enter) below
        }
        calendar->KEYPRESS(gui::virtualKey(k));
        e->accept();
    }
    void keyReleaseEvent(QKeyEvent *e) override
    {
        // A held key produces auto-repeat releases too; skipping them makes Enter or Escape act
        // once, when it is let go.
        if (!calendar || e->isAutoRepeat())
            return;
        const int k = e->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter)
            calendar->KEYPRESS(13);
        else if (k == Qt::Key_Escape)
            calendar->KEYPRESS(27);
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (calendar)
            calendar->MOUSEUP(e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        if (calendar)
            calendar->MOUSEDOUBLECLICK(e->position().toPoint().x(), e->position().toPoint().y());
    }
    // Focus coming back to the grid ends the year edit. PECALENDARSLE::PROCESSENTER depends on
    // this: it just moves the focus here.
    void focusInEvent(QFocusEvent *e) override
    {
        QWidget::focusInEvent(e);
        if (calendar)
            calendar->HANDLEYEARSLE();
    }
};

QRect qrect(const CalRect &r)
{
    // CalRect's right and bottom lie one past the last pixel, while a QRect built from two points
    // includes both: left 0, right 21 becomes pixels 0 to 20.
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

} // namespace

PECALENDARSLE::PECALENDARSLE(WINDOW *owner, int id, PECALENDAR *calendar) : RIGHTSLE(owner, id), m_calendar(calendar) {}

bool PECALENDARSLE::PROCESSENTER()
{
    if (m_calendar && m_calendar->widget())
        m_calendar->widget()->setFocus(Qt::OtherFocusReason);
    return true;
}

bool PECALENDARSLE::keyPress(QKeyEvent *e)
{
    // The spinner's arrow keys.
    if (m_calendar && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) {
        m_calendar->stepYear(e->key() == Qt::Key_Up ? 1 : -1);
        return true;
    }
    return RIGHTSLE::keyPress(e);
}

PECALENDAR::PECALENDAR(WINDOW *owner, int id) : CONTROL(owner, id, new CalendarWidget)
{
    static_cast<CalendarWidget *>(widget())->calendar = this;
    m_current = rt::TODAY();
    m_firstDay = firstDayOfLocale();
    m_layout = calendarLayout(widget()->width(), widget()->height());
}

// The widget may still exist while the base class is torn down; with the pointer cleared its
// handlers do nothing.
PECALENDAR::~PECALENDAR()
{
    if (auto *w = static_cast<CalendarWidget *>(widget()))
        w->calendar = nullptr;
}

// Sets the date without checking the range, so callers must do that. An empty date is ignored, and
// the argument is returned, not the stored date.
rt::Date PECALENDAR::CURRENTDATE(rt::Date d)
{
    if (d.isEmpty() || d == m_current)
        return d;
    moveTo(d);
    return d;
}

void PECALENDAR::DATERANGE(std::shared_ptr<WMDATERANGE> range)
{
    m_range = std::move(range);
    // An out-of-range date goes to the maximum if there is one, even from below: with 1 to 10 May,
    // 20 April becomes 10 May. The minimum is used only when no maximum is set.
    if (outsideRange(m_range.get(), m_current) && !m_range->MAX().isEmpty())
        CURRENTDATE(m_range->MAX());
    else if (outsideRange(m_range.get(), m_current))
        CURRENTDATE(m_range->MIN());
}

void PECALENDAR::moveTo(rt::Date d)
{
    if (d == m_current)
        return;
    // Within a month only the highlight changes, so two cells suffice; another month changes the
    // header and the day positions.
    if (sameMonth(d, m_current))
        highlightMove(d);
    else {
        m_current = d;
        fullRepaint();
    }
}

// Requires d to be in the month shown, since nothing but the old and new cell is repainted. The
// old cell must be taken before m_current changes.
void PECALENDAR::highlightMove(rt::Date d)
{
    const CalRect before = m_layout.cell(CURRENTROWNUMBER(), CURRENTCOLUMNNUMBER());
    m_current = d;
    const CalRect after = m_layout.cell(CURRENTROWNUMBER(), CURRENTCOLUMNNUMBER());
    m_cellRepaints += 2;
    if (canvas()) {
        // The two extra pixels right and below cover the white and grey grid lines that paint
        // draws at the cell's far edges.
        canvas()->update(qrect(before).adjusted(-1, -1, 2, 2));
        canvas()->update(qrect(after).adjusted(-1, -1, 2, 2));
    }
}

void PECALENDAR::fullRepaint()
{
    ++m_fullRepaints;
    if (canvas())
        canvas()->update();
}

void PECALENDAR::MOVEDAYS(int n)
{
    moveTo(moveDays(m_current, n, m_range.get()));
}
void PECALENDAR::MOVEMONTHS(int n)
{
    moveTo(moveMonths(m_current, n, m_range.get()));
}
void PECALENDAR::MOVEYEARS(int n)
{
    moveTo(moveYears(m_current, n, m_range.get()));
}
void PECALENDAR::MOVEFIRSTOFMONTH()
{
    moveTo(moveFirstOfMonth(m_current, m_range.get()));
}
void PECALENDAR::MOVELASTOFMONTH()
{
    moveTo(moveLastOfMonth(m_current, m_range.get()));
}

// Takes Windows virtual-key codes: the arrows move by a day or a week, Page Up and Page Down (33,
// 34) by a month. Enter (13) and Escape (27) arrive from the key release handler.
void PECALENDAR::KEYPRESS(int vk)
{
    switch (vk) {
    case 39:
        MOVEDAYS(1);
        break;
    case 37:
        MOVEDAYS(-1);
        break;
    case 38:
        MOVEDAYS(-7);
        break;
    case 40:
        MOVEDAYS(7);
        break;
    case 33:
        MOVEMONTHS(-1);
        break;
    case 34:
        MOVEMONTHS(1);
        break;
    case 36:
        MOVEFIRSTOFMONTH();
        break;
    case 35:
        MOVELASTOFMONTH();
        break;
    case 13:
        choose();
        break;
    case 27:
        if (onClose)
            onClose();
        break;
    default:
        break;
    }
}

void PECALENDAR::choose()
{
    if (onChosen)
        onChosen(m_current);
}

bool PECALENDAR::COMMAND(int id)
{
    // The id holds the target month as 3000 + month. In March, 3010 moves by 10 - 3 = 7 and 3001
    // by -2, so the year never changes; a target outside the range is refused by MOVEMONTHS.
    if (id >= 3001 && id <= 3012)
        MOVEMONTHS(id - 3000 - m_current.month());
    return true;
}

void PECALENDAR::EDITMONTH()
{
    QMenu menu(canvas());
    for (int i = 1; i <= 12; ++i) {
        QAction *a = menu.addAction(monthName(i));
        a->setData(3000 + i);
    }
    // exec blocks until the menu closes and returns null if it was dismissed. The menu opens below
    // the month text as last painted.
    QAction *chosen = menu.exec(canvas()->mapToGlobal(QPoint(m_monthRect.left, m_monthRect.bottom)));
    if (chosen)
        COMMAND(chosen->data().toInt());
}

// Opens an edit with two arrow buttons over the painted year, one at a time. Nothing typed or
// stepped reaches m_current until HANDLEYEARSLE runs.
void PECALENDAR::EDITYEAR()
{
    if (m_yearEdit)
        return;
    const int w = m_yearRect.right - m_yearRect.left + 1;
    const int h = m_yearRect.bottom - m_yearRect.top;
    m_yearEdit = std::make_unique<PECALENDARSLE>(OWNER(), -1, this);
    QWidget *e = m_yearEdit->widget();
    // As a child of the canvas the edit takes the same pixel coordinates as m_yearRect.
    // Reparenting hides a widget in Qt, hence the show() further down.
    e->setParent(canvas());
    e->setGeometry(m_yearRect.left, m_yearRect.top, w, h);
    m_yearEdit->FOCUSSELECT(0);
    m_yearEdit->OBEYFOCUS(true);
    m_yearEdit->PROCESSENTERKEY(true);
    // Taken once on opening, so the spinner keeps these limits for as long as the edit is open.
    m_spinLimits = yearLimits(m_range.get());

    auto *spin = new QWidget(canvas());
    spin->setGeometry(m_yearRect.left + w, m_yearRect.top + h - 20, 20, 20);
    auto *box = new QVBoxLayout(spin);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    for (int delta : {1, -1}) {
        auto *b = new QToolButton(spin);
        b->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setFixedSize(20, 10);
        // Keeps the keyboard focus in the edit while the arrows are clicked.
        b->setFocusPolicy(Qt::NoFocus);
        QObject::connect(b, &QToolButton::clicked, b, [this, delta] { stepYear(delta); });
        box->addWidget(b);
    }
    m_spinner = spin;
    m_yearEdit->TEXTVALUE(QString::number(m_current.year()).rightJustified(4, u'0'));
    e->show();
    spin->show();
    e->setFocus(Qt::OtherFocusReason);
    static_cast<QLineEdit *>(e)->selectAll();
}

// Steps from the text in the edit, not from m_current, so a typed year counts; unreadable text
// falls back to the current year. With the default limits, 2999 stays at 2999 on a step up, and a
// typed 1500 jumps to 1752.
void PECALENDAR::stepYear(int delta)
{
    if (!m_yearEdit)
        return;
    bool ok = false;
    int y = m_yearEdit->TEXTVALUE().trimmed().toInt(&ok);
    if (!ok)
        y = m_current.year();
    y = std::clamp(y + delta, m_spinLimits.low, m_spinLimits.high);
    m_yearEdit->TEXTVALUE(QString::number(y));
}

void PECALENDAR::HANDLEYEARSLE()
{
    if (!m_yearEdit)
        return;
    const rt::Date d = applyYearText(m_current, m_yearEdit->TEXTVALUE(), m_range.get());
    // m_yearEdit is emptied before hiding: hiding the focused edit can move the focus to the
    // canvas, whose focusInEvent calls this method again and must then find nothing to do.
    std::unique_ptr<PECALENDARSLE> edit = std::move(m_yearEdit);
    edit->widget()->hide();
    if (m_spinner) {
        m_spinner->hide();
        m_spinner->deleteLater();
        m_spinner = nullptr;
    }
    moveTo(d);
    // Destroyed after the focus change that brought us here has finished.
    PECALENDARSLE *raw = edit.release();
    QMetaObject::invokeMethod(
        canvas(), [raw] { delete raw; }, Qt::QueuedConnection);
}

void PECALENDAR::MOUSEUP(int x, int y)
{
    if (canvas())
        canvas()->setFocus(Qt::MouseFocusReason);
    // Needed besides setFocus, which brings no focus event if the canvas already has the focus. It
    // runs before the hit test because a committed year changes the date each cell stands for.
    HANDLEYEARSLE();
    if (y <= kCalendarHeaderHeight) {
        switch (headerHitAt(m_layout, m_monthRect, m_yearRect, x, y)) {
        case HeaderHit::PreviousMonth:
            MOVEMONTHS(-1);
            break;
        case HeaderHit::NextMonth:
            MOVEMONTHS(1);
            break;
        case HeaderHit::MonthName:
            EDITMONTH();
            break;
        case HeaderHit::Year:
            EDITYEAR();
            break;
        default:
            break;
        }
        return;
    }
    const CellHit hit = cellAt(m_layout, x, y);
    // Row 0 holds the weekday names, and column 8 or more is the strip right of the trimmed grid.
    if (hit.row <= 0 || hit.column <= 0 || hit.column > 7)
        return;
    const rt::Date d = CASTROWCOL2DATE(hit.row, hit.column);
    // Cells before the first and after the last of the month are painted blank and do not react.
    // The check also meets highlightMove's same-month condition.
    if (outsideRange(m_range.get(), d) || !sameMonth(d, m_current))
        return;
    highlightMove(d);
}

void PECALENDAR::MOUSEDOUBLECLICK(int x, int y)
{
    // Leaves out the header and the weekday row: with a row height of 24, y must exceed 49.
    if (y <= kCalendarHeaderHeight + m_layout.rowHeight())
        return;
    const CellHit hit = cellAt(m_layout, x, y);
    if (hit.row <= 0 || hit.column <= 0 || hit.column > 7)
        return;
    const rt::Date d = CASTROWCOL2DATE(hit.row, hit.column);
    if (outsideRange(m_range.get(), d) || !sameMonth(d, m_current))
        return;
    // The release of the first click normally moved the highlight here already.
    if (d != m_current)
        highlightMove(d);
    choose();
}

// paint measures the month with its space and the padded year separately to find their click
// areas, so a change of format must be made there too.
QString PECALENDAR::headerText() const
{
    return monthName(m_current.month()) + u' ' + QString::number(m_current.year()).rightJustified(4, u'0');
}

void PECALENDAR::paint(QPainter &p)
{
    // Computed on each paint so that a resize takes effect; mouse hits use the layout stored here.
    m_layout = calendarLayout(canvas()->width(), canvas()->height());
    const CalendarLayout &l = m_layout;
    const int cw = l.colWidth();
    const int rh = l.rowHeight();
    p.fillRect(canvas()->rect(), kFace);

    // Header: the lower part of a 3-D box, the month text centred on the face colour.
    p.setPen(kGrey);
    p.drawLine(0, kCalendarHeaderHeight - 1, l.days.right, kCalendarHeaderHeight - 1);
    const CalRect header = l.header();
    p.fillRect(qrect(header), kFace);
    p.setFont(gui::windowsFont(QStringLiteral("MS Shell Dlg"), 8, true));
    const QFontMetrics fm = p.fontMetrics();
    const QString text = headerText();
    const int tw = fm.horizontalAdvance(text);
    const int th = fm.height();
    // Half the width minus half the text: 150 and 60 give 75 - 30 = 45.
    const int x = (header.width() >> 1) - (tw >> 1);
    const int y = (header.height() >> 1) - (th >> 1);
    p.setPen(Qt::black);
    p.drawText(QRect(x, y, tw + 1, th), Qt::AlignLeft | Qt::AlignTop, text);
    const QString monthPart = monthName(m_current.month()) + u' ';
    m_monthRect = {header.left + x, header.top + y, header.left + x + fm.horizontalAdvance(monthPart),
                   kCalendarHeaderHeight - 2};
    // The year starts where the month and its space end. Hit tests include the edges, so the
    // shared column belongs to the month, which is tested first.
    m_yearRect = {m_monthRect.right, m_monthRect.top,
                  m_monthRect.right + fm.horizontalAdvance(QString::number(m_current.year()).rightJustified(4, u'0')),
                  kCalendarHeaderHeight - 2};

    // Weekday names and day numbers.
    p.setFont(dayFont());
    for (int i = 0; i < 7; ++i) {
        const QRect r(l.days.left + i * cw, l.days.top + 1, cw, rh);
        p.setPen(isWeekendColumn(i + 1, m_firstDay) ? QColor(255, 0, 0) : QColor(0, 0, 0));
        p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, weekdayName(columnWeekday(i + 1, m_firstDay)).left(3));
    }
    const rt::Date first = firstOfMonth(m_current);
    const rt::Date last = lastOfMonth(m_current);
    for (rt::Date d = first; d <= last; d = d.addDays(1)) {
        const int c = dateColumn(d, m_firstDay);
        const int row = dateRow(d, m_firstDay);
        // Row 0 is the weekday row, so week 1 starts one row height down. The 2 pixels keep the
        // digits clear of the white and grey lines at the cell's top.
        const QRect r(l.days.left + (c - 1) * cw, l.days.top + rh * row + 2, cw, rh);
        const bool current = d == m_current;
        if (current) {
            const CalRect cell = l.cell(row, c);
            p.fillRect(QRect(cell.left + 1, cell.top + 1, cw - 2, rh - 2), kCaption);
        }
        // The current day stays white on the highlight even outside the range; other days outside
        // it are grey.
        p.setPen(current ? kCaptionText : outsideRange(m_range.get(), d) ? QColor(192, 192, 192) : QColor(0, 0, 0));
        p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, QString::number(d.day()).rightJustified(2, u' '));
    }

    // Grid lines: white and grey one pixel below or right of it.
    for (int i = 1; i <= 6; ++i) {
        // Six lines divide seven rows and seven columns. They come after the highlight fill, which
        // would otherwise cover the grey line at its left and top.
        const int gy = l.days.top + rh * i;
        p.setPen(Qt::white);
        p.drawLine(l.days.left, gy, l.days.right - 1, gy);
        p.setPen(kGrey);
        p.drawLine(l.days.left, gy + 1, l.days.right - 1, gy + 1);
        const int gx = l.days.left + cw * i;
        p.setPen(Qt::white);
        p.drawLine(gx, l.days.top, gx, l.days.bottom - 1);
        p.setPen(kGrey);
        p.drawLine(gx + 1, l.days.top, gx + 1, l.days.bottom - 1);
    }

    // Arrows.
    p.setPen(Qt::black);
    // drawPolygon fills with the brush; the pen alone would leave outlines.
    p.setBrush(Qt::black);
    for (const Triangle &t : {leftArrow(), rightArrow(l)}) {
        const QPoint pts[3] = {{t.x[0], t.y[0]}, {t.x[1], t.y[1]}, {t.x[2], t.y[2]}};
        p.drawPolygon(pts, 3, Qt::WindingFill);
    }
}
