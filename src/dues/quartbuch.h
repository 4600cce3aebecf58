// QUARTBUCH and QUARTNEUMITGLIED: the two dialogs on the form "_QuartBuch" that book one
// quarter's dues for the members of one club and one cashier, or for the new members among
// them. The run is dues::bookQuarter; the dialogs read the quarter, cashier and club, check
// the quarter text, ask before a rerun (offering to book only the members still missing) and
// report what they booked and the members they could not lock. Both run on the run step:
// one booking at a time holds the ledger's run lock, so two workstations cannot book the
// same quarter twice past the rerun question.
#pragma once

#include "dues/quarterbooking.h"
#include "forms/quartbuch.h"

namespace dues {

class QuarterBookingWindow : public form::QUARTBUCH
{
public:
    QuarterBookingWindow(WINDOW *owner, int controlId, DBSERVER *server, BookingKind kind);
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Presets today's quarter, fills the club and cashier lists and selects their first
    // entries.
    void SETUP();
    // The booking run; see the file comment.
    void PSHRECHNEN();
    // Empties MITHILF (when no window holds it) and closes.
    void PSHCANCEL();
    // A club chosen: the booking button is enabled again.
    void LISTBOXSELECT(CONTROLEVENT &event);
    // The pro-rata rule on the hand-over variables.
    void BEITBERECH();

    BookingKind kind() const { return m_kind; }

private:
    // The value of a combo: the selected entry's value, else the typed text.
    static QString comboText(const COMBOBOX &combo);
    void fillCashiers();
    // The name of this booking's note of runs begun.
    QString runName() const;
    void showError(const QString &text);

    BookingKind m_kind;
};

} // namespace dues

class QUARTBUCH : public dues::QuarterBookingWindow
{
public:
    explicit QUARTBUCH(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("QUARTBUCH"); }
};

class QUARTNEUMITGLIED : public dues::QuarterBookingWindow
{
public:
    explicit QUARTNEUMITGLIED(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("QUARTNEUMITGLIED"); }
};
