// Finding windows' controls by name in GUI tests, and driving them as a user would.
#pragma once

#include "platform/gui/window.h"

#include <gtest/gtest.h>

namespace testsupport {

// The control of that name, of type T; fails the test (and answers null) when there is none.
template <class T> T *findControl(const WINDOW &window, const QString &name)
{
    CONTROL *c = window.control(name);
    if (!c) {
        ADD_FAILURE() << "no control " << name.toStdString() << " on " << window.className().toStdString();
        return nullptr;
    }
    T *t = dynamic_cast<T *>(c);
    if (!t)
        ADD_FAILURE() << "control " << name.toStdString() << " is a " << c->className().toStdString();
    return t;
}

} // namespace testsupport
