// HOVERBUTTON: a push button the library draws itself, with looks for hover, pressed,
// focus and disabled (frame, face brush, caption colour, icon, bitmap). The click still
// reaches the owner window as the click of a plain push button; Enter on the focused
// button clicks it. Geometry and looks come from hoverlogic.h; this class paints them.
#pragma once

#include "controls/buttons/hoverlogic.h"
#include "platform/gui/textcontrols.h"

#include <QImage>
#include <QPointer>

#include <optional>

namespace controls {
class HoverFilter;
}

class HOVERBUTTON : public PUSHBUTTON
{
public:
    // The six arguments of a push button; forms pass owner and template id.
    HOVERBUTTON(WINDOW *owner, int id, const QString &caption = {});
    ~HOVERBUTTON() override;
    QString className() const override { return QStringLiteral("HOVERBUTTON"); }

    bool MOUSEOVER() const { return m_state.mouseOver; }
    void MOUSEOVER(bool on) { m_state.mouseOver = on; }
    bool BUTTONDOWN() const { return m_state.buttonDown; }
    void BUTTONDOWN(bool on) { m_state.buttonDown = on; }
    BrushRef BACKGROUNDHOVER() const { return m_hoverBrush; }
    void BACKGROUNDHOVER(BrushRef brush) { m_hoverBrush = std::move(brush); }
    // A new brush of the colour becomes the hover background.
    BrushRef BACKGROUNDHOVERCOLOR(const COLOR &color);
    std::shared_ptr<COLOR> TEXTCOLORHOVER() const { return m_hoverText; }
    void TEXTCOLORHOVER(std::shared_ptr<COLOR> color) { m_hoverText = std::move(color); }
    void BACKGROUND(BrushRef brush) override;
    BrushRef BACKGROUND() const { return PUSHBUTTON::BACKGROUND(); }

    std::shared_ptr<::ICON> ICON() const { return m_icon; }
    // Sets ICONSIZE to the icon's size (16 x 16 for the library's icons; 0 x 0 for none).
    void ICON(std::shared_ptr<::ICON> icon);
    std::shared_ptr<::ICON> ICONHOVER() const { return m_iconHover; }
    void ICONHOVER(std::shared_ptr<::ICON> icon) { m_iconHover = std::move(icon); }
    std::shared_ptr<::ICON> ICONDISABLED() const { return m_iconDisabled; }
    void ICONDISABLED(std::shared_ptr<::ICON> icon) { m_iconDisabled = std::move(icon); }
    DIMENSION ICONSIZE() const { return m_iconSize; }
    void ICONSIZE(DIMENSION d) { m_iconSize = d; }
    unsigned ICONALIGN() const { return m_iconAlign; }
    void ICONALIGN(unsigned a) { m_iconAlign = a; }
    // Unless set, whether the button has the tab-stop style (the template gives it).
    bool SHOWFOCUS() const;
    void SHOWFOCUS(bool on) { m_showFocus = on; }
    std::shared_ptr<::POINTER> CURSOR() const { return m_cursor; }
    void CURSOR(std::shared_ptr<::POINTER> pointer);

    QPixmap BITMAP() const { return m_bitmap; }
    // A new bitmap drops the grey copy made for the disabled look.
    void BITMAP(const QPixmap &bitmap);
    QPixmap BITMAPHOVER() const { return m_bitmapHover; }
    void BITMAPHOVER(const QPixmap &bitmap) { m_bitmapHover = bitmap; }
    QPixmap BITMAPDISABLED() const { return m_bitmapDisabled; }
    void BITMAPDISABLED(const QPixmap &bitmap);
    bool BITMAPSTRETCH() const { return m_stretch; }
    void BITMAPSTRETCH(bool on) { m_stretch = on; }
    bool BITMAPRATIO() const { return m_ratio; }
    void BITMAPRATIO(bool on) { m_ratio = on; }
    unsigned FRAMEHOVER() const { return m_frameHover; }
    void FRAMEHOVER(unsigned s) { m_frameHover = s; }
    unsigned FRAMENORMAL() const { return m_frameNormal; }
    void FRAMENORMAL(unsigned s) { m_frameNormal = s; }
    unsigned FRAMEPUSHED() const { return m_framePushed; }
    void FRAMEPUSHED(unsigned s) { m_framePushed = s; }

    // Draws the button (ONDRAWITEM); called by the widget's paint.
    void DRAWITEM(QPainter &painter, const gui::DrawItemState &state) override;
    // Enter on the focused button clicks it.
    bool KEYDOWN(KEYEVENT &event) override;
    // The template's ICONALIGN and TEXTCOLORHOVER (a colour number or [r, g, b]).
    void applySetting(const QString &name, const QJsonValue &value) override;
    // The look the next drawing takes (tests read it).
    controls::ButtonLook currentLook() const;
    // The grey copy the disabled look draws; made on first use.
    QPixmap grayBitmap();
    // Owner notifications sent (BUTTONSTATECHANGED), counted for tests.
    int notifications() const { return m_notifications; }

    // Mouse and push-state input as the widget reports it.
    void mouseAt(bool inside, bool leftHeld);
    void setPushed(bool pushed);
    void captureLost();

private:
    void apply(const controls::HoverActions &a);
    void NOTIFYBUTTONSTATE();
    void drawFrame(QPainter &p, const controls::BRect &item, unsigned frameStyle) const;

    controls::HoverState m_state;
    std::optional<bool> m_showFocus;
    bool m_stretch = false;
    bool m_ratio = false;
    unsigned m_frameNormal = 2;
    unsigned m_frameHover = 1;
    unsigned m_framePushed = 5;
    unsigned m_iconAlign = 1;
    std::shared_ptr<COLOR> m_hoverText;
    BrushRef m_hoverBrush;
    std::shared_ptr<::ICON> m_icon, m_iconHover, m_iconDisabled;
    std::shared_ptr<::POINTER> m_cursor;
    DIMENSION m_iconSize;
    QPixmap m_bitmap, m_bitmapHover, m_bitmapDisabled, m_grayCopy;
    bool m_hasDisabledBitmap = false;
    bool m_hasCapture = false;
    int m_notifications = 0;
    QPointer<controls::HoverFilter> m_filter; // the widget's filter, detached when the button goes
};

namespace controls {
// The grey copy of an image for the disabled look, channels read as they are stored.
QImage grayCopy(const QImage &image);
} // namespace controls
