// The print forms of the birthday and jubilee windows, entered by class name
// (framework/listdialog.h): each runs the whole job for its owner.
#include "birthdays/jubileelabels.h"
#include "birthdays/prngeblist.h"
#include "framework/listdialog.h"

namespace {

template <class Form> bool registerForm(const char *name)
{
    framework::registerPrintForm(QString::fromLatin1(name), [](const QString &document, WINDOW *owner, int) {
        return printForm<Form>(document, owner);
    });
    return true;
}

// The birthday list's fourth argument is the month it begins with.
bool registerBirthdayList()
{
    framework::registerPrintForm(QStringLiteral("PRNGEBLIST"), [](const QString &document, WINDOW *owner, int extra) {
        return printForm<PRNGEBLIST>(document, owner, extra);
    });
    return true;
}

const bool kRegistered = registerBirthdayList() && registerForm<PRNGEBLIST2>("PRNGEBLIST2") &&
                         registerForm<PRNGEBLIST3>("PRNGEBLIST3") && registerForm<PRNGEBLIST4>("PRNGEBLIST4") &&
                         registerForm<PRNRUNDZW3490>("PRNRUNDZW3490") && registerForm<PRNETIKET>("PRNETIKET");

} // namespace
