// The Alt+letter router: which window's controls come first, which control takes the
// letter, and the application filter that asks before Qt's shortcut map does.
#include "platform/gui/mnemonics.h"

#include "platform/gui/datawindow.h"
#include "platform/gui/shellwindow.h"
#include "platform/gui/textcontrols.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <algorithm>
#include <vector>

namespace gui {

QChar mnemonicOf(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i; // "&&" shows one "&"
            continue;
        }
        return caption[i + 1].toUpper();
    }
    return {};
}

namespace {

bool isShell(const WINDOW *w)
{
    return dynamic_cast<const SHELLWINDOW *>(w) != nullptr;
}

// The child of the shell that the menu bar belongs to, when that is all there is.
WINDOW *activeChildOf(WINDOW *w)
{
    auto *shell = dynamic_cast<SHELLWINDOW *>(w);
    return shell ? shell->activeChild() : w;
}

// The outermost window at or above `widget` up to its top-level widget; the shell when
// the widget lies on the shell itself (its menu bar, its client area).
WINDOW *windowAround(QWidget *widget)
{
    WINDOW *outer = nullptr;
    for (QWidget *p = widget; p; p = p->parentWidget()) {
        if (WINDOW *w = windowOf(p)) {
            if (isShell(w))
                return outer ? outer : w;
            outer = w;
        }
        if (p->isWindow())
            break;
    }
    return outer;
}

void collectControls(const WINDOW &window, std::vector<CONTROL *> &out)
{
    for (CONTROL *c : window.CONTROLS())
        out.push_back(c);
    if (auto *data = dynamic_cast<const DATAWINDOW *>(&window))
        for (DATAWINDOW *sub : data->SUBFORMS())
            if (sub)
                collectControls(*sub, out);
}

bool isLabel(const CONTROL *c)
{
    return dynamic_cast<const FIXEDTEXT *>(c) || dynamic_cast<const GROUPBOX *>(c);
}

// The caption's mnemonic for the controls that have one (texts without SS_NOPREFIX,
// frames, buttons); edits and lists carry their value as caption, not a mnemonic.
QChar controlMnemonic(const CONTROL *c)
{
    if (dynamic_cast<const FIXEDTEXT *>(c))
        return c->HASSTYLE(0x80) ? QChar() : mnemonicOf(c->CAPTION());
    if (dynamic_cast<const GROUPBOX *>(c) || dynamic_cast<const PUSHBUTTON *>(c) || dynamic_cast<const CHECKBOX *>(c) ||
        dynamic_cast<const RADIOBUTTON *>(c))
        return mnemonicOf(c->CAPTION());
    return {};
}

bool usable(const CONTROL *c)
{
    const QWidget *w = c->widget();
    return w && w->isVisible() && w->isEnabled();
}

bool takesFocus(const CONTROL *c)
{
    return usable(c) && !isLabel(c) && (c->widget()->focusPolicy() & Qt::TabFocus);
}

void focus(CONTROL *c)
{
    c->widget()->setFocus(Qt::ShortcutFocusReason);
}

// The control that takes the focus for `c`: a text or frame hands it to the next control
// after it that takes the focus; null when there is none.
CONTROL *focusTarget(CONTROL *c, const std::vector<CONTROL *> &all)
{
    if (!isLabel(c))
        return c;
    auto next = std::find_if(std::find(all.begin(), all.end(), c), all.end(), takesFocus);
    return next == all.end() ? nullptr : *next;
}

void activate(CONTROL *c, const std::vector<CONTROL *> &all)
{
    if (auto *b = dynamic_cast<PUSHBUTTON *>(c)) {
        // As a click does: the focus moves to the button, then it is pressed.
        focus(c);
        b->CLICK();
    } else if (auto *r = dynamic_cast<RADIOBUTTON *>(c)) {
        focus(c);
        r->CLICK();
    } else if (auto *x = dynamic_cast<CHECKBOX *>(c)) {
        focus(c);
        x->checkBox()->click();
    } else if (CONTROL *target = focusTarget(c, all)) {
        focus(target);
    }
}

// Alt (without Ctrl, which with Alt is AltGr on Windows keyboards) and a letter or digit.
QChar altLetter(const QKeyEvent *k)
{
    const Qt::KeyboardModifiers mods = k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (mods != Qt::AltModifier)
        return {};
    const int key = k->key();
    if (key > 0x20 && key <= 0xff && QChar(key).isLetterOrNumber())
        return QChar(key).toUpper();
    if (!k->text().isEmpty() && k->text()[0].isLetterOrNumber())
        return k->text()[0].toUpper();
    return {};
}

bool isTextInput(const QObject *o)
{
    // An editable combo gets the key itself and hands it to its edit part.
    if (auto *combo = qobject_cast<const QComboBox *>(o))
        return combo->isEditable();
    return qobject_cast<const QLineEdit *>(o) || qobject_cast<const QTextEdit *>(o) ||
           qobject_cast<const QPlainTextEdit *>(o) || qobject_cast<const QAbstractSpinBox *>(o);
}

// The visible and enabled controls of `all` whose mnemonic is `letter`.
std::vector<CONTROL *> matchingControls(const std::vector<CONTROL *> &all, QChar letter)
{
    std::vector<CONTROL *> matching;
    const QChar wanted = letter.toUpper();
    for (CONTROL *c : all)
        if (usable(c) && controlMnemonic(c) == wanted)
            matching.push_back(c);
    return matching;
}

bool hasMnemonic(const WINDOW &window, QChar letter)
{
    std::vector<CONTROL *> all;
    collectControls(window, all);
    return !matchingControls(all, letter).empty();
}

class MnemonicRouter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::ShortcutOverride) {
            auto *k = static_cast<QKeyEvent *>(e);
            const QChar letter = altLetter(k);
            // An open menu reads its own letters.
            if (letter.isNull() || QApplication::activePopupWidget())
                return false;
            WINDOW *w = mnemonicWindow();
            if (!w || !hasMnemonic(*w, letter))
                return false; // the menu bar's, if it has the letter
            // Claimed: no shortcut runs; the key press that follows does the work, so a
            // dialog the control opens does not run inside the shortcut check.
            k->accept();
            m_claimed = k->key();
            return true;
        }
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            const QChar letter = altLetter(k);
            if (m_claimed != 0 && k->key() == m_claimed) {
                m_claimed = 0;
                if (WINDOW *w = mnemonicWindow())
                    static_cast<void>(pressMnemonic(*w, letter)); // gone meanwhile: nothing
                return true;
            }
            m_claimed = 0;
            // No control and no menu took the letter: an edit sees the key, never as text
            // (Qt would type it; the dialog manager never does).
            if (!letter.isNull() && !k->text().isEmpty() && isTextInput(watched)) {
                QKeyEvent bare(k->type(), k->key(), k->modifiers(), QString(), k->isAutoRepeat(), k->count());
                QApplication::sendEvent(watched, &bare);
                return true;
            }
        }
        return false;
    }

private:
    int m_claimed = 0;
};

} // namespace

WINDOW *mnemonicWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget()) {
        WINDOW *w = windowAround(modal);
        return w && !isShell(w) ? w : nullptr;
    }
    WINDOW *w = windowAround(QApplication::focusWidget());
    if (!w)
        w = windowAround(QApplication::activeWindow());
    return w ? activeChildOf(w) : nullptr;
}

bool pressMnemonic(WINDOW &window, QChar letter)
{
    if (letter.isNull())
        return false;
    std::vector<CONTROL *> all;
    collectControls(window, all);
    const std::vector<CONTROL *> matching = matchingControls(all, letter);
    if (matching.empty())
        return false;
    if (matching.size() == 1) {
        activate(matching.front(), all);
        return true;
    }
    // Several: each press moves the focus on to the next of them (a text's or frame's place
    // is the control it hands the focus to), never presses one.
    QWidget *focused = QApplication::focusWidget();
    auto current = std::find_if(matching.begin(), matching.end(), [focused, &all](CONTROL *c) {
        const CONTROL *at = focusTarget(c, all);
        return focused && at && (at->widget() == focused || at->widget()->isAncestorOf(focused));
    });
    CONTROL *next = current == matching.end() || current + 1 == matching.end() ? matching.front() : *(current + 1);
    if (isLabel(next))
        activate(next, all);
    else
        focus(next);
    return true;
}

void installMnemonicRouter()
{
    static QPointer<MnemonicRouter> router;
    if (router || !qApp)
        return;
    router = new MnemonicRouter(qApp);
    qApp->installEventFilter(router);
}

} // namespace gui
