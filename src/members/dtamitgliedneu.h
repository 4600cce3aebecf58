// DTAMITGLIEDNEU: the new-member dialog on the member form. It proposes the next membership
// number, asks before storing a second member of the same name, numbers the new member
// over the active and the former members under the numbering lock, stores him as waiting
// for his first dues booking ("SOLL"), adds a place the place table lacks, moves the
// membership-number counter on and tells the other windows.
#pragma once

#include "members/newmitgliedwindow.h"
#include <optional>

namespace members {

// TRUE when a stored member has the typed surname and first name: both sides in upper
// case without trailing blanks (leading blanks count).
bool sameMemberName(const QString &storedName, const QString &storedFirstName, const QString &name,
                    const QString &firstName);

// The counter text after saving membership number `saved`: the number plus one,
// right-aligned in 13 characters ("124" gives ten blanks and "125"). Nothing when `saved`
// (blanks around aside) is empty, holds anything but digits, or is the largest number of
// 13 digits.
std::optional<QString> nextMemberNumberText(const QString &saved);

// TRUE when the counter moves from `storedCounter` to `next`: unless both are numbers and
// `next` is not above the stored one (a member numbered by hand below the counter does not
// move it back onto numbers already given). A stored text that is no number is replaced.
bool counterMovesTo(const QString &storedCounter, const QString &next);

} // namespace members

class DTAMITGLIEDNEU : public members::MemberForm
{
public:
    // Builds the form, fills the six table lists and makes the dialog modal among the
    // shell's child windows.
    explicit DTAMITGLIEDNEU(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value &extra = {});
    QString className() const override { return QStringLiteral("DTAMITGLIEDNEU"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Centres the dialog, fixes its frame without system menu, proposes the counter's
    // number and presets every control.
    void SETUP();
    // "Monatsbeitrag" and "Jahresbeitrag" switch the payment groups.
    void BUTTONCLICK(CONTROLEVENT &event);
    // Checks the input, asks about namesakes and stores the member; closes the dialog
    // unless the input or the storing failed, when it stays open with the input.
    void PSHSAVE();
    // Closes without storing anything.
    void PSHCANCEL();

private:
    // The counter's number as SETUP proposed it.
    QString m_proposedNumber;
};
