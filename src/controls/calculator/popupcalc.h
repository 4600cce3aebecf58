// The pop-up calculator: a modal dialog with a display, digit, operator and memory keys
// and the exits "SAVE/EXIT" (hands the display text back in SEXPORT) and "QUIT". The
// computing is PopupCalcModel's; the dialog mirrors its display and memory line.
#pragma once

#include "controls/calculator/calcengine.h"
#include "platform/gui/dialogwindow.h"
#include "platform/gui/edits.h"

class FIXEDTEXT;

// The display: typed keys go to the calculator.
class CALCSINGLELINEEDIT : public SINGLELINEEDIT
{
public:
    CALCSINGLELINEEDIT(WINDOW *owner, int id);
    QString className() const override { return QStringLiteral("CALCSINGLELINEEDIT"); }
};

namespace form {
class POPUPCALC : public DIALOGWINDOW
{
public:
    explicit POPUPCALC(WINDOW *owner);
    QString className() const override { return QStringLiteral("_POPUPCALC"); }
    CALCSINGLELINEEDIT *DISPLAYZ = nullptr;
    FIXEDTEXT *MEMTEXT = nullptr;
};
} // namespace form

class POPUPCALC : public form::POPUPCALC
{
public:
    // start: the start number as text (point as decimal separator), or empty.
    POPUPCALC(WINDOW *owner, const QString &start);
    QString className() const override { return QStringLiteral("POPUPCALC"); }

    QString SEXPORT;

    // A key of the dialog by its handler name ("B7", "BPLUS", "SAVEEXITBUTTON" ...).
    void press(const QString &handler);
    // A character typed into the display, as the display routes it.
    void typeIntoDisplay(QChar c);
    void CANCELCOMMAND() override { ENDDIALOG(0); }
    const controls::PopupCalcModel &model() const { return m_model; }

private:
    friend class CalcDisplayFilter;
    void refresh();
    bool displayKey(QChar c);

    controls::PopupCalcModel m_model;
};
