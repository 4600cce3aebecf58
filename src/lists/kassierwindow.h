// The report windows over the member work table MITHILF and the dues work copy BEITHILF:
// KASSIERWINDOW (the members of one cashier code, "BLA" for bank direct debit),
// STRASSENWINDOW (every member, listed by street) and SCHULDENWINDOW (the dues bookings
// with an amount still open). Their search buttons fill the table (lists/reportruns.h).
#pragma once

#include "forms/kassierwindow.h"
#include "forms/schuldenwindow.h"
#include "forms/strassenwindow.h"
#include "lists/reportwindow.h"

class KASSIERWINDOW : public lists::ReportWindowOf<form::KASSIERWINDOW>
{
public:
    explicit KASSIERWINDOW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("KASSIERWINDOW"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // The members of the cashier code in SKASSIERER; a blank code is refused.
    void BERICHTBUTTON();
    // "Adressliste nach Strassen sortiert für Kassierer " and the code of the rows found.
    void ADRESSBUTTON();
    void ADRESSEN2();
    // The rows found as Zweckform 3490 labels, by street.
    void ETIKETBUTTON();

private:
    QString m_code; // of the last run
};

class STRASSENWINDOW : public lists::ReportWindowOf<form::STRASSENWINDOW>
{
public:
    explicit STRASSENWINDOW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("STRASSENWINDOW"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // "&Daten sortieren": every member into MITHILF.
    void BERICHTBUTTON();
    // "Adressliste nach Strassen sortiert".
    void ADRESSBUTTON();
    void ADRESSEN2();
    void ETIKETBUTTON();
};

// Its label button stays greyed: there is no label form over the dues work copy.
class SCHULDENWINDOW : public lists::ReportWindowOf<form::SCHULDENWINDOW>
{
public:
    explicit SCHULDENWINDOW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("SCHULDENWINDOW"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // "&Offene Beiträge suchen": the bookings with an amount open into BEITHILF.
    void SCHULDENBUTTON();
    // The list of the bookings found with the amount and what is open.
    void ADRESSBUTTON();
};
