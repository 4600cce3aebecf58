/*
 * Words the fatal message for a failed typed control lookup, depending on whether a control of
 * that name was found, and ends the process with it.
 */
#include "platform/gui/formcontrol.h"

#include "platform/gui/control.h"

#include <QtGlobal>

namespace gui {

void formControlMismatch(const WINDOW &window, const char *name, const char *expected, const CONTROL *found)
{
    const QString form = window.className();
    const QString message =
        found ? QStringLiteral("Form %1: control %2 is a %3, the form needs a %4 (is the class registered?)")
                    .arg(form, QString::fromLatin1(name), found->className(), QString::fromLatin1(expected))
              : QStringLiteral("Form %1: the template has no control %2 (the form needs a %3)")
                    .arg(form, QString::fromLatin1(name), QString::fromLatin1(expected));
    // qFatal does not return, as the noreturn declaration requires.
    qFatal("%s", qPrintable(message));
}

} // namespace gui
