// Status bar and tool bar of the shell.
#include "platform/gui/statusbar.h"

#include "platform/gui/edits.h"
#include "platform/gui/keyboardstate.h"
#include "platform/gui/window.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

// Sees every key event of the application once, at its first widget (the focus widget,
// or the window when nothing has the focus), and keeps the keyboard pane in step.
class KeyboardWatch : public QObject
{
public:
    // Parented to the status bar, so the watch goes when the bar does, even if the STATUSBAR
    // object is still alive.
    KeyboardWatch(STATUSBAR *bar, QObject *parent) : QObject(parent), m_bar(bar) {}

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // Each path out of this filter returns false, so the watch only looks on and the key still
        // reaches its receiver.
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return false;
        // Qt delivers a key to the native window object before the widget. Skipping non-widgets
        // avoids counting that key twice and makes the cast below valid.
        if (!watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        // A key a widget leaves passes to its parents: count it at its first receiver only.
        if (QWidget *focus = QApplication::focusWidget(); focus ? w != focus : !w->isWindow())
            return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        // Repeats of a held key are left out, so holding a key down reports one press and one
        // release.
        if (!k->isAutoRepeat())
            m_bar->keyEvent(e->type(), k->key(), k->nativeModifiers());
        return false;
    }

private:
    STATUSBAR *m_bar;
};

// The labels, timer and watch are children of `bar`, which therefore owns them. Raw label pointers
// may be used only while m_bar is non-null, hence the checks in the other methods.
STATUSBAR::STATUSBAR(QStatusBar *bar) : m_bar(bar), m_now([] { return QTime::currentTime(); })
{
    m_message = new QLabel(bar);
    m_message->setObjectName(QStringLiteral("STATUSMESSAGE"));
    m_keyboard = new QLabel(bar);
    m_keyboard->setObjectName(QStringLiteral("STATUSKEYBOARD"));
    m_clock = new QLabel(bar);
    m_clock->setObjectName(QStringLiteral("STATUSCLOCK"));
    bar->addWidget(m_message, 1);
    bar->addPermanentWidget(m_keyboard);
    bar->addPermanentWidget(m_clock);
    m_keyboard->hide();
    m_clock->hide();
    // Needs m_keyboard to exist already, because it writes the pane's text at once.
    SETINSERTMODE(true);
    m_timer = new QTimer(bar);
    QObject::connect(m_timer, &QTimer::timeout, bar, [this] { refreshClock(); });
    m_timer->start(1000);
    // The first tick comes a second after the start; this fills the clock until then.
    refreshClock();
    m_watch = new KeyboardWatch(this, bar);
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(m_watch);
}

void STATUSBAR::keyEvent(QEvent::Type type, int key, quint32 nativeModifiers)
{
    // The lock state is folded forward from its previous value, so events must arrive one by one
    // and in order.
    m_locks = gui::trackLocks(m_locks, QGuiApplication::platformName(), type, key, nativeModifiers);
    showKeyboard();
    // The edit that gets the key switches the Insert toggle after this: look again then.
    QTimer::singleShot(0, m_watch.data(), [this] {
        m_overwrite = gui::insertToggle();
        showKeyboard();
    });
}

void STATUSBAR::showKeyboard()
{
    if (m_bar)
        m_keyboard->setText(gui::keyboardPaneText(m_locks, m_overwrite));
}

STATUSBAR::~STATUSBAR()
{
    // The bar may outlive this object: nothing of it may call back here.
    delete m_watch.data();
    QObject::disconnect(m_messageGone);
    // With the bar gone its child timer is gone too and m_timer dangles, so it is deleted only
    // while the bar lives.
    if (m_bar)
        delete m_timer;
}

void STATUSBAR::SETMESSAGE(const QString &text)
{
    // Cuts the tie to the previous sender first. Otherwise that window's later destruction would
    // wipe the newer message.
    QObject::disconnect(m_messageGone);
    m_messageFrom = nullptr;
    if (m_bar)
        m_message->setText(text);
}

void STATUSBAR::SETMESSAGE(const QString &text, const WINDOW &from)
{
    // Must run before the sender is recorded, because it resets m_messageFrom and the old
    // connection.
    SETMESSAGE(text);
    QWidget *widget = from.widget();
    // A window without a widget still gets its text shown, but the message then has no sender and
    // stays until replaced.
    if (!widget || !m_bar)
        return;
    m_messageFrom = widget;
    // A window deleted without its close sequence takes its message along too.
    m_messageGone = QObject::connect(widget, &QObject::destroyed, m_message, [this] { SETMESSAGE(QString()); });
}

void STATUSBAR::windowClosed(const WINDOW &window)
{
    // The null test matters: with no sender recorded, a window without a widget would compare
    // equal and clear a message that isn't its own.
    if (m_messageFrom && m_messageFrom == window.widget())
        SETMESSAGE(QString());
}

QString STATUSBAR::MESSAGE() const
{
    return m_bar ? m_message->text() : QString();
}

void STATUSBAR::DISPLAYKEYBOARD(bool on)
{
    if (m_bar)
        m_keyboard->setVisible(on);
}

void STATUSBAR::DISPLAYTIME(bool on)
{
    if (m_bar)
        m_clock->setVisible(on);
}

bool STATUSBAR::showsKeyboard() const
{
    // isHidden() reflects the pane's own setting, while isVisible() would also be false as long as
    // the main window is not on screen.
    return m_bar && !m_keyboard->isHidden();
}
bool STATUSBAR::showsTime() const
{
    return m_bar && !m_clock->isHidden();
}

void STATUSBAR::SETINSERTMODE(bool insert)
{
    // Holds only until keyEvent's delayed step reads the Insert toggle again.
    m_overwrite = !insert;
    showKeyboard();
}

QString STATUSBAR::keyboardText() const
{
    return m_bar ? m_keyboard->text() : QString();
}
QString STATUSBAR::clockText() const
{
    return m_bar ? m_clock->text() : QString();
}

void STATUSBAR::setClockSource(std::function<QTime()> now)
{
    // `now` must be callable, as it is invoked immediately and then on each timer tick.
    m_now = std::move(now);
    refreshClock();
}

void STATUSBAR::refreshClock()
{
    // Five past seven gives "07:05". The text is rewritten every second, so a new minute shows
    // within about a second.
    if (m_bar)
        m_clock->setText(m_now().toString(QStringLiteral("HH:mm")));
}

TOOLBAR::TOOLBAR(QToolBar *bar, const MENU &menu, std::function<void(int id)> triggered) : m_bar(bar)
{
    // Entries are appended in menu order to whatever the bar already holds; nothing is cleared
    // here.
    for (const auto &e : menu.toolBarEntries()) {
        if (e.separator) {
            bar->addSeparator();
            continue;
        }
        QIcon icon;
        // A named image wins only if its PNG is among the compiled-in resources; otherwise the
        // entry's stock image is used.
        if (!e.image.isEmpty() && QFile::exists(QStringLiteral(":/icons/") + e.image + QStringLiteral(".png")))
            icon = QIcon(QStringLiteral(":/icons/") + e.image + QStringLiteral(".png"));
        else
            icon = gui::stockImage(e.stockImage);
        QString tip = e.tooltip;
        // Without a tooltip of its own the button borrows the description of the menu item with
        // the same id, or stays without text if there is none.
        if (tip.isEmpty())
            if (const auto *item = menu.item(e.id))
                tip = item->label ? item->label->DESCRIPTION() : QString();
        QAction *a = bar->addAction(icon, tip);
        // The id stored here is what ENABLEITEM and click search for.
        a->setData(e.id);
        a->setObjectName(QStringLiteral("TOOLBAR_%1").arg(e.id));
        const int id = e.id;
        // The callback and id are copied into the connection, so the buttons don't depend on this
        // TOOLBAR object.
        QObject::connect(a, &QAction::triggered, bar, [triggered, id] {
            if (triggered)
                triggered(id);
        });
    }
}

void TOOLBAR::ENABLEITEM(int id, bool enabled)
{
    if (!m_bar)
        return;
    // Changes each button carrying the id; an unknown id changes nothing. Separators must be
    // skipped because their empty data reads as 0 and would match id 0.
    for (QAction *a : m_bar->actions())
        if (!a->isSeparator() && a->data().toInt() == id)
            a->setEnabled(enabled);
}

int TOOLBAR::buttonCount() const
{
    int n = 0;
    if (m_bar)
        for (QAction *a : m_bar->actions())
            n += a->isSeparator() ? 0 : 1;
    return n;
}

bool TOOLBAR::click(int id)
{
    if (!m_bar)
        return false;
    // Triggers the first enabled match only. A disabled or unknown item answers false and its
    // callback isn't run.
    for (QAction *a : m_bar->actions())
        if (!a->isSeparator() && a->data().toInt() == id && a->isEnabled()) {
            a->trigger();
            return true;
        }
    return false;
}
