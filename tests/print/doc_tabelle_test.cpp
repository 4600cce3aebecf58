// The print table over its document: its own error rule, same-size helpers, cell texts.
#include "platform/gui/textbox.h"
#include "platform/printing/recorder.h"
#include "print/ausgabe.h"
#include "print/doc_tabelle.h"
#include "support/printtesting.h"

#include <gtest/gtest.h>

using printtest::UiGuard;

// Puts tables on a document and checks them against what the library has recorded. INIT ties a
// table to its document, which needs a page by then, or the library refuses the table. The table
// keeps an error state of its own, read through IS_BAD: once it is bad its operations return 0
// without a box, while the document goes on drawing.
TEST(DocTabelle, CellsReachTheLibraryUnchanged)
{
    UiGuard ui;
    auto doc = std::make_shared<AUSGABE>();
    doc->INIT(QStringLiteral("Tabelle"));
    doc->SEITE_NEUE_SEITE();
    DOC_TABELLE table;
    table.INIT(*doc, 0, 0, 3, 2);
    ASSERT_FALSE(table.IS_BAD());
    EXPECT_EQ(table.DOKUMENT(), doc.get());
    EXPECT_EQ(table.TAB_SPALTENBREITE(400), 0);
    EXPECT_EQ(table.TAB_ZEILENHOEHE(60), 0);
    // Three columns of 400 starting at 0 end at 1200, and two rows of 60 at 120.
    EXPECT_EQ(table.TAB_RECHTER_RAND(), 1200);
    EXPECT_EQ(table.TAB_UNTERER_RAND(), 120);
    EXPECT_EQ(table.TAB_SETZE_ZELLE(1, 1, 1, QStringLiteral("Meier & Co"), 0), 0);
    // The table counts its cells from 1 and the library's record from 0. The ampersand stays
    // single here, whereas the document's text operations double it.
    EXPECT_EQ(opl::document(doc->DOCUMENT_HANDLE())->tableAt(0).cell(0, 0).text, QStringLiteral("Meier & Co"));
    EXPECT_EQ(table.WAEHLE_SCHRIFT(QStringLiteral("Arial"), 35, 48, 0), 0);
    EXPECT_EQ(table.TXT_BREITE(QStringLiteral("x")), doc->TXT_BREITE(QStringLiteral("x")));
}

TEST(DocTabelle, OwnErrorRuleLeavesTheDocumentAlone)
{
    UiGuard ui;
    ui.replies().box(QStringLiteral("Ungültiger Wert. Fehler:Nr.:0000000004"), BOXREPLYOK);
    auto doc = std::make_shared<AUSGABE>();
    doc->INIT(QStringLiteral("Tabelle"));
    doc->SEITE_NEUE_SEITE();
    DOC_TABELLE table;
    table.INIT(*doc, 0, 0, 2, 2);
    // A table of two columns has no column 5, so the library answers with its argument error, the
    // code 4 of the box.
    EXPECT_EQ(table.TAB_SETZE_SPALTENBREITE(5, 100), opl::kErrorArgument);
    EXPECT_TRUE(table.IS_BAD());
    EXPECT_EQ(table.TAB_SETZE_SPALTENBREITE(1, 100), 0); // switched off, no second box
    ASSERT_EQ(ui.boxTexts().size(), 1);
    EXPECT_EQ(ui.boxTexts()[0], QStringLiteral("Ungültiger Wert. Fehler:Nr.:0000000004"));
    EXPECT_FALSE(doc->LDRUCKFEHLER());
    EXPECT_EQ(doc->TXT_ABSOLUT(0, 500, QStringLiteral("weiter")), 0);
}

TEST(DocTabelle, RefusedTableIsBadFromTheStart)
{
    UiGuard ui;
    auto doc = std::make_shared<AUSGABE>();
    doc->INIT(QStringLiteral("Tabelle")); // no page yet: the library returns no table
    DOC_TABELLE table;
    table.INIT(*doc, 0, 0, 2, 2);
    EXPECT_EQ(table.ITABELLE(), 0);
    EXPECT_TRUE(table.IS_BAD());
    // Cell 9, 9 lies outside the table, yet the result is 0 and no box appears, because a bad
    // table does not pass the call on.
    EXPECT_EQ(table.TAB_SETZE_ZELLE(9, 9, 9, QStringLiteral("x"), 0), 0);
    EXPECT_EQ(table.TAB_RECHTER_RAND(), 0);
    EXPECT_TRUE(ui.boxTexts().isEmpty());

    doc->SEITE_NEUE_SEITE();
    DOC_TABELLE empty;
    // A table without columns and rows is not refused, and setting its sizes succeeds with nothing
    // to change.
    empty.INIT(*doc, 0, 0, 0, 0);
    EXPECT_FALSE(empty.IS_BAD());
    EXPECT_EQ(empty.TAB_SPALTENBREITE(100), 0);
    EXPECT_EQ(empty.TAB_ZEILENHOEHE(100), 0);
}
