#include "controls/edits/rightsle.h"

#include "controls/buttons/images.h"
#include "controls/calculator/popupcalc.h"
#include "controls/calendar/dlgpecalendar.h"
#include "controls/edits/editlogic.h"
#include "controls/edits/numberentry.h"
#include "controls/edits/slebutton.h"
#include "platform/grid/bbrowser.h"
#include "platform/gui/window.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>

// Sees the edit widget's events before the base edit: keys, double-clicks, the context
// menu, and the geometry and visibility changes the button follows.
class RightSleFilter : public QObject
{
public:
    RightSleFilter(RIGHTSLE *edit, QObject *parent) : QObject(parent), m_edit(edit) {}
    void detach() { m_edit = nullptr; }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (!m_edit)
            return false;
        switch (e->type()) {
        case QEvent::KeyPress:
            return m_edit->keyPress(static_cast<QKeyEvent *>(e));
        case QEvent::KeyRelease: {
            auto *k = static_cast<QKeyEvent *>(e);
            return !k->isAutoRepeat() && m_edit->keyRelease(k);
        }
        case QEvent::MouseButtonDblClick:
            return m_edit->DOUBLECLICK();
        case QEvent::MouseButtonRelease:
            m_edit->mouseReleased();
            return false;
        case QEvent::ContextMenu:
            if (m_edit->CONTEXTMENU()) {
                m_edit->showContextMenu(static_cast<QContextMenuEvent *>(e)->globalPos());
                return true;
            }
            m_edit->SETFOCUS(); // the right button gives the edit the focus first
            return false;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::EnabledChange:
            m_edit->syncButton();
            return false;
        default:
            return false;
        }
    }

private:
    RIGHTSLE *m_edit;
};

RIGHTSLE::RIGHTSLE(WINDOW *owner, int id) : SINGLELINEEDIT(owner, id)
{
    m_ignoreChars = controls::ignoreCharsFor(QChar(rt::settings().thousandsSeparator));
    if (lineEdit()) {
        m_filter = new RightSleFilter(this, lineEdit());
        lineEdit()->installEventFilter(m_filter);
    }
}

RIGHTSLE::~RIGHTSLE()
{
    // Our own filter only: a lookup by class would also match other children of the widget.
    if (m_filter)
        m_filter->detach();
}

std::unique_ptr<FORMATTEDSTRING> RIGHTSLE::createFormattedString(const QString &picture, QChar type, int overwrite,
                                                                 const QString &defaultTemplate)
{
    return std::make_unique<RIGHTSLEFORMATTEDSTRING>(this, picture, QString(type), overwrite, defaultTemplate);
}

void RIGHTSLE::picturePictureChanged(const QString &picture)
{
    if (FIELDSPEC())
        FIELDSPEC()->PICTURE(picture);
}

QString RIGHTSLE::CURRENCYSYMBOL()
{
    const rt::RuntimeSettings &locale = rt::settings();
    const QString symbol = QString::fromStdString(locale.currencySymbol);
    if (!symbol.isEmpty()) {
        m_currency = symbol;
        m_ignoreChars = controls::ignoreCharsFor(QChar(locale.thousandsSeparator), m_currency);
    }
    m_currencyPosition = locale.currencyPosition;
    return m_currency;
}

QString RIGHTSLE::transformNumber(const rt::Decimal &n) const
{
    if (FIELDSPEC() && !FIELDSPEC()->PICTURE().isEmpty())
        return TRANSFORM(rt::Value(n), FIELDSPEC()->PICTURE());
    if (PICTURE().isEmpty() && formattedString())
        return TRANSFORM(rt::Value(n), formattedString()->effectivePicture()); // the field's template
    return TRANSFORM(rt::Value(n), PICTURE());
}

QString RIGHTSLE::SETFIELD(const QString &text, int sign)
{
    const controls::FieldReading r =
        controls::readFieldText(text, sign, m_ignoreChars, QChar(rt::settings().thousandsSeparator));
    if (m_minusPending && !r.isTime && !r.number.isZero())
        m_minusPending = false;
    return transformNumber(r.number);
}

int RIGHTSLE::numberDecimals() const
{
    if (FIELDSPEC())
        return FIELDSPEC()->DECIMALS();
    const QString pic = PICTURE();
    if (pic.isEmpty())
        return FIELDDECIMALS();
    const int dot = int(pic.lastIndexOf(u'.'));
    return dot < 0 ? 0 : int(pic.size()) - dot - 1;
}

bool RIGHTSLE::PROCESSNUM(int k, bool isChar, bool shift)
{
    QLineEdit *e = lineEdit();
    if (!e)
        return false;
    controls::NumberEntry entry;
    entry.dec = QChar(rt::settings().decimalSeparator);
    entry.thou = QChar(rt::settings().thousandsSeparator);
    entry.decimals = isTimeEdit() ? 0 : numberDecimals();
    entry.timeEdit = isTimeEdit();
    entry.overwrite = !gui::insertToggle() && (OVERWRITE() == 1 || OVERWRITE() == 2);
    entry.currency = m_currency;
    entry.ignoreChars = m_ignoreChars;
    entry.transform = [this](const rt::Decimal &n) { return transformNumber(n); };
    controls::NumberEntryState st;
    st.text = e->text();
    st.selStart = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    st.selEnd = e->hasSelectedText() ? st.selStart + int(e->selectedText().size()) : st.selStart;
    st.allSelected = m_allSelected;
    st.minusPending = m_minusPending;
    entry.key(st, k, isChar, shift);
    m_allSelected = st.allSelected;
    m_minusPending = st.minusPending;
    for (int i = 0; i < st.beeps; ++i)
        INVALIDACTION();
    if (st.written) {
        TEXTVALUE(st.text);
        e->setCursorPosition(st.caret);
        MODIFIED(true);
        VALUECHANGED(true);
    } else if (st.selectionSet) {
        e->setCursorPosition(st.caret);
    }
    if (st.changed)
        VALUECHANGED(true);
    return true;
}

QString RIGHTSLE::TRIMVALUE() const
{
    const rt::Value v = VALUE();
    if (v.isNil() || (v.isString() && rt::ALLTRIM(v.toString()).isEmpty()) || (v.isDate() && v.toDate().isEmpty()))
        return {};
    if (v.isString())
        return rt::ALLTRIM(v.toString());
    return rt::ALLTRIM(rt::NTRIM(v.toNumber()));
}

QString RIGHTSLE::ZEROPAD() const
{
    const rt::Value v = VALUE();
    const rt::Decimal n = v.isString() ? rt::VAL(v.toString()) : v.toNumber();
    return rt::STRZERO(n, int(TEXTVALUE().size()), rt::settings().decimals);
}

// --- the embedded button -----------------------------------------------------------------

void RIGHTSLE::ASSIGNIMAGE(const QString &name)
{
    if (LOLDBUTTON) {
        auto b = std::make_unique<SLEBUTTONOLD>(OWNER(), -1, this);
        const QString stem = name.left(name.size() - 2);
        b->HBITMAPUP = controls::editButtonBitmap(stem + "UP");
        b->HBITMAPDOWN = controls::editButtonBitmap(stem + "DN");
        m_buttonWidth = 28;
        m_pb = std::move(b);
    } else {
        auto b = std::make_unique<SLEBUTTON>(OWNER(), -1, this);
        if (LUSERESOURCE)
            b->USERESOURCE(true);
        if (SYMIMAGEISBITMAP)
            b->ASSIGNBITMAP(name);
        else
            b->ASSIGNICON(name);
        m_buttonWidth = b->IMAGESIZE().width() + 8;
        m_pb = std::move(b);
    }
    m_applied = QRect();
    syncButton();
    if (m_ownerAlignment != 0)
        OWNERALIGNMENT(m_ownerAlignment);
    SHOWPB();
}

void RIGHTSLE::OWNERALIGNMENT(int type)
{
    WINDOW *owner = OWNER();
    const rt::Symbol addAlign("__ADDALIGN");
    if (!owner || !owner->respondsTo(addAlign)) {
        m_ownerAlignment = 0;
        return;
    }
    owner->send(addAlign, {rt::Value(ref()), rt::Value(type)});
    if (m_pb)
        owner->send(addAlign, {rt::Value(m_pb->ref()), rt::Value(type)});
    m_ownerAlignment = type;
}

void RIGHTSLE::syncButton()
{
    if (!m_pb || !lineEdit() || !m_pb->widget())
        return;
    QWidget *e = lineEdit();
    const QRect g = e->geometry();
    if (g != m_applied) {
        if (!m_applied.isNull() && g.size() == m_applied.size()) {
            // Moved: edit and button keep their widths.
            m_full.moveTopLeft(g.topLeft());
            m_applied = g;
        } else {
            // Someone else placed the edit: that is its full rectangle now.
            m_full = g;
            m_applied = QRect(g.x(), g.y(), std::max(0, g.width() - m_buttonWidth), g.height());
            e->setGeometry(m_applied);
        }
    }
    QWidget *b = m_pb->widget();
    b->setGeometry(m_applied.right() + 1, m_applied.y(), m_buttonWidth, m_applied.height() + 1);
    b->setVisible(!e->isHidden());
    if (READONLY() || !e->isEnabled())
        b->setEnabled(false);
    b->raise();
}

void RIGHTSLE::SHOWPB()
{
    if (!m_pb)
        return;
    if (lineEdit() && !lineEdit()->isHidden())
        m_pb->SHOW();
    if (READONLY() || !ISENABLED())
        m_pb->DISABLE();
}

void RIGHTSLE::SHOW()
{
    SINGLELINEEDIT::SHOW();
    SHOWPB();
}

void RIGHTSLE::HIDE()
{
    if (m_pb)
        m_pb->HIDE();
    SINGLELINEEDIT::HIDE();
}

void RIGHTSLE::ENABLE()
{
    READONLY(false);
    if (m_pb)
        m_pb->ENABLE();
    SINGLELINEEDIT::ENABLE();
}

void RIGHTSLE::DISABLE()
{
    READONLY(true);
    if (m_pb)
        m_pb->DISABLE();
    SINGLELINEEDIT::DISABLE();
}

void RIGHTSLE::READONLY(bool on)
{
    SINGLELINEEDIT::READONLY(on);
    if (m_pb) {
        if (on)
            m_pb->DISABLE();
        else
            m_pb->ENABLE();
    }
}

void RIGHTSLE::ORIGIN(POINT p)
{
    // The button follows through the move event of the edit's widget.
    SINGLELINEEDIT::ORIGIN(p);
    syncButton();
    const int alignment = m_ownerAlignment;
    if (alignment != 0) {
        OWNERALIGNMENT(0);
        OWNERALIGNMENT(alignment);
    }
}

// --- keys --------------------------------------------------------------------------------

bool RIGHTSLE::isDateEdit() const
{
    return formattedString() && formattedString()->TYPE() == u'D';
}

bool RIGHTSLE::isNumberEdit() const
{
    return formattedString() && formattedString()->TYPE() == u'N';
}

bool RIGHTSLE::isTimeEdit() const
{
    return formattedString() && formattedString()->TYPE() == u'C' && PICTURE().contains(QLatin1String("99:99"));
}

void RIGHTSLE::INVALIDACTION()
{
    ++m_beeps;
    QApplication::beep();
}

void controls::focusNeighbour(QWidget *w, bool forward)
{
    QWidget *candidate = w;
    for (int guard = 0; guard < 1000; ++guard) {
        candidate = forward ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == w)
            return;
        if (candidate->isEnabled() && candidate->isVisibleTo(w->window()) &&
            (candidate->focusPolicy() & Qt::TabFocus) && candidate->window() == w->window()) {
            candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool RIGHTSLE::PROCESSENTER()
{
    if (NDIRECTION != 1 && NDIRECTION != 2)
        return false;
    if (lineEdit())
        controls::focusNeighbour(lineEdit(), NDIRECTION == 1);
    return true;
}

int RIGHTSLE::PROCESSARROW(int key)
{
    if (key != 38 && key != 40)
        return 0;
    if (lineEdit())
        controls::focusNeighbour(lineEdit(), key == 40);
    return 1;
}

void RIGHTSLE::CALKEYDOWN(bool plus)
{
    const auto stepped = controls::stepDateText(TEXTVALUE(), plus ? 1 : -1);
    if (!stepped)
        return;
    TEXTVALUE(*stepped);
    VALUECHANGED(true);
    MODIFIED(true);
}

bool RIGHTSLE::clipboardKey(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_X:
        if (isNumberEdit()) {
            CUT();
            const int f = SELECTION().end;
            TEXTVALUE(SETFIELD(TEXTVALUE(), 1));
            MODIFIED(true);
            VALUECHANGED(true);
            SELECTION({f, f});
        } else {
            CUT();
        }
        return true;
    case Qt::Key_C:
        COPY();
        return true;
    case Qt::Key_V:
        if (isNumberEdit())
            RSLEPASTE();
        else
            PASTE();
        return true;
    case Qt::Key_Z:
        UNDO();
        return true;
    default:
        return false;
    }
}

bool RIGHTSLE::keyPress(QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    if (ctrl && !alt && !READONLY() && clipboardKey(e))
        return true;
    if (READONLY())
        return false;
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (ctrl && hasOperation(SYMMETHOD)) {
            postDoubleClick();
            return true;
        }
        if (m_enterKey)
            return PROCESSENTER();
        return false;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && m_arrowKeys)
        return PROCESSARROW(key == Qt::Key_Up ? 38 : 40) == 1;
    if (isNumberEdit() || isTimeEdit()) {
        const bool shift = mods & Qt::ShiftModifier;
        int vk = 0;
        switch (key) {
        case Qt::Key_Backspace:
            vk = 8;
            break;
        case Qt::Key_End:
            vk = 35;
            break;
        case Qt::Key_Home:
            vk = 36;
            break;
        case Qt::Key_Left:
            vk = 37;
            break;
        case Qt::Key_Right:
            vk = 39;
            break;
        case Qt::Key_Delete:
            vk = 46;
            break;
        default:
            break;
        }
        if (vk != 0) {
            if (shift && (vk == 37 || vk == 39))
                return false; // the base edit extends the selection
            PROCESSNUM(vk, false, shift);
            return vk == 8 || vk == 46;
        }
        if (ctrl)
            return !e->text().isEmpty(); // served on the key itself
        if (!e->text().isEmpty() && e->text()[0].isPrint()) {
            PROCESSNUM(e->text()[0].unicode(), true, shift);
            return true;
        }
        return false;
    }
    if (isDateEdit()) {
        const bool keypad = mods & Qt::KeypadModifier;
        if (keypad && (key == Qt::Key_Plus || key == Qt::Key_Minus)) {
            CALKEYDOWN(key == Qt::Key_Plus);
            return true;
        }
        if (e->text() == QLatin1String("+") || e->text() == QLatin1String("-")) {
            if (!controls::isValidDateText(TEXTVALUE()))
                INVALIDACTION();
            return true;
        }
    }
    return false;
}

bool RIGHTSLE::keyRelease(QKeyEvent *)
{
    return false;
}

bool RIGHTSLE::DOUBLECLICK()
{
    if (isDateEdit()) {
        if (!hasOperation(SYMMETHOD))
            return false;
        runOperation(SYMMETHOD);
        return true;
    }
    if (isNumberEdit() || isTimeEdit()) {
        SETFOCUS();
        if (lineEdit())
            lineEdit()->selectAll();
        m_allSelected = true;
        return true;
    }
    // Other edits: the base edit's own double-click.
    return false;
}

void RIGHTSLE::postDoubleClick()
{
    QWidget *w = lineEdit();
    if (!w)
        return;
    QTimer::singleShot(0, w, [this] { DOUBLECLICK(); });
}

bool RIGHTSLE::hasOperation(rt::Symbol method) const
{
    return method == rt::Symbol("SHOWCALENDAR") || method == rt::Symbol("SHOWCALC") || respondsTo(method);
}

void RIGHTSLE::runOperation(rt::Symbol method)
{
    if (method == rt::Symbol("SHOWCALENDAR"))
        SHOWCALENDAR();
    else if (method == rt::Symbol("SHOWCALC"))
        SHOWCALC();
    else
        send(method, {});
}

bool RIGHTSLE::COMMAND(int id)
{
    if (!isDateEdit())
        return false;
    if (id == FILE_CALENDAR) {
        if (!hasOperation(SYMMETHOD))
            return false;
        const bool keep = m_doubleAsToday;
        m_doubleAsToday = false;
        runOperation(SYMMETHOD);
        m_doubleAsToday = keep;
        return true;
    }
    if (id == FILE_TODAY) {
        putToday();
        return true;
    }
    return false;
}

void RIGHTSLE::showContextMenu(const QPoint &globalPos)
{
    SETFOCUS();
    gui::MenuCallbacks cb;
    cb.triggered = [this](int id) { COMMAND(id); };
    std::unique_ptr<QMenu> menu = m_contextMenu->buildPopup(0, cb);
    if (menu)
        menu->exec(globalPos);
}

void RIGHTSLE::putToday()
{
    VALUE(rt::Value(rt::TODAY()));
    VALUECHANGED(true);
    MODIFIED(true);
}

// --- focus -------------------------------------------------------------------------------

bool RIGHTSLE::valueIsEmpty() const
{
    const rt::Value v = VALUE();
    switch (v.type()) {
    case rt::Type::Nil:
        return true;
    case rt::Type::Number:
        return v.toNumber().isZero();
    case rt::Type::Date:
        return v.toDate().isEmpty();
    case rt::Type::String:
        return rt::ALLTRIM(v.toString()).isEmpty();
    default:
        return false;
    }
}

void RIGHTSLE::FOCUSCHANGE(FOCUSCHANGEEVENT &event)
{
    QLineEdit *e = lineEdit();
    // The caret as the user left it, before the base edit tidies the text.
    const int caret = !e ? -1 : e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    SINGLELINEEDIT::FOCUSCHANGE(event);
    if (!e)
        return;
    if (!event.GOTFOCUS()) {
        m_lastCaret = caret;
        return;
    }
    if (m_focusSelect == 0)
        m_allSelected = true;
    if (valueIsEmpty() && !m_obeyFocus && !LREMEMBERPOSITION)
        return;
    auto post = [e](int start, int end) {
        QTimer::singleShot(0, e, [e, start, end] {
            if (end < 0)
                e->selectAll();
            else if (start == end)
                e->setCursorPosition(start);
            else
                e->setSelection(start, end - start);
        });
    };
    if (LREMEMBERPOSITION && m_lastCaret >= 0 && !m_obeyFocus) {
        post(m_lastCaret, m_lastCaret);
        return;
    }
    const QString text = e->text();
    switch (m_focusSelect) {
    case 2:
        post(0, 0);
        break;
    case 3:
        if (formattedString()) {
            const int p = formattedString()->PREVEDITPOS(int(text.size()));
            post(p, p);
        }
        break;
    case 1:
        post(0, int(rt::TRIM(text).size()));
        break;
    case 0:
        post(0, -1);
        m_allSelected = true;
        break;
    default:
        break;
    }
}

void RIGHTSLE::applySetting(const QString &name, const QJsonValue &value)
{
    if (name == QLatin1String("FOCUSSELECT")) {
        m_focusSelect = value.toInt(2);
        return;
    }
    SINGLELINEEDIT::applySetting(name, value);
}

// --- paste -------------------------------------------------------------------------------

bool RIGHTSLE::RSLEPASTE()
{
    const QClipboard *clip = QGuiApplication::clipboard();
    if (!clip || !lineEdit())
        return false;
    const QString text = clip->text();
    if (text.isEmpty())
        return false;
    QLineEdit *e = lineEdit();
    if (e->hasSelectedText()) {
        const int s = e->selectionStart();
        const int len = int(e->selectedText().size());
        QTimer::singleShot(0, e, [e, s, len] { e->setSelection(s, len); });
        QTimer::singleShot(0, e, [e] {
            QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            QCoreApplication::sendEvent(e, &del);
        });
    }
    for (QChar c : text) {
        if (m_ignoreChars.contains(c))
            continue;
        QTimer::singleShot(0, e, [e, c] {
            QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(e, &k);
        });
    }
    return true;
}

// --- pop-ups -----------------------------------------------------------------------------

WINDOW *RIGHTSLE::popupOwner() const
{
    return OWNER();
}

void RIGHTSLE::SHOWCALENDAR()
{
    if (m_pb && m_doubleAsToday && !LSENDFROMBUTTON) {
        TEXTVALUE(rt::DTOC(rt::TODAY()));
        VALUECHANGED(true);
        return;
    }
    LSENDFROMBUTTON = false;
    if (FIRSTDAYOFTHEWEEK < 1 || FIRSTDAYOFTHEWEEK > 7)
        FIRSTDAYOFTHEWEEK = controls::firstDayOfLocale();
    const QString old = TEXTVALUE();
    const bool wasChanged = VALUECHANGED();
    bool filled = false;
    if (rt::CTOD(old).isEmpty()) {
        TEXTVALUE(rt::DTOC(rt::TODAY()));
        filled = true;
    }
    DLGPECALENDAR dlg(popupOwner(), this);
    SETORIGIN(dlg);
    dlg.SHOW();
    if (dlg.DSELECTED.isEmpty()) {
        if (filled) {
            TEXTVALUE(old);
            VALUECHANGED(wasChanged);
        }
    } else {
        VALUE(rt::Value(dlg.DSELECTED));
        VALUECHANGED(!TEXTVALUE().isEmpty() && TEXTVALUE()[0] > u' ');
        MODIFIED(true);
        // The cell edit of a grid: the date goes into the cell and the cell edit closes
        // (which retires this edit; nothing of it is touched afterwards).
        if (BBROWSER *grid = BBROWSER::gridOf(this)) {
            const rt::Date chosen = dlg.DSELECTED;
            grid->EDIT();
            if (CONTROL *cell = grid->EDITCONTROL())
                cell->VALUE(rt::Value(chosen));
            grid->EDITCLOSE();
            return;
        }
    }
    SETFOCUS();
}

void RIGHTSLE::SHOWCALC()
{
    const QString picture = FIELDSPEC() && !FIELDSPEC()->PICTURE().isEmpty() ? FIELDSPEC()->PICTURE() : PICTURE();
    const rt::Value n = UNFORMATSTRING(TEXTVALUE(), picture, QStringLiteral("N"));
    // The calculator reads the point.
    const QString start = rt::NTRIM(n.toNumber());
    POPUPCALC calc(popupOwner(), start);
    SETORIGIN(calc);
    calc.SHOW();
    if (!calc.SEXPORT.isEmpty()) {
        QString result = calc.SEXPORT;
        result.replace(u'.', QChar(rt::settings().decimalSeparator));
        const QString s = SETFIELD(result, 1);
        TEXTVALUE(s);
        MODIFIED(true);
        VALUECHANGED(true);
    }
    SETFOCUS();
}

void RIGHTSLE::SETORIGIN(WINDOW &popup)
{
    QWidget *e = lineEdit();
    QWidget *p = popup.widget();
    if (!e || !p)
        return;
    const QRect r(e->mapToGlobal(QPoint(0, 0)), e->size());
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect d = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QSize s = p->size();
    const controls::ScreenPoint pt =
        controls::popupPosition({r.left(), r.top(), r.right() + 1, r.bottom() + 1},
                                {d.left(), d.top(), d.right() + 1, d.bottom() + 1}, s.width(), s.height(), e->height());
    p->move(pt.x, pt.y);
}

// --- context menus -----------------------------------------------------------------------

namespace {

MenuRef contextMenu(int popupId, const char *popupEvent,
                    std::vector<std::tuple<int, const char *, const char *, const char *>> items)
{
    auto menu = std::make_shared<MENU>();
    gui::MenuItem popup;
    popup.id = popupId;
    popup.caption = QStringLiteral("&File");
    popup.label =
        std::make_shared<HYPERLABEL>(rt::Symbol(popupEvent), popup.caption, QString(), QStringLiteral("File"));
    for (const auto &[id, event, text, description] : items) {
        gui::MenuItem item;
        item.id = id;
        item.caption = QString::fromUtf8(text);
        item.label = std::make_shared<HYPERLABEL>(rt::Symbol(event), item.caption, QString::fromUtf8(description));
        popup.children.push_back(item);
    }
    menu->items().push_back(popup);
    return menu;
}

} // namespace

MenuRef PEDATESLECONTEXTMENU()
{
    return contextMenu(22579, "FILE",
                       {{FILE_TODAY, "FILE_TODAY", "&Today", "Today's Date"},
                        {FILE_CALENDAR, "FILE_CALENDAR", "&Calendar...", "Open the calendar"}});
}

MenuRef CALCSLECONTEXTMENU()
{
    return contextMenu(22567, "_FILE", {{FILE_CALCULATOR, "FILE_CALCULATOR", "&Calculator", "Popup Calculator"}});
}
