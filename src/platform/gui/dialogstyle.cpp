#include "platform/gui/dialogstyle.h"

#include <QApplication>
#include <QProxyStyle>

namespace gui {

namespace {

// Windows puts a radio button's or check box's text 4 pixels after its mark at 96 dpi;
// Qt's own styles leave 6.
constexpr int kLabelSpacing = 4;

class DialogStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_RadioButtonLabelSpacing || metric == PM_CheckBoxLabelSpacing)
            return kLabelSpacing;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

void installDialogStyle()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    QApplication::setStyle(new DialogStyle);
}

} // namespace gui
