// CALCSLE opens the pop-up calculator for a numeric field (double-click, the context-menu
// item "&Calculator", or the button of PBCALCSLE); INLINECALCSLE calculates in place:
// "+", "-", "*", "/", "^", "=", "c" and "C" act on the number in the edit.
#pragma once

#include "controls/calculator/calcengine.h"
#include "controls/edits/rightsle.h"

class CALCSLE : public RIGHTSLE
{
public:
    CALCSLE(WINDOW *owner, int id);
    QString className() const override { return QStringLiteral("CALCSLE"); }
    bool DOUBLECLICK() override;
    bool COMMAND(int id) override;

protected:
    // The calculator applies to a numeric edit that is not read-only.
    bool calculatorApplies() const;
    void mouseReleased() override
    {
        if (calculatorApplies())
            setAllSelected(false);
    }
};

class PBCALCSLE : public CALCSLE
{
public:
    PBCALCSLE(WINDOW *owner, int id);
    QString className() const override { return QStringLiteral("PBCALCSLE"); }
};

class INLINECALCSLE : public CALCSLE
{
public:
    INLINECALCSLE(WINDOW *owner, int id);
    QString className() const override { return QStringLiteral("INLINECALCSLE"); }

    bool PROCESSENTER() override;
    void FOCUSCHANGE(FOCUSCHANGEEVENT &event) override;
    // One calculator step on the edit's text ("+", "=", "C" ...).
    void DOOPERATION(QChar op);
    void INITCALC() { m_engine.INITCALC(); }
    controls::CalcEngine &engine() { return m_engine; }
    QString SEXPORT;
    bool LENTERDONE = false;
    bool LCALCUSED = false;

protected:
    bool keyPress(QKeyEvent *e) override;

private:
    controls::CalcEngine m_engine{controls::CalcEngine::Kind::Inline};
};

class PBINLINECALCSLE : public INLINECALCSLE
{
public:
    PBINLINECALCSLE(WINDOW *owner, int id);
    QString className() const override { return QStringLiteral("PBINLINECALCSLE"); }
};
