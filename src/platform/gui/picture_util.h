// Small helpers the picture engine and the picture formatting share; not for other users.
#pragma once

#include "platform/gui/picture.h"
#include "platform/runtime/ansi.h"

#include <QChar>
#include <QString>

#include <optional>

// Upper case of one character as the ANSI code page folds it ("ä" to "Ä", "ß" stays).
QChar pictureUpper(QChar c);
// The run-time's VAL: blanks, a sign, digits and one decimal separator from the start;
// nothing when no digit is there.
std::optional<rt::Decimal> pictureVal(const QString &text, QChar decimal);
// The template of a date: the picture's own when it has edit places, else the date format.
QString pictureDateTemplate(const PictureParts &parts);
// The separators of function "E": decimal comma, thousands point.
PictureSeparators pictureEuropean();
// "@funcs " of a picture, or "" without functions.
QString pictureFunctionPrefix(const PictureParts &parts);
