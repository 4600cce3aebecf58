// Registers the framework's control classes with the GUI layer's control registry, so
// that dialog templates create them by name (SLESTANDARD, CMBSTANDARD, TABSTANDARD ...).
// The start-up calls it once; calling it again does no harm.
#pragma once

namespace framework {
void registerControls();
}
