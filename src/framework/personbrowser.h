// The person browsers' window part over the form of "_dtaMitgliedBrowser" (members,
// former members, donors, former donors): the framework's browser on that form, modal
// over the shell's child windows open at this moment, with the opening of its table. The
// form comes from the subsystem (forms/dtamitgliedbrowser.h), so this is a template over
// it; each browser brings its caption, table, columns and buttons.
#pragma once

#include "framework/busyguard.h"
#include "framework/personrecords.h"
#include "framework/searchbrowser.h"
#include "platform/gui/hyperlabel.h"

#include <QStringList>

#include <memory>
#include <span>

namespace framework {

template <class Form> class PersonBrowserOf : public BrowserWindow<Form>
{
public:
    // The caption and the hyper-label (name, caption, description) of the browser.
    PersonBrowserOf(WINDOW *owner, int controlId, DBSERVER *server, const QString &caption, const QString &description)
        : BrowserWindow<Form>(owner, controlId)
    {
        this->CAPTION(caption);
        this->HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_DTAMITGLIEDBROWSER"), caption, description));
        if (server)
            this->USE(server);
        this->SETMODAL(true);
    }
    BBROWSER *grid() const { return this->m_MITGLIEDBBROWSER; }

protected:
    // The browsers of former persons: the edit button becomes "  &Ansehen    ", the view.
    void editButtonViews()
    {
        const QString caption = QStringLiteral("  &Ansehen    ");
        this->m_PSHEDIT->HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("PSHEDIT"), caption, QString()));
        this->m_PSHEDIT->CAPTION(caption);
    }
    // Opens dialog `className` with SETUPEDIT on the grid's current record through this
    // browser's server, so the grid shows what the dialog changes; nothing on an empty list.
    void openOnCurrent(const char *className)
    {
        DBSERVER *s = this->gridServer();
        if (!s || !onLiveRecord(*s))
            return;
        openDialogOfClass(this->OWNER(), className, "SETUPEDIT",
                          {rt::Value(this->m_MITGLIEDBBROWSER->CURRENTRECNO()),
                           rt::Value(rt::ObjectRef(this->m_MITGLIEDBBROWSER->serverRef()))});
    }
    // Deletes the current former person for good (deleteFormerPerson) while the delete
    // button shows the busy state; nothing on an empty list.
    void deleteCurrentFormer(QString (*question)(DBSERVER &))
    {
        DBSERVER *s = this->gridServer();
        if (!s || !onLiveRecord(*s))
            return;
        Hourglass busy(*this, this->m_PSHDELETE);
        deleteFormerPerson(*this, *s, question);
    }

    // Opens `server` with these fields and columns in the grid; FALSE (and the window
    // ends) when it did not open.
    bool openBrowser(std::shared_ptr<DBSERVER> server, std::span<const char *const> fields, BrowseColumns columns,
                     const BrowserTexts &texts)
    {
        m_server = std::move(server);
        QStringList names;
        for (const char *f : fields)
            names << QString::fromLatin1(f);
        if (this->m_browser.open({this->m_MITGLIEDBBROWSER, this->m_SLESUCHEN, this->m_TXTINFO}, m_server, names,
                                 columns, texts))
            return true;
        m_server.reset();
        return false;
    }

    std::shared_ptr<DBSERVER> m_server;
};

} // namespace framework
