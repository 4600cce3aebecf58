// The grid's entry in the control registry.
#include "platform/grid/gridcontrols.h"

#include "platform/grid/bbrowser.h"
#include "platform/gui/controlregistry.h"

namespace grid {

void registerGridControls()
{
    gui::registerControlClass<BBROWSER>(QStringLiteral("BBROWSER"));
}

} // namespace grid
