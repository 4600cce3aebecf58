#include "dues/allbuchbrowser.h"

#include "data/duestables.h"
#include "framework/searchbrowser.h"
#include "platform/gui/windowclasses.h"
#include "shell/resourceclasses.h"

namespace {

const QString kCaption = QStringLiteral("Beitragszahlung für alle Mitglieder buchen");

const bool kRegistered = gui::registerWindowClassOf<ALLBUCHBROWSER>("ALLBUCHBROWSER");

struct Column
{
    const char *field;
    const char *caption;
    int width;
};
constexpr Column kColumns[] = {
    {"NAME", "Name:", 11},       {"VORNAME", "Vorname:", 9},
    {"BEITEURO", "Beitrag:", 9}, {"KASSIERER", "Kassierer:", 11},
    {"BEITOFFEN", "Offen:", 11}, {"BEITBEZ", "Bezahlt:", 9},
    {"BEZDAT", "Am:", 3},        {"BEITJAHR", "Für:", 10},
};

} // namespace

ALLBUCHSUBFORM::ALLBUCHSUBFORM(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : form::ALLBUCHSUBFORM(owner, controlId)
{
    CAPTION(QStringLiteral("Datenfenstertitel"));
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("ALLBUCHSUBFORM"), QStringLiteral("Datenfenstertitel")));
    if (!server) {
        m_ownServer = std::make_unique<BEITRAG>();
        server = m_ownServer->USED() ? m_ownServer.get() : nullptr;
    }
    if (server)
        USE(server);
    m_BEITJAHR->TEXTLIMIT(32); // the field's width when the server is bound
    auto browser = std::make_unique<DATABROWSER>(this);
    for (const Column &c : kColumns)
        browser->ADDCOLUMN(DATACOLUMN(rt::Symbol(c.field), c.width, QString::fromUtf8(c.caption)));
    BROWSER(std::move(browser));
    VIEWTABLE();
}

ALLBUCHSUBFORM::~ALLBUCHSUBFORM()
{
    USE(static_cast<::DBSERVER *>(nullptr));
    if (m_ownServer)
        static_cast<void>(m_ownServer->CLOSE()); // the window is gone: nobody is left to tell
}

void ALLBUCHSUBFORM::destroyed()
{
    DTAWINDOW::destroyed();
    USE(static_cast<::DBSERVER *>(nullptr));
    if (m_ownServer)
        static_cast<void>(m_ownServer->CLOSE()); // the window is gone: nobody is left to tell
}

ALLBUCHBROWSER::ALLBUCHBROWSER(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : form::ALLBUCHBROWSER(owner, controlId)
{
    CAPTION(kCaption);
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("ALLBUCHBROWSER"), kCaption));
    ICON(std::make_shared<PAYMENTICON>());
    if (server)
        USE(server);
    // The sub-form opens its own ledger: the browser hands it none.
    m_subform = std::make_unique<ALLBUCHSUBFORM>(this, 104);
    m_subform->SHOW();
    if (DATABROWSER *grid = m_subform->BROWSER())
        grid->REFRESH(); // the rows as the sub-form's server has them once it is in place
}

ALLBUCHBROWSER::~ALLBUCHBROWSER() = default;

const gui::HandlerTable &ALLBUCHBROWSER::classHandlers()
{
    static const gui::HandlerTable table(&form::ALLBUCHBROWSER::classHandlers(),
                                         {
                                             {"CLOSEBUTTON", gui::on(&ALLBUCHBROWSER::CLOSEBUTTON)},
                                             {"EDITCHANGE", gui::on(&ALLBUCHBROWSER::EDITCHANGE)},
                                         });
    return table;
}

void ALLBUCHBROWSER::CLOSEBUTTON()
{
    ENDWINDOW();
}

void ALLBUCHBROWSER::EDITCHANGE(CONTROLEVENT &event)
{
    DBSERVER *rows = m_subform ? m_subform->dbServer() : nullptr;
    if (event.CONTROL() != m_SEARCHSLE || !rows)
        return;
    // The name order of the ledger; without its bag the rows stay in record order and the
    // search finds nothing.
    if (rows->ORDERNAME().compare(QStringLiteral("Beitrag"), Qt::CaseInsensitive) != 0)
        static_cast<void>(rows->SETORDER(rt::Value(QStringLiteral("Beitrag"))));
    static_cast<void>(framework::searchTyped(*rows, m_SEARCHSLE->TEXTVALUE()));
    if (DATABROWSER *grid = m_subform->BROWSER())
        grid->REFRESH();
}
