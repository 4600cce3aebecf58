// The bank table's windows: the browser DTABANKENBROWSER (the banks in code order, a
// search by bank code, new, edit and delete), the new and edit dialogs DTANEUBANKEN and
// DTAEDITBANKEN on the form NEWBANKENWINDOW, and the older list window DTABANKEN, which
// nothing opens. The dialogs write under the record's lock, taken for the save, and
// broadcast #EDITBANKEN; the browser re-reads its grid on it.
#pragma once

#include "admin/referencebrowsers.h"
#include "admin/referencedialogs.h"
#include "forms/dtabanken_rz.h"
#include "forms/dtabankenbrowser_rz.h"
#include "forms/newbankenwindow.h"

namespace admin {

const ReferenceBrowserKind &bankBrowserKind();
const ReferenceKind &bankKind();

} // namespace admin

class DTABANKENBROWSER : public admin::ReferenceBrowser<form::DTABANKENBROWSER_RZ>
{
public:
    explicit DTABANKENBROWSER(WINDOW *owner, int = 0, DBSERVER * = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTABANKENBROWSER"); }
};

// The two bank dialogs' own part: the form's CANCELBUTTON, which closes it.
class BankDialog : public admin::ReferenceDialog<form::NEWBANKENWINDOW>
{
public:
    BankDialog(WINDOW *owner, bool editing);
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }
    void CANCELBUTTON() { ENDWINDOW(); }
};

class DTANEUBANKEN : public BankDialog
{
public:
    explicit DTANEUBANKEN(WINDOW *owner, int = 0, DBSERVER * = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTANEUBANKEN"); }
};

class DTAEDITBANKEN : public BankDialog
{
public:
    explicit DTAEDITBANKEN(WINDOW *owner, int = 0, DBSERVER * = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTAEDITBANKEN"); }
};

// The bank list form over a BANKEN server given at creation: its edits named like the
// fields show and edit the current bank. OK stores the changes under the record's lock.
class DTABANKEN : public form::DTABANKEN_RZ
{
public:
    explicit DTABANKEN(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTABANKEN"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void OKBUTTON();
    void CANCELBUTTON() { ENDWINDOW(); }
};
