/*
 * Adds calculating to a numeric, writable edit, either by running the operation named in SYMMETHOD
 * or in place through a CalcEngine. In place, keyPress hands digits, separators and operators to
 * DOOPERATION, which loads the edit's text into the engine, runs the step and writes a changed
 * text back. LCALCUSED and LENTERDONE carry state between keys, so that after a calculation the
 * first Enter computes the result and the next one goes to the base edit.
 */
#include "controls/edits/calcsle.h"

#include "platform/gui/picture.h"
#include "platform/runtime/settings.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

CALCSLE::CALCSLE(WINDOW *owner, int id) : RIGHTSLE(owner, id)
{
    CONTEXTMENU(CALCSLECONTEXTMENU());
    SYMMETHOD = rt::Symbol("SHOWCALC");
}

bool CALCSLE::calculatorApplies() const
{
    return FIELDTYPE() == u'N' && !READONLY();
}

bool CALCSLE::DOUBLECLICK()
{
    if (calculatorApplies() && hasOperation(SYMMETHOD)) {
        runOperation(SYMMETHOD);
        return true;
    }
    return RIGHTSLE::DOUBLECLICK();
}

bool CALCSLE::COMMAND(int id)
{
    if (id == FILE_CALCULATOR && calculatorApplies() && hasOperation(SYMMETHOD)) {
        runOperation(SYMMETHOD);
        return true;
    }
    return RIGHTSLE::COMMAND(id);
}

PBCALCSLE::PBCALCSLE(WINDOW *owner, int id) : CALCSLE(owner, id)
{
    ASSIGNIMAGE(QStringLiteral("rsle_calcup"));
}

INLINECALCSLE::INLINECALCSLE(WINDOW *owner, int id) : CALCSLE(owner, id)
{
    PROCESSENTERKEY(true);
    // The edit's text is read with the display separators; results come with the point
    // and are formatted through the edit's picture.
    m_engine.readText = [](const QString &text) {
        const auto n = UNFORMATNUMBER(text, QStringLiteral("999999999999999999.999999"), false);
        return n ? n->toDouble() : 0.0;
    };
    m_engine.present = [this](const QString &s) {
        if (s == QLatin1String("Error"))
            return s;
        // With a comma as decimal separator the engine's "12.5" becomes "12,5" before SETFIELD
        // reads it.
        QString t = s;
        t.replace(u'.', QChar(rt::settings().decimalSeparator));
        return SETFIELD(t, 1);
    };
    m_engine.INITCALC();
}

void INLINECALCSLE::DOOPERATION(QChar op)
{
    const bool wasError = m_engine.LCALCERROR;
    m_engine.setText(TEXTVALUE());
    const QString before = m_engine.text();
    m_engine.DOOPERATION(op);
    // A step that began in the error state changes only the engine: the edit's text and both Enter
    // flags stay as they were.
    if (wasError)
        return;
    if (m_engine.cleared) {
        VALUE(rt::Value(rt::Decimal(0)));
        m_engine.LKEEPTEXT = false;
    } else if (m_engine.text() != before) {
        TEXTVALUE(m_engine.text());
    }
    if (m_engine.equalsDone) {
        VALUECHANGED(true);
        MODIFIED(true);
    }
    if (op != u'=')
        LENTERDONE = false;
    if (QStringLiteral("+/-*=C").contains(op) && lineEdit()) {
        const QString t = TEXTVALUE();
        const int n = int(t.indexOf(QChar(rt::settings().decimalSeparator)));
        const int pos = n >= 0 ? n : int(t.size());
        QLineEdit *e = lineEdit();
        // The caret goes before the decimal separator, or to the end without one: 2 for "12,50".
        // The zero timer delays this until control is back in the event loop, and with e as its
        // context it is dropped if the edit is destroyed first.
        QTimer::singleShot(0, e, [e, pos] { e->setCursorPosition(pos); });
    }
    LCALCUSED = true;
}

bool INLINECALCSLE::keyPress(QKeyEvent *e)
{
    if (!calculatorApplies())
        return RIGHTSLE::keyPress(e);
    const QString text = e->text();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || text.isEmpty() ||
        (e->modifiers() & Qt::ControlModifier))
        return RIGHTSLE::keyPress(e);
    const QChar ch = e->key() == Qt::Key_Backspace ? QChar(u'\b') : text[0];
    if (lineEdit() && lineEdit()->hasSelectedText())
        m_engine.LKEEPTEXT = false;
    if (m_engine.AUTOCLEAR())
        VALUE(rt::Value()); // the empty text of the picture
    if (ch == u'\b' || ch.isDigit() || ch == u'.' || ch == QChar(rt::settings().decimalSeparator)) {
        // The engine sees the character while the edit still holds the text without it; the base
        // class then enters it.
        DOOPERATION(ch);
        return RIGHTSLE::keyPress(e);
    }
    if (QStringLiteral("cC+*-/=^").contains(ch)) {
        DOOPERATION(ch);
        return true;
    }
    return true;
}

bool INLINECALCSLE::PROCESSENTER()
{
    // Typed digits set LCALCUSED too, so Enter after plain typing also runs "=" first.
    if (!LENTERDONE && LCALCUSED) {
        DOOPERATION(u'=');
        LENTERDONE = true;
        return true;
    }
    LENTERDONE = false;
    return RIGHTSLE::PROCESSENTER();
}

void INLINECALCSLE::FOCUSCHANGE(FOCUSCHANGEEVENT &event)
{
    RIGHTSLE::FOCUSCHANGE(event);
    LENTERDONE = false;
    if (FOCUSSELECT() == 0)
        m_engine.LKEEPTEXT = false;
    LCALCUSED = false;
}

PBINLINECALCSLE::PBINLINECALCSLE(WINDOW *owner, int id) : INLINECALCSLE(owner, id)
{
    ASSIGNIMAGE(QStringLiteral("rsle_Calcup"));
}
