// The single-label member picker DTAETIKETBROWSER: a grid of all members (caption click
// sorts, typing narrows), a place on the label sheet and two print buttons that hand the
// current member's person number and the place to the one-label forms.
#pragma once

#include "forms/dtaetiketbrowser_rz.h"
#include "framework/searchbrowser.h"

#include <memory>

class DTAETIKETBROWSER : public framework::BrowserWindow<form::DTAETIKETBROWSER_RZ>
{
public:
    explicit DTAETIKETBROWSER(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTAETIKETBROWSER"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // The members in name order in the grid, the search field blank with the focus,
    // place 1, and the places the sheet lacks greyed.
    void SETUP();
    // ETIKPERNUM := the current member's LFD_NR_PER (0 on an empty table), ETIKSTART :=
    // the place, LISTENTITEL; then the Zweckform or the Herma one-label form.
    void PSHZWECK();
    void PSHHERMA();
    void KUNDETIK05();
    void KUNDETIK06();
    void CLOSE(EVENT &event) override;

    BBROWSER *grid() const { return m_KUNDENBBROWSER; }

private:
    void handOverMember(const QString &title);
    std::shared_ptr<DBSERVER> m_server;
};
