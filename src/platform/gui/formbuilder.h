// The form builder: sizes a window's surface from its template and creates the template's
// controls through the control registry, in template order, converting dialog units with
// the template font's average character size. Tab runs in reading order, buttons last.
#pragma once

#include "platform/gui/dialogtemplate.h"

#include <QStringList>

#include <vector>

class CONTROL;
class WINDOW;

namespace gui {

struct BuildResult
{
    QStringList problems; // controls whose class (and base) is not registered, and the like
    bool ok() const { return problems.isEmpty(); }
};

// The tab order of controls placed on one surface: every control but the push buttons in
// reading order (rows top to bottom, each left to right), then the push buttons likewise.
// REQUIRES: each control has a widget.
std::vector<CONTROL *> readingTabOrder(std::vector<CONTROL *> controls);

// REQUIRES: the window's surface exists. Controls already on the window are kept.
BuildResult buildForm(WINDOW &window, const DialogTemplate &t);

} // namespace gui
