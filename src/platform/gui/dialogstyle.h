// The widget style of the program's windows: the platform's style with the gap between a
// radio button's or check box's mark and its text that Windows dialogs have, so a caption
// sized for a dialog of the original keeps its last letters.
#pragma once

namespace gui {
// Puts the style on the application once; later calls change nothing.
void installDialogStyle();
} // namespace gui
