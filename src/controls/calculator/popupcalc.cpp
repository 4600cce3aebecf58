/*
 * Builds the pop-up calculator's dialog and connects it to the PopupCalcModel that holds its
 * state. The form class creates the controls from one key table, and the derived class wires the
 * buttons to press and the display's keys, through an event filter, to displayKey. Both routes
 * change the model first and then copy its text back to the display. The table's handler name
 * links the two: it names the button and is also the command that press understands. The dialog
 * ends with 1 after SAVE/EXIT and with 0 after QUIT or Escape.
 */
#include "controls/calculator/popupcalc.h"

#include "platform/gui/textcontrols.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

// x, y, w and h are dialog units, not pixels; they are converted with the dialog font when the
// buttons are made.
struct Key
{
    int id;
    const char *caption;
    int x, y, w, h;
    const char *handler;
};

// "=" spans two rows: it starts at 129 and is 43 high, so it ends at 172 like the "0" row (153 +
// 19). A handler name changed here must be changed in press as well.
const Key kKeys[] = {
    {123, "MR", 6, 43, 20, 12, "BMEMRECALL"},
    {124, "M+", 33, 43, 20, 12, "BMEMPLUS"},
    {125, "M-", 60, 43, 20, 12, "BMEMMINUS"},
    {126, "Mx", 86, 43, 20, 12, "BMEMTIMES"},
    {127, "MC", 113, 43, 20, 12, "BMEMCLEAR"},
    {114, "^", 6, 61, 20, 12, "BPOWER"},
    {115, "%", 33, 61, 20, 12, "BPERCENT"},
    {116, "+/-", 60, 61, 20, 12, "BPLUSMINUS"},
    {117, "Sq", 86, 61, 20, 12, "BSQUAREROOT"},
    {118, "1/x", 113, 61, 20, 12, "BINVERT"},
    {103, "7", 6, 80, 20, 18, "B7"},
    {104, "8", 33, 80, 20, 18, "B8"},
    {105, "9", 60, 80, 20, 18, "B9"},
    {119, "x", 86, 80, 20, 18, "BTIMES"},
    {128, "CE", 113, 80, 20, 18, "BCLEARENTRY"},
    {106, "4", 6, 104, 20, 19, "B4"},
    {107, "5", 33, 104, 20, 19, "B5"},
    {108, "6", 59, 104, 20, 19, "B6"},
    {120, "/", 86, 104, 20, 19, "BDIVIDE"},
    {129, "C", 113, 104, 20, 19, "BCLEAR"},
    {109, "1", 6, 129, 20, 18, "B1"},
    {110, "2", 33, 129, 20, 18, "B2"},
    {111, "3", 60, 129, 20, 18, "B3"},
    {121, "-", 86, 129, 20, 18, "BMINUS"},
    {130, "=", 113, 129, 20, 43, "BEQUALS"},
    {112, "0", 6, 153, 47, 19, "B0"},
    {113, ".", 60, 153, 20, 19, "BDOT"},
    {122, "+", 86, 153, 20, 19, "BPLUS"},
    {102, "QUIT", 6, 177, 54, 18, "QUITBUTTON"},
    {101, "SAVE/EXIT", 80, 177, 53, 18, "SAVEEXITBUTTON"},
};

} // namespace

// Routes the display's keys to the calculator before the edit sees them.
class CalcDisplayFilter : public QObject
{
public:
    CalcDisplayFilter(POPUPCALC *calc, QObject *parent) : QObject(parent), m_calc(calc) {}

protected:
    // Returning true keeps the event from the edit, false lets the edit handle it as usual.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        // Enter is consumed here, so it works as "=" and does not go on to the dialog.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            m_calc->press(QStringLiteral("BEQUALS"));
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            // Same ending as QUIT; SEXPORT is not written.
            m_calc->ENDDIALOG(0);
            return true;
        }
        if (k->key() == Qt::Key_Backspace)
            return m_calc->displayKey(u'\b');
        // Arrow keys and the like carry no printable text and stay with the edit, so the caret can
        // still be moved.
        if (k->text().isEmpty() || !k->text()[0].isPrint())
            return false;
        return m_calc->displayKey(k->text()[0]);
    }

private:
    // Not owned. The filter belongs to the line edit as its QObject child and is deleted with it.
    POPUPCALC *m_calc;
};

CALCSINGLELINEEDIT::CALCSINGLELINEEDIT(WINDOW *owner, int id) : SINGLELINEEDIT(owner, id)
{
    if (lineEdit())
        lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

form::POPUPCALC::POPUPCALC(WINDOW *owner) : DIALOGWINDOW(owner, {}, true)
{
    const gui::TemplateFont font;
    setDialogFont(font.toQFont());
    // Uses the same font as the dialog and its surface; with another one the positions would not
    // fit the text size.
    const gui::DialogUnits du(font.toQFont());
    surface()->setFont(font.toQFont());
    surface()->resize(du.size(QSize(138, 197)));
    auto display = std::make_unique<CALCSINGLELINEEDIT>(this, 100);
    display->NAMESYM(rt::Symbol("DISPLAYZ"));
    display->widget()->setGeometry(du.rect(QRect(6, 6, 127, 18)));
    display->FONT(std::make_shared<FONT>(QStringLiteral("MS Sans Serif"), 10));
    // Ownership moves into addControl; DISPLAYZ and MEMTEXT are only plain pointers to controls
    // the dialog keeps.
    DISPLAYZ = static_cast<CALCSINGLELINEEDIT *>(addControl(std::move(display)));
    auto mem = std::make_unique<FIXEDTEXT>(this, 131, QStringLiteral("Memory Contents"));
    mem->NAMESYM(rt::Symbol("MEMTEXT"));
    mem->widget()->setGeometry(du.rect(QRect(40, 28, 94, 11)));
    MEMTEXT = static_cast<FIXEDTEXT *>(addControl(std::move(mem)));
    for (const Key &k : kKeys) {
        auto b = std::make_unique<PUSHBUTTON>(this, k.id, QString::fromLatin1(k.caption));
        // The name given here is what the derived constructor looks the button up by.
        b->NAMESYM(rt::Symbol(k.handler));
        b->widget()->setGeometry(du.rect(QRect(k.x, k.y, k.w, k.h)));
        // 101 and 102 are SAVE/EXIT and QUIT; they keep the font they were created with.
        if (k.id != 101 && k.id != 102)
            b->FONT(std::make_shared<FONT>(QStringLiteral("Times New Roman"), 10, true));
        addControl(std::move(b));
    }
    CAPTION(QStringLiteral("Calculator"));
    // Fixed only after the surface has its final size, because that size is taken over.
    if (dialog())
        dialog()->setFixedSize(surface()->size());
}

// The base constructor has already made every control, so the lookups below can find them.
POPUPCALC::POPUPCALC(WINDOW *owner, const QString &start) : form::POPUPCALC(owner)
{
    for (const Key &k : kKeys) {
        auto *b = control<PUSHBUTTON>(QString::fromLatin1(k.handler));
        if (b && b->button()) {
            const QString handler = QString::fromLatin1(k.handler);
            // The handler name is captured by value because the loop's string is gone by the time
            // of the click. With the button as context object, the connection ends when the button
            // is destroyed.
            QObject::connect(b->button(), &QPushButton::clicked, b->button(), [this, handler] { press(handler); });
        }
    }
    if (DISPLAYZ && DISPLAYZ->lineEdit())
        DISPLAYZ->lineEdit()->installEventFilter(new CalcDisplayFilter(this, DISPLAYZ->lineEdit()));
    // The model needs its start text before refresh copies it into the display.
    m_model.open(start);
    BACKGROUND(std::make_shared<BRUSH>(COLOR(190, 220, 190)));
    refresh();
}

// Copies from the model to the controls only; text typed into the edit must be handed to the model
// first or it is lost here. The caret goes to the end.
void POPUPCALC::refresh()
{
    if (DISPLAYZ && DISPLAYZ->lineEdit()) {
        DISPLAYZ->lineEdit()->setText(m_model.display());
        DISPLAYZ->lineEdit()->setCursorPosition(int(m_model.display().size()));
    }
    if (MEMTEXT)
        MEMTEXT->CAPTION(m_model.memoryLine());
}

void POPUPCALC::press(const QString &h)
{
    controls::PopupCalcModel &m = m_model;
    // Matches "B0" to "B9" only, since the other names are longer. A name that matches nothing
    // changes nothing and just redraws.
    if (h.size() == 2 && h[0] == u'B' && h[1].isDigit())
        m.digit(h[1].digitValue());
    else if (h == QLatin1String("BDOT"))
        m.dot();
    else if (h == QLatin1String("BPLUSMINUS"))
        m.plusMinus();
    else if (h == QLatin1String("BPLUS"))
        m.op(u'+');
    else if (h == QLatin1String("BMINUS"))
        m.op(u'-');
    else if (h == QLatin1String("BTIMES"))
        m.op(u'*');
    else if (h == QLatin1String("BDIVIDE"))
        m.op(u'/');
    else if (h == QLatin1String("BPOWER"))
        m.op(u'^');
    else if (h == QLatin1String("BPERCENT"))
        m.op(u'%');
    else if (h == QLatin1String("BEQUALS"))
        m.op(u'=');
    else if (h == QLatin1String("BSQUAREROOT"))
        m.op(u'S');
    else if (h == QLatin1String("BINVERT"))
        m.op(u'I');
    else if (h == QLatin1String("BCLEAR"))
        m.clear();
    else if (h == QLatin1String("BCLEARENTRY"))
        m.clearEntry();
    else if (h == QLatin1String("BMEMCLEAR"))
        m.memClear();
    else if (h == QLatin1String("BMEMPLUS"))
        m.memPlus();
    else if (h == QLatin1String("BMEMMINUS"))
        m.memMinus();
    else if (h == QLatin1String("BMEMTIMES"))
        m.memTimes();
    else if (h == QLatin1String("BMEMRECALL"))
        m.memRecall();
    else if (h == QLatin1String("SAVEEXITBUTTON")) {
        // The result is stored before the dialog ends; a pending operation is completed first, so
        // 2 + 3 hands back "5.".
        SEXPORT = m.saveExit();
        refresh();
        ENDDIALOG(1);
        return;
    } else if (h == QLatin1String("QUITBUTTON")) {
        ENDDIALOG(0);
        return;
    }
    refresh();
    // A mouse click moves the focus to the button; this returns it so that typing can go on.
    if (DISPLAYZ)
        DISPLAYZ->SETFOCUS();
}

// Typed digits go in at the caret, while the digit buttons append at the end of the text. Every
// path returns true, so the edit never handles a printable key itself.
bool POPUPCALC::displayKey(QChar c)
{
    if (c == u'\b' || c.isDigit() || c == u'.' || c == u',') {
        // The edit must be emptied along with the model: after 12 and "+" it still shows "12", and
        // typing 5 would otherwise make "125".
        if (m_model.engine().AUTOCLEAR() && DISPLAYZ)
            DISPLAYZ->lineEdit()->clear();
        QLineEdit *e = DISPLAYZ->lineEdit();
        // The edit inserts the character; the calculator then tidies the display.
        if (c == u'\b')
            e->backspace();
        else
            e->insert(QString(c));
        m_model.setDisplay(e->text());
        m_model.tidyDisplay();
        e->setText(m_model.display());
        // setText puts the caret at the end, so the position wanted by the tidying has to be set
        // after it.
        if (m_model.caretAfterTidy() >= 0)
            e->setCursorPosition(std::min<int>(m_model.caretAfterTidy(), int(e->text().size())));
        return true;
    }
    // These characters equal the engine's operator codes, so they are passed on unchanged.
    if (QStringLiteral("cC+*-/=").contains(c)) {
        m_model.op(c);
        refresh();
        return true;
    }
    return true; // letters and the rest are swallowed
}

// Takes the same route as a real key press, without a key event.
void POPUPCALC::typeIntoDisplay(QChar c)
{
    displayKey(c);
}
