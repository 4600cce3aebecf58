// Every generated form builds from its compiled-in template: each control the template
// names is there with the class its member needs, so no window of the program stops on a
// template and a form that disagree.
#include "controls/registration.h"
#include "forms/allforms.h"
#include "framework/editresources.h"
#include "framework/registration.h"
#include "platform/gui/window.h"

#include <QDir>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(AllFormsTest, EveryGeneratedFormBuilds)
{
    framework::START();
    framework::registerControls();
    controls::registerControls();
    const std::vector<form::GeneratedForm> &forms = form::generatedForms();
    // The list covers the templates: a few are skipped (their forms are written by hand).
    const int templates = int(QDir(QStringLiteral(":/dialogs")).entryList({QStringLiteral("*.json")}).size());
    EXPECT_GT(int(forms.size()), templates / 2) << templates;
    std::set<std::string> names;
    for (const form::GeneratedForm &f : forms) {
        SCOPED_TRACE(f.name);
        EXPECT_TRUE(names.insert(f.name).second);
        const std::unique_ptr<WINDOW> w = f.build(nullptr);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->CONTROLS().empty());
    }
}

} // namespace
