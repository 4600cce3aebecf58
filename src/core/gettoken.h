// GETTOKEN: one token of a text cut at a set of delimiter characters. Window captions
// ("Titel - Name", delimiter "-") and WIN.INI printer entries are read with it.
#pragma once

#include <QString>

// The n-th token (from 1) of `text`, a token being a longest run of characters none of
// which occurs in `delimiters`. Runs of delimiters, and delimiters at either end, make no
// empty tokens; tokens are not trimmed; characters compare exactly. n below 1 gives the
// first token; fewer than n tokens give the empty text; no delimiters make the whole text
// one token.
QString GETTOKEN(const QString &text, int n, const QString &delimiters);
