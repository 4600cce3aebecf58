// ALLBUCHBROWSER ("Beitragszahlung für alle Mitglieder buchen"): every row of the dues
// ledger in the grid of its sub-form ALLBUCHSUBFORM, with a surname search and a button that
// closes; "Buchen" has no action. No command opens it.
#pragma once

#include "forms/allbuchbrowser.h"
#include "forms/allbuchsubform.h"

#include <memory>

class ALLBUCHSUBFORM : public form::ALLBUCHSUBFORM
{
public:
    // On slot `controlId` of `owner`; shows `server`, or a BEITRAG of its own.
    explicit ALLBUCHSUBFORM(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    ~ALLBUCHSUBFORM() override;
    QString className() const override { return QStringLiteral("ALLBUCHSUBFORM"); }

protected:
    void destroyed() override;

private:
    std::unique_ptr<DBSERVER> m_ownServer;
};

class ALLBUCHBROWSER : public form::ALLBUCHBROWSER
{
public:
    explicit ALLBUCHBROWSER(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("ALLBUCHBROWSER"); }
    ~ALLBUCHBROWSER() override;
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }
    ALLBUCHSUBFORM *subform() const { return m_subform.get(); }

    // "Schließen" closes the window.
    void CLOSEBUTTON();
    // The surname typed into SEARCHSLE narrows the rows to the names that begin with it.
    void EDITCHANGE(CONTROLEVENT &event);

private:
    std::unique_ptr<ALLBUCHSUBFORM> m_subform;
};
