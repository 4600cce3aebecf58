// The windows that count nothing (membership changes, dues-stamp demand, keyword count,
// occupations form) and the statistics sheets laid out from given figures, read back from
// the recorded page.
#include "statistics/periphery.h"

#include "core/globalstore.h"
#include "data/wir.h"
#include "platform/gui/edits.h"
#include "platform/gui/textcontrols.h"
#include "platform/printing/recorder.h"
#include "support/apptest.h"
#include "support/printtesting.h"

using apptest::text;
using testsupport::findControl;

namespace {

class PeripheryTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        rt::Date::setToday(rt::Date::fromYmd(2016, 3, 1));
        addRecord<WIR>({{"LIZ1", text("Verein Quendel")}, {"LIZ2", text("Kreisverband")}, {"LIZ4", text("Bad Ems")}});
    }
    void TearDown() override
    {
        SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value());
        AppTest::TearDown();
    }
    template <class T> T *openClass(const char *className)
    {
        return dynamic_cast<T *>(gui::createWindowOfClass(rt::Symbol(className), m_shell));
    }
    static QString shown(const WINDOW &w, const char *control)
    {
        return findControl<CONTROL>(w, QString::fromLatin1(control))->CAPTION();
    }
    printtest::UiGuard m_ui;
};

TEST_F(PeripheryTest, ChangesWindowPresetsThePeriodAndPrintsNoForeignFigures)
{
    auto *w = openClass<DTAVERAEND>("DTAVERAEND");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Veränderungen"));
    EXPECT_EQ(findControl<CONTROL>(*w, QStringLiteral("MDATUM1"))->TEXTVALUE(), QStringLiteral("01.03.2016"));
    EXPECT_EQ(findControl<CONTROL>(*w, QStringLiteral("MDATUM2"))->TEXTVALUE(), QStringLiteral("11.03.2016"));
    testsupport::pressButton(*w, QStringLiteral("PSHSUCHEN"));
    for (const char *field : {"ANFANG", "EINTRITT", "TOD", "AUSTRITT", "VERZOGEN", "AUSSCHLUSS", "ENDE"})
        EXPECT_EQ(shown(*w, field), QString()) << field;
    // What another statistics run left in STATWERT1 ... is not printed as this period's.
    SETGLOBAL(rt::Symbol("STATWERT1"), rt::Value(12));
    findControl<CONTROL>(*w, QStringLiteral("MDATUM1"))->TEXTVALUE(QStringLiteral("31.03.2016"));
    {
        testsupport::ScriptedReplies r;
        r.box(changesNotCountedMessage(), BOXREPLYOK);
        testsupport::pressButton(*w, QStringLiteral("PSHPRINT"));
    }
    // A first day after the last one is taken as entered.
    EXPECT_EQ(GETGLOBAL(rt::Symbol("LISTENTITEL")).toString(),
              QStringLiteral("Veränderungen im Mitgliederbestand vom  31.03.2016 bis zum  11.03.2016"));
    SETGLOBAL(rt::Symbol("STATWERT1"), rt::Value());
    testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
    apptest::processEvents();
    // Closed, and gone once its deletion ran.
    EXPECT_FALSE(gui::isLiveWindow(w) && !w->isClosed());
}

TEST_F(PeripheryTest, StampDemandKeywordCountAndOccupationsAreTheirControls)
{
    auto *stamps = openClass<DTAMARKBEDARF>("DTAMARKBEDARF");
    ASSERT_TRUE(stamps);
    EXPECT_EQ(stamps->CAPTION(), QStringLiteral("Markenbedarf für ein Jahr "));
    auto *year = findControl<SINGLELINEEDIT>(*stamps, QStringLiteral("SJAHR1"));
    EXPECT_EQ(year->TEXTVALUE(), QStringLiteral("2016"));
    EXPECT_EQ(year->TEXTLIMIT(), 4);
    EXPECT_FALSE(findControl<PUSHBUTTON>(*stamps, QStringLiteral("PSHLISTE"))->ISENABLED());
    EXPECT_EQ(shown(*stamps, "FESTERTEXT6"), QStringLiteral("10.--EUR"));
    // The list handler run directly: the title as typed, a document without content.
    year->TEXTVALUE(QStringLiteral("20x"));
    m_ui->dialogReplies.push_back(printtest::cancelled());
    stamps->PSHLISTE();
    EXPECT_EQ(GETGLOBAL(rt::Symbol("LISTENTITEL")).toString(),
              QStringLiteral("Beitragsmarkenbedarf für das Jahr  20x"));
    stamps->PSHCANCEL();

    auto *keyword = openClass<SUCHSTATWINDOW>("SUCHSTATWINDOW");
    ASSERT_TRUE(keyword);
    EXPECT_EQ(keyword->CAPTION(), QStringLiteral("Mitglieder nach Suchwort zählen"));
    EXPECT_EQ(findControl<SINGLELINEEDIT>(*keyword, QStringLiteral("SWORT1"))->TEXTLIMIT(), 15);
    testsupport::pressButton(*keyword, QStringLiteral("PSHSUCHEN"));
    EXPECT_EQ(shown(*keyword, "MANN"), QString());
    keyword->PSHCANCEL();

    auto *jobs = dynamic_cast<DTAWINDOW *>(gui::createWindowOfClass(rt::Symbol("_BERUFEWINDOW"), m_shell));
    ASSERT_TRUE(jobs);
    EXPECT_EQ(jobs->CAPTION(), QStringLiteral("Berufe auswerten"));
    EXPECT_EQ(shown(*jobs, "FESTERTEXT5"), QStringLiteral("Rentner/Pensionär :"));
    EXPECT_EQ(shown(*jobs, "FESTERTEXT7"), QStringLiteral("Schüler                 :"));
    testsupport::pressButton(*jobs, QStringLiteral("SHOWBUTTON"));
    testsupport::pressButton(*jobs, QStringLiteral("CANCELBUTTON"));
    EXPECT_FALSE(jobs->isClosed());
}

TEST_F(PeripheryTest, SheetsPrintTheirFiguresRightAlignedUnderTheLetterhead)
{
    SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(QStringLiteral("Titel der Liste")));
    statistics::SheetFigures band;
    const char *values[] = {"7", "33.3333", "2", "5", "9", "38.33", "24"};
    for (size_t i = 0; i < std::size(values); ++i)
        band[i] = *rt::Decimal::parse(values[i]);
    auto form = createPrintForm<PRNSTATLI01>(QStringLiteral("Dokument"), nullptr, kPrintDialogOptions, band);
    const auto pages = opl::recordDocument(form->DOCUMENT_HANDLE());
    ASSERT_EQ(pages.size(), 1u);
    const opl::RecordedPage &page = pages[0];
    const auto *head = page.findText(QStringLiteral("Ausdruck aus der Mitgliederstatistik "));
    ASSERT_TRUE(head);
    EXPECT_TRUE(page.findText(QStringLiteral("gedruckt am: 01.03.2016")));
    // The organisation's name as stored, its trailing blanks included.
    bool name = false;
    for (const QString &t : page.texts())
        name = name ||
               (t.startsWith(QStringLiteral("Verein Quendel ")) && t.trimmed() == QStringLiteral("Verein Quendel"));
    EXPECT_TRUE(name);
    EXPECT_TRUE(page.findText(QStringLiteral(", Bad Ems")));
    EXPECT_TRUE(page.findText(QStringLiteral("Titel der Liste")));
    const struct
    {
        const char *text;
        int x, y;
    } cells[] = {{"         7", 800, 870},  {"     33,33", 1100, 870},           {"        24", 800, 1190},
                 {"   100,00", 1100, 1190}, {"Mitglieder insgesamt", 300, 1190}, {"     38,33", 1100, 1030}};
    for (const auto &c : cells) {
        const auto *item = page.findText(QString::fromLatin1(c.text));
        ASSERT_TRUE(item) << c.text;
        EXPECT_EQ(item->x1 - head->x1, c.x) << c.text;
        EXPECT_EQ(item->y1 - head->y1, c.y - 150) << c.text;
    }

    statistics::SheetFigures changes;
    for (int i = 0; i < 7; ++i)
        changes[size_t(i)] = rt::Decimal(12 + i);
    auto sheet = createPrintForm<PRNSTATLI04>(QStringLiteral("Dokument"), nullptr, kPrintDialogOptions, changes);
    const auto changePages = opl::recordDocument(sheet->DOCUMENT_HANDLE());
    ASSERT_EQ(changePages.size(), 1u);
    const auto *stock = changePages[0].findText(QStringLiteral("Anfangsbestand:"));
    const auto *twelve = changePages[0].findText(QStringLiteral("        12"));
    const auto *last = changePages[0].findText(QStringLiteral("        18"));
    ASSERT_TRUE(stock && twelve && last);
    EXPECT_EQ(twelve->x1 - stock->x1, 700);
    EXPECT_EQ(last->y1 - stock->y1, 1510 - 790);
    EXPECT_TRUE(changePages[0].findText(QStringLiteral("Ausschluß:")));
    // The changes sheet has the head line of every statistics sheet above its letterhead.
    const auto *changesHead = changePages[0].findText(QStringLiteral("Ausdruck aus der Mitgliederstatistik "));
    const auto *printed = changePages[0].findText(QStringLiteral("gedruckt am: 01.03.2016"));
    ASSERT_TRUE(changesHead && printed);
    EXPECT_EQ(changesHead->y1, printed->y1);
    EXPECT_EQ(stock->y1 - changesHead->y1, 790 - 150);
    const auto *changesTitle = changePages[0].findText(QStringLiteral("Titel der Liste"));
    ASSERT_TRUE(changesTitle);
    EXPECT_EQ(stock->y1 - changesTitle->y1, 790 - 630);
}

} // namespace
