// Registers the grid's control class with the GUI layer's registry, so templates can
// name "BBROWSER" on a custom-control slot. bbrowser.cpp registers it when it is linked
// (every user of the class links it); a start-up call makes it explicit all the same.
#pragma once

namespace grid {

// Idempotent.
void registerGridControls();

} // namespace grid
