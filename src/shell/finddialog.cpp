#include "shell/finddialog.h"

#include "platform/dbf/dbserver.h"
#include "platform/gui/textbox.h"
#include "platform/runtime/strings.h"

form::FINDDIALOG::FINDDIALOG(WINDOW *owner) : DIALOGWINDOW(owner, QStringLiteral("_FindDialog"), true)
{
    m_SEARCHTEXT = control<FIXEDTEXT>(QStringLiteral("SEARCHTEXT"));
    m_SEARCHSLE = control<SINGLELINEEDIT>(QStringLiteral("SEARCHSLE"));
    m_FINDNEXTBUTTON = control<PUSHBUTTON>(QStringLiteral("FINDNEXTBUTTON"));
    m_CANCELBUTTON = control<PUSHBUTTON>(QStringLiteral("CANCELBUTTON"));
    for (CONTROL *c : CONTROLS())
        c->FONT(std::make_shared<::FONT>(QStringLiteral("MS Sans Serif"), 8, true));
    CAPTION(QStringLiteral("Suchen"));
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_FINDDIALOG"), QStringLiteral("Suchen")));
}

FINDDIALOG::FINDDIALOG(WINDOW *owner, DBSERVER *server, KeyBlock keyBlock, const QString &label)
    : form::FINDDIALOG(owner), m_server(server), m_keyBlock(std::move(keyBlock))
{
    if (!label.isEmpty() && m_SEARCHTEXT)
        m_SEARCHTEXT->CAPTION(label);
}

const gui::HandlerTable &FINDDIALOG::classHandlers()
{
    static const gui::HandlerTable table(&DIALOGWINDOW::classHandlers(),
                                         {
                                             {"EDITCHANGE", gui::on(&FINDDIALOG::EDITCHANGE)},
                                             {"FINDNEXTBUTTON", gui::on(&FINDDIALOG::FINDNEXTBUTTON)},
                                             {"CANCELBUTTON", gui::on(&FINDDIALOG::CANCELBUTTON)},
                                         });
    return table;
}

void FINDDIALOG::EDITCHANGE(CONTROLEVENT &)
{
    m_first = true;
}

void FINDDIALOG::FINDNEXTBUTTON()
{
    if (!m_server)
        return;
    const long long recno = m_server->RECNO();
    m_server->SUSPENDNOTIFICATION();
    bool found;
    bool failed = false;
    const QString text = m_SEARCHSLE->TEXTVALUE();
    if (m_first) {
        found = m_server->SEEK(rt::Value(rt::UPPER(text)));
        m_first = false;
    } else {
        // A failed step would find the same record again.
        failed = !m_server->SKIP(1);
        const QString wanted = rt::UPPER(rt::TRIM(text));
        // Past the last record there is no key that could match, not even an empty text.
        found = !failed && !m_server->EOF_() && m_keyBlock && m_keyBlock(*m_server).startsWith(wanted);
    }
    if (!found) {
        const QString why = m_server->ERRORMESSAGE(); // the next move starts from a clear status
        static_cast<void>(m_server->GOTO(recno));     // back where the search began, as far as it goes
        if (failed)
            ERRORBOX(this, why).SHOW();
        else
            INFOBOX(this, QStringLiteral("Suchen"), QStringLiteral("Keine weiteren Datensätze vorhanden")).SHOW();
    }
    m_server->RESETNOTIFICATION();
    static_cast<void>(m_server->SKIP(0)); // tells the clients where it stands; a failed re-read keeps the buffer
}
