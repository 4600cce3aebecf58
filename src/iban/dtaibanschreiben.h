// The windows that print the SEPA information letter to every member (DTAIBANSCHREIBEN) or
// donor (DTASPENDIBANSCHREIBEN) who pays by bank debit: the letter date, stored in
// DRUCKDATUM, and the print button. Modal among the shell's children while open.
#pragma once

#include "forms/dtaibanschreiben_rz.h"

namespace iban {

class LetterWindow : public form::DTAIBANSCHREIBEN_RZ
{
public:
    LetterWindow(WINDOW *owner, bool donors);
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Centres and puts today's date; the donor captions for donors.
    void SETUP();
    // DRUCKDATUM := the date, then the letters. A date that is no date is refused with a
    // message and nothing is printed.
    void PSHLISTE();
    void PSHCANCEL() { ENDWINDOW(); }

protected:
    // The letter form of the window's table with the shell as owner.
    bool printLetters();

private:
    bool m_donors;
};

} // namespace iban

class DTAIBANSCHREIBEN final : public iban::LetterWindow
{
public:
    explicit DTAIBANSCHREIBEN(WINDOW *owner, int = 0, DBSERVER * = nullptr) : LetterWindow(owner, false) {}
    QString className() const override { return QStringLiteral("DTAIBANSCHREIBEN"); }
    bool IBANLIST06() { return printLetters(); }
};

class DTASPENDIBANSCHREIBEN final : public iban::LetterWindow
{
public:
    explicit DTASPENDIBANSCHREIBEN(WINDOW *owner, int = 0, DBSERVER * = nullptr) : LetterWindow(owner, true) {}
    QString className() const override { return QStringLiteral("DTASPENDIBANSCHREIBEN"); }
    bool SPENDIBANLIST06() { return printLetters(); }
};
