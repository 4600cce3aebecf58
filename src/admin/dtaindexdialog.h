// DTAINDEXDIALOG ("Indexe neu anlegen") and DTADELETEDIALOG ("Vorgemerkte Mitglieder
// löschen"): two small windows on one form that touch no table. Their "&OK." only closes
// them; the program's reindex is the shell's, the work tables are emptied by PACKDIALOG.
#pragma once

#include "forms/dtaindexdialog.h"

class DTAINDEXDIALOG : public form::DTAINDEXDIALOG
{
public:
    explicit DTAINDEXDIALOG(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTAINDEXDIALOG"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void PSHOK();
    void PSHCANCEL();
};

class DTADELETEDIALOG : public DTAINDEXDIALOG
{
public:
    explicit DTADELETEDIALOG(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTADELETEDIALOG"); }
};
