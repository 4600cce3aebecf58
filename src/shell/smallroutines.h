// General-purpose routines of the shell: centring, name joining, token counting, decimal
// places as text, a changed-control check, and the overlap and intersection of two boxes.
#pragma once

#include "platform/gui/geometry.h"

#include <QString>

#include <vector>

class CONTROL;
class WINDOW;

// The origin at which a window of that size stands centred in the frame: each difference
// halved by an arithmetic shift (so -3 gives -2); negative when the window is larger.
POINT CENTERWINORIGIN(DIMENSION window, DIMENSION frame);
POINT CENTERWINORIGIN(const WINDOW &window, const WINDOW &frame);

// There is no memory or resource query to make; both answer a figure of 0.
QString FREEMEMORY();
QString FREERESOURCES();

// First and second without surrounding blanks, joined by one blank.
QString FULLNAME(const QString &first, const QString &second);

// The number of maximal runs of characters none of which is in `delimiters`.
int TOKENCOUNT(const QString &text, const QString &delimiters);

// The decimal places of `value` as text `digits` wide, padded with blanks on the left
// (0.05 with 2 gives " 5"). A negative value gives the places of its magnitude; places
// that round up to a whole (0.995 with 2) give the wider text "100".
QString CDECIMAL(double value, int digits);

// TRUE when a control of the list reports a changed value; the first argument is not used.
bool UPDATEDCONTROLS(const void *ignored, const std::vector<CONTROL *> &controls);

// The smallest box that holds both.
BOUNDINGBOX UNION_(const BOUNDINGBOX &a, const BOUNDINGBOX &b);
// TRUE when the boxes share at least one point; boxes that only touch do not overlap.
bool OVERLAP(const BOUNDINGBOX &a, const BOUNDINGBOX &b);
// The common box of two overlapping boxes; the empty box at (0, 0) when they do not overlap.
BOUNDINGBOX INTERSECT(const BOUNDINGBOX &a, const BOUNDINGBOX &b);
