// The run window of the two donor SEPA runs on the shared SEPA run window: the year edit
// takes the month or the quarter, the search selects the donors of the run's code who hold
// no donation for the period, and the donations are booked with the file (donorsepa.h), so
// leaving without a file books nothing. A format change after the search keeps the rows
// and the file button. The work table is emptied when the window closes.
#pragma once

#include "debits/donorsepa.h"
#include "debits/separunwindow.h"

#include <optional>

namespace debits {

class DonorSepaRunWindow : public SepaRunWindow
{
public:
    DonorSepaRunWindow(WINDOW *owner, int controlId, DBSERVER *server, DonorSepaRun run);
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // The shared set-up, then: the period edit (picture and limit of a month or quarter and
    // its default), the donor labels, version 2.5/2.6; finishes a file step cut off.
    void SETUP() override;
    // A format button asks for no new search: what the search found can be listed and
    // written in the new format until its file is written.
    void BUTTONCLICK(CONTROLEVENT &event);

    // What the last search found (for tests).
    const DonorSepaSelection &lastDonorSelection() const { return m_donorSelection; }

protected:
    DonorSepaSelection m_donorSelection;
    DonorSepaRun m_kind;

    SepaSelection search(DBSERVER &work, const SepaSearchInput &input, const SepaProgressStep &step) override;
    QString searchProblem(const SepaSearchInput &input) const override;
    QString progressCaption() const override;
    long long progressTotal() override;
    bool emptiesOnClose() const override { return true; }
    // Books the donations of the rows under the donation run lock, then writes the file;
    // a file that fails takes the bookings back. The bookings need the rows held: they are
    // read into a list.
    SepaFileResult deliverFile(const SepaFileRequest &request, const WorkTableDebits &rows,
                               const CheckedWalk &checked) override;

    // Finishes a file step of this run cut off (donorsepa.h) and tells what it did; nothing
    // while the donation run lock is held elsewhere.
    void finishCutOffRun();

    // The period text the edit proposes after SETUP.
    virtual QString defaultPeriod() const = 0;
    QString runName() const;

private:
    // The period of the last search: the file books it, whatever the edit holds by then.
    std::optional<DonorSepaPeriod> m_searched;
};

} // namespace debits
