// Static texts, group boxes and buttons.
#include "platform/gui/textcontrols.h"

#include "platform/gui/window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace gui {

// Arrow keys on a button of a radio group move to the next button and press it.
class RadioGroupKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    // Installed on the radio buttons by FILLUSING. The filter's parent must be the QButtonGroup it
    // serves, because eventFilter finds the group through parent().
    bool eventFilter(QObject *watched, QEvent *e) override;
};

// Only the pressed button of the group takes Tab, or the first while none is pressed.
void keepOneTabStop(QButtonGroup &group);

// Walks the caption once, drops a lone "&" and turns a pair into one, so "Save && E&xit" becomes
// "Save & Exit". A single "&" at the very end is dropped too.
QString displayCaption(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                // Steps over the second "&" of the pair; otherwise it would be read as the start
                // of another mnemonic.
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

// Booleans, numbers and strings keep their kind. Null, arrays, objects and a number that
// Decimal::parse rejects all end as the empty value.
rt::Value fromJson(const QJsonValue &v)
{
    if (v.isBool())
        return rt::Value(v.toBool());
    if (v.isDouble()) {
        // Seventeen significant digits are enough to tell any two doubles apart, so the text
        // handed to the decimal parser loses nothing of the JSON number.
        if (auto d = rt::Decimal::parse(QString::number(v.toDouble(), 'g', 17).toStdString()))
            return rt::Value(*d);
        return rt::Value();
    }
    if (v.isString())
        return rt::Value(v.toString());
    return rt::Value();
}

namespace {

// A group box as Windows draws it: an etched frame through the middle of the caption and
// no fill, so the controls it frames (and groups nested in it) show whatever it lies on.
class GroupFrame : public QGroupBox
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QFontMetrics fm(font());
        const QString plain = displayCaption(title());
        // The frame's top edge runs through the middle of the caption line: with a font height of
        // 16 it starts at y 8. Without a caption it uses the full height.
        const int top = plain.isEmpty() ? 0 : fm.height() / 2;
        // Two pixels are kept free at the right and bottom because drawRect covers one pixel more
        // than the width, and the white copy is shifted by one more. In a widget 100 wide the grey
        // line ends at x 98 and the white one at 99.
        const QRect r = rect().adjusted(0, top, -2, -2);
        p.setPen(QColor(128, 128, 128));
        p.drawRect(r);
        p.setPen(QColor(255, 255, 255));
        p.drawRect(r.translated(1, 1));
        if (plain.isEmpty())
            return;
        const int x = fm.averageCharWidth();
        // Measured on the text without its markers, plus two pixels of space on each side; the
        // text below is drawn two pixels in to match.
        const QRect caption(x, 0, fm.horizontalAdvance(plain) + 4, fm.height());
        // Must come after the frame and before the text: it blanks the piece of the frame line
        // that would otherwise run through the caption.
        p.fillRect(caption, palette().window());
        style()->drawItemText(&p, caption.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic,
                              palette(), isEnabled(), title(), QPalette::WindowText);
    }
};

} // namespace

// Builds a snapshot of the button's state for the ownerDraw callback. A true answer means the face
// is finished; with false, or no callback, the ordinary Qt button is painted.
void ButtonWidget::paintEvent(QPaintEvent *e)
{
    if (ownerDraw) {
        // The painter lives only inside this block, so it has ended before QPushButton::paintEvent
        // opens its own on the same widget.
        QPainter p(this);
        DrawItemState s;
        s.pressed = isDown();
        s.focused = hasFocus();
        s.disabled = !isEnabled();
        s.hover = hover;
        s.isDefault = isDefault();
        s.rect = rect();
        if (ownerDraw(p, s))
            return;
    }
    QPushButton::paintEvent(e);
}

void ButtonWidget::enterEvent(QEnterEvent *e)
{
    // Kept by hand for the owner-draw state; update() then queues a repaint that sees the new
    // value.
    hover = true;
    QPushButton::enterEvent(e);
    update();
}

void ButtonWidget::leaveEvent(QEvent *e)
{
    hover = false;
    QPushButton::leaveEvent(e);
    update();
}

} // namespace gui

FIXEDTEXT::FIXEDTEXT(WINDOW *owner, int id, const QString &caption) : CONTROL(owner, id, new QLabel)
{
    // Plain text keeps Qt from interpreting a caption that looks like HTML, such as "<b>", as
    // formatting.
    label()->setTextFormat(Qt::PlainText);
    label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label()->setWordWrap(true);
    CAPTION(caption);
}

QLabel *FIXEDTEXT::label() const
{
    return static_cast<QLabel *>(widget());
}

void FIXEDTEXT::CAPTION(const QString &text)
{
    // Stored before the widget check, so the getter answers the caption as given, markers
    // included, even when there is no label.
    m_caption = text;
    if (!label())
        return;
    // The style bits are read on each call. With 0x80 the text is shown untouched; otherwise its
    // markers are taken out. 0x2 is tested before 0x1, so right alignment wins if both are set,
    // and with neither the present alignment stays.
    label()->setText(HASSTYLE(0x80) ? text : gui::displayCaption(text));
    if (HASSTYLE(0x2))
        label()->setAlignment(Qt::AlignRight | Qt::AlignTop);
    else if (HASSTYLE(0x1))
        label()->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

GROUPBOX::GROUPBOX(WINDOW *owner, int id, const QString &caption) : CONTROL(owner, id, new gui::GroupFrame)
{
    GROUPBOX::CAPTION(caption);
}

void GROUPBOX::applyColors()
{
    // The base goes first so that auto-fill ends up off whatever it sets; a filled frame would
    // hide what the group box lies on.
    CONTROL::applyColors();
    if (widget())
        widget()->setAutoFillBackground(false);
}

QString GROUPBOX::CAPTION() const
{
    return widget() ? static_cast<QGroupBox *>(widget())->title() : QString();
}
void GROUPBOX::CAPTION(const QString &text)
{
    if (widget())
        static_cast<QGroupBox *>(widget())->setTitle(text);
}

PUSHBUTTON::PUSHBUTTON(WINDOW *owner, int id, const QString &caption) : CONTROL(owner, id, new gui::ButtonWidget)
{
    // In a QDialog, Qt would otherwise make a push button auto-default, so it could become the
    // default just by getting the focus. Here only SETDEFAULT decides.
    button()->setAutoDefault(false);
    button()->setText(caption);
    // The button is also the context object, so the connection ends with the widget and the
    // captured pointer is not used after that.
    QObject::connect(button(), &QPushButton::clicked, button(), [this] { notifyOwner(rt::Symbol("BUTTONCLICK")); });
}

gui::ButtonWidget *PUSHBUTTON::button() const
{
    return static_cast<gui::ButtonWidget *>(widget());
}
QString PUSHBUTTON::CAPTION() const
{
    return button() ? button()->text() : QString();
}
void PUSHBUTTON::CAPTION(const QString &text)
{
    if (button()) {
        button()->setText(text);
        button()->update();
    }
}

void PUSHBUTTON::SETDEFAULT(bool on)
{
    // This flag is what WINDOW::defaultButton searches for when Enter is pressed; Qt's own default
    // flag is set beside it. Other buttons of the window are not changed.
    m_default = on;
    if (button())
        button()->setDefault(on);
}

void PUSHBUTTON::OWNERDRAW(bool on)
{
    m_ownerDraw = on;
    if (!button())
        return;
    // The callback goes through the virtual DRAWITEM, so a derived class replaces the face by
    // overriding that method. It answers true, which keeps ButtonWidget from painting the standard
    // face over it.
    if (on)
        button()->ownerDraw = [this](QPainter &p, const gui::DrawItemState &s) {
            DRAWITEM(p, s);
            return true;
        };
    else
        button()->ownerDraw = nullptr;
    button()->setAttribute(Qt::WA_Hover, on);
    button()->update();
}

void PUSHBUTTON::DRAWITEM(QPainter &painter, const gui::DrawItemState &state)
{
    QStyleOptionButton opt;
    // Takes the rectangle, palette, focus and enabled state from the widget. Whether the button is
    // held down is not part of that, so State_Sunken is added from the state passed in.
    opt.initFrom(button());
    opt.text = CAPTION();
    opt.icon = button()->icon();
    opt.iconSize = button()->iconSize();
    if (state.pressed)
        opt.state |= QStyle::State_Sunken;
    button()->style()->drawControl(QStyle::CE_PushButton, &opt, &painter, button());
}

void PUSHBUTTON::REDRAW()
{
    if (button())
        button()->update();
}

void PUSHBUTTON::IMAGE(std::shared_ptr<ICON> icon)
{
    // A null icon removes the present picture.
    if (button())
        button()->setIcon(icon ? icon->toQIcon() : QIcon());
}

void PUSHBUTTON::CLICK()
{
    // click() emits clicked, so the press takes the same path to the owner as one by mouse. A
    // disabled button ignores it.
    if (button() && button()->isEnabled())
        button()->click();
}

CHECKBOX::CHECKBOX(WINDOW *owner, int id, const QString &caption) : CONTROL(owner, id, new QCheckBox)
{
    checkBox()->setText(caption);
    // clicked comes from the user or click(), not from setChecked(), so CHECKED(bool) and VALUE
    // change the box without telling the owner. The changed flag is set first so that the owner's
    // handler already sees it.
    QObject::connect(checkBox(), &QCheckBox::clicked, checkBox(), [this] {
        VALUECHANGED(true);
        notifyOwner(rt::Symbol("BUTTONCLICK"));
    });
}

QCheckBox *CHECKBOX::checkBox() const
{
    return static_cast<QCheckBox *>(widget());
}
QString CHECKBOX::CAPTION() const
{
    return checkBox() ? checkBox()->text() : QString();
}
void CHECKBOX::CAPTION(const QString &text)
{
    if (checkBox())
        checkBox()->setText(text);
}
bool CHECKBOX::CHECKED() const
{
    return checkBox() && checkBox()->isChecked();
}
void CHECKBOX::CHECKED(bool on)
{
    if (checkBox())
        checkBox()->setChecked(on);
}
// A text is judged by its first character after trimming: " yes" checks the box, "no" clears it.
// Blank text is excluded separately because contains() answers true for an empty string. A number
// checks the box unless it is zero, and other kinds clear it.
void CHECKBOX::VALUE(const rt::Value &v)
{
    // Logic values, and the texts and numbers a logical field may come as.
    if (v.isLogic())
        CHECKED(v.toLogic());
    else if (v.isString())
        CHECKED(QStringLiteral("TtYyJj").contains(v.toString().trimmed().left(1)) && !v.toString().trimmed().isEmpty());
    else if (v.isNumber())
        CHECKED(!v.toNumber().isZero());
    else
        CHECKED(false);
}

RADIOBUTTON::RADIOBUTTON(WINDOW *owner, int id, const QString &caption) : CONTROL(owner, id, new QRadioButton)
{
    radioButton()->setText(caption);
    // Exclusivity comes from groups (WS_GROUP runs, RADIOBUTTONGROUP), not from the parent.
    radioButton()->setAutoExclusive(false);
    // As with the check box, only a press reports here; PRESSED(bool) stays silent.
    QObject::connect(radioButton(), &QRadioButton::clicked, radioButton(), [this] {
        VALUECHANGED(true);
        notifyOwner(rt::Symbol("BUTTONCLICK"));
    });
}

QRadioButton *RADIOBUTTON::radioButton() const
{
    return static_cast<QRadioButton *>(widget());
}
QString RADIOBUTTON::CAPTION() const
{
    return radioButton() ? radioButton()->text() : QString();
}
void RADIOBUTTON::CAPTION(const QString &text)
{
    if (radioButton())
        radioButton()->setText(text);
}
bool RADIOBUTTON::PRESSED() const
{
    return radioButton() && radioButton()->isChecked();
}
void RADIOBUTTON::PRESSED(bool on)
{
    if (radioButton())
        radioButton()->setChecked(on);
}
void RADIOBUTTON::CLICK()
{
    if (radioButton() && radioButton()->isEnabled())
        radioButton()->click();
}

RADIOBUTTONGROUP::RADIOBUTTONGROUP(WINDOW *owner, int id, const QString &caption) : GROUPBOX(owner, id, caption) {}

RADIOBUTTONGROUP::~RADIOBUTTONGROUP()
{
    // Takes the key filter, a child of the group, with it. The radio buttons are only released
    // from the group, not deleted.
    delete m_group;
}

void RADIOBUTTONGROUP::FILLUSING(const std::vector<std::pair<RADIOBUTTON *, rt::Value>> &buttons)
{
    // Filling again replaces the earlier group, together with its connections and key filter.
    delete m_group;
    m_group = new QButtonGroup;
    m_group->setExclusive(true);
    // A press of a member button changes the group's value.
    QObject::connect(m_group, &QButtonGroup::buttonClicked, m_group, [this](QAbstractButton *) {
        VALUECHANGED(true);
        MODIFIED(true);
    });
    m_buttons = buttons;
    auto *keys = new gui::RadioGroupKeys(m_group);
    for (auto &[b, v] : m_buttons)
        if (b && b->radioButton()) {
            // A button moves out of a WS_GROUP run it may have been put in.
            if (QButtonGroup *old = b->radioButton()->group())
                old->removeButton(b->radioButton());
            m_group->addButton(b->radioButton());
            b->radioButton()->installEventFilter(keys);
        }
    // A group whose buttons the template gives no tab stop is still one stop for Tab:
    // the pressed button, or the first while none is.
    const bool ownStop = std::none_of(m_buttons.begin(), m_buttons.end(), [](const auto &e) {
        return e.first && e.first->radioButton() && (e.first->radioButton()->focusPolicy() & Qt::TabFocus);
    });
    if (!ownStop)
        return;
    QButtonGroup *group = m_group;
    // buttonToggled also fires for setChecked(), so the tab stop follows VALUE as well as presses.
    QObject::connect(group, &QButtonGroup::buttonToggled, group,
                     [group](QAbstractButton *, bool) { gui::keepOneTabStop(*group); });
    gui::keepOneTabStop(*group);
}

namespace gui {

void keepOneTabStop(QButtonGroup &group)
{
    const QList<QAbstractButton *> buttons = group.buttons();
    QAbstractButton *stop = group.checkedButton();
    if (!stop && !buttons.isEmpty())
        stop = buttons.front();
    // ClickFocus takes a button out of the Tab order while a mouse click can still focus it.
    for (QAbstractButton *b : buttons)
        b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool RadioGroupKeys::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(e);
    // Arrows of the numeric keypad carry KeypadModifier and count too; with Shift, Ctrl or Alt the
    // key passes on untouched.
    if (k->modifiers() & ~Qt::KeypadModifier)
        return false;
    int step = 0;
    if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Right)
        step = 1;
    else if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Left)
        step = -1;
    auto *group = qobject_cast<QButtonGroup *>(parent());
    auto *from = qobject_cast<QAbstractButton *>(watched);
    if (step == 0 || !group || !from)
        return false;
    // The arrows go round the group's buttons and press the one they reach, as in a dialog.
    const QList<QAbstractButton *> buttons = group->buttons();
    const qsizetype n = buttons.size();
    const qsizetype at = buttons.indexOf(from);
    for (qsizetype i = 1; at >= 0 && i < n; ++i) {
        // Adding n * n keeps the left side of % from going negative. With four buttons, Up on the
        // first gives (0 - 1 + 16) % 4 = 3, the last. The loop skips disabled and hidden buttons
        // and stops before coming back to the start.
        QAbstractButton *next = buttons[(at + step * i + n * n) % n];
        if (next->isEnabled() && next->isVisible()) {
            next->setFocus(Qt::TabFocusReason);
            // A real click, so the group's buttonClicked handler marks the value as changed and
            // the button's owner is notified.
            next->click();
            return true;
        }
    }
    // The arrow is consumed even if no other button can be reached, so Qt's own arrow handling for
    // buttons does not run.
    return true;
}

} // namespace gui

RADIOBUTTON *RADIOBUTTONGROUP::pressedButton() const
{
    for (const auto &[b, v] : m_buttons)
        if (b && b->PRESSED())
            return b;
    return nullptr;
}

rt::Value RADIOBUTTONGROUP::VALUE() const
{
    for (const auto &[b, v] : m_buttons)
        if (b && b->PRESSED())
            return v;
    return rt::Value();
}

void RADIOBUTTONGROUP::VALUE(const rt::Value &value)
{
    RADIOBUTTON *match = nullptr;
    // If several buttons carry the same value, the first in the list is pressed.
    for (const auto &[b, v] : m_buttons)
        if (!match && v == value)
            match = b;
    // An exclusive group does not let its checked button be unchecked. Lifting the rule for the
    // loop lets a value that no button has leave them all unpressed.
    if (m_group)
        m_group->setExclusive(false);
    for (const auto &[b, v] : m_buttons)
        if (b)
            b->PRESSED(b == match);
    if (m_group)
        m_group->setExclusive(true);
}

void RADIOBUTTONGROUP::applySetting(const QString &name, const QJsonValue &value)
{
    // Only remembered here, since the named buttons may not exist yet; resolveButtons turns the
    // names into controls.
    if (name == QLatin1String("BUTTONS"))
        m_pending = value;
    GROUPBOX::applySetting(name, value);
}

void RADIOBUTTONGROUP::resolveButtons()
{
    if (!m_pending.isArray() || !OWNER())
        return;
    std::vector<std::pair<RADIOBUTTON *, rt::Value>> list;
    for (const auto &e : m_pending.toArray()) {
        const QJsonArray pair = e.toArray();
        // An entry that is not a name and value pair, or whose name finds no radio button, is left
        // out and the rest still count.
        if (pair.size() != 2)
            continue;
        if (auto *b = OWNER()->control<RADIOBUTTON>(pair[0].toString()))
            list.emplace_back(b, gui::fromJson(pair[1]));
    }
    // Cleared so that a second call returns at the top and does not rebuild the group.
    m_pending = QJsonValue();
    FILLUSING(list);
}
