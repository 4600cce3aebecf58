// DTASPENDENNEU and DTASPENDENEDIT: the donation dialogs of the donation browser. The new
// dialog appends one donation for the donor the browser hands over (AKTPERNUM, its name in
// DRUCKAUSWAHL) and announces it (#EDITSPENDEN); the edit dialog changes amount, day and
// period of the donation the browser's donation server stands on, under that record's lock.
// Both check amount, day and period text before anything is written.
#pragma once

#include "donors/donationform.h"
#include "framework/heldresource.h"
#include "framework/recordlock.h"

class DTASPENDENNEU : public donors::DonationForm
{
public:
    // Builds the form with the caption "Neue Spende eingeben", modal among the shell's windows.
    explicit DTASPENDENNEU(WINDOW *owner, int controlId = 0);
    QString className() const override { return QStringLiteral("DTASPENDENNEU"); }
    const gui::HandlerTable &handlers() const override;

    // The donor's name, "150,00", today, the current month; the other periods blank.
    void SETUP();
    // A period button fills its edit with its default from today and blanks the others.
    void BUTTONCLICK(CONTROLEVENT &event);
    // Appends the donation, broadcasts #EDITSPENDEN and closes; bad input or a refused
    // write leaves nothing stored and the dialog open with a message.
    void PSHSAVE();
    void PSHCANCEL();

    // The default text of period kind `index` on `today`: the month "mm.yyyy", the first
    // quarter "1.yyyy", the first half-year "1.yyyy", the year "yyyy".
    static QString defaultPeriodText(int index, const rt::Date &today);
};

class DTASPENDENEDIT : public donors::DonationForm
{
public:
    // Builds the form with the caption "Spende bearbeiten", modal among the shell's windows.
    explicit DTASPENDENEDIT(WINDOW *owner, int controlId = 0);
    QString className() const override { return QStringLiteral("DTASPENDENEDIT"); }
    const gui::HandlerTable &handlers() const override;

    // Keeps `server` (the browser's donation server), locks its current donation and fills
    // the form; a locked or missing donation is reported and the dialog closes.
    void SETUPEDIT(const rt::Value &recno, const rt::Value &server);
    // A period button shows the text stored in its own field and blanks the others.
    void BUTTONCLICK(CONTROLEVENT &event);
    // Writes amount, day and period into the locked donation, commits, releases, closes.
    void PSHSAVE();
    // Releases the lock and closes; nothing is written.
    void PSHCANCEL();
    void CLOSE(EVENT &event) override;

private:
    rt::ObjectRef m_given;
    DBSERVER *m_server = nullptr;
    long long m_recno = 0;
    framework::HeldBy<framework::RecordLock> m_lock{*this};
};
