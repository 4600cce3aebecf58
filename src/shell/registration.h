// Registers the shell's control classes (the about boxes' picture) and the window classes
// that menus open by name (HELPABOUT, HELPABOUTQOR, ABOUTDIALOG). The start-up calls it
// once; calling it again does no harm.
#pragma once

namespace shell {
void registerClasses();
}
