// EDITMINUMMERWINDOW: the small data window that sets the membership number the new-member
// and new-donor dialogs propose next. Its one edit is bound to the field ZAHL of the
// counter table MITNR; its one button (captioned "Zurück") stores the value and closes.
#pragma once

#include "forms/editminummerwindow.h"

#include <memory>

class DBSERVER;

class EDITMINUMMERWINDOW : public form::EDITMINUMMERWINDOW
{
public:
    // `server`, when given, is the counter table to edit (the window does not own it);
    // without one the window opens its own MITNR. `extra` is accepted for the creators'
    // signature and not used.
    explicit EDITMINUMMERWINDOW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr,
                                const rt::Value &extra = {});
    ~EDITMINUMMERWINDOW() override;
    QString className() const override { return QStringLiteral("EDITMINUMMERWINDOW"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Writes the edit into ZAHL, commits and closes. When the counter cannot be written
    // (another workstation holds it), says so and stays open with the typed value.
    void OKBUTTON();
    // Closes without writing.
    void CANCELBUTTON();

protected:
    void destroyed() override;

private:
    std::shared_ptr<BRUSH> m_buttonBrush;
    std::unique_ptr<DBSERVER> m_ownServer;
};
