// The helper list windows DTAMITHELF and DTAMITGEBURT on the form _DTAMITHELF: a helper code
// from HELFER and a list button that hands the code and a title over to its list form.
#pragma once

#include "forms/dtamithelf.h"

class DTAMITHELF : public form::DTAMITHELF
{
public:
    explicit DTAMITHELF(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTAMITHELF"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // DRUCKVEREIN := the helper code, LISTENTITEL := the title followed by it, then the
    // list. No helper chosen: a message, nothing handed over.
    void PSHLISTE();
    void PSHCANCEL();
    virtual void ADRESSEN4();

protected:
    DTAMITHELF(WINDOW *owner, DBSERVER *server, QString titleText);
    // The list form of this window.
    virtual void printList() { ADRESSEN4(); }

private:
    QString m_titleText;
};

class DTAMITGEBURT : public DTAMITHELF
{
public:
    explicit DTAMITGEBURT(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTAMITGEBURT"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }
    void ADRESSEN6();

protected:
    void printList() override { ADRESSEN6(); }
};
