// The predefined command buttons: HBLIGHGRAY gives every one the light-grey hover face;
// each class below fixes its icon (and some their hover caption colour). Caption, label
// and handler come from the dialog template and the form that creates the button.
#pragma once

#include "controls/buttons/hoverbutton.h"

// Common base of the predefined buttons. The derived classes add no data and no handlers: each one
// has a constructor that picks the picture and a className() with its own name. They can therefore
// be used wherever a HOVERBUTTON is expected, and a change made here reaches all of them.
class HBLIGHGRAY : public HOVERBUTTON
{
public:
    // The caption may be left out and is then an empty string. The default stands only in the
    // declaration; each derived class repeats it because default arguments are not inherited
    // through a constructor.
    HBLIGHGRAY(WINDOW *owner, int id, const QString &caption = {});
    // Each derived class has to override this, or it would report itself as "HBLIGHGRAY". While
    // this base constructor runs, a virtual call still gives the base name, so className() is not
    // reliable there.
    QString className() const override { return QStringLiteral("HBLIGHGRAY"); }
};

// Shows ICO_CANCEL and a dark red hover caption (150, 0, 10). The class sets looks only; closing a
// dialog is up to whoever handles the click.
class HPBCANCEL : public HBLIGHGRAY
{
public:
    HPBCANCEL(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBCANCEL"); }
};

// Shows ICO_PRINT; the caption turns pure blue (0, 0, 255) while hovered.
class HPBPRINT : public HBLIGHGRAY
{
public:
    HPBPRINT(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBPRINT"); }
};

// Takes its picture by system icon index (22) instead of an ICO_ name, and sets no hover caption
// colour.
class HPBFIND : public HBLIGHGRAY
{
public:
    HPBFIND(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBFIND"); }
};

// Shows ICO_OK without a hover caption colour; HPBLEIST uses the same picture, so changing that
// picture changes both.
class HPBOK : public HBLIGHGRAY
{
public:
    HPBOK(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBOK"); }
};

// Its hover red (210, 0, 0) is brighter than the one of HPBCANCEL, so the two stay
// distinguishable.
class HPBDELETE : public HBLIGHGRAY
{
public:
    HPBDELETE(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBDELETE"); }
};

class HPBEDIT : public HBLIGHGRAY
{
public:
    HPBEDIT(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBEDIT"); }
};

// Sets its icon for the hovered state too, along with a dark blue caption (0, 0, 160).
class HPBADD : public HBLIGHGRAY
{
public:
    HPBADD(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBADD"); }
};

// First of five buttons with the same green hover caption (0, 150, 10): HPBADR, HPBMED, HPBLEIST,
// HPBANGEH and HPBGERICHT. The value is repeated in each constructor, so a new shade has to be
// entered five times.
class HPBADR : public HBLIGHGRAY
{
public:
    HPBADR(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBADR"); }
};

class HPBMED : public HBLIGHGRAY
{
public:
    HPBMED(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBMED"); }
};

// Has no picture of its own: it borrows ICO_OK and is told apart by the green caption on hovering.
class HPBLEIST : public HBLIGHGRAY
{
public:
    HPBLEIST(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBLEIST"); }
};

class HPBANGEH : public HBLIGHGRAY
{
public:
    HPBANGEH(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBANGEH"); }
};

class HPBGERICHT : public HBLIGHGRAY
{
public:
    HPBGERICHT(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBGERICHT"); }
};

// From here down to HBSLEFOLDER no class sets a hover caption colour; they differ in picture and
// name alone.
class HPBTOOL : public HBLIGHGRAY
{
public:
    HPBTOOL(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBTOOL"); }
};

// Like HPBFIND it uses a system icon index, here 67.
class HPBFONT : public HBLIGHGRAY
{
public:
    HPBFONT(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBFONT"); }
};

class HPBKOSTEN : public HBLIGHGRAY
{
public:
    HPBKOSTEN(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBKOSTEN"); }
};

class HPBUNTERB : public HBLIGHGRAY
{
public:
    HPBUNTERB(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBUNTERB"); }
};

class HPBBFA : public HBLIGHGRAY
{
public:
    HPBBFA(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBBFA"); }
};

class HPBRENTE : public HBLIGHGRAY
{
public:
    HPBRENTE(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBRENTE"); }
};

class HPBVERMERK : public HBLIGHGRAY
{
public:
    HPBVERMERK(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBVERMERK"); }
};

class HPBTERMIN : public HBLIGHGRAY
{
public:
    HPBTERMIN(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBTERMIN"); }
};

// The three HPBBOG classes are separate types with separate pictures, not one class with a number,
// so each can be named on its own by className().
class HPBBOG1 : public HBLIGHGRAY
{
public:
    HPBBOG1(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBBOG1"); }
};

class HPBBOG2 : public HBLIGHGRAY
{
public:
    HPBBOG2(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBBOG2"); }
};

class HPBBOG3 : public HBLIGHGRAY
{
public:
    HPBBOG3(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBBOG3"); }
};

class HPBEINK : public HBLIGHGRAY
{
public:
    HPBEINK(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBEINK"); }
};

class HPBALLEK : public HBLIGHGRAY
{
public:
    HPBALLEK(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBALLEK"); }
};

class HPBANSEHEN : public HBLIGHGRAY
{
public:
    HPBANSEHEN(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBANSEHEN"); }
};

class HPBLIST : public HBLIGHGRAY
{
public:
    HPBLIST(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBLIST"); }
};

class HPBALLERECH : public HBLIGHGRAY
{
public:
    HPBALLERECH(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBALLERECH"); }
};

class HPBEINERECH : public HBLIGHGRAY
{
public:
    HPBEINERECH(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBEINERECH"); }
};

class HPBSAMRECH : public HBLIGHGRAY
{
public:
    HPBSAMRECH(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("HPBSAMRECH"); }
};

// The folder button: a folder icon, a file icon while hovered (grey 192 is transparent).
class HBSLEFOLDER : public HBLIGHGRAY
{
public:
    // Sets two different icons, one for rest and one for hovering, where the other buttons name a
    // single picture.
    HBSLEFOLDER(WINDOW *owner, int id, const QString &caption = {});
    // The name starts with "HBS", not "HPB"; code that picks these classes by prefix would miss
    // this one and HBLIGHGRAY.
    QString className() const override { return QStringLiteral("HBSLEFOLDER"); }
};

// The icon at an index of a system file; only "Shell32.dll" 22 (find) and 67 (font)
// have stand-ins here, anything else gives a null icon.
QIcon GETFILEHICON(const QString &file, int index, bool small);
// An icon of a bitmap whose pixels of the mask colour are transparent.
QIcon BITMAP2ICON(const QPixmap &bitmap, unsigned maskColorRef);

namespace controls {
// The names of the predefined classes, HBLIGHGRAY first.
QStringList predefinedButtonClasses();
} // namespace controls
