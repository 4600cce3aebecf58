// SEARCHSLE: a right-aligned edit with a magnifier button; a double-click or the button
// hands the text to the owner's SLESEARCH(edit, text), when the owner has one.
#pragma once

#include "controls/edits/rightsle.h"

class SEARCHSLE : public RIGHTSLE
{
public:
    SEARCHSLE(WINDOW *owner, int id);
    QString className() const override { return QStringLiteral("SEARCHSLE"); }
    bool DOUBLECLICK() override;
};
