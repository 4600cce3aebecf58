// FINDDIALOG: a small modal search over a table server's current order. The first
// "&Weitersuchen" seeks the text; each further one moves to the next record and keeps it
// when its key begins with the text, else returns to the last match and says so.
#pragma once

#include "platform/gui/dialogwindow.h"
#include "platform/gui/edits.h"
#include "platform/gui/textcontrols.h"

#include <functional>

class DBSERVER;

namespace form {
class FINDDIALOG : public DIALOGWINDOW
{
public:
    explicit FINDDIALOG(WINDOW *owner);

protected:
    FIXEDTEXT *m_SEARCHTEXT;
    SINGLELINEEDIT *m_SEARCHSLE;
    PUSHBUTTON *m_FINDNEXTBUTTON;
    PUSHBUTTON *m_CANCELBUTTON;
};
} // namespace form

class FINDDIALOG : public form::FINDDIALOG
{
public:
    // The key of the server's current record, as the order compares it.
    using KeyBlock = std::function<QString(DBSERVER &)>;
    // `label`, when given, replaces the text "Suchen nach:".
    FINDDIALOG(WINDOW *owner, DBSERVER *server, KeyBlock keyBlock, const QString &label = {});
    QString className() const override { return QStringLiteral("FINDDIALOG"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void EDITCHANGE(CONTROLEVENT &event);
    // One search step.
    void FINDNEXTBUTTON();
    void CANCELBUTTON() { ENDDIALOG(2); }
    void CANCELCOMMAND() override { CANCELBUTTON(); }
    bool firstSearch() const { return m_first; }

private:
    bool m_first = true;
    DBSERVER *m_server;
    KeyBlock m_keyBlock;
};
