// The embedded buttons of the right-aligned edits. WMNEWBITMAPBUTTON shows a bitmap or an
// icon instead of a caption; SLEBUTTON on it asks its edit to run the edit's pop-up
// operation when it is clicked (the click reaches the edit like a double-click into it).
// WMBITMAPBUTTON paints one of two bitmaps itself and can latch as a toggle; SLEBUTTONOLD
// is the embedded button on it.
#pragma once

#include "platform/gui/textcontrols.h"

#include <QPixmap>

class RIGHTSLE;

class WMNEWBITMAPBUTTON : public PUSHBUTTON
{
public:
    WMNEWBITMAPBUTTON(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("WMNEWBITMAPBUTTON"); }
    bool USERESOURCE() const { return m_useResource; }
    bool USERESOURCE(bool on) { return m_useResource = on; }
    // A resource name (USERESOURCE) or a file name without ".bmp"; an empty name changes
    // nothing and answers a null pixmap.
    QPixmap ASSIGNBITMAP(const QString &name);
    QPixmap ASSIGNBITMAP(const QPixmap &bitmap);
    // An icon of the resources; one that cannot be loaded leaves caption and image.
    QIcon ASSIGNICON(const QString &name);
    // The size of the picture shown (0 x 0 without one).
    QSize IMAGESIZE() const { return m_imageSize; }

private:
    bool m_useResource = false;
    QSize m_imageSize;
};

class SLEBUTTON : public WMNEWBITMAPBUTTON
{
public:
    SLEBUTTON(WINDOW *owner, int id, RIGHTSLE *edit);
    QString className() const override { return QStringLiteral("SLEBUTTON"); }
    // What a click posts to the edit: 515, the double-click.
    unsigned NMESSAGE = 515;
    bool pressed() const { return m_pressed; }

private:
    friend class SleButtonFilter;
    bool onPress();
    bool onRelease();
    RIGHTSLE *m_edit;
    bool m_pressed = false;
};

class WMBITMAPBUTTON : public PUSHBUTTON
{
public:
    WMBITMAPBUTTON(WINDOW *owner, int id, const QString &caption = {});
    QString className() const override { return QStringLiteral("WMBITMAPBUTTON"); }
    // BM_SETSTATE: the push state changed.
    void SETSTATE(bool pushed);
    void DRAWITEM(QPainter &painter, const gui::DrawItemState &state) override;
    // Drops both bitmaps.
    void DESTROY();

    bool LDOWN = false;
    QPixmap HBITMAPUP;
    QPixmap HBITMAPDOWN;
    bool LTWOSTATE = false;
    bool LINSTATE = false;
};

class SLEBUTTONOLD : public WMBITMAPBUTTON
{
public:
    SLEBUTTONOLD(WINDOW *owner, int id, RIGHTSLE *edit);
    QString className() const override { return QStringLiteral("SLEBUTTONOLD"); }
    unsigned NMESSAGE = 515;

private:
    friend class SleButtonFilter;
    bool onPress();
    bool onRelease();
    RIGHTSLE *m_edit;
    bool m_pressed = false;
};

// WMBITMAPFROMDISK: a bitmap read from a file; null when it cannot be read.
QPixmap WMBITMAPFROMDISK(const QString &fileName);
