// The print document: text rules, the error rule, the print dialog and the outputs.
#include "platform/gui/shellwindow.h"
#include "platform/gui/textbox.h"
#include "platform/printing/document.h"
#include "platform/printing/recorder.h"
#include "platform/printing/userinterface.h"
#include "print/ausgabe.h"
#include "print/mdidruckvorschau.h"
#include "support/printtesting.h"
#include "support/scriptedreplies.h"
#include "testforms.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using printtest::DialogReply;
using printtest::UiGuard;

namespace {

// Drives the print document from its creation through page and text operations to the dialog and
// the outputs, and reads the result back from the printing library by the document's handle.
// document() creates and initialises an AUSGABE, and texts() gives the recorded texts of one page.
// The UiGuard at the start of a test answers boxes and dialogs and outlives the document, so it
// also sees what the destructor does. Replies have to be queued, and faults injected, before the
// call they are meant for.
std::shared_ptr<AUSGABE> document(const QString &name = QStringLiteral("Dokument"))
{
    auto doc = std::make_shared<AUSGABE>();
    doc->INIT(name);
    return doc;
}

// Pages count from 0. A page the document does not have gives an empty list, and so does a
// negative number, which turns into a huge size_t. An empty result therefore does not prove that
// the page exists.
std::vector<QString> texts(AUSGABE &doc, int page = 0)
{
    const auto pages = opl::recordDocument(doc.DOCUMENT_HANDLE());
    return size_t(page) < pages.size() ? pages[size_t(page)].texts() : std::vector<QString>{};
}

} // namespace

TEST(Ausgabe, AmpersandPrintsOnceInEveryTextOperation)
{
    UiGuard ui;
    auto doc = document();
    // Text needs a page: without one the library answers with error 3, and that would switch off
    // the drawing that follows.
    doc->SEITE_NEUE_SEITE();
    const QString name = QStringLiteral("Meier & Co");
    EXPECT_EQ(doc->TXT_ABSOLUT(0, 0, name), 0);
    EXPECT_EQ(doc->TXT_GERICHTET(100, 2, name), 0);
    EXPECT_EQ(doc->TXT_BEREICH(0, 200, 1000, 300, 1, name), 0);
    EXPECT_EQ(doc->TXT_ABSOLUT(0, 400, "Kunden & Lieferanten"), 0);
    EXPECT_EQ(texts(*doc), (std::vector<QString>{name, name, name, QStringLiteral("Kunden & Lieferanten")}));
    // The recorded text holds the doubled form the library expects.
    EXPECT_EQ(opl::document(doc->DOCUMENT_HANDLE())->page(0).ops[0].text, QStringLiteral("Meier && Co"));
    // Measuring passes the text unchanged and measures one "&".
    EXPECT_EQ(doc->TXT_BREITE(name), opl::GetTextWidth(doc->DOCUMENT_HANDLE(), QStringLiteral("Meier && Co")));
}

TEST(Ausgabe, DataTextsKeepTheirPercentSignsAndPageTextsAskForPlaceholders)
{
    UiGuard ui;
    auto doc = document();
    // What is drawn between the two mode calls becomes the footer of the pages added later. That
    // is why these texts can be set while no page exists and still turn up on the second one.
    doc->DOC_FUSSZEILEN_MODUS();
    doc->TXT_GERICHTET(2480, 2, PageText(QStringLiteral("Seite: %s von %g")));
    doc->TXT_ABSOLUT(0, 2480, QStringLiteral("Verein 100%sig %g"));
    doc->TXT_ABSOLUT(0, 2530, PageText(QStringLiteral("Blatt %s")));
    // A literal is data like any other text: no placeholder unless asked for.
    doc->TXT_ABSOLUT(0, 2580, "Literal %s von %g");
    doc->TXT_BEREICH(0, 2630, 1000, 2680, 1, "Bereich %s");
    doc->TXT_BEREICH(0, 2680, 1000, 2730, 1, PageText(QStringLiteral("Bereich %s & %g")));
    doc->DOC_SEITEN_MODUS();
    doc->SEITE_NEUE_SEITE();
    doc->SEITE_NEUE_SEITE();
    // Index 1 is the second of two pages, so %s, the page number, and %g, the number of pages,
    // both become 2. The plain texts keep their signs as typed, and the last text shows that an
    // ampersand survives next to placeholders.
    EXPECT_EQ(texts(*doc, 1),
              (std::vector<QString>{QStringLiteral("Seite: 2 von 2"), QStringLiteral("Verein 100%sig %g"),
                                    QStringLiteral("Blatt 2"), QStringLiteral("Literal %s von %g"),
                                    QStringLiteral("Bereich %s"), QStringLiteral("Bereich 2 & 2")}));
}

TEST(Ausgabe, FirstErrorShowsOneBoxAndStopsTheDrawing)
{
    UiGuard ui;
    ui.replies().box(QStringLiteral("Es wurde noch keine Seite angelegt. Fehler:Nr.:0000000003"), BOXREPLYOK);
    auto doc = document();
    doc->SEITE_NEUE_SEITE();
    // A page exists, so the error comes from the injected fault alone.
    opl::faults::inject("TextAbsolute", 3);
    EXPECT_EQ(doc->TXT_ABSOLUT(0, 0, QStringLiteral("eins")), 3);
    EXPECT_TRUE(doc->LDRUCKFEHLER());
    // Nothing reaches the library any more: an injected fault would otherwise fire.
    opl::faults::inject("Line", 5);
    // After the first error the drawing calls return 0 without doing anything. A 0 alone therefore
    // does not mean that something was printed; LDRUCKFEHLER has to be asked.
    EXPECT_EQ(doc->GDI_LINE(0, 0, 10, 10), 0);
    EXPECT_EQ(doc->TXT_ABSOLUT(0, 50, QStringLiteral("zwei")), 0);
    EXPECT_EQ(doc->WAEHLE_SCHRIFT(QStringLiteral("Arial"), 0, 48, 0), 0);
    EXPECT_EQ(doc->TXT_BREITE(QStringLiteral("zwei")), 0);
    ASSERT_EQ(ui.boxTexts().size(), 1);
    EXPECT_EQ(ui.boxTexts()[0], QStringLiteral("Es wurde noch keine Seite angelegt. Fehler:Nr.:0000000003"));
    EXPECT_TRUE(ui.boxTexts()[0].endsWith(QStringLiteral(" Fehler:Nr.:0000000003")));
    EXPECT_EQ(ui.replies().boxesShown()[0].caption, QStringLiteral("Fehler"));
    EXPECT_TRUE(texts(*doc).empty());
    // A new page still reaches the library.
    EXPECT_EQ(doc->SEITE_NEUE_SEITE(), 0);
    // The page from before the error and the one just added.
    EXPECT_EQ(doc->DOC_ANZAHL_SEITEN(), 2);
    // The fault for Line is still waiting, because GDI_LINE never reached the library. It is
    // cleared so that it cannot hit a later call.
    opl::faults::clear();
}

TEST(Ausgabe, NegativeAndZeroCodesPassSilently)
{
    UiGuard ui;
    auto doc = document();
    // Only codes above zero count as errors; the others are handed back as they are, with no box
    // and no error state.
    EXPECT_EQ(doc->DRUCKFEHLERAUSWERTUNG(-4), -4);
    EXPECT_EQ(doc->DRUCKFEHLERAUSWERTUNG(0), 0);
    EXPECT_FALSE(doc->LDRUCKFEHLER());
    EXPECT_TRUE(ui.boxTexts().isEmpty());
}

TEST(Ausgabe, ErrorBoxTextPadsTheCode)
{
    const struct
    {
        // The code fills ten places with leading zeros, and a minus sign takes one of them: -3
        // becomes the sign and nine digits.
        int code;
        const char *text;
    } cases[] = {{3, "X Fehler:Nr.:0000000003"},
                 {0, "X Fehler:Nr.:0000000000"},
                 {1234567890, "X Fehler:Nr.:1234567890"},
                 {-3, "X Fehler:Nr.:-000000003"}};
    for (const auto &c : cases)
        EXPECT_EQ(printErrorText(c.code, QStringLiteral("X")), QString::fromUtf8(c.text));
}

TEST(Ausgabe, DocumentThatCannotBeCreatedIsReportedAtOnce)
{
    UiGuard ui;
    ui.replies().boxContaining(QStringLiteral(" Fehler:Nr.:0000000002"), BOXREPLYOK);
    // The injected 1 makes the creation fail but is not what the box shows: that names code 2. The
    // document is left with handle 0 and in its error state.
    opl::faults::inject("NewDocument", 1);
    auto doc = document();
    EXPECT_EQ(doc->DOCUMENT_HANDLE(), 0);
    EXPECT_TRUE(doc->LDRUCKFEHLER());
    ASSERT_EQ(ui.boxTexts().size(), 1);
    EXPECT_TRUE(ui.boxTexts()[0].endsWith(QStringLiteral(" Fehler:Nr.:0000000002")));
    doc->AXIT(); // the failing end of a handle-less document stays silent after the first box
    EXPECT_EQ(ui.boxTexts().size(), 1);
}

TEST(Ausgabe, DialogRecordAndTakeOver)
{
    UiGuard ui;
    SHELLWINDOW owner;
    auto doc = document();
    // Accepts the dialog with file output, three copies and a path. The checks look first at the
    // record the dialog was given, then at what the document took over from this reply.
    ui->dialogReplies.push_back({1, opl::kOutputFile, 3, {}, QStringLiteral("/tmp/x.pdf"), {}});
    ASSERT_TRUE(doc->DOC_DRUCKER_DIALOG(&owner, 1023, nullptr));
    ASSERT_EQ(ui->dialogRecords.size(), 1u);
    const opl::PrintDialogRecord &r = ui->dialogRecords[0];
    EXPECT_EQ(r.owner, owner.widget());
    EXPECT_EQ(r.document, doc->DOCUMENT_HANDLE());
    EXPECT_EQ(r.preview, nullptr);
    // The record holds the values from before the reply: output 1 and one copy, which become 2 and
    // 3 below.
    EXPECT_EQ(r.output, 1);
    EXPECT_EQ(r.fifth, 1);
    EXPECT_EQ(r.copies, 1);
    EXPECT_EQ(r.flags1, 1023u);
    EXPECT_EQ(r.flags2, 31u);
    EXPECT_EQ(r.pageSelection, QString(256, u' '));
    EXPECT_TRUE(doc->LDIALOGOK());
    EXPECT_EQ(doc->IOUTPUT(), 2);
    EXPECT_EQ(doc->ICOPIES(), 3);
    EXPECT_EQ(doc->CDATEI(), QStringLiteral("/tmp/x.pdf"));
    EXPECT_EQ(doc->CSEITEN(), QString(256, u' ')); // left alone by the dialog
    EXPECT_EQ(doc->OOWNER(), &owner);
}

TEST(Ausgabe, ReadyTest)
{
    UiGuard ui;
    SHELLWINDOW owner;
    struct Case
    {
        const char *what;
        int output;
        bool breakIt;
        bool ready;
    };
    // Only the outputs 1 to 3 make a document ready. The last row has a valid output but draws
    // text without a page, and the error from that is enough to make it not ready.
    const Case cases[] = {{"printer", 1, false, true}, {"file", 2, false, true},    {"preview", 3, false, true},
                          {"mode 0", 0, false, false}, {"mode 4", 4, false, false}, {"library error", 1, true, false}};
    // One reply serves the whole loop, as only the last row raises a box.
    ui.replies().boxContaining(QStringLiteral(" Fehler:Nr.:0000000003"), BOXREPLYOK); // the library error
    for (const Case &c : cases) {
        auto doc = document();
        // Without an accepted dialog a document is not ready, whatever follows later.
        EXPECT_FALSE(doc->DOC_DRUCKEN_TRUE());
        ui->dialogReplies.push_back({1, c.output, 1, {}, {}, {}});
        doc->DOC_DRUCKER_DIALOG(&owner, 1023, nullptr);
        if (c.breakIt)
            doc->TXT_ABSOLUT(0, 0, QStringLiteral("ohne Seite"));
        EXPECT_EQ(doc->DOC_DRUCKEN_TRUE(), c.ready) << c.what;
    }
}

TEST(Ausgabe, CancelledDialogKeepsNothing)
{
    UiGuard ui;
    SHELLWINDOW owner;
    auto doc = document();
    ui->dialogReplies.push_back(printtest::cancelled());
    EXPECT_FALSE(doc->DOC_DRUCKER_DIALOG(&owner, 1023, nullptr));
    EXPECT_FALSE(doc->LDIALOGOK());
    // The output stays 0, which is not a ready mode, so the ready test and the processing both
    // refuse.
    EXPECT_EQ(doc->IOUTPUT(), 0);
    EXPECT_FALSE(doc->DOC_DRUCKEN_TRUE());
    EXPECT_FALSE(doc->DOC_VERARBEITEN());
}

TEST(Ausgabe, PrintingFailuresAreReported)
{
    UiGuard ui;
    SHELLWINDOW owner;
    QTemporaryDir dir;
    struct Case
    {
        const char *what;
        int output;
        const char *fault;
        int code;
    };
    // The first row names no fault, so nothing is injected and the printing has to fail by itself.
    const Case cases[] = {{"no printer", 1, nullptr, 0},
                          {"printer fails", 1, "Print", opl::kErrorPrinter},
                          {"file fails", 2, "PrintToFile", opl::kErrorFile}};
    for (const Case &c : cases) {
        auto form = std::make_shared<TestList>(testRows(3));
        // Queued before INIT, because INIT with an owner already opens the dialog.
        ui->dialogReplies.push_back({1, c.output, 1, {}, dir.filePath(QStringLiteral("f.pdf")), {}});
        form->INIT(QStringLiteral("Liste"), &owner, 1023);
        ASSERT_TRUE(form->DOC_DRUCKEN_TRUE());
        if (c.fault)
            opl::faults::inject(c.fault, c.code);
        // The guard keeps the boxes of earlier rows, so each row counts from its own start and
        // expects exactly one more.
        const int before = int(ui.boxTexts().size());
        ui.replies().boxContaining(QStringLiteral(" Fehler:Nr.:"), BOXREPLYOK);
        EXPECT_FALSE(form->DOC_VERARBEITEN()) << c.what;
        EXPECT_EQ(ui.boxTexts().size(), before + 1) << c.what;
        // A failed output must not leave a file behind.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("f.pdf")))) << c.what;
    }
}

TEST(Ausgabe, UserCancelIsNoError)
{
    UiGuard ui;
    auto form = std::make_shared<HookForm>();
    // The hook fills the form during INIT; one empty page is enough to have something to print.
    form->pages = [](HookForm &f) { f.SEITE_NEUE_SEITE(); };
    form->INIT(QStringLiteral("Abbruch"));
    opl::faults::inject("PrintToFile", opl::kErrorCancelled);
    // A cancel is turned into 0, the same result as success. What tells them apart is the call of
    // ONDRUCKCANCEL, which the form writes to its log.
    EXPECT_EQ(form->DOC_DRUCKEN_DATEI(QStringLiteral("/tmp/y.pdf"), {}, 1, nullptr), 0);
    EXPECT_TRUE(form->log.contains(QStringLiteral("ONDRUCKCANCEL")));
    EXPECT_FALSE(form->LDRUCKFEHLER());
    EXPECT_TRUE(ui.boxTexts().isEmpty());
}

TEST(Ausgabe, AxitEndsTheDocumentOnce)
{
    UiGuard ui;
    int handle = 0;
    {
        auto doc = document();
        // Kept outside the block, so the library can still be asked about the document after the
        // object is gone.
        handle = doc->DOCUMENT_HANDLE();
        doc->AXIT();
        EXPECT_EQ(opl::document(handle), nullptr);
        doc->AXIT();
    } // the destructor does not end it again
    EXPECT_TRUE(ui.boxTexts().isEmpty());
    {
        auto doc = document();
        // This time AXIT is not called, so the destructor has to release the document.
        handle = doc->DOCUMENT_HANDLE();
    }
    EXPECT_EQ(opl::document(handle), nullptr);
}

TEST(Ausgabe, DestructorShowsNoBoxWhenEndingFails)
{
    UiGuard ui; // strict: a box would fail the test
    {
        auto doc = document();
        doc->SEITE_NEUE_SEITE();
        // Ended behind the object's back, so its own end fails with a bad handle.
        ASSERT_EQ(opl::FreeDocument(doc->DOCUMENT_HANDLE()), 0);
    }
    EXPECT_TRUE(ui.boxTexts().isEmpty());
}

TEST(Ausgabe, OperationsByName)
{
    UiGuard ui;
    auto doc = document(QStringLiteral("Namen"));
    // Operation names are found without regard to case.
    EXPECT_TRUE(doc->respondsTo("doc_drucken_true"));
    EXPECT_FALSE(doc->respondsTo("GIBTESNICHT"));
    // An unknown name is answered with nil and raises no error.
    EXPECT_TRUE(doc->send("GIBTESNICHT", {}).isNil());
    EXPECT_EQ(doc->send("DOKUMENTNAME", {}).toString(), QStringLiteral("Namen"));
    doc->send("SEITE_NEUE_SEITE", {});
    // Through send, a plain text does have its placeholders filled: %s becomes 1. The same text
    // given to TXT_ABSOLUT directly would keep its %s.
    doc->send("TXT_ABSOLUT", {rt::Value(0), rt::Value(0), rt::Value("Seite %s & mehr")});
    EXPECT_EQ(texts(*doc), std::vector<QString>{QStringLiteral("Seite 1 & mehr")});
    EXPECT_EQ(doc->send("DOC_ANZAHL_SEITEN", {}).toNumber(), rt::Decimal(1));
    EXPECT_FALSE(doc->send("DOC_DRUCKEN_TRUE", {}).toLogic());
}

TEST(Ausgabe, ErrorBoxGoesThroughTheErrorBoxOfTheGuiLayer)
{
    // QtUi takes the place of the UiGuard here, so the error box passes through the GUI layer and
    // is answered by the scripted replies.
    printtest::QtUi qt;
    testsupport::ScriptedReplies replies;
    replies.box(QStringLiteral("Es wurde noch keine Seite angelegt. Fehler:Nr.:0000000003"), BOXREPLYOK);
    auto doc = std::make_shared<AUSGABE>();
    doc->INIT(QStringLiteral("Box"));
    // No fault is needed: the missing page makes the library return 3. The second call is already
    // switched off and gives 0, so one scripted reply is enough.
    EXPECT_EQ(doc->TXT_ABSOLUT(0, 0, QStringLiteral("vor der ersten Seite")), 3);
    EXPECT_EQ(doc->TXT_ABSOLUT(0, 0, QStringLiteral("noch einmal")), 0);
    ASSERT_EQ(replies.boxesShown().size(), 1u);
    EXPECT_EQ(replies.boxesShown()[0].caption, QStringLiteral("Fehler"));
}
