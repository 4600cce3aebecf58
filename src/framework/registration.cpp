/*
 * Fills the GUI layer's control registry with one entry per control class, keyed by the class name
 * as dialog templates spell it. Most classes go through the templated call; a factory lambda
 * stands in where the constructor needs a value worked out from the template or where a plain Qt
 * widget has to be wrapped.
 */
#include "framework/registration.h"

#include "framework/livstandard.h"
#include "framework/standardcontrols.h"
#include "framework/tabstandard.h"
#include "framework/trvstandard.h"
#include "platform/gui/controlregistry.h"
#include "platform/gui/listcontrols.h"

#include <QProgressBar>

namespace framework {

void registerControls()
{
    gui::registerControlClass<SLESTANDARD>(QStringLiteral("SLESTANDARD"));
    gui::registerControlClass<SLEFLOSKEL>(QStringLiteral("SLEFLOSKEL"));
    gui::registerControlClass<MLESTANDARD>(QStringLiteral("MLESTANDARD"));
    // The two low style bits form one number, not two flags, so they are compared as a whole:
    // 0x202 gives 2 and an edit part, 0x203 gives 3 and none.
    gui::registerControlClass(QStringLiteral("CMBSTANDARD"),
                              [](WINDOW &o, const gui::ControlTemplate &t) -> std::unique_ptr<CONTROL> {
                                  // CBS_DROPDOWN (2) has an edit part; CBS_DROPDOWNLIST (3) has none.
                                  return std::make_unique<CMBSTANDARD>(&o, t.id, (t.styleBits & 0x3) == 0x2);
                              });
    gui::registerControlClass<CHKSTANDARD>(QStringLiteral("CHKSTANDARD"));
    gui::registerControlClass<RDBSTANDARD>(QStringLiteral("RDBSTANDARD"));
    gui::registerControlClass<TXTSTANDARD>(QStringLiteral("TXTSTANDARD"));
    gui::registerControlClass<FRMSTANDARD>(QStringLiteral("FRMSTANDARD"));
    gui::registerControlClass<VSLSTANDARD>(QStringLiteral("VSLSTANDARD"));
    gui::registerControlClass<TABSTANDARD>(QStringLiteral("TABSTANDARD"));
    gui::registerControlClass<LIVSTANDARD>(QStringLiteral("LIVSTANDARD"));
    gui::registerControlClass<TRVSTANDARD>(QStringLiteral("TRVSTANDARD"));
    // The window system's progress bar, which the GUI layer has no class for.
    gui::registerControlClass(QStringLiteral("PROGRESSBAR"),
                              [](WINDOW &o, const gui::ControlTemplate &t) -> std::unique_ptr<CONTROL> {
                                  return std::make_unique<CUSTOMCONTROL>(&o, t.id, new QProgressBar);
                              });
}

} // namespace framework
