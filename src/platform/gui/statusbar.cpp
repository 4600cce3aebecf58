// Status bar and tool bar of the shell.
#include "platform/gui/statusbar.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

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
    SETINSERTMODE(true);
    m_timer = new QTimer(bar);
    QObject::connect(m_timer, &QTimer::timeout, bar, [this] { refreshClock(); });
    m_timer->start(1000);
    refreshClock();
}

STATUSBAR::~STATUSBAR() = default;

void STATUSBAR::SETMESSAGE(const QString &text)
{
    if (m_bar)
        m_message->setText(text);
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
    return m_bar && !m_keyboard->isHidden();
}
bool STATUSBAR::showsTime() const
{
    return m_bar && !m_clock->isHidden();
}

void STATUSBAR::SETINSERTMODE(bool insert)
{
    if (m_bar)
        m_keyboard->setText(insert ? QStringLiteral("EINFG") : QStringLiteral("ÜB"));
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
    m_now = std::move(now);
    refreshClock();
}

void STATUSBAR::refreshClock()
{
    if (m_bar)
        m_clock->setText(m_now().toString(QStringLiteral("HH:mm")));
}

TOOLBAR::TOOLBAR(QToolBar *bar, const MENU &menu, std::function<void(int id)> triggered) : m_bar(bar)
{
    for (const auto &e : menu.toolBarEntries()) {
        if (e.separator) {
            bar->addSeparator();
            continue;
        }
        QIcon icon;
        if (!e.image.isEmpty() && QFile::exists(QStringLiteral(":/icons/") + e.image + QStringLiteral(".png")))
            icon = QIcon(QStringLiteral(":/icons/") + e.image + QStringLiteral(".png"));
        else
            icon = gui::stockImage(e.stockImage);
        QString tip = e.tooltip;
        if (tip.isEmpty())
            if (const auto *item = menu.item(e.id))
                tip = item->label ? item->label->DESCRIPTION() : QString();
        QAction *a = bar->addAction(icon, tip);
        a->setData(e.id);
        a->setObjectName(QStringLiteral("TOOLBAR_%1").arg(e.id));
        const int id = e.id;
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
    for (QAction *a : m_bar->actions())
        if (!a->isSeparator() && a->data().toInt() == id && a->isEnabled()) {
            a->trigger();
            return true;
        }
    return false;
}
