// The calculators' engine: one pending operator, strictly left to right, no precedence.
// The inline calculator edit and the pop-up calculator share it and differ only in what
// "=" does to the first operand. Floats are doubles; the engine keeps its own count of
// display decimals and never touches the process-wide number settings.
#pragma once

#include <QString>

#include <functional>

namespace controls {

class CalcEngine
{
public:
    enum class Kind { Inline, Popup };
    explicit CalcEngine(Kind kind);

    // How the host reads a display text and presents a number text the engine made
    // (the inline edit formats it through its picture). Defaults: the point as decimal
    // separator, the text shown as it is.
    std::function<double(const QString &)> readText;
    std::function<QString(const QString &)> present;

    // INITCALC: operands 0, operator "+", state 1, no error, text kept.
    void INITCALC();
    // AUTOCLEAR: an entry that is not kept is emptied (which also ends an error).
    // Returns true when it emptied the text.
    bool AUTOCLEAR();
    // One step; the text is the display's text before and after.
    void DOOPERATION(QChar op);
    // Number to text and back (FLOATTOSTRING, STRINGTOFLOAT), division (MYDIV).
    QString FLOATTOSTRING(double x);
    double STRINGTOFLOAT(const QString &text);
    double MYDIV(double a, double b);

    QString text() const { return m_text; }
    void setText(const QString &t) { m_text = t; }

    double FOPERAND1 = 0, FOPERAND2 = 0, FRESULT = 0;
    QChar SOPERATOR = u'+';
    bool LKEEPTEXT = true;
    int NENTRYSTATE = 1;
    bool LCALCERROR = false;
    // The engine's own display decimals, kept here so the process setting stays untouched.
    int decimals = 2;
    // Set by "=" in the inline kind: the value it stored and that it changed the value.
    bool equalsDone = false;
    double equalsValue = 0;
    // Set by "C": the inline edit's value becomes 0.
    bool cleared = false;

private:
    double compute(double a, double b);
    void show(double x);

    Kind m_kind;
    QString m_text;
};

// The pop-up calculator's keys and display as a model: the dialog mirrors the display
// text and the memory line and forwards the buttons.
class PopupCalcModel
{
public:
    PopupCalcModel();
    // POSTINIT with a start text; a non-empty start is shown as FLOATTOSTRING of it.
    void open(const QString &start);
    // A start value that is no text: the calculator opens in the error state.
    void openWithInvalidStart();

    void digit(int d);
    void dot();
    void plusMinus();
    void op(QChar o);  // "+", "-", "*", "/", "^", "%", "=", "S", "I", "C", "c"
    void clear();      // the "C" key
    void clearEntry(); // "CE"
    void memClear();
    void memPlus();
    void memMinus();
    void memTimes();
    void memRecall();
    // SAVE/EXIT: completes a pending operation; the text handed back.
    QString saveExit();
    // EDITCHANGE of the display after typing: the display tidied; caret set when >= 0.
    void tidyDisplay();
    int caretAfterTidy() const { return m_caret; }

    QString display() const { return m_engine.text(); }
    void setDisplay(const QString &t) { m_engine.setText(t); }
    QString memoryLine() const { return m_memoryLine; }
    double memory() const { return m_memory; }
    CalcEngine &engine() { return m_engine; }
    const CalcEngine &engine() const { return m_engine; }

private:
    void memoryChanged();

    CalcEngine m_engine;
    double m_memory = 0;
    QString m_memoryLine = QStringLiteral("Memory Contents");
    int m_caret = -1;
};

} // namespace controls
