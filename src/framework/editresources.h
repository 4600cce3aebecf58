// The shared look of the framework's windows and controls: the edit font and the three
// brushes that the start-up routine (__START) puts into the global store once, and the
// accessors every framework class reads them through. A control never copies them.
#pragma once

#include "platform/gui/graphics.h"

#include <QWidget>

namespace framework {

// __START: registers #EDITFONT ("Courier New" 9), #BRUSHFOCUS (orange 255,165,0),
// #BRUSHNOTFOCUS and #BRUSHWINDOW (two distinct light grey 192,192,192 brushes), in this
// order, with ADDGLOBAL. Runs once before the application starts; a second run replaces
// the entries with new objects.
void START();

// The stored objects; null before START ran (controls then keep the library's look).
FontRef editFont();
BrushRef brushFocus();
BrushRef brushNotFocus();
BrushRef brushWindow();

// Moves the keyboard focus to the next (or previous) tab stop on `surface`, wrapping
// around at the ends as the dialog manager does (WM_NEXTDLGCTL). Posted: it runs when the
// current event has been handled.
void postNextDialogControl(QWidget *surface, bool previous);
// The same, at once. Answers the widget that took the focus (null when none could).
QWidget *nextDialogControl(QWidget *surface, bool previous);

} // namespace framework
