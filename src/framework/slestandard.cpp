/*
 * Implements an edit whose behaviour hangs on focus and key events and which exchanges its value
 * with a data window's server. Gaining focus runs the "when" block, then the base handling, then
 * sets colour, overwrite mode and caret; losing it runs the "valid" block first, and a refusal
 * stops the rest. SCATTER brings the server's value in and clears the change flag, and GATHER
 * writes back only when that flag is set. Both reach the server only if the owner is a data window
 * and the edit is bound to it.
 */
#include "framework/slestandard.h"

#include "framework/editresources.h"
#include "framework/sendhelpers.h"
#include "framework/validityowner.h"
#include "platform/gui/datawindow.h"
#include "platform/gui/menu.h"
#include "platform/runtime/date.h"

#include <QPointer>
#include <QTimer>

namespace framework {

// The letter's case does not matter. A NIL answer tells SCATTER to leave the edit alone.
rt::Value emptyValueOfType(QChar type)
{
    switch (type.toUpper().unicode()) {
    case u'C':
    case u'M':
        return rt::Value(QString());
    case u'D':
        return rt::Value(rt::Date());
    case u'N':
        return rt::Value(0);
    case u'L':
        return rt::Value(false);
    default:
        return rt::Value();
    }
}

// With text "abc", caret 3 and phrase "x;y" the result is " x;y", or " x", CR LF, "y" for a
// multi-line edit. With the caret at 0, or past the end of the text, no blank is added.
QString phraseInsertion(const QString &text, int caret, const QString &phrase, bool multiLine)
{
    QString p = phrase;
    if (multiLine)
        p.replace(QLatin1Char(';'), QStringLiteral("\r\n"));
    // The character before the caret; at the very start there is none.
    if (caret > 0 && caret <= text.size()) {
        const QChar c = text.at(caret - 1);
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            return QLatin1Char(' ') + p;
    }
    return p;
}

} // namespace framework

namespace {

// Without a specification or type the answer is a null QChar, which matches neither N nor D, so
// FOCUSCHANGE treats the edit like a text field.
QChar specType(const SINGLELINEEDIT &edit)
{
    const FieldSpecRef spec = edit.FIELDSPEC();
    if (!spec || spec->TYPE().isEmpty())
        return QChar();
    return spec->TYPE().at(0).toUpper();
}

} // namespace

SLESTANDARD::SLESTANDARD(WINDOW *owner, int id) : SINGLELINEEDIT(owner, id)
{
    // The focus-moving requests go to the form surface of a data window, else the owner.
    auto *dw = dynamic_cast<DATAWINDOW *>(owner);
    // The owner must not be null here, since any window that is not a data window is asked for its
    // own surface.
    m_surface = dw ? dw->formSurface() : owner->surface();
    if (FontRef f = framework::editFont())
        FONT(f, false);
}

const gui::HandlerTable &SLESTANDARD::classHandlers()
{
    static const gui::HandlerTable table(
        &CONTROL::classHandlers(),
        {
            {"SETKEY",
             [](rt::Object &self, const std::vector<rt::Value> &a) -> rt::Value {
                 auto &e = dynamic_cast<SLESTANDARD &>(self);
                 if (a.size() >= 2 && a[1].isBlock()) {
                     // The closure holds its own copy of the block, because it runs on a later key
                     // release, when the argument list is gone. A call with fewer than two
                     // arguments, or with a second one that is no block, is ignored.
                     const rt::Value block = a[1];
                     e.SETKEY(int(a[0].toNumber().toLongLong()),
                              [block](const std::vector<rt::Value> &args) { return block.eval(args); });
                 }
                 return rt::Value();
             }},
            {"SCATTER", framework::onSelf(&SLESTANDARD::SCATTER)},
            {"GATHER", gui::on(&SLESTANDARD::GATHER)},
        });
    return table;
}

SLESTANDARD &SLESTANDARD::SETKEY(int keyCode, rt::CodeBlock block)
{
    m_keys.emplace_back(keyCode, std::move(block));
    return *this;
}

SLESTANDARD &SLESTANDARD::SETRIGHTMOUSEKEY(rt::CodeBlock block)
{
    m_right = std::move(block);
    return *this;
}

// The unfocused brush is set whether the flag goes on or off; the focus colour comes back only
// when the edit next gains the focus.
void SLESTANDARD::READONLY(bool on)
{
    SINGLELINEEDIT::READONLY(on);
    if (BrushRef b = framework::brushNotFocus())
        BACKGROUND(b);
}

void SLESTANDARD::PICTURE(const QString &picture)
{
    SINGLELINEEDIT::PICTURE(picture);
    // Setting a picture never counts as the user's change.
    VALUECHANGED(false);
    MODIFIED(false);
}

// On a loss the "valid" block decides before the base class sees the event. Without such a block
// the owner's validity is left untouched.
void SLESTANDARD::FOCUSCHANGE(FOCUSCHANGEEVENT &event)
{
    const bool got = event.GOTFOCUS();
    auto *owner = dynamic_cast<framework::ValidityOwner *>(OWNER());
    if (got) {
        if (m_when)
            m_when({rt::Value(ref())});
    } else if (m_valid) {
        if (!m_valid({rt::Value(ref())}).toLogic()) {
            // Keep the user in the field; the window refuses to close meanwhile.
            if (owner) {
                owner->VALID(false);
                owner->CURRENTCONTROL(this);
            }
            QPointer<QWidget> w(widget());
            // The focus is still moving while this runs, so taking it back waits for the event
            // loop. The widget may be gone by then, hence the guarded pointer.
            QTimer::singleShot(0, widget(), [w] {
                if (w)
                    w->setFocus(Qt::OtherFocusReason);
            });
            // Leaving here skips the base handling and the colour change, so the edit keeps its
            // focused look.
            return;
        }
        if (owner)
            owner->VALID(true);
    }
    SINGLELINEEDIT::FOCUSCHANGE(event);

    const QChar type = specType(*this);
    // A read-only edit falls to the other branch: unfocused brush, overwrite mode unchanged.
    if (got && !READONLY()) {
        if (BrushRef b = framework::brushFocus())
            BACKGROUND(b);
        OVERWRITE(type == u'N' || type == u'D' ? 2 : 0);
    } else if (BrushRef b = framework::brushNotFocus()) {
        BACKGROUND(b);
    }
    // Entered from the window (Tab, opening) the text stays selected, as the dialog
    // manager leaves it; a click or the program's SETFOCUS put the caret at the start.
    if (got && type != u'N' && !event.byWindow()) {
        // After the line edit's own focus-in handling, which would select the text.
        QPointer<QWidget> w(widget());
        QTimer::singleShot(0, widget(), [this, w] {
            if (w)
                SELECTION(gui::Selection{0, 0});
        });
    }
}

bool SLESTANDARD::KEYDOWN(KEYEVENT &event)
{
    switch (event.KEYCODE()) {
    case 0x28: // Down
        framework::postNextDialogControl(m_surface, false);
        break;
    case 0x26: // Up
        framework::postNextDialogControl(m_surface, true);
        break;
    case 0x0D: // Enter moves on like Tab
        framework::postNextDialogControl(m_surface, false);
        break;
    case 0x5D: // context-menu key
    case 0x70: // Shift+F1
        // F1 needs Shift, the context-menu key does not. The menu opens at the edit's top left
        // corner.
        if ((event.KEYCODE() == 0x5D || event.SHIFT()) && CONTEXTMENU()) {
            CONTEXTMENU()->SHOWASPOPUP(OWNER(), widget()->mapToGlobal(QPoint(0, 0)));
        }
        break;
    default:
        break;
    }
    // The base class gets the key in every case, also after a focus move was requested or the menu
    // was shown.
    return SINGLELINEEDIT::KEYDOWN(event);
}

void SLESTANDARD::KEYUP(KEYEVENT &event)
{
    SINGLELINEEDIT::KEYUP(event);
    for (const auto &[key, block] : m_keys) {
        if (key == event.KEYCODE()) {
            // An empty block still ends the search, so it silences later pairs of the same key.
            if (block)
                block({rt::Value(ref())});
            return; // only the first pair of a key runs
        }
    }
}

void SLESTANDARD::MOUSEBUTTONDOWN(MOUSEEVENT &event)
{
    SINGLELINEEDIT::MOUSEBUTTONDOWN(event);
    if (event.ISRIGHTBUTTON() && m_right)
        m_right({rt::Value(ref())});
}

SLESTANDARD &SLESTANDARD::SCATTER()
{
    auto *dw = dynamic_cast<DATAWINDOW *>(OWNER());
    gui::DataServer *server = dw ? dw->SERVER() : nullptr;
    if (server && dw->binding().isBound(this)) {
        const rt::Value v = server->fieldGet(NAMESYM());
        // Strings lose the blanks at both ends, so a padded "AB   " shows as "AB"; other types go
        // in unchanged.
        VALUE(v.isString() ? rt::Value(v.toString().trimmed()) : v);
        // Loading is not a user's change; with the flag set, the next GATHER would write the
        // trimmed value back.
        VALUECHANGED(false);
        return *this;
    }
    // Unbound: an empty edit with a field specification gets the empty value of its type.
    if (TEXTVALUE().trimmed().isEmpty() && FIELDSPEC() && !FIELDSPEC()->TYPE().isEmpty()) {
        const rt::Value empty = framework::emptyValueOfType(FIELDSPEC()->TYPE().at(0));
        if (!empty.isNil())
            VALUE(empty);
    }
    return *this;
}

bool SLESTANDARD::GATHER()
{
    // UPDATE has to come before the flag is read, as the test relies on the state it leaves.
    UPDATE();
    if (!VALUECHANGED())
        return true;
    auto *dw = dynamic_cast<DATAWINDOW *>(OWNER());
    gui::DataServer *server = dw ? dw->SERVER() : nullptr;
    if (server && dw->binding().isBound(this)) {
        // A refused write leaves the change flag set, so a later GATHER tries again. False is
        // answered only in this case; an unchanged or unbound edit answers true.
        if (!server->fieldPut(NAMESYM(), VALUE()))
            return false;
        VALUECHANGED(false);
    }
    return true;
}

// The start of the selection counts as the caret, so the blank depends on the character before the
// selected text. A ";" stays as it is in a single line.
void SLESTANDARD::PASTEPHRASE(const QString &phrase)
{
    PASTE(framework::phraseInsertion(TEXTVALUE(), SELECTION().start, phrase, false));
}
