// DTASPENDERNEU: the new-donor dialog on the donor form. It proposes the next number of the
// counter that members and donors share, asks before storing a second donor of the same
// name, numbers the new donor over the active and the former donors under the numbering
// lock, stores him, adds a place the place table lacks, moves the counter on only after
// the donor is stored and tells the other windows (#SAVEADRESSENNEW).
#pragma once

#include "donors/donorform.h"

class DTASPENDERNEU : public donors::DonorForm
{
public:
    // Builds the form, fills the six table lists and makes the dialog modal among the
    // shell's child windows.
    explicit DTASPENDERNEU(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value &extra = {});
    QString className() const override { return QStringLiteral("DTASPENDERNEU"); }
    const gui::HandlerTable &handlers() const override;

    // Centres the dialog, fixes its frame without system menu, proposes the counter's
    // number and presets every control.
    void SETUP();
    // Checks the input, asks about namesakes and stores the donor; closes the dialog unless
    // the input or the storing failed, when it stays open with the input.
    void PSHSAVE();
    // Closes without storing anything.
    void PSHCANCEL();

private:
    // The counter's number as SETUP proposed it.
    QString m_proposedNumber;
};
