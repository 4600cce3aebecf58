// The pictures of the control library: the edit buttons' RSLE_ bitmaps and the predefined
// buttons' ICO_ icons. A PNG of that name under ":/bitmaps/" or ":/icons/" wins; otherwise
// a simple picture is drawn here at the size the resources have.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace controls {

// "rsle_CALUP", "RSLE_CALCUP" ...; a null pixmap for an unknown name.
QPixmap editButtonBitmap(const QString &name);
// "ICO_CANCEL", "ICO_Adr" ... (case ignored), drawn at 16 x 16; a null icon for an unknown name.
QIcon buttonIcon(const QString &name);
// The stand-ins of the system icons the find and font buttons show.
QIcon findIcon();
QIcon fontIcon();

} // namespace controls
