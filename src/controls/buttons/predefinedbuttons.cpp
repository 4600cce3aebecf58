/*
 * Fixes the look of the predefined buttons while they are being constructed and supplies the icon
 * helpers behind that. A button's constructor first runs HBLIGHGRAY, which sets the hover
 * background, and then passes a picture name to setIcon, which turns it into an icon and hangs it
 * on the button. Names that start with "@" go through GETFILEHICON, the others straight to
 * controls::buttonIcon; only the folder button sets its two icons itself. Clicks are not handled
 * here, and the buttons share no state. The list of class names at the end is written by hand and
 * has to grow with the classes.
 */
#include "controls/buttons/predefinedbuttons.h"

#include "controls/buttons/images.h"

#include <QBitmap>
#include <QStringList>

namespace {

// A negative r means "leave the hover caption colour alone", and g and bl are then ignored; that
// is why many callers pass -1, -1, -1. Black (0, 0, 0) stays usable as a real colour this way.
void setIcon(HOVERBUTTON &b, const QString &name, bool hoverToo, int r, int g, int bl)
{
    QIcon icon;
    // "@22" becomes index 22 of Shell32.dll. Text after the "@" that is no number gives 0 from
    // toInt, and GETFILEHICON answers index 0 with a null icon.
    if (name.startsWith(u'@'))
        icon = GETFILEHICON(QStringLiteral("Shell32.dll"), name.mid(1).toInt(), true);
    else
        icon = controls::buttonIcon(name);
    // One shared ICON object serves both the normal and the hover picture when hoverToo is set, so
    // the two cannot differ; a button that needs different pictures has to set them itself.
    auto ico = std::make_shared<ICON>(icon);
    b.ICON(ico);
    if (hoverToo)
        b.ICONHOVER(ico);
    // The colour is set only on request, so buttons without one keep whatever HOVERBUTTON uses.
    if (r >= 0)
        b.TEXTCOLORHOVER(std::make_shared<COLOR>(r, g, bl));
}

} // namespace

HBLIGHGRAY::HBLIGHGRAY(WINDOW *owner, int id, const QString &caption) : HOVERBUTTON(owner, id, caption)
{
    // Runs before the body of any derived constructor, so a derived button could still replace
    // this background with its own.
    BACKGROUNDHOVERCOLOR(COLOR(223, 223, 223));
}

HPBCANCEL::HPBCANCEL(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_CANCEL"), false, 150, 0, 10);
}

HPBPRINT::HPBPRINT(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_PRINT"), false, 0, 0, 255);
}

HPBFIND::HPBFIND(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    // The "@" form: index 22 ends in controls::findIcon, without a lookup by picture name.
    setIcon(*this, QStringLiteral("@22"), false, -1, -1, -1);
}

HPBOK::HPBOK(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_OK"), false, -1, -1, -1);
}

HPBDELETE::HPBDELETE(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_DELETE"), false, 210, 0, 0);
}

HPBEDIT::HPBEDIT(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_Edit"), false, -1, -1, -1);
}

HPBADD::HPBADD(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    // The one caller that passes hoverToo as true, so its icon is also set explicitly for the
    // hovered state.
    setIcon(*this, QStringLiteral("ICO_ADD"), true, 0, 0, 160);
}

HPBADR::HPBADR(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_Adr"), false, 0, 150, 10);
}

HPBMED::HPBMED(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_Med"), false, 0, 150, 10);
}

HPBLEIST::HPBLEIST(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    // Shares its picture with HPBOK; the two buttons differ in the green hover caption that only
    // this one sets.
    setIcon(*this, QStringLiteral("ICO_OK"), false, 0, 150, 10);
}

HPBANGEH::HPBANGEH(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_Angeh"), false, 0, 150, 10);
}

HPBGERICHT::HPBGERICHT(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_Gericht"), false, 0, 150, 10);
}

HPBTOOL::HPBTOOL(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_TOOL"), false, -1, -1, -1);
}

HPBFONT::HPBFONT(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    // Index 67 ends in controls::fontIcon by the same "@" route as the find button.
    setIcon(*this, QStringLiteral("@67"), false, -1, -1, -1);
}

HPBKOSTEN::HPBKOSTEN(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_Kosten"), false, -1, -1, -1);
}

HPBUNTERB::HPBUNTERB(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_Unterb"), false, -1, -1, -1);
}

HPBBFA::HPBBFA(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_BFA"), false, -1, -1, -1);
}

HPBRENTE::HPBRENTE(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_Rente"), false, -1, -1, -1);
}

HPBVERMERK::HPBVERMERK(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_Vermerk"), false, -1, -1, -1);
}

HPBTERMIN::HPBTERMIN(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_Termin"), false, -1, -1, -1);
}

HPBBOG1::HPBBOG1(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_Bog1"), false, -1, -1, -1);
}

HPBBOG2::HPBBOG2(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_Bog2"), false, -1, -1, -1);
}

HPBBOG3::HPBBOG3(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_Bog3"), false, -1, -1, -1);
}

HPBEINK::HPBEINK(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_EinK"), false, -1, -1, -1);
}

HPBALLEK::HPBALLEK(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_AlleK"), false, -1, -1, -1);
}

HPBANSEHEN::HPBANSEHEN(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_Ansehen"), false, -1, -1, -1);
}

HPBLIST::HPBLIST(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_List"), false, -1, -1, -1);
}

HPBALLERECH::HPBALLERECH(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_AlleRech"), false, -1, -1, -1);
}

HPBEINERECH::HPBEINERECH(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_EineRech"), false, -1, -1, -1);
}

HPBSAMRECH::HPBSAMRECH(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    setIcon(*this, QStringLiteral("ICO_SamRech"), false, -1, -1, -1);
}

HBSLEFOLDER::HBSLEFOLDER(WINDOW *owner, int id, const QString &caption) : HBLIGHGRAY(owner, id, caption)
{
    // Bypasses setIcon because the hover picture is a different one. The "::" is needed: inside
    // the class ICON names the inherited member function, which hides the type of the same name.
    ICON(std::make_shared<::ICON>(controls::buttonIcon(QStringLiteral("BMP_FOLDER"))));
    ICONHOVER(std::make_shared<::ICON>(controls::buttonIcon(QStringLiteral("BMP_FILE"))));
}

// The size flag has no name because it is not used: both sizes give the same icon. An unknown file
// or index is no failure, the caller just gets a null icon.
QIcon GETFILEHICON(const QString &file, int index, bool)
{
    // The file name is compared without regard to case and as a whole, so a full path to the same
    // file does not match.
    if (file.compare(QLatin1String("Shell32.dll"), Qt::CaseInsensitive) != 0)
        return {};
    if (index == 22)
        return controls::findIcon();
    if (index == 67)
        return controls::fontIcon();
    return {};
}

// maskColorRef has the Windows COLORREF layout, red in the lowest byte: 0x000000FF is pure red and
// 0x00C0C0C0 is grey 192. The top byte is ignored. A null bitmap gives a null icon.
QIcon BITMAP2ICON(const QPixmap &bitmap, unsigned maskColorRef)
{
    if (bitmap.isNull())
        return {};
    // setMask changes the pixmap, so it works on a copy; the caller's bitmap stays as it was.
    QPixmap p = bitmap;
    const QColor mask(int(maskColorRef & 0xFF), int((maskColorRef >> 8) & 0xFF), int((maskColorRef >> 16) & 0xFF));
    // MaskInColor makes the pixels that match the colour transparent; the match is exact, so a
    // slightly different shade stays visible.
    p.setMask(p.createMaskFromColor(mask, Qt::MaskInColor));
    return QIcon(p);
}

// The names must equal what className() returns in each class, and they stand in the order of the
// declarations in the header. A new button class is missing from this list until it is added here.
QStringList controls::predefinedButtonClasses()
{
    return {QStringLiteral("HBLIGHGRAY"), QStringLiteral("HPBCANCEL"),   QStringLiteral("HPBPRINT"),
            QStringLiteral("HPBFIND"),    QStringLiteral("HPBOK"),       QStringLiteral("HPBDELETE"),
            QStringLiteral("HPBEDIT"),    QStringLiteral("HPBADD"),      QStringLiteral("HPBADR"),
            QStringLiteral("HPBMED"),     QStringLiteral("HPBLEIST"),    QStringLiteral("HPBANGEH"),
            QStringLiteral("HPBGERICHT"), QStringLiteral("HPBTOOL"),     QStringLiteral("HPBFONT"),
            QStringLiteral("HPBKOSTEN"),  QStringLiteral("HPBUNTERB"),   QStringLiteral("HPBBFA"),
            QStringLiteral("HPBRENTE"),   QStringLiteral("HPBVERMERK"),  QStringLiteral("HPBTERMIN"),
            QStringLiteral("HPBBOG1"),    QStringLiteral("HPBBOG2"),     QStringLiteral("HPBBOG3"),
            QStringLiteral("HPBEINK"),    QStringLiteral("HPBALLEK"),    QStringLiteral("HPBANSEHEN"),
            QStringLiteral("HPBLIST"),    QStringLiteral("HPBALLERECH"), QStringLiteral("HPBEINERECH"),
            QStringLiteral("HPBSAMRECH"), QStringLiteral("HBSLEFOLDER")};
}
