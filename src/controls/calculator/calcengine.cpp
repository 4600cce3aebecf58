/*
 * Does the arithmetic of both calculators on a display text. The first operator stores the text as
 * operand 1 and moves NENTRYSTATE from 1 to 2; a further operator or "=" reads operand 2, computes
 * and writes the result back as text. LKEEPTEXT tells whether the next character extends the text
 * or replaces it, and LCALCERROR blocks operations until it is reset. PopupCalcModel turns keys
 * into these steps: it calls AUTOCLEAR before it adds a character and DOOPERATION after it.
 */
#include "controls/calculator/calcengine.h"

#include "platform/runtime/numbers.h"

#include <cmath>

namespace controls {

namespace {

// Trimming matters for recalled memory, whose text is padded with blanks on the left.
double readPoint(const QString &text)
{
    return rt::VAL(text.trimmed()).toDouble();
}

} // namespace

CalcEngine::CalcEngine(Kind kind) : readText(readPoint), present([](const QString &s) { return s; }), m_kind(kind)
{
    INITCALC();
}

// Does not touch decimals, nor the equalsDone and cleared flags. Only the pop-up kind gets a new
// text; the inline kind keeps its own.
void CalcEngine::INITCALC()
{
    FOPERAND1 = FOPERAND2 = FRESULT = 0;
    SOPERATOR = u'+';
    LKEEPTEXT = true;
    NENTRYSTATE = 1;
    LCALCERROR = false;
    if (m_kind == Kind::Popup)
        m_text = QStringLiteral("0.0");
}

// Works once per entry: it sets LKEEPTEXT again, so the characters that follow are appended.
// NENTRYSTATE stays, which lets a second operand be typed after an operator.
bool CalcEngine::AUTOCLEAR()
{
    if (LKEEPTEXT)
        return false;
    m_text.clear();
    LKEEPTEXT = true;
    LCALCERROR = false;
    return true;
}

// The 0 is only a filler; the flag makes FLOATTOSTRING show "Error" later.
double CalcEngine::MYDIV(double a, double b)
{
    if (b == 0) {
        LCALCERROR = true;
        return 0;
    }
    return a / b;
}

// Example: 1234.5 has 4 whole digits, so 15 - 4 = 11 decimals are printed and the zeros cut,
// giving "1234.5" and decimals = 1. A whole number keeps its point: 5 becomes "5.".
QString CalcEngine::FLOATTOSTRING(double x)
{
    const double whole = std::trunc(x);
    // The sign counts as a place, also for numbers between -1 and 0.
    QString intText = QString::number(std::fabs(whole), 'f', 0);
    if (x < 0)
        intText.prepend(u'-');
    const int w = int(intText.size()) + 1;
    int d = 18 - w;
    // An infinite result also exceeds this limit and ends as an error.
    if (std::fabs(x) > 999999999999999.0)
        LCALCERROR = true;
    if (LCALCERROR) {
        // Lets the next character wipe the word "Error" and, through AUTOCLEAR, the flag with it.
        LKEEPTEXT = false;
        NENTRYSTATE = 1;
        return QStringLiteral("Error");
    }
    // A double carries some 15 significant digits; more decimals would show its noise.
    const int intDigits = whole == 0 ? 0 : int(QString::number(std::fabs(whole), 'f', 0).size());
    d = std::min(d, 15 - intDigits);
    if (d < 1)
        d = 1;
    QString s = QString::number(x, 'f', d);
    if (s.startsWith(QLatin1String("-0")) && QString(s).remove(u'-').remove(u'0').remove(u'.').isEmpty())
        s.remove(0, 1); // no "-0."
    if (s.contains(u'.')) {
        while (s.endsWith(u'0') && s.indexOf(u'.') < s.size() - 1)
            s.chop(1);
        d = int(s.size() - s.indexOf(u'.') - 1);
    }
    decimals = d;
    return s;
}

// Raises decimals but never lowers it: "3.145" lifts 2 to 3. In the error state the text is not
// read at all.
double CalcEngine::STRINGTOFLOAT(const QString &text)
{
    if (LCALCERROR)
        return 0;
    const int p = int(text.indexOf(u'.'));
    if (p >= 0) {
        const int n = int(text.size()) - p - 1;
        if (n > decimals)
            decimals = n;
    }
    return readText(text);
}

double CalcEngine::compute(double a, double b)
{
    switch (SOPERATOR.unicode()) {
    case '+':
        return a + b;
    case '-':
        return a - b;
    case '*':
        return a * b;
    case '/':
        return MYDIV(a, b);
    case '^':
        return std::pow(a, b);
    case '%':
        // a percent of b: with 200 and 10 this gives 10 * 2 = 20.
        return b * (a / 100);
    default:
        return 0;
    }
}

void CalcEngine::show(double x)
{
    m_text = present(FLOATTOSTRING(x));
}

// A null character or "." matches no branch; callers pass them just to reset equalsDone and
// cleared, which happens even in the error state.
void CalcEngine::DOOPERATION(QChar op)
{
    equalsDone = false;
    cleared = false;
    if (LCALCERROR)
        return;
    const char c = char(op.unicode());
    const bool binary = c == '^' || c == '%' || c == '*' || c == '+' || c == '/' || c == '-';
    if (c == 'C' || c == 'c') {
        // BCLEAR: the next character starts a new number.
        INITCALC();
        LKEEPTEXT = false;
        cleared = true;
        return;
    }
    if (c == 'S' || c == 'I') {
        const double v = STRINGTOFLOAT(m_text);
        (NENTRYSTATE == 1 ? FOPERAND1 : FOPERAND2) = v;
        FRESULT = c == 'S' ? std::sqrt(v) : MYDIV(1, v);
        show(FRESULT);
        LKEEPTEXT = false;
        return;
    }
    if (binary && NENTRYSTATE == 1) {
        NENTRYSTATE = 2;
        LKEEPTEXT = false;
        SOPERATOR = op;
        FOPERAND1 = STRINGTOFLOAT(m_text);
        return;
    }
    if (c == '=') {
        // This decides what repeated "=" does. After 2 + 3 = 5, the next two give 7 and 14 inline,
        // since operand 1 becomes the result; in the pop-up it stays 2, giving 7 and 9.
        const bool fromState1 = NENTRYSTATE == 1;
        FOPERAND2 = STRINGTOFLOAT(m_text);
        FRESULT = compute(FOPERAND1, FOPERAND2);
        if (m_kind == Kind::Popup) {
            show(FRESULT);
            LKEEPTEXT = false;
            NENTRYSTATE = 1;
            return;
        }
        const QString r = FLOATTOSTRING(FRESULT);
        // Read after FLOATTOSTRING, which can itself raise the error for a number that is too
        // large.
        const bool error = LCALCERROR;
        m_text = present(r);
        equalsDone = !error;
        equalsValue = error ? 0 : FRESULT;
        if (fromState1 && !error)
            FOPERAND1 = STRINGTOFLOAT(m_text);
        // After an error the next character must clear it, as after a chained operator.
        LKEEPTEXT = !error;
        NENTRYSTATE = 1;
        return;
    }
    // Left to right: for 2 + 3 * 4 the "*" first shows 5, which becomes operand 1, and "=" then
    // gives 20.
    if ((c == '+' || c == '/' || c == '-' || c == '*') && NENTRYSTATE == 2) {
        FOPERAND2 = STRINGTOFLOAT(m_text);
        FRESULT = compute(FOPERAND1, FOPERAND2);
        show(FRESULT);
        FOPERAND1 = STRINGTOFLOAT(m_text);
        LKEEPTEXT = false;
        NENTRYSTATE = 2;
        SOPERATOR = op;
        return;
    }
    if (c == '%' && NENTRYSTATE == 2) {
        // Percent of the first operand: 200 + 10 % adds 20 and shows 220.
        FOPERAND2 = (FOPERAND1 / 100) * STRINGTOFLOAT(m_text);
        FRESULT = compute(FOPERAND1, FOPERAND2);
        show(FRESULT);
        LKEEPTEXT = false;
        NENTRYSTATE = 1;
    }
}

// --- the pop-up calculator's keys ---------------------------------------------------------

PopupCalcModel::PopupCalcModel() : m_engine(CalcEngine::Kind::Popup) {}

void PopupCalcModel::open(const QString &start)
{
    m_memory = 0;
    // Must come before the start text is read, because a leftover error would turn it into 0.
    m_engine.INITCALC();
    if (!start.isEmpty())
        m_engine.setText(m_engine.FLOATTOSTRING(m_engine.STRINGTOFLOAT(start)));
}

void PopupCalcModel::openWithInvalidStart()
{
    m_memory = 0;
    m_engine.INITCALC();
    m_engine.LCALCERROR = true;
    m_engine.setText(QStringLiteral("Error"));
}

void PopupCalcModel::digit(int d)
{
    m_engine.AUTOCLEAR();
    m_engine.setText(m_engine.text() + QString::number(d));
    m_engine.DOOPERATION(QChar());
}

void PopupCalcModel::dot()
{
    m_engine.AUTOCLEAR();
    if (!m_engine.text().contains(u'.'))
        m_engine.setText(m_engine.text() + u'.');
    m_engine.DOOPERATION(u'.');
}

void PopupCalcModel::plusMinus()
{
    QString t = m_engine.text();
    if (t.isEmpty())
        return;
    if (t.startsWith(u'-'))
        t.remove(0, 1);
    else
        t.prepend(u'-');
    m_engine.setText(t);
    m_engine.DOOPERATION(QChar());
}

void PopupCalcModel::op(QChar o)
{
    m_engine.DOOPERATION(o);
}

// Goes to INITCALC directly, so it also works in the error state, where DOOPERATION returns at
// once.
void PopupCalcModel::clear()
{
    m_engine.INITCALC();
    m_engine.LKEEPTEXT = false;
}

// Operand 1 and the operator stay: 8 + 3, CE, 5 = still gives 13.
void PopupCalcModel::clearEntry()
{
    m_engine.setText(QStringLiteral("0.0"));
    m_engine.LKEEPTEXT = false;
}

void PopupCalcModel::memClear()
{
    m_memory = 0;
    m_memoryLine.clear();
    m_engine.DOOPERATION(QChar());
}

// A memory of 0 counts as empty and blanks the line.
void PopupCalcModel::memoryChanged()
{
    if (m_memory == 0) {
        memClear();
        return;
    }
    const QString s = QString(10, u' ') + m_engine.FLOATTOSTRING(m_memory);
    m_memoryLine = QStringLiteral("M=") + s.right(18);
    m_engine.DOOPERATION(QChar());
}

void PopupCalcModel::memPlus()
{
    m_memory += m_engine.STRINGTOFLOAT(m_engine.text());
    memoryChanged();
}

void PopupCalcModel::memMinus()
{
    m_memory -= m_engine.STRINGTOFLOAT(m_engine.text());
    memoryChanged();
}

void PopupCalcModel::memTimes()
{
    m_memory *= m_engine.STRINGTOFLOAT(m_engine.text());
    memoryChanged();
}

void PopupCalcModel::memRecall()
{
    if (m_memory != 0)
        m_engine.setText(m_memoryLine.mid(2));
    m_engine.DOOPERATION(QChar());
}

QString PopupCalcModel::saveExit()
{
    if (m_engine.NENTRYSTATE == 2)
        m_engine.DOOPERATION(u'=');
    return m_engine.text();
}

void PopupCalcModel::tidyDisplay()
{
    m_caret = -1;
    QString t = m_engine.text();
    // The earlier point goes and the later one wins: "1.25." becomes "125." with the caret at 2.
    if (t.count(u'.') > 1) {
        if (t.startsWith(u'.')) {
            t.remove(0, 1);
        } else {
            const int p = int(t.indexOf(u'.'));
            t.remove(p, 1);
            m_caret = p + 1;
        }
    }
    if (t.startsWith(u'.')) {
        t.prepend(u'0');
        m_engine.setText(t);
        m_engine.DOOPERATION(QChar());
        return;
    }
    if (t.startsWith(QLatin1String("00")))
        t.remove(0, 1);
    m_engine.setText(t);
}

} // namespace controls
