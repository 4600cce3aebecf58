// The monthly birthday windows of members (MONATSKLIENTENWINDOW: one month or a range of
// months, members and spouses) and donors (MONATSSPENDERWINDOW: one month): a search fills
// GEBLIST, the grid shows it by day of the year (donors: by day of the month), "&Drucken"
// prints the list PRNGEBLIST and "&Etiketten Drucken" the labels PRNGEBZW3490. The window
// holds GEBLIST from its first search; a new choice empties it, and closing the window,
// whichever way, empties it, gives it back and re-enables the other windows.
#pragma once

#include "birthdays/birthdaysearch.h"
#include "forms/monatsbrowserwindow.h"
#include "framework/listdialog.h"
#include "framework/worktableview.h"

#include <optional>

namespace birthdays {

// The list title of a member list: one month of the chosen year, or a range of months (one
// over the year's end names both years); then the club when one is chosen. `month` and `last` are list positions (0:
// none chosen).
QString memberListTitle(bool oneMonth, int month, int last, const QString &year, const std::optional<QString> &club);
// The list title of a donor list of `month` in `year`, then the club when one is chosen.
QString donorListTitle(int month, const QString &year, const std::optional<QString> &club);

// The years offered: ten before to ten after the current one, ascending.
QStringList offeredYears(int currentYear);

class BirthdayWindow : public framework::ListDialogOf<form::MONATSBROWSERWINDOW>
{
public:
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Fills the month, year and club lists with today's month and year chosen, binds the
    // grid to GEBLIST and hides the print buttons.
    void SETUP();
    // A mode change shows and hides the controls of the mode, then empties the list.
    void BUTTONCLICK(CONTROLEVENT &event) override;
    // A new month, year or club hides the print buttons and empties the list.
    void LISTBOXSELECT(CONTROLEVENT &event);
    // Empties the work table and gives it back (when this window holds it).
    void FRISCH();
    // Checks the choice (a message when a month or the year is missing), then searches
    // through the run step.
    void SUCHENBUTTON();
    // The list title of the choice, then the list.
    void PRINTBUTTON();
    void MOGEBLIST();
    void ETIKETBUTTON();
    void GEBZW3490();
    void CANCELBUTTON() { ENDWINDOW(); }
    // Leaves the shell's registry and ends the modal state, by "&Zurück" and by the close
    // box alike; the work table is emptied and given back by the view as the window closes.
    void CLOSE(EVENT &event) override;

    bool holdsWorkTable() const { return m_view.holdsTable(); }

protected:
    BirthdayWindow(WINDOW *owner, DBSERVER *server, bool donors);

private:
    bool rangeMode() const;
    void showPrintButtons(bool visible);
    std::optional<BirthdaySearch> chosenSearch();

    bool m_donors;
    framework::WorkTableView m_view;
};

} // namespace birthdays

class MONATSKLIENTENWINDOW : public birthdays::BirthdayWindow
{
public:
    explicit MONATSKLIENTENWINDOW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("MONATSKLIENTENWINDOW"); }
};

class MONATSSPENDERWINDOW : public birthdays::BirthdayWindow
{
public:
    explicit MONATSSPENDERWINDOW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("MONATSSPENDERWINDOW"); }
};
