// The small functions of the settings-file classes: logic values from texts, the key-list
// buffer walk, and the position-dependent scrambling of stored texts.
#pragma once

#include "platform/runtime/value.h"

#include <QString>
#include <QStringList>

// A logic value unchanged; a number is TRUE when it equals 1; a text is TRUE when it is,
// in any letter case and untrimmed, one of "ein", "on", "ja", "yes", "true", "j", "y",
// "1"; everything else is FALSE.
bool USUAL2LOGIC(const rt::Value &value);

// The zero-terminated texts of a buffer, up to the first empty one.
QStringList PSZ2ARRAY(const QString &buffer);

// Scrambles a text: each character of the printable ANSI range moves by an amount that
// depends only on its position, staying in that range (so a stored value never gains a
// line break, a leading or trailing blank, or a byte without a character). Other
// characters stay. Same length; DECRYPT(CRYPT(t)) == t for every text t.
QString CRYPT(const QString &text);
QString DECRYPT(const QString &text);
