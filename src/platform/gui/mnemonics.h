// Alt+letter as the dialog manager hands it out: a mnemonic of a control in the active
// child window or modal dialog wins over the menu bar, which takes only the letters no
// control there claims. The MDI children share the main window with the menu bar, so
// Qt's own shortcut map would let the two take turns; an application filter decides
// first. A letter typed with Alt never reaches an edit as text.
#pragma once

#include <QChar>
#include <QString>

class WINDOW;

namespace gui {

// The mnemonic of a caption in upper case ("&Speichern" gives 'S', "In&fo" 'F'); null when
// the caption has none ("&&" is a plain "&").
QChar mnemonicOf(const QString &caption);

// The window whose controls Alt+letter reaches now: the modal dialog in front, else the
// window the focus is in (the outermost below the shell), else the shell's active child;
// null when only the shell (its menu bar) is there.
WINDOW *mnemonicWindow();

// Gives Alt+`letter` to the control of `window` (or of one of its sub-forms) whose caption
// has that mnemonic, among the visible and enabled ones: a push button is pressed, a check
// box or radio button clicked, a fixed text or group box moves the focus to the next
// control after it that takes the focus. With several such controls the focus moves to
// the next of them instead. TRUE when a control had the mnemonic.
bool pressMnemonic(WINDOW &window, QChar letter);

// Installs the application filter that routes Alt+letter (once; later calls do nothing).
// REQUIRES: a QApplication exists.
void installMnemonicRouter();

} // namespace gui
