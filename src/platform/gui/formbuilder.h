// The form builder: sizes a window's surface from its template and creates the template's
// controls through the control registry, in template order (which is the tab order),
// converting dialog units with the template font's average character size.
#pragma once

#include "platform/gui/dialogtemplate.h"

#include <QStringList>

class WINDOW;

namespace gui {

struct BuildResult
{
    QStringList problems; // controls whose class (and base) is not registered, and the like
    bool ok() const { return problems.isEmpty(); }
};

// REQUIRES: the window's surface exists. Controls already on the window are kept.
BuildResult buildForm(WINDOW &window, const DialogTemplate &t);

} // namespace gui
