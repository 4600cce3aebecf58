// Registers the grid's control class with the GUI layer's registry, so templates can
// name "BBROWSER" on a custom-control slot. Called once at start-up (and by tests);
// a static registrar would be dropped from the static library by the linker.
#pragma once

namespace grid {

// Idempotent.
void registerGridControls();

} // namespace grid
