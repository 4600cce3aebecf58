/*
 * Tells the GUI layer how to build the picture control and the about windows from their class
 * names.
 */
#include "shell/registration.h"

#include "platform/gui/controlregistry.h"
#include "platform/gui/windowclasses.h"
#include "shell/aboutboxes.h"

#include <QLabel>

namespace shell {

void registerClasses()
{
    // A picture: the template's text names the image.
    gui::registerControlClass(
        QStringLiteral("FIXEDBITMAP"), [](WINDOW &o, const gui::ControlTemplate &t) -> std::unique_ptr<CONTROL> {
            auto *label = new QLabel;
            label->setScaledContents(true);
            // Drawn at twice the template size and scaled to the label, which keeps detail when
            // the control is shown larger: a 40 by 30 template gives an 80 by 60 picture.
            label->setPixmap(drawnPicture(t.text, QSize(t.rect.width() * 2, t.rect.height() * 2)));
            if (t.styles.contains(QLatin1String("SS_SUNKEN")))
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            return std::make_unique<CUSTOMCONTROL>(&o, t.id, label);
        });
    gui::registerWindowClassOf<HELPABOUT>("HELPABOUT");
    gui::registerWindowClassOf<HELPABOUTQOR>("HELPABOUTQOR");
    gui::registerWindowClassOf<ABOUTDIALOG>("ABOUTDIALOG");
}

} // namespace shell
