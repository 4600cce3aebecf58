// The single-label dialog with name search DTAEINETIKET: the member on which its opener's
// server stands, shown in five read-only fields; a surname typed into the search field is
// sought in the server's order; two print buttons as in the member picker. Its opener
// passes a MITGLIED server in a surname order; the window does not own it.
#pragma once

#include "forms/dtaeinetiket.h"

class DTAEINETIKET : public form::DTAEINETIKET
{
public:
    DTAEINETIKET(WINDOW *owner, int controlId, DBSERVER *server);
    QString className() const override { return QStringLiteral("DTAEINETIKET"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Centres; place 1; greys the places the sheet lacks.
    void SETUP();
    // The search field: seeks its text, upper case and not trimmed; a miss stays put.
    void EDITCHANGE(CONTROLEVENT &event);
    void PSHZWECK();
    void PSHHERMA();
    void KUNDETIK05();
    void KUNDETIK06();
    void PSHCANCEL();

private:
    // The shown member's fields into the read-only edits (NACHNAME shows NAME).
    void showMember();
    void handOverMember(const QString &title);
    DBSERVER *m_server;
};
