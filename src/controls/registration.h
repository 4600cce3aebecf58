// Registers the control library's classes in the GUI layer's control registry, so dialog
// templates can name them (DATESLE, HPBCANCEL, PECALENDAR ...). The program calls it once
// at start-up, before the first window is built; calling it again changes nothing.
#pragma once

namespace controls {
void registerControls();
} // namespace controls
