// The browsers of the reference tables places (DTAORTEBROWSER), clubs (DTAVEREINEBROWSER)
// and cashiers (DTAKASSIERERBROWSER): a grid over the table in its key order, a search
// that jumps to the first key beginning with the typed text (in the form the key is
// stored: the cashier order keys on the upper-cased code), the new and edit dialogs, a
// delete after a question, and the current record in the window caption.
#pragma once

#include "forms/dtakassiererbrowser_rz.h"
#include "forms/dtaortebrowser_rz.h"
#include "forms/dtavereinebrowser_rz.h"
#include "framework/searchbrowser.h"

#include <memory>

class CONTROLEVENT;

namespace admin {

// What tells the three browsers apart.
struct ReferenceBrowserKind
{
    const char *tableClass;
    const char *order;
    framework::BrowseColumns columns;
    const char *captionField1; // the record part of the caption
    const char *captionField2;
    bool upperKey;    // the order keys on the upper-cased field
    const char *word; // of the delete question ("Ort ")
    const char *newDialog;
    const char *editDialog;
    const char *message;     // the broadcast that re-reads the grid
    const char *title;       // a window title in place of the record caption after opening (null: none)
    const char *searchLabel; // the label before the search field (null: the template's)
    bool trimTyped = false;  // the search field has a picture: its trailing blanks are no text
};

const ReferenceBrowserKind &placeBrowserKind();
const ReferenceBrowserKind &clubBrowserKind();
const ReferenceBrowserKind &cashierBrowserKind();

// The caption: the title before the first "-", " - ", then the two caption fields of the
// current record, each trimmed, with one blank between.
QString browserCaption(const QString &current, DBSERVER &server, const ReferenceBrowserKind &kind);

// The delete question of the current record.
QString deleteQuestion(DBSERVER &server, const ReferenceBrowserKind &kind);

// The browser part the three share, on the framework's browser over their generated form:
// the typed search jumps (framework::SearchStyle), the caption follows the current record.
template <class Form> class ReferenceBrowser : public framework::BrowserWindow<Form>
{
public:
    // `grid` is the form's grid (each template names it its own way).
    ReferenceBrowser(WINDOW *owner, const ReferenceBrowserKind &kind, BBROWSER *const Form::*grid);
    ~ReferenceBrowser() override;
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void SETUP();
    void SETUPEDIT() { SETUP(); }
    void EDITCHANGE(CONTROLEVENT &event);
    void ROWSELECT();
    void PSHNEU();
    void PSHEDIT();
    void PSHDELETE();
    void RECEIVEBROADCASTMESSAGE(rt::Symbol message);

    DBSERVER *server() const { return this->gridServer(); }
    BBROWSER *grid() const { return m_grid; }

protected:
    void destroyed() override;
    void applyCaption();

    const ReferenceBrowserKind &m_kind;
    BBROWSER *m_grid;
};

} // namespace admin

class DTAORTEBROWSER : public admin::ReferenceBrowser<form::DTAORTEBROWSER_RZ>
{
public:
    explicit DTAORTEBROWSER(WINDOW *owner, int = 0, DBSERVER * = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTAORTEBROWSER"); }
};

class DTAVEREINEBROWSER : public admin::ReferenceBrowser<form::DTAVEREINEBROWSER_RZ>
{
public:
    explicit DTAVEREINEBROWSER(WINDOW *owner, int = 0, DBSERVER * = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTAVEREINEBROWSER"); }
};

class DTAKASSIERERBROWSER : public admin::ReferenceBrowser<form::DTAKASSIERERBROWSER_RZ>
{
public:
    explicit DTAKASSIERERBROWSER(WINDOW *owner, int = 0, DBSERVER * = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTAKASSIERERBROWSER"); }
};
