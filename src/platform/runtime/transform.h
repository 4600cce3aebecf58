// TRANSFORM: a value shown through a picture. A picture is an optional "@" function part
// (letters up to the first blank) and a template. Numbers show the settings' decimal and
// thousands separators for the template's "." and ",": TRANSFORM(12.5, "999.99") == " 12,50".
#pragma once

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

#include <QString>

namespace rt {

class Value;

// A picture split as the edits and TRANSFORM read it: after a leading "@" the letters up to
// the first blank are the functions (upper-cased), the rest after that blank, trimmed, is
// the template; without a blank there is no template. Without "@" the whole picture is the
// template. The template is upper-cased.
struct Picture
{
    QString functions;
    QString tmpl;
    bool has(QChar function) const { return functions.contains(function); }
};
Picture splitPicture(const QString &picture);

// Template characters that stand for one character of the value (an edit position).
bool isPicturePlaceholder(QChar c);

// Numbers. Template: "9", "#", "$" and "*" take a digit ("$" and "*" show themselves in
// place of leading blanks), "." is the decimal point, "," a thousands separator shown only
// between digits, anything else is copied. Right-aligned, rounded half
// away from zero to the template's decimals, the minus sign just left of the first digit.
// A number that does not fit (sign included) shows "*" in every digit and "," place.
// Functions: Z blank when zero, B left-aligned, E decimal comma and thousands point.
// Without a template: strDisplay(value).
QString TRANSFORM(const Decimal &value, const QString &picture);
QString TRANSFORM(int value, const QString &picture);
QString TRANSFORM(long long value, const QString &picture);
QString TRANSFORM(double value, const QString &picture);
// Texts. Each placeholder ("A N X 9 ! # Y L") takes the next character ("!" in upper
// case), blanks once the text is used up. With function R other template characters are
// inserted; without it they replace the character at their place. Function "!" upper-cases
// everything. Without a template the text is returned (upper-cased with "!").
QString TRANSFORM(const QString &value, const QString &picture);
QString TRANSFORM(const char *value, const QString &picture);
// Dates: DTOC, whatever the template; function E gives "DD/MM/YYYY" (with the century
// setting). The empty date shows blanks for the digits.
QString TRANSFORM(Date value, const QString &picture);
// Logic values: "J" / "N" with a "Y" template or function, otherwise "T" / "F".
QString transformLogic(bool value, const QString &picture);
// Any value by its type; NIL and other types give "".
QString TRANSFORM(const Value &value, const QString &picture);

} // namespace rt
