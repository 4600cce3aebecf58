// Single- and multi-line edits. With a picture (or a numeric or date field) every key,
// paste and cut goes through the picture engine, which keeps literals and separators.
#include "platform/gui/edits.h"

#include "platform/gui/window.h"
#include "platform/runtime/amount.h"
#include "platform/runtime/strings.h"

#include <QApplication>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QJsonArray>
#include <QKeyEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <utility>

namespace gui {

namespace {
// One toggle for the whole program, off at the start. With OVERWRITE_ONKEY off means replacing, so
// such an edit overwrites until Insert is pressed.
bool g_insertToggle = false;

// The length counts the point, as a field's does: N 10,2 gives 10 - 2 - 1 = 7 nines, the point and
// 2 nines. When no digit would fit before the point (N 3,2), the template is plain nines. An empty
// result means that the type has no default template.
QString defaultTemplateFor(QChar type, int length, int decimals)
{
    if (type == u'N' && length > 0) {
        if (decimals > 0 && length > decimals + 1)
            return QString(length - decimals - 1, u'9') + u'.' + QString(decimals, u'9');
        return QString(length, u'9');
    }
    return {};
}
} // namespace

bool insertToggle()
{
    return g_insertToggle;
}
void setInsertToggle(bool on)
{
    g_insertToggle = on;
}

void EditWidget::keyPressEvent(QKeyEvent *e)
{
    // Cleared before the key is handled: once the user has pressed a key, a later fill by the
    // program must not select the text again through reselectEntry.
    if (m_edit)
        m_edit->m_untouchedEntry = false;
    if (m_edit && m_edit->handleKey(e))
        return;
    QLineEdit::keyPressEvent(e);
}

void EditWidget::contextMenuEvent(QContextMenuEvent *e)
{
    // The caller owns the menu Qt creates. exec() returns after the menu has closed, so the
    // pointer can free it at the end of this method.
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // The menu's paste goes the way of Ctrl+V: through the picture, and never cut at the
    // text limit (the line edit's own paste cuts silently).
    // (Found by the line edit's own text for it: not every Qt names its actions.)
    for (QAction *paste : menu->actions()) {
        // An action's text may carry its shortcut after a tab, so only the part before it is
        // compared.
        if (paste->objectName() != QLatin1String("edit-paste") &&
            paste->text().section(u'\t', 0, 0) != QLineEdit::tr("&Paste"))
            continue;
        // Takes away the line edit's own paste slot; with both connected, one click would paste
        // twice.
        QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, [this] {
            // Sent as a key press, so it takes the path through keyPressEvent and handleKey.
            // sendEvent delivers at once and does not take ownership, so the event may live on the
            // stack.
            QKeyEvent ctrlV(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
            QCoreApplication::sendEvent(this, &ctrlV);
        });
        break;
    }
    menu->exec(e->globalPos());
}

void EditWidget::focusInEvent(QFocusEvent *e)
{
    // Qt's handling comes first because it may select the text itself on Tab; what the edit
    // decides afterwards then stands.
    QLineEdit::focusInEvent(e);
    if (m_edit)
        m_edit->applyFocusSelect();
    // Entered from its window: the whole text selected, so typing replaces a preset text.
    // (A FOCUSSELECT of the edit's own decides instead.)
    if (m_edit && std::exchange(m_edit->m_selectOnEntry, false) && m_edit->FOCUSSELECT() == FSEL_DEFAULT) {
        // The exchange in the condition uses up m_selectOnEntry, even when a FOCUSSELECT of its
        // own keeps this branch from running. m_untouchedEntry then lets fills that follow select
        // their text too.
        selectAll();
        m_edit->m_untouchedEntry = true;
    }
}

} // namespace gui

SINGLELINEEDIT::SINGLELINEEDIT(WINDOW *owner, int id) : CONTROL(owner, id, new gui::EditWidget(this))
{
    // Without an engine each change of text is reported from here, the program's own included.
    // With one, showEngineText raises m_showing and the method that drove the engine sends
    // EDITCHANGE itself, so that one action is not reported for every setText.
    QObject::connect(lineEdit(), &QLineEdit::textChanged, lineEdit(), [this](const QString &) {
        if (!m_showing || !m_engine)
            notifyOwner(rt::Symbol("EDITCHANGE"));
    });
    // Qt emits textEdited for the user's edits but not for setText, so a fill by the program does
    // not mark the value as changed.
    QObject::connect(lineEdit(), &QLineEdit::textEdited, lineEdit(), [this](const QString &) { userChanged(); });
}

SINGLELINEEDIT::~SINGLELINEEDIT()
{
    // The widget may still get events while it is being torn down; after detach() it no longer
    // calls into this object.
    if (auto *w = static_cast<gui::EditWidget *>(lineEdit()))
        w->detach();
}

QLineEdit *SINGLELINEEDIT::lineEdit() const
{
    return static_cast<QLineEdit *>(widget());
}

namespace {
// Text the program puts in is shown from its start (QLineEdit would show its end).
void showFromStart(QLineEdit *edit)
{
    // With the focus in the edit the caret belongs to the user and stays where it is.
    if (edit && !edit->hasFocus())
        edit->setCursorPosition(0);
}
} // namespace

void SINGLELINEEDIT::reselectEntry()
{
    // The window's set-up may fill an edit it has already given the focus: the text it
    // fills in is selected as if it had been there on entry.
    if (m_untouchedEntry && lineEdit() && lineEdit()->hasFocus())
        lineEdit()->selectAll();
}

void SINGLELINEEDIT::userChanged()
{
    VALUECHANGED(true);
    MODIFIED(true);
}

namespace {

// Text put in by the program or pasted is never cut at a text limit (TEXTLIMIT), which only
// stops typing: the limit grows to hold it, and whoever stores it refuses what its field
// cannot take. An edit given a field type of its own (setFieldType) keeps the xBase cut.
void growLimitFor(QLineEdit *line, const QString &inserted, int fieldLength)
{
    if (fieldLength > 0)
        return;
    // What remains once the selection is replaced. With limit 10, a text of 8 with 3 selected and
    // 7 characters coming in, 5 are kept and the limit grows to 12.
    const qsizetype kept = line->text().size() - line->selectedText().size();
    if (kept + inserted.size() <= line->maxLength())
        return;
    // A new limit sets the text again, which drops the selection the paste is to replace.
    const bool selected = line->hasSelectedText();
    const int start = line->selectionStart();
    const int length = int(line->selectedText().size());
    // The caret is at the start when the selection was extended leftwards. The negative length
    // given to setSelection below restores that direction, so Shift+arrow goes on from the same
    // end.
    const bool caretAtStart = line->cursorPosition() == start;
    const int caret = line->cursorPosition();
    line->setMaxLength(int(kept + inserted.size()));
    if (!selected)
        line->setCursorPosition(caret);
    else if (caretAtStart)
        line->setSelection(start + length, -length);
    else
        line->setSelection(start, length);
}

} // namespace

QString SINGLELINEEDIT::TEXTVALUE() const
{
    return lineEdit() ? lineEdit()->text() : QString();
}

void SINGLELINEEDIT::TEXTVALUE(const QString &text)
{
    if (!lineEdit())
        return;
    // showEngineText keeps the textChanged handler quiet, so this branch sends EDITCHANGE itself;
    // in the other branch setText makes the handler send it.
    if (m_engine) {
        m_engine->TEXT(text);
        showEngineText();
        reselectEntry();
        notifyOwner(rt::Symbol("EDITCHANGE"));
    } else {
        // Must come before setText, which cuts at the limit. An edit with a field length keeps its
        // limit and so its cut.
        if (m_length <= 0 && text.size() > lineEdit()->maxLength())
            lineEdit()->setMaxLength(int(text.size()));
        lineEdit()->setText(text);
        showFromStart(lineEdit());
        reselectEntry();
    }
}

rt::Value SINGLELINEEDIT::VALUE() const
{
    if (m_engine)
        return m_engine->value();
    const QString text = TEXTVALUE();
    if (m_germanAmount) {
        const std::optional<rt::Decimal> amount = rt::parseAmount(text, m_amountDigits);
        if (!amount || amount->toString(m_amountDecimals) != amount->toString(2))
            return {};
        return rt::Value(*amount);
    }
    const QString code = QString(m_type);
    return UNFORMATSTRING(text, QString(), code);
}

void SINGLELINEEDIT::VALUE(const rt::Value &v)
{
    if (!lineEdit())
        return;
    if (m_engine) {
        // The engine formats the value; the widget only shows the result. userChanged is not
        // called, which is what makes this a fill and not an edit.
        m_engine->setValue(v);
        showEngineText();
        reselectEntry();
        notifyOwner(rt::Symbol("EDITCHANGE"));
        return;
    }
    // The point written by toString becomes the decimal comma; no thousands separators are put in.
    // NIL empties the edit.
    if (m_germanAmount && v.isNumber())
        lineEdit()->setText(QString::fromStdString(v.toNumber().toString(m_amountDecimals)).replace(u'.', u','));
    else if (m_germanAmount && v.isNil())
        lineEdit()->clear();
    else
        lineEdit()->setText(v.isString() ? v.toString() : TRANSFORM(v, QString()));
    showFromStart(lineEdit());
    reselectEntry();
}

void SINGLELINEEDIT::takeGermanAmounts()
{
    // Read before m_germanAmount is set and the engine is dropped, because afterwards VALUE()
    // would read the same text by the German rules.
    const rt::Value current = VALUE();
    // Skips a leading function part up to the first blank: "@Z 999.99" leaves "999.99".
    const QString tmpl = m_picture.startsWith(u'@') ? m_picture.section(u' ', 1) : m_picture;
    const auto digits = [](const QString &part) {
        return int(std::count_if(part.begin(), part.end(), [](QChar c) { return c == u'9' || c == u'#'; }));
    };
    // Counts the digit places on each side of the first point; separators do not count, so
    // "9,999.99" gives 4 and 2. Without digits in the picture the field decides: N 10,2 gives 7
    // and 2. With neither, the members keep their defaults.
    if (const int before = digits(tmpl.section(u'.', 0, 0)); before > 0) {
        m_amountDigits = before;
        m_amountDecimals = digits(tmpl.section(u'.', 1));
    } else if (m_type == u'N' && m_length > 0) {
        m_amountDecimals = m_decimals;
        m_amountDigits = std::max(m_length - m_decimals - (m_decimals > 0 ? 1 : 0), 1);
    }
    // Has to be set before rebuildEngine, which reads it to drop the engine and to choose the text
    // limit.
    m_germanAmount = true;
    rebuildEngine();
    // An engine set up earlier has switched the widget's menu off. Without an engine it is usable
    // again, unless the edit has a context menu of its own.
    if (lineEdit() && !CONTEXTMENU())
        lineEdit()->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Shows the value read at the start again, now in the German form.
    VALUE(current);
}

bool SINGLELINEEDIT::holdsInvalidAmount() const
{
    // An edit that has not been switched to German amounts answers false, whatever it holds.
    return m_germanAmount && VALUE().isNil();
}

QString SINGLELINEEDIT::largestAmountText() const
{
    QString text(m_amountDigits, u'9');
    if (m_amountDecimals > 0)
        text += u',' + QString(m_amountDecimals, u'9');
    return text;
}

void SINGLELINEEDIT::setFieldType(QChar type, int length, int decimals)
{
    m_type = type.toUpper();
    m_length = length;
    m_decimals = decimals;
    // Without an engine setMaxLength also shortens the text already there, before rebuildEngine
    // reads it.
    if (lineEdit() && length > 0 && !m_engine)
        lineEdit()->setMaxLength(length);
    rebuildEngine();
}

void SINGLELINEEDIT::FIELDSPEC(FieldSpecRef spec)
{
    m_fieldSpec = std::move(spec);
    // Without a specification the type, length, decimals and picture set before stay in force.
    if (!m_fieldSpec)
        return;
    const QString type = m_fieldSpec->TYPE();
    // A memo, like a specification without a type, is edited as plain text.
    const QChar t = type.isEmpty() || type[0].toUpper() == u'M' ? QChar(u'C') : type[0].toUpper();
    m_type = t;
    m_length = m_fieldSpec->LENGTH();
    m_decimals = m_fieldSpec->DECIMALS();
    // A specification without a picture leaves one set by PICTURE() in place.
    if (!m_fieldSpec->PICTURE().isEmpty())
        m_picture = m_fieldSpec->PICTURE();
    rebuildEngine();
}

void SINGLELINEEDIT::PICTURE(const QString &picture)
{
    m_picture = picture;
    rebuildEngine();
}

void SINGLELINEEDIT::rebuildEngine()
{
    // The old engine's value is taken before the engine is replaced, so that a new picture formats
    // the value and not the text shown by the old one.
    const rt::Value current = m_engine ? m_engine->value() : rt::Value();
    const QString deflt = gui::defaultTemplateFor(m_type, m_length, m_decimals);
    // Numbers and dates get an engine even without a picture; other types need one. German amounts
    // never have an engine, since they are read as a whole.
    const bool wanted = !m_germanAmount && (!m_picture.isEmpty() || m_type == u'N' || m_type == u'D');
    if (!wanted) {
        // From here on handleKey and the clipboard methods leave the work to the line edit. For an
        // amount of 7 and 2 digits the limit below is 15, while "1.234.567,89" takes 12.
        m_engine.reset();
        // An amount leaves room for separators and for a text too long for the field,
        // which is refused, not cut.
        if (lineEdit())
            lineEdit()->setMaxLength(m_germanAmount ? m_amountDigits + m_amountDecimals + 6
                                     : m_length > 0 ? m_length
                                                    : 32767);
        return;
    }
    const QString text = TEXTVALUE();
    m_engine = createFormattedString(m_picture, m_type, m_overwrite, deflt);
    // The engine keeps its own copy of the toggle; syncEngineSelection refreshes it before later
    // actions.
    m_engine->setInsertToggle(gui::insertToggle());
    if (lineEdit()) {
        // The engine governs what fits, so the widget's limit goes back to Qt's default; a smaller
        // one left from before could cut the formatted text.
        lineEdit()->setMaxLength(32767);
        // Only keys reach the text through the picture: no drops, no widget menu edits.
        lineEdit()->setDragEnabled(false);
        lineEdit()->setAcceptDrops(false);
        if (!CONTEXTMENU())
            lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    }
    // The old engine's value goes first, then the text in the widget read by the field type. With
    // neither, NIL is set so that the new engine still has a state to show.
    if (!current.isNil())
        m_engine->setValue(current);
    else if (!text.isEmpty())
        m_engine->setValue(UNFORMATSTRING(text, QString(), QString(m_type)));
    else
        m_engine->setValue(rt::Value());
    showEngineText();
}

std::unique_ptr<FORMATTEDSTRING> SINGLELINEEDIT::createFormattedString(const QString &picture, QChar type,
                                                                       int overwrite, const QString &defaultTemplate)
{
    return std::make_unique<FORMATTEDSTRING>(this, picture, QString(type), overwrite, defaultTemplate);
}

void SINGLELINEEDIT::showEngineText()
{
    if (!m_engine || !lineEdit())
        return;
    m_showing = true;
    // setText moves the line edit's caret to the end, so it is put back from the engine, held
    // within the text.
    const int caret = m_engine->caret();
    lineEdit()->setText(m_engine->TEXT());
    lineEdit()->setCursorPosition(std::min<int>(caret, m_engine->TEXT().size()));
    m_showing = false;
}

void SINGLELINEEDIT::pictureTextChanged(const QString &text)
{
    if (!lineEdit())
        return;
    // Shows the engine's change without an EDITCHANGE from the textChanged handler; the methods
    // that drive the engine compare its text before and after and report once.
    m_showing = true;
    lineEdit()->setText(text);
    m_showing = false;
}

void SINGLELINEEDIT::pictureCaretMoved(int position)
{
    if (lineEdit())
        lineEdit()->setCursorPosition(position);
}

// Brings the engine up to date with the widget. Mouse clicks, Home, End and Shift+arrows are
// handled by the line edit alone, so every key or clipboard action that relies on the engine's
// caret or selection needs this call first.
void SINGLELINEEDIT::syncEngineSelection()
{
    if (!m_engine || !lineEdit())
        return;
    // The toggle may have been flipped in another edit since the last action here.
    m_engine->setInsertToggle(gui::insertToggle());
    if (lineEdit()->hasSelectedText()) {
        const int s = lineEdit()->selectionStart();
        // Characters 2 to 4 selected give s = 2 and e = 5. Extended leftwards, the caret is at 2
        // and the engine gets (5, 2), otherwise (2, 5): the caret's end is passed last.
        const int e = s + int(lineEdit()->selectedText().size());
        // The caret stands at the end the user extended to.
        if (lineEdit()->cursorPosition() == s)
            m_engine->setSelection(e, s);
        else
            m_engine->setSelection(s, e);
    } else {
        m_engine->setCaret(lineEdit()->cursorPosition());
    }
}

bool SINGLELINEEDIT::handleKey(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier) {
        // Comes before the read-only test, so Insert works as a toggle in any edit. The key is not
        // consumed and goes on to the line edit.
        gui::setInsertToggle(!gui::insertToggle());
        return false;
    }
    // The line edit refuses changes itself when read-only but still moves the caret and copies, so
    // the keys are left to it.
    if (READONLY())
        return false;
    if (!m_engine) {
        // ES_UPPERCASE: letters go in as the run-time's UPPER makes them (ß stays ß).
        if (HASSTYLE(0x0008) && !e->text().isEmpty() && e->text()[0].isPrint() &&
            !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && rt::UPPER(e->text()) != e->text()) {
            // The line edit inserts the text carried by the event, so a copy with the upper-case
            // text is made. typeKey passes it straight to QLineEdit instead of through this method
            // again.
            QKeyEvent upper(e->type(), e->key(), e->modifiers(), rt::UPPER(e->text()), e->isAutoRepeat(), e->count());
            static_cast<gui::EditWidget *>(lineEdit())->typeKey(&upper);
            return true;
        }
        // Overwrite without a picture: a typed character replaces the one at the caret.
        const bool over = m_overwrite == OVERWRITE_ALWAYS || (m_overwrite == OVERWRITE_ONKEY && !gui::insertToggle());
        if (over && !e->text().isEmpty() && e->text()[0].isPrint() && !lineEdit()->hasSelectedText() &&
            lineEdit()->cursorPosition() < lineEdit()->text().size()) {
            // Selecting one character lets the line edit replace it: in "abc" with the caret at 1,
            // typing x gives "axc". At the end of the text nothing is selected and the character
            // is appended.
            lineEdit()->setSelection(lineEdit()->cursorPosition(), 1);
        }
        // The line edit does the paste itself after the return, so the limit has to be large
        // enough by now.
        if (e->matches(QKeySequence::Paste))
            growLimitFor(lineEdit(), QApplication::clipboard()->text(), m_length);
        return false;
    }
    // Undo and redo of the line edit would bypass the picture.
    if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo))
        return true;
    // Kept for the comparison at the end: a key the engine refuses, or one that leaves the text
    // the same, must not count as a change.
    const QString before = m_engine->TEXT();
    bool handled = true;
    bool ok = true;
    syncEngineSelection();
    if (e->matches(QKeySequence::Paste)) {
        ok = m_engine->paste(QApplication::clipboard()->text());
    } else if (e->matches(QKeySequence::Cut)) {
        const QString cut = m_engine->CUT();
        // An empty result leaves the clipboard as it was.
        if (!cut.isEmpty())
            QApplication::clipboard()->setText(cut);
    } else if (e->matches(QKeySequence::Copy)) {
        const QString copy = m_engine->COPY();
        if (!copy.isEmpty())
            QApplication::clipboard()->setText(copy);
        // Returns before showEngineText, whose setText would drop the selection the user has just
        // copied.
        return true;
    } else if (e->key() == Qt::Key_Backspace) {
        ok = m_engine->backspace();
    } else if (e->key() == Qt::Key_Delete) {
        ok = m_engine->deleteForward();
    } else if ((e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) && !(e->modifiers() & Qt::ShiftModifier)) {
        // The engine chooses the next caret position, as it knows the template. With Shift the key
        // falls through to the line edit, which extends the selection.
        const int to =
            e->key() == Qt::Key_Left ? m_engine->caretLeft(m_engine->caret()) : m_engine->caretRight(m_engine->caret());
        m_engine->setCaret(to);
        lineEdit()->setCursorPosition(to);
        return true;
    } else if (!e->text().isEmpty() && e->text()[0].isPrint() &&
               !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // One key event can carry several characters. typeChar stands before ok in the condition
        // so that the rest are still tried after a refusal; the beep comes once, at the end.
        for (QChar c : e->text())
            ok = m_engine->typeChar(c) && ok;
    } else {
        // Keys such as Home, End, Tab and Shift+arrows go on to the line edit; the next sync picks
        // up where they left the caret.
        handled = false;
    }
    if (!handled)
        return false;
    if (!ok)
        QApplication::beep();
    showEngineText();
    // The textChanged handler was silent during showEngineText, so the change is marked and
    // reported here.
    if (m_engine->TEXT() != before) {
        userChanged();
        notifyOwner(rt::Symbol("EDITCHANGE"));
    }
    return true;
}

void SINGLELINEEDIT::UPDATE()
{
    if (!m_engine || !lineEdit())
        return;
    const QString before = m_engine->TEXT();
    const int caret = m_engine->caret();
    // Setting the engine's own value again makes it format the text anew. The caret is saved
    // around this and held within the new text, which may be shorter.
    m_engine->setValue(m_engine->value());
    m_engine->setCaret(std::min<int>(caret, m_engine->TEXT().size()));
    // An unchanged text is not shown again, so the widget keeps its selection.
    if (m_engine->TEXT() != before)
        showEngineText();
}

void SINGLELINEEDIT::FOCUSCHANGE(FOCUSCHANGEEVENT &event)
{
    // Entering and leaving both end the untouched state; focusInEvent sets it again when it
    // selects the text.
    m_untouchedEntry = false;
    if (!event.GOTFOCUS())
        UPDATE();
    else
        m_selectOnEntry = event.byWindow(); // done when the line edit has the focus
}

void SINGLELINEEDIT::applySetting(const QString &name, const QJsonValue &value)
{
    if (name == QLatin1String("PICTURE")) {
        PICTURE(value.toString());
    } else if (name == QLatin1String("TEXTLIMIT")) {
        TEXTLIMIT(value.toInt());
    } else if (name == QLatin1String("OVERWRITE")) {
        OVERWRITE(value.toInt());
    } else if (name == QLatin1String("FIELDTYPE")) {
        const QJsonArray a = value.toArray();
        // Missing parts count as 0: ["N"] sets the type with no length and no decimals.
        if (!a.isEmpty() && !a[0].toString().isEmpty())
            setFieldType(a[0].toString()[0], a.size() > 1 ? a[1].toInt() : 0, a.size() > 2 ? a[2].toInt() : 0);
    }
    // The base class gets every setting, including those taken above.
    CONTROL::applySetting(name, value);
}

int SINGLELINEEDIT::TEXTLIMIT() const
{
    return lineEdit() ? lineEdit()->maxLength() : 0;
}
void SINGLELINEEDIT::TEXTLIMIT(int n)
{
    // 0 or less means no limit of its own, which is Qt's default of 32767. With an engine the call
    // has no effect, and rebuildEngine sets the limit anew each time it runs.
    if (lineEdit() && !m_engine)
        lineEdit()->setMaxLength(n > 0 ? n : 32767);
}

bool SINGLELINEEDIT::READONLY() const
{
    return lineEdit() && lineEdit()->isReadOnly();
}
void SINGLELINEEDIT::READONLY(bool on)
{
    if (lineEdit())
        lineEdit()->setReadOnly(on);
}

void SINGLELINEEDIT::OVERWRITE(int mode)
{
    // Kept here as well as in the engine, because rebuildEngine passes it to each new engine and
    // handleKey uses it when there is none.
    m_overwrite = mode;
    if (m_engine)
        m_engine->OVERWRITE(mode);
}

gui::Selection SINGLELINEEDIT::SELECTION() const
{
    if (!lineEdit())
        return {};
    // Without a selection the result is an empty range at the caret, so start equals end.
    if (!lineEdit()->hasSelectedText())
        return {lineEdit()->cursorPosition(), lineEdit()->cursorPosition()};
    const int s = lineEdit()->selectionStart();
    return {s, s + int(lineEdit()->selectedText().size())};
}

void SINGLELINEEDIT::SELECTION(gui::Selection s)
{
    if (!lineEdit())
        return;
    // An empty or reversed range only places the caret, the counterpart of what the getter returns
    // without a selection.
    if (s.end <= s.start)
        lineEdit()->setCursorPosition(s.start);
    else
        lineEdit()->setSelection(s.start, s.end - s.start);
}

int SINGLELINEEDIT::CARETPOSITION() const
{
    return lineEdit() ? lineEdit()->cursorPosition() : 0;
}
void SINGLELINEEDIT::CARETPOSITION(int position)
{
    if (lineEdit())
        lineEdit()->setCursorPosition(position);
}
void SINGLELINEEDIT::SELECTALL()
{
    if (lineEdit())
        lineEdit()->selectAll();
}

// Called from the widget's focusInEvent after Qt's own handling, so a mode set here overrides what
// Qt selected; FSEL_DEFAULT changes nothing.
void SINGLELINEEDIT::applyFocusSelect()
{
    QLineEdit *e = lineEdit();
    if (!e)
        return;
    switch (m_focusSelect) {
    case FSEL_ALL:
        e->selectAll();
        break;
    case FSEL_TRIM: {
        int n = int(e->text().size());
        // Only blanks are trimmed: "ab  " selects 2 characters. A text of nothing but blanks ends
        // with n = 0, the caret at the start and nothing selected.
        while (n > 0 && e->text()[n - 1] == u' ')
            --n;
        e->setSelection(0, n);
        break;
    }
    case FSEL_HOME:
        e->setCursorPosition(0);
        break;
    case FSEL_END:
        e->setCursorPosition(m_engine && m_engine->hasTemplate() ? m_engine->PREVEDITPOS(int(e->text().size()))
                                                                 : int(e->text().size()));
        break;
    default:
        break;
    }
}

void SINGLELINEEDIT::COPY()
{
    if (!lineEdit())
        return;
    if (m_engine) {
        syncEngineSelection();
        const QString t = m_engine->COPY();
        if (!t.isEmpty())
            QApplication::clipboard()->setText(t);
    } else {
        lineEdit()->copy();
    }
}

void SINGLELINEEDIT::CUT()
{
    if (!lineEdit() || READONLY())
        return;
    if (m_engine) {
        syncEngineSelection();
        const QString before = m_engine->TEXT();
        const QString t = m_engine->CUT();
        if (!t.isEmpty())
            QApplication::clipboard()->setText(t);
        showEngineText();
        // The line edit's cut in the other branch reports EDITCHANGE through textChanged; the
        // engine's cut has to be reported by hand, and only if the text changed.
        if (m_engine->TEXT() != before) {
            userChanged();
            notifyOwner(rt::Symbol("EDITCHANGE"));
        }
    } else {
        lineEdit()->cut();
        userChanged();
    }
}

void SINGLELINEEDIT::PASTE()
{
    PASTE(QApplication::clipboard()->text());
}

void SINGLELINEEDIT::PASTE(const QString &text)
{
    if (!lineEdit() || READONLY())
        return;
    if (m_engine) {
        syncEngineSelection();
        const QString before = m_engine->TEXT();
        m_engine->paste(text);
        showEngineText();
        // A paste the engine refuses leaves the text as it was and so marks and reports nothing.
        // Unlike the key path, no beep is given.
        if (m_engine->TEXT() != before) {
            userChanged();
            notifyOwner(rt::Symbol("EDITCHANGE"));
        }
    } else {
        // Before insert(), which cuts at the limit.
        growLimitFor(lineEdit(), text, m_length);
        lineEdit()->insert(text);
        userChanged();
    }
}

void SINGLELINEEDIT::CLEAR()
{
    if (!lineEdit())
        return;
    if (m_engine) {
        // NIL lets the engine show its empty form instead of a bare empty text. Like the other
        // fills, this does not mark the value as changed.
        m_engine->setValue(rt::Value());
        showEngineText();
        notifyOwner(rt::Symbol("EDITCHANGE"));
    } else {
        lineEdit()->clear();
    }
}

void SINGLELINEEDIT::UNDO()
{
    if (lineEdit() && !m_engine)
        lineEdit()->undo();
}

MULTILINEEDIT::MULTILINEEDIT(WINDOW *owner, int id) : CONTROL(owner, id, new QPlainTextEdit)
{
    // Tab moves on to the next control instead of putting a tab into the text.
    textEdit()->setTabChangesFocus(true);
    QObject::connect(textEdit(), &QPlainTextEdit::textChanged, textEdit(), [this] {
        if (m_limit > 0 && TEXTVALUE().size() > m_limit) {
            // The limit counts CR LF as two characters, as the Windows edit does.
            const int caret = textEdit()->textCursor().position();
            QString t = TEXTVALUE().left(m_limit);
            // The cut may fall between CR and LF: with limit 3, "ab" CR LF "c" is cut to "ab" CR,
            // and the lone CR goes too.
            if (t.endsWith(u'\r'))
                t.chop(1);
            t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            // setPlainText would otherwise run this handler again and report EDITCHANGE twice for
            // one change.
            const QSignalBlocker block(textEdit());
            textEdit()->setPlainText(t);
            QTextCursor c = textEdit()->textCursor();
            // setPlainText puts the caret at the start; it goes back to where it was, or to the
            // end of the shortened text.
            c.setPosition(std::min<int>(caret, int(t.size())));
            textEdit()->setTextCursor(c);
        }
        // A fill by the program skips the change marks but still passes the limit above and sends
        // EDITCHANGE.
        if (!m_filling) {
            VALUECHANGED(true);
            MODIFIED(true);
        }
        notifyOwner(rt::Symbol("EDITCHANGE"));
    });
}

QPlainTextEdit *MULTILINEEDIT::textEdit() const
{
    return static_cast<QPlainTextEdit *>(widget());
}

QString MULTILINEEDIT::TEXTVALUE() const
{
    if (!textEdit())
        return {};
    QString t = textEdit()->toPlainText();
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

void MULTILINEEDIT::TEXTVALUE(const QString &text)
{
    if (!textEdit())
        return;
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // textChanged arrives while setPlainText is still running, so the flag has to be up around the
    // call.
    m_filling = true;
    textEdit()->setPlainText(t);
    m_filling = false;
}

bool MULTILINEEDIT::READONLY() const
{
    return textEdit() && textEdit()->isReadOnly();
}
void MULTILINEEDIT::READONLY(bool on)
{
    if (textEdit())
        textEdit()->setReadOnly(on);
}

gui::Selection MULTILINEEDIT::SELECTION() const
{
    if (!textEdit())
        return {};
    // Positions count CR LF as two characters, as the Windows edit does.
    const QTextCursor c = textEdit()->textCursor();
    auto windowsPos = [this](int pos) {
        // Each line break before the position adds one: in "ab", break, "cd", Qt's position 3
        // becomes 4.
        const QString t = textEdit()->toPlainText().left(pos);
        return pos + int(t.count(QLatin1Char('\n')));
    };
    return {windowsPos(c.selectionStart()), windowsPos(c.selectionEnd())};
}

void MULTILINEEDIT::SELECTION(gui::Selection s)
{
    if (!textEdit())
        return;
    const QString t = TEXTVALUE();
    // The way back: position 4 has one CR before it and becomes Qt's 3. A position between CR and
    // LF lands before the break.
    auto qtPos = [&t](int pos) { return pos - int(t.left(pos).count(QLatin1Char('\r'))); };
    QTextCursor c = textEdit()->textCursor();
    c.setPosition(qtPos(s.start));
    // An end before the start is raised to the start, which gives an empty selection there.
    c.setPosition(qtPos(std::max(s.start, s.end)), QTextCursor::KeepAnchor);
    textEdit()->setTextCursor(c);
}

void MULTILINEEDIT::PASTE(const QString &text)
{
    if (!textEdit() || READONLY())
        return;
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // The cursor is a copy but edits the shared document and replaces the selection. The
    // textChanged handler then applies the limit, marks the change and reports it.
    textEdit()->textCursor().insertText(t);
}
