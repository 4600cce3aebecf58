// DATESLE: the date entry field of the forms. A right-aligned edit with a date value,
// the calendar button, the context menu "&Today" / "&Calendar...", Space for today's
// date and F4 for the calendar pop-up (both on key release).
#pragma once

#include "controls/edits/rightsle.h"

class DATESLE : public RIGHTSLE
{
public:
    DATESLE(WINDOW *owner, int id);
    QString className() const override { return QStringLiteral("DATESLE"); }
    // A picture without template (one blank, as a form gives it) keeps the date template,
    // so the date keys and the calendar go on working.
    void PICTURE(const QString &picture) override;
    QString PICTURE() const { return RIGHTSLE::PICTURE(); }
    // Digits were typed that make no date (31.02.1960): the value reads as the empty date,
    // which a save would store over the date the field held.
    bool holdsInvalidDate() const;

protected:
    bool keyRelease(QKeyEvent *e) override;
};
