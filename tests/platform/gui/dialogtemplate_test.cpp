// Dialog templates: the JSON format, dialog units, and every template building offscreen.
#include "platform/gui/datawindow.h"
#include "platform/gui/dialogtemplate.h"
#include "platform/gui/formbuilder.h"
#include "platform/gui/graphics.h"

#include <QFontInfo>
#include <gtest/gtest.h>

namespace {

// Follows a dialog template from JSON to window. Dialog units turn template coordinates into
// pixels, the parser turns a file or byte array into a template or an error text, and the form
// builder turns the template into controls on a DATAWINDOW. The helper here yields a full path
// below the test data directory, whereas the product templates are loaded by bare name. A load or
// parse result has to be tested for success before the template in it is used.
QString testTemplate(const char *name)
{
    return QStringLiteral(QUENDEL_TEST_DATA_DIR "/dialogs/") + name;
}

// Horizontal units scale by cx/4 and vertical ones by cy/8, rounded to the nearest pixel with
// halves going up. With 6 by 13, one unit gives 1.5 across and 1.625 down, both 2, while 645 gives
// 967.5, so 968, and 1048.125, so 1048. Plain integer division would fail these cases.
TEST(DialogUnits, ConvertLikeWindowsMulDiv)
{
    // The classic MS Shell Dlg 8 pt metrics at 96 dpi: cx 6, cy 13.
    const gui::DialogUnits du(6, 13);
    struct Case
    {
        int du;
        int x;
        int y;
    };
    const Case cases[] = {{0, 0, 0}, {1, 2, 2}, {2, 3, 3}, {4, 6, 7}, {8, 12, 13}, {645, 968, 1048}, {307, 461, 499}};
    for (const Case &c : cases) {
        EXPECT_EQ(du.x(c.du), c.x) << c.du;
        EXPECT_EQ(du.y(c.du), c.y) << c.du;
    }
    // Origin and size are converted alike: 9 units down give 14.625, so 15, and a height of 13
    // gives 21.125, so 21.
    EXPECT_EQ(du.rect(QRect(8, 9, 32, 13)), QRect(12, 15, 48, 21));
}

TEST(DialogUnits, TemplateFontsMapToMetricCompatibleFaces)
{
    struct Case
    {
        const char *windows;
        const char *installed;
    };
    const Case cases[] = {{"MS Shell Dlg", "Liberation Sans"}, {"MS Sans Serif", "Liberation Sans"},
                          {"Arial", "Liberation Sans"},        {"Microsoft Sans Serif", "Liberation Sans"},
                          {"Courier New", "Liberation Mono"},  {"Times New Roman", "Liberation Serif"}};
    for (const Case &c : cases) {
        const QFont f = gui::windowsFont(QString::fromLatin1(c.windows), 8);
        EXPECT_EQ(f.family(), QString::fromLatin1(c.installed)) << c.windows;
        // QFont::family() returns the name that was asked for; QFontInfo tells what the system
        // really picked, so this check catches a missing font that the one before it lets pass.
        EXPECT_EQ(QFontInfo(f).family(), QString::fromLatin1(c.installed)) << c.windows << " is not installed";
        EXPECT_EQ(f.pixelSize(), 11) << "8 pt at 96 dpi";
    }
    // The dialog font's average character size is near Windows' 6 by 13.
    const gui::DialogUnits du(gui::windowsFont(QStringLiteral("MS Shell Dlg"), 8));
    EXPECT_GE(du.cx(), 5);
    EXPECT_LE(du.cx(), 7);
    EXPECT_GE(du.cy(), 12);
    EXPECT_LE(du.cy(), 14);
}

TEST(DialogTemplate, ReadsEverythingAControlCarries)
{
    const gui::TemplateResult r = gui::loadTemplate(testTemplate("_testMitglied.json"));
    ASSERT_TRUE(r) << r.error.toStdString();
    // A reference into the result, so r has to live as long as t is used.
    const gui::DialogTemplate &t = *r.value;
    EXPECT_EQ(t.name, QStringLiteral("_testMitglied"));
    EXPECT_EQ(t.size, QSize(300, 160));
    EXPECT_EQ(t.font.face, QStringLiteral("MS Shell Dlg"));
    EXPECT_EQ(t.caption, QStringLiteral("Mitglied bearbeiten"));
    ASSERT_EQ(t.controls.size(), 12u);
    // Control names match without regard to case: the lower-case spelling finds the button that is
    // PSHSAVE elsewhere.
    const gui::ControlTemplate *save = t.control(QStringLiteral("pshsave"));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->id, 108);
    EXPECT_EQ(save->className, QStringLiteral("HPBOK"));
    EXPECT_EQ(save->baseClass, QStringLiteral("PUSHBUTTON"));
    EXPECT_EQ(save->text, QStringLiteral("  &Speichern  ")) << "blanks and & are kept";
    EXPECT_EQ(save->rect, QRect(200, 120, 87, 24));
    // Compared as a whole, so a bit too many fails just like a missing one.
    EXPECT_EQ(save->styleBits, 0x00010000u | 0x0Bu);
    EXPECT_EQ(save->setting(QStringLiteral("tooltiptext")).toString(), QStringLiteral("Die Daten speichern"));
    const gui::ControlTemplate *info = t.control(QStringLiteral("TXTINFO"));
    ASSERT_TRUE(info && info->font);
    EXPECT_EQ(info->font->face, QStringLiteral("Microsoft Sans Serif"));
    EXPECT_TRUE(info->font->bold);
    EXPECT_EQ(t.control(QStringLiteral("NAME"))->description, QStringLiteral("Nachname des Mitglieds"));
}

TEST(DialogTemplate, RejectsBrokenTemplatesWithTheReason)
{
    struct Case
    {
        const char *json;
        const char *reason;
    };
    // Runs from text that is no JSON, whose error must give the position, through missing or short
    // entries to controls named A and a, which count as the same name. The reason is a fragment to
    // be found in the error, not the full message.
    const Case cases[] = {
        {"{", "offset"},
        {"[]", "JSON object"},
        {R"({"size":[10,10]})", "\"name\" is missing"},
        {R"({"name":"X"})", "\"size\""},
        {R"({"name":"X","size":[1,1],"controls":[{"id":1,"class":"FIXEDTEXT","rect":[0,0,1,1]}]})",
         "\"name\" is missing"},
        {R"({"name":"X","size":[1,1],"controls":[{"id":1,"name":"A","rect":[0,0,1,1]}]})", "\"class\" is missing"},
        {R"({"name":"X","size":[1,1],"controls":[{"id":1,"name":"A","class":"FIXEDTEXT","rect":[0,0,1]}]})",
         "\"rect\""},
        {R"({"name":"X","size":[1,1],"controls":[{"id":1,"name":"A","class":"FIXEDTEXT","rect":[0,0,1,1],"styles":["WS_NONSENSE"]}]})",
         "unknown style WS_NONSENSE"},
        {R"({"name":"X","size":[1,1],"controls":[{"id":1,"name":"A","class":"FIXEDTEXT","rect":[0,0,1,1]},{"id":2,"name":"a","class":"FIXEDTEXT","rect":[0,0,1,1]}]})",
         "used twice"},
    };
    for (const Case &c : cases) {
        const gui::TemplateResult r = gui::parseTemplate(QByteArray(c.json), QStringLiteral("t.json"));
        EXPECT_FALSE(r) << c.json;
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.reason))) << c.json << " -> " << r.error.toStdString();
    }
    EXPECT_FALSE(gui::loadTemplate(QStringLiteral("_gibtEsNicht")));
}

TEST(FormBuilder, PlacesControlsInDialogUnitsOfTheTemplateFont)
{
    DATAWINDOW w(nullptr, testTemplate("_testMitglied.json"));
    ASSERT_TRUE(w.buildProblems().isEmpty()) << w.buildProblems().join(u'\n').toStdString();
    // Built from the same face and size as the template's font, so the expected pixels follow
    // whatever the installed font measures. With units of 6 by 13 the surface would be 450 by 260
    // pixels, and NAME would lie at 75, 11 and measure 180 by 20.
    const gui::DialogUnits du(gui::windowsFont(QStringLiteral("MS Shell Dlg"), 8));
    EXPECT_EQ(w.surface()->size(), du.size(QSize(300, 160)));
    CONTROL *name = w.control(QStringLiteral("NAME"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->widget()->geometry(), du.rect(QRect(50, 7, 120, 12)));
    EXPECT_EQ(name->widget()->objectName(), QStringLiteral("NAME")) << "tests find controls by name";
    EXPECT_EQ(name->HYPERLABEL()->DESCRIPTION(), QStringLiteral("Nachname des Mitglieds"));
    // The controls keep template order, and the tab chain follows it.
    std::vector<QString> order;
    for (CONTROL *c : w.CONTROLS())
        order.push_back(c->NAME());
    EXPECT_EQ(order.front(), QStringLiteral("FIXEDTEXT1"));
    EXPECT_EQ(order.back(), QStringLiteral("TXTINFO"));
    EXPECT_EQ(name->widget()->nextInFocusChain(), w.control(QStringLiteral("BEITRAG"))->widget());
    // A control with a font of its own gets it; the others the template's.
    EXPECT_TRUE(w.control(QStringLiteral("TXTINFO"))->widget()->font().bold());
    EXPECT_EQ(w.control(QStringLiteral("TXTINFO"))->widget()->font().pixelSize(), 12);
    EXPECT_EQ(w.CAPTION(), QStringLiteral("Mitglied bearbeiten"));
    EXPECT_EQ(w.HYPERLABEL()->DESCRIPTION(), QStringLiteral("Ein Mitglied bearbeiten"));
}

TEST(FormBuilder, UnregisteredClassWithoutBaseIsReported)
{
    const auto r = gui::parseTemplate(
        R"({"name":"X","size":[50,20],"controls":[{"id":1,"name":"GRID","class":"BBROWSERX","rect":[0,0,40,10]}]})",
        QStringLiteral("x.json"));
    // An unknown class is no parse error; it comes to light when the form is built.
    ASSERT_TRUE(r);
    DATAWINDOW w(nullptr);
    const gui::BuildResult b = gui::buildForm(w, *r.value);
    ASSERT_EQ(b.problems.size(), 1);
    EXPECT_TRUE(b.problems[0].contains(QStringLiteral("BBROWSERX")));
    EXPECT_NE(w.control(QStringLiteral("GRID")), nullptr) << "a placeholder keeps the slot";
}

// WINDOWS_XP_LOOK gives the window and the marked controls the application's brush; a
// control's own BACKGROUND is kept where the look is not asked for.
TEST(FormBuilder, WindowsXpLookTakesTheApplicationBrush)
{
    const QByteArray json = R"({"name":"X","size":[80,40],"settings":{"WINDOWS_XP_LOOK":true},"controls":[
        {"id":1,"name":"TEXT1","class":"FIXEDTEXT","text":"a","rect":[0,0,30,10],"settings":{"WINDOWS_XP_LOOK":true}},
        {"id":2,"name":"PSH1","class":"PUSHBUTTON","text":"b","rect":[0,20,30,10],"settings":{"BACKGROUND":[128,128,128]}}]})";
    const auto r = gui::parseTemplate(json, QStringLiteral("x.json"));
    ASSERT_TRUE(r);
    {
        // A scope of its own, so this window is gone before the application's brush is replaced.
        DATAWINDOW w(nullptr);
        gui::buildForm(w, *r.value);
        ASSERT_NE(w.BACKGROUND(), nullptr);
        EXPECT_EQ(w.BACKGROUND()->toQBrush().color(), QColor(192, 192, 192)) << "before the application sets its own";
    }
    // The former brush is put back right after the build, ahead of the checks, so a failing ASSERT
    // cannot leave the test's brush to later tests. The window still has the new brush by then,
    // because it took it while being built.
    const BrushRef before = gui::windowsXpBrush();
    auto brush = std::make_shared<BRUSH>(COLOR(192, 192, 192));
    gui::setWindowsXpBrush(brush);
    DATAWINDOW w(nullptr);
    gui::buildForm(w, *r.value);
    gui::setWindowsXpBrush(before);
    // The new brush has the same grey as the default, so a colour check could not tell them apart;
    // what counts is that it is the very same object.
    EXPECT_EQ(w.BACKGROUND(), brush);
    EXPECT_EQ(w.control(QStringLiteral("TEXT1"))->BACKGROUND(), brush);
    ASSERT_NE(w.control(QStringLiteral("PSH1"))->BACKGROUND(), nullptr);
    EXPECT_EQ(w.control(QStringLiteral("PSH1"))->BACKGROUND()->toQBrush().color(), QColor(128, 128, 128));
}

// Every product template builds offscreen, with each control's class or base registered.
TEST(FormBuilder, EveryProductTemplateBuilds)
{
    const QStringList names = gui::templateNames();
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const gui::TemplateResult r = gui::loadTemplate(name);
        // An unreadable template ends the whole test here, whereas build problems are recorded and
        // the loop goes on to the next name.
        ASSERT_TRUE(r) << r.error.toStdString();
        DATAWINDOW w(nullptr);
        const gui::BuildResult b = gui::buildForm(w, *r.value);
        EXPECT_TRUE(b.ok()) << b.problems.join(u'\n').toStdString();
        EXPECT_EQ(w.CONTROLS().size(), r.value->controls.size());
    }
    SUCCEED() << names.size() << " templates";
}

} // namespace
