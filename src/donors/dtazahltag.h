// DTAZAHLTAG and DTAZAHLMONAT: the payment list dialogs. They store the day or the period
// text, the club and the title in the hand-over variables and run the payment list of
// the choice (prnzahllist.h); they stay open for further lists.
#pragma once

#include "donors/periodchoice.h"
#include "forms/dtazahlmonat.h"
#include "forms/dtazahltag.h"
#include "framework/clubchoice.h"

class DTAZAHLTAG : public form::DTAZAHLTAG
{
public:
    explicit DTAZAHLTAG(WINDOW *owner, int controlId = 0);
    QString className() const override { return QStringLiteral("DTAZAHLTAG"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void SETUP();
    void BUTTONCLICK(CONTROLEVENT &event);
    void PSHPRINT();
    void ZAHLLIST01();
    void ZAHLLIST01V();
    void PSHCANCEL();

private:
    // ALLEBUTTON, VEREINBUTTON, the club combo and its caption.
    framework::ClubChoice clubChoice() const { return {m_ALLEBUTTON, m_VEREINBUTTON, m_FESTERTEXT4, m_MVEREIN}; }
};

class DTAZAHLMONAT : public form::DTAZAHLMONAT
{
public:
    explicit DTAZAHLMONAT(WINDOW *owner, int controlId = 0);
    QString className() const override { return QStringLiteral("DTAZAHLMONAT"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void SETUP();
    // The club radios show or hide the club; a period radio puts its default into its
    // edit and blanks the other three.
    void BUTTONCLICK(CONTROLEVENT &event);
    void PSHPRINT();
    void ZAHLLIST02();
    void ZAHLLIST03();
    void ZAHLLIST04();
    void ZAHLLIST05();
    void ZAHLLIST02V();
    void ZAHLLIST03V();
    void ZAHLLIST04V();
    void ZAHLLIST05V();
    void PSHCANCEL();

private:
    // ALLEBUTTON, VEREINBUTTON, the club combo and its caption.
    framework::ClubChoice clubChoice() const { return {m_ALLEBUTTON, m_VEREINBUTTON, m_FESTERTEXT4, m_MVEREIN}; }
    // The four period buttons with their edits.
    donors::PeriodChoice periodChoice() const
    {
        return {m_MONATBUTTON, m_QUARTALBUTTON, m_HALBBUTTON, m_JAHRBUTTON, {m_MONAT, m_QUARTAL, m_HALBJAHR, m_JAHR}};
    }
};
