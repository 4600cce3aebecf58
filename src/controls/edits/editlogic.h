// Widget-free rules of the right-aligned edits: the date keys' day step, the placement of
// a pop-up beside its edit, the geometry of the embedded button, the number-text
// normalisation (SETFIELD) and the derived texts.
#pragma once

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

#include <QString>

#include <optional>

namespace controls {

// Keypad plus and minus: the text's date moved by `days`, in the current date format;
// nothing for a text that is no valid date.
std::optional<QString> stepDateText(const QString &text, int days);
// True when the text converts to a date (the date keys beep otherwise).
bool isValidDateText(const QString &text);

// Screen rectangles with right and bottom exclusive, y downward.
struct ScreenRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
};
struct ScreenPoint
{
    int x = 0, y = 0;
    friend bool operator==(const ScreenPoint &, const ScreenPoint &) = default;
};
// SETORIGIN: where a pop-up of popupWidth x popupHeight goes beside the edit: below it,
// above it when it does not fit below, pushed up from the screen's bottom when it fits
// neither; left-aligned with the edit unless it would pass the screen's right edge.
ScreenPoint popupPosition(const ScreenRect &edit, const ScreenRect &desktop, int popupWidth, int popupHeight,
                          int editHeight);

// ASSIGNIMAGE: the button inside the edit's right edge, in y-up coordinates of the owner.
struct ButtonGeometry
{
    int x = 0, y = 0, width = 0, height = 0; // the button
    int editWidth = 0;                       // the edit's new width
};
// imageWidth < 0: the older style (28 units wide).
ButtonGeometry embeddedButton(int editX, int editY, int editWidth, int editHeight, int imageWidth, bool oldStyle);

// SETFIELD's reading of a text: a number (ignored characters dropped, sign applied) or,
// for a text with ":" and no thousands separator, a time (colons dropped, no sign).
struct FieldReading
{
    rt::Decimal number;
    bool isTime = false;
};
FieldReading readFieldText(const QString &text, int sign, const QString &ignoreChars, QChar thousands);

// The characters dropped when a number text is read or pasted: the thousands separator,
// "()$ " and, once known, the currency symbol (added once only).
QString ignoreCharsFor(QChar thousands, const QString &currency = {});

} // namespace controls
