// The generated form classes: built from their compiled-in templates with every member
// set and typed as the template's class, and a control the registry made with another
// class stops the program with a message naming it.
#include "controls/registration.h"
#include "forms/dtamitgliedbrowser.h"
#include "forms/editminummerwindow.h"
#include "forms/newmitgliedwindow.h"
#include "framework/editresources.h"
#include "framework/registration.h"

#include <gtest/gtest.h>

namespace {

void registerAll()
{
    framework::START();
    framework::registerControls();
    controls::registerControls();
}

class NumberForm : public form::EDITMINUMMERWINDOW
{
public:
    using form::EDITMINUMMERWINDOW::EDITMINUMMERWINDOW;
    SLESTANDARD *zahl() const { return m_ZAHL; }
    HPBOK *ok() const { return m_OKBUTTON; }
    FIXEDTEXT *label() const { return m_SC_ZAHL; }
};

class BrowserForm : public form::DTAMITGLIEDBROWSER
{
public:
    using form::DTAMITGLIEDBROWSER::DTAMITGLIEDBROWSER;
    BBROWSER *grid() const { return m_MITGLIEDBBROWSER; }
    HPBEDIT *edit() const { return m_PSHEDIT; }
};

TEST(GeneratedFormTest, MembersAreTheTemplatesControlsWithTheirClasses)
{
    registerAll();
    NumberForm f(nullptr);
    EXPECT_TRUE(f.buildProblems().isEmpty()) << f.buildProblems().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(f.zahl(), f.control(QStringLiteral("ZAHL")));
    EXPECT_EQ(f.ok(), f.control(QStringLiteral("OKBUTTON")));
    EXPECT_EQ(f.label(), f.control(QStringLiteral("SC_ZAHL")));
    EXPECT_EQ(f.zahl()->TEXTLIMIT(), 13);
    EXPECT_EQ(f.className(), QStringLiteral("EDITMINUMMERWINDOW"));
    EXPECT_STREQ(form::EDITMINUMMERWINDOW::kTemplate, "EDITMINUMMERWINDOW");

    BrowserForm b(nullptr);
    EXPECT_EQ(b.grid(), b.control(QStringLiteral("MITGLIEDBBROWSER")));
    EXPECT_EQ(b.edit(), b.control(QStringLiteral("PSHEDIT")));
    EXPECT_EQ(b.className(), QStringLiteral("_DTAMITGLIEDBROWSER"));
    EXPECT_EQ(b.CONTROLS().size(), 8u);
}

TEST(GeneratedFormDeathTest, AControlOfAnotherClassStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Without the controls library's classes the builder falls back to the template base,
    // a plain push button, which is no HPBOK.
    EXPECT_DEATH(
        {
            framework::START();
            framework::registerControls();
            NumberForm f(nullptr);
        },
        "Form EDITMINUMMERWINDOW: control OKBUTTON is a PUSHBUTTON, the form needs a HPBOK");
}

} // namespace
