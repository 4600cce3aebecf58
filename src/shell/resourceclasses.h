// The program's own image resources as small classes: each stands for the icon, bitmap or
// mouse pointer of its name. An image of that name under resources/icons, bitmaps or
// cursors is used when the program carries one; otherwise a simple image is drawn, so a
// window never gets an empty icon and the busy pointer is always the hourglass.
#pragma once

#include "platform/gui/graphics.h"

namespace shell {

// An icon of the program: the resource image of that name, or a drawn one (a coloured
// square with the name's first letter; the colour follows from the name).
class ProgramIcon : public ::ICON
{
public:
    explicit ProgramIcon(const QString &resourceName);
    QString className() const override { return m_name; }

private:
    QString m_name;
};

// A bitmap of the program: the resource image or a drawn padlock (open or shut).
class ProgramBitmap : public ::BITMAP
{
public:
    ProgramBitmap(const QString &resourceName, bool locked);
    QString className() const override { return m_name; }

private:
    QString m_name;
};

// The drawn stand-in image of a resource name (32 x 32).
QPixmap drawnIcon(const QString &resourceName);

} // namespace shell

// The hourglass that long runs show while they work.
class UHRCURSOR : public ::POINTER
{
public:
    UHRCURSOR() : ::POINTER(PointerKind::Hourglass) {}
    QString className() const override { return QStringLiteral("UHRCURSOR"); }
};

class FINGERCURSOR : public ::POINTER
{
public:
    FINGERCURSOR() : ::POINTER(PointerKind::Hand) {}
    QString className() const override { return QStringLiteral("FINGERCURSOR"); }
};

class LOCKEDBITMAP : public shell::ProgramBitmap
{
public:
    LOCKEDBITMAP() : ProgramBitmap(QStringLiteral("LOCKEDBITMAP"), true) {}
};

class UNLOCKEDBITMAP : public shell::ProgramBitmap
{
public:
    UNLOCKEDBITMAP() : ProgramBitmap(QStringLiteral("UNLOCKEDBITMAP"), false) {}
};

class ERSTESSYMBOL : public shell::ProgramIcon
{
public:
    ERSTESSYMBOL() : ProgramIcon(QStringLiteral("ERSTESSYMBOL")) {}
};

class CUSTOMERICON : public shell::ProgramIcon
{
public:
    CUSTOMERICON() : ProgramIcon(QStringLiteral("CUSTOMERICON")) {}
};

class PASSWORDICON : public shell::ProgramIcon
{
public:
    PASSWORDICON() : ProgramIcon(QStringLiteral("PASSWORDICON")) {}
};

class STATSTK2ICON : public shell::ProgramIcon
{
public:
    STATSTK2ICON() : ProgramIcon(QStringLiteral("STATSTK2ICON")) {}
};

class KASSIERNICON : public shell::ProgramIcon
{
public:
    KASSIERNICON() : ProgramIcon(QStringLiteral("KASSIERNICON")) {}
};

class ALTERICON : public shell::ProgramIcon
{
public:
    ALTERICON() : ProgramIcon(QStringLiteral("ALTERICON")) {}
};

class ALTER2ICON : public shell::ProgramIcon
{
public:
    ALTER2ICON() : ProgramIcon(QStringLiteral("ALTER2ICON")) {}
};

class EINSICON : public shell::ProgramIcon
{
public:
    EINSICON() : ProgramIcon(QStringLiteral("EINSICON")) {}
};

class MAHNUNGICON : public shell::ProgramIcon
{
public:
    MAHNUNGICON() : ProgramIcon(QStringLiteral("MAHNUNGICON")) {}
};

class SUCHWORTICON : public shell::ProgramIcon
{
public:
    SUCHWORTICON() : ProgramIcon(QStringLiteral("SUCHWORTICON")) {}
};

class FINDENICON : public shell::ProgramIcon
{
public:
    FINDENICON() : ProgramIcon(QStringLiteral("FINDENICON")) {}
};

class MEMBERSICON : public shell::ProgramIcon
{
public:
    MEMBERSICON() : ProgramIcon(QStringLiteral("MEMBERSICON")) {}
};

class BEITRAGICON : public shell::ProgramIcon
{
public:
    BEITRAGICON() : ProgramIcon(QStringLiteral("BEITRAGICON")) {}
};

class PAYMENTICON : public shell::ProgramIcon
{
public:
    PAYMENTICON() : ProgramIcon(QStringLiteral("PAYMENTICON")) {}
};

class GREENICON : public shell::ProgramIcon
{
public:
    GREENICON() : ProgramIcon(QStringLiteral("GREENICON")) {}
};

class REDICON : public shell::ProgramIcon
{
public:
    REDICON() : ProgramIcon(QStringLiteral("REDICON")) {}
};

class OPTIONSICON : public shell::ProgramIcon
{
public:
    OPTIONSICON() : ProgramIcon(QStringLiteral("OPTIONSICON")) {}
};

class INVOICEICON : public shell::ProgramIcon
{
public:
    INVOICEICON() : ProgramIcon(QStringLiteral("INVOICEICON")) {}
};

class EMPLOYEEICON : public shell::ProgramIcon
{
public:
    EMPLOYEEICON() : ProgramIcon(QStringLiteral("EMPLOYEEICON")) {}
};

class OPENICON : public shell::ProgramIcon
{
public:
    OPENICON() : ProgramIcon(QStringLiteral("OPENICON")) {}
};

class ORDERICON : public shell::ProgramIcon
{
public:
    ORDERICON() : ProgramIcon(QStringLiteral("ORDERICON")) {}
};

class MAHN2ICON : public shell::ProgramIcon
{
public:
    MAHN2ICON() : ProgramIcon(QStringLiteral("MAHN2ICON")) {}
};

class DBUICON : public shell::ProgramIcon
{
public:
    DBUICON() : ProgramIcon(QStringLiteral("DBUICON")) {}
};

class CDICON : public shell::ProgramIcon
{
public:
    CDICON() : ProgramIcon(QStringLiteral("CDICON")) {}
};

class CLOSEICON : public shell::ProgramIcon
{
public:
    CLOSEICON() : ProgramIcon(QStringLiteral("CLOSEICON")) {}
};

class LISTEICON : public shell::ProgramIcon
{
public:
    LISTEICON() : ProgramIcon(QStringLiteral("LISTEICON")) {}
};

class OPTIONS2ICON : public shell::ProgramIcon
{
public:
    OPTIONS2ICON() : ProgramIcon(QStringLiteral("OPTIONS2ICON")) {}
};

class PRINTERICON : public shell::ProgramIcon
{
public:
    PRINTERICON() : ProgramIcon(QStringLiteral("PRINTERICON")) {}
};

class STATSTIKICON : public shell::ProgramIcon
{
public:
    STATSTIKICON() : ProgramIcon(QStringLiteral("STATSTIKICON")) {}
};

class APPICON : public shell::ProgramIcon
{
public:
    APPICON() : ProgramIcon(QStringLiteral("APPICON")) {}
};

class BITMAPSFICON : public shell::ProgramIcon
{
public:
    BITMAPSFICON() : ProgramIcon(QStringLiteral("BITMAPSFICON")) {}
};

class TARNNEWSICON : public shell::ProgramIcon
{
public:
    TARNNEWSICON() : ProgramIcon(QStringLiteral("TARNNEWSICON")) {}
};

class GOICON : public shell::ProgramIcon
{
public:
    GOICON() : ProgramIcon(QStringLiteral("GOICON")) {}
};

class YELLOWICON : public shell::ProgramIcon
{
public:
    YELLOWICON() : ProgramIcon(QStringLiteral("YELLOWICON")) {}
};

class ZWEIICON : public shell::ProgramIcon
{
public:
    ZWEIICON() : ProgramIcon(QStringLiteral("ZWEIICON")) {}
};

class ENGLANDICON : public shell::ProgramIcon
{
public:
    ENGLANDICON() : ProgramIcon(QStringLiteral("ENGLANDICON")) {}
};

class FRANCEICON : public shell::ProgramIcon
{
public:
    FRANCEICON() : ProgramIcon(QStringLiteral("FRANCEICON")) {}
};

class GERMANICON : public shell::ProgramIcon
{
public:
    GERMANICON() : ProgramIcon(QStringLiteral("GERMANICON")) {}
};

class ITALYICON : public shell::ProgramIcon
{
public:
    ITALYICON() : ProgramIcon(QStringLiteral("ITALYICON")) {}
};

class PRNBSPICON : public shell::ProgramIcon
{
public:
    PRNBSPICON() : ProgramIcon(QStringLiteral("PRNBSPICON")) {}
};

class EXMEMBICON : public shell::ProgramIcon
{
public:
    EXMEMBICON() : ProgramIcon(QStringLiteral("EXMEMBICON")) {}
};

// The three further arguments (size, type, flags of the icon load) have no meaning for
// our images; they are accepted so that callers keep their form.
class VARNHOLTICON : public shell::ProgramIcon
{
public:
    explicit VARNHOLTICON(const rt::Value & = {}, const rt::Value & = {}, const rt::Value & = {})
        : ProgramIcon(QStringLiteral("VARNHOLTICON"))
    {
    }
};

// The three further arguments (size, type, flags of the icon load) have no meaning for
// our images; they are accepted so that callers keep their form.
class VARNHOLT : public shell::ProgramIcon
{
public:
    explicit VARNHOLT(const rt::Value & = {}, const rt::Value & = {}, const rt::Value & = {})
        : ProgramIcon(QStringLiteral("VARNHOLT"))
    {
    }
};
