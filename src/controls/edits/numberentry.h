// Number entry from the right (PROCESSNUM), free of widgets: one key or character on the
// text of a number or time edit, the text rebuilt around the decimal separator and put
// back through SETFIELD, so the picture reformats the whole text after every key.
#pragma once

#include "platform/runtime/decimal.h"

#include <QString>

#include <functional>

namespace controls {

struct NumberEntryState
{
    QString text;     // TEXTVALUE
    int selStart = 0; // selection, end exclusive
    int selEnd = 0;
    bool allSelected = false;  // LALLSELECTED
    bool minusPending = false; // LMINUSPENDING
    // Results of one key.
    bool written = false; // text and caret were written back
    bool changed = false; // the changed flag was set
    int beeps = 0;        // INVALIDACTION
    int caret = -1;       // caret after a write, or the collapsed selection of a navigation
    bool selectionSet = false;
};

class NumberEntry
{
public:
    QChar dec = u',';
    QChar thou = u'.';
    int decimals = 0;       // nd
    bool timeEdit = false;  // type "C" with "99:99"
    bool overwrite = false; // overwrite in force (mode 1 or 2 and the Insert toggle off)
    QString currency;
    QString ignoreChars = QStringLiteral(".()$ ");
    // The picture transform of a number (the field's or the edit's picture).
    std::function<QString(const rt::Decimal &)> transform;

    // One WM_KEYDOWN (Backspace 8, End 35, Home 36, Left 37, Right 39, Delete 46) or one
    // WM_CHAR (isChar, k the character code).
    void key(NumberEntryState &st, int k, bool isChar, bool shift = false) const;
    // SETFIELD: the text read as a number (or time) and formatted; clears a pending
    // minus when a non-zero number results.
    QString setField(NumberEntryState &st, const QString &text, int sign) const;

private:
    bool readsZero(const QString &text) const;
};

} // namespace controls
