// The club choice of the list and payment windows: "Alle ..." or one club, the club combo
// (MVEREIN) filled from VEREINE and shown with its caption only while one club is chosen.
#pragma once

#include <QString>

class COMBOBOX;
class CONTROL;
class CONTROLEVENT;
class RADIOBUTTON;

namespace framework {

// The controls of the club choice; a control a window lacks stays null and is skipped.
struct ClubChoice
{
    RADIOBUTTON *allButton = nullptr;  // ALLEBUTTON
    RADIOBUTTON *clubButton = nullptr; // VEREINBUTTON
    CONTROL *clubLabel = nullptr;      // the combo's caption ("Drucken für Verein:")
    COMBOBOX *clubs = nullptr;         // MVEREIN

    // Fills the club combo from VEREINE (NAME shown and as value), selects its first
    // entry, presses "Alle ..." and hides the club combo and its caption.
    void setUp() const;
    // Shows or hides the club combo and its caption together.
    void show(bool visible) const;
    // The radio buttons' clicks: "Alle ..." hides the club controls, the club button shows
    // them. TRUE when the event came from one of the two.
    bool showFor(const CONTROLEVENT &event) const;
    bool allChosen() const;
    bool clubChosen() const;
    // The chosen club: the value of the selected entry, or the typed text when none is.
    QString club() const;
};

} // namespace framework
