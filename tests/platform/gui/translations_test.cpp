// Qt's own texts in German: the edits' context menus, the standard buttons of a message box
// and the file dialog, as the test main installs the translations the program installs;
// without the translation file the program runs on.
#include "guitestwindows.h"

#include "platform/gui/translations.h"
#include "support/germantexts.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::findControl;

namespace {

// The menus are compared as whole lists, so the order of the entries and the place of each "&"
// mnemonic count as much as the words.
TEST(QtTranslations, EditContextMenusAreGerman)
{
    guitest::LoggingWindow w;
    w.SHOW();
    const struct
    {
        // The widget inside the control, since that is the one that builds the context menu.
        QWidget *widget;
        QStringList expected;
    } cases[] = {
        {findControl<SINGLELINEEDIT>(w, "NAME")->widget(),
         {"&Rückgängig", "Wieder&herstellen", "&Ausschneiden", "&Kopieren", "Einf&ügen", "Löschen", "Alles auswählen"}},
        {findControl<MULTILINEEDIT>(w, "BEMERKUNG")->textEdit(),
         {"&Rückgängig", "Wieder&herstellen", "&Ausschneiden", "&Kopieren", "Einf&ügen", "Löschen", "Alles auswählen"}},
    };
    for (const auto &c : cases) {
        // Both widgets run through the same checks; the class name in the trace tells which of the
        // two failed.
        SCOPED_TRACE(c.widget->metaObject()->className());
        const QStringList texts = testsupport::contextMenuTexts(c.widget);
        EXPECT_EQ(texts, c.expected) << texts.join(u'|').toStdString();
        // EXPECT_EQ does not end the test, so after a mismatch this still names each entry with
        // English words in it.
        for (const QString &t : texts)
            EXPECT_TRUE(testsupport::englishWords(t).isEmpty()) << t.toStdString();
    }
}

TEST(QtTranslations, StandardButtonsAndTheFileDialogAreGerman)
{
    using testsupport::withoutMnemonic;
    QMessageBox box;
    // The buttons exist once they are set, so the box need not be shown. Ok is set too, but its
    // text is not compared.
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Save | QMessageBox::Close);
    EXPECT_EQ(withoutMnemonic(box.button(QMessageBox::Cancel)->text()), QStringLiteral("Abbrechen"));
    EXPECT_EQ(withoutMnemonic(box.button(QMessageBox::Save)->text()), QStringLiteral("Speichern"));
    EXPECT_EQ(withoutMnemonic(box.button(QMessageBox::Close)->text()), QStringLiteral("Schließen"));

    QFileDialog dialog(nullptr, QStringLiteral("Datei wählen"));
    // Only Qt's own dialog is built of widgets; with a native one there would be no button box for
    // findChild to find.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // In save mode the accepting button reads "Speichern"; in the default open mode it would carry
    // another text.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    QStringList texts;
    for (QAbstractButton *b : buttons->buttons())
        texts << withoutMnemonic(b->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Speichern"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Abbrechen"))) << texts.join(u'|').toStdString();
    for (const QString &t : texts)
        EXPECT_TRUE(testsupport::englishWords(t).isEmpty()) << t.toStdString();
}

TEST(QtTranslations, AMissingTranslationIsToldAndNothingElseChanges)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // The directory exists but is empty, so the false result comes from the missing translation
    // file and not from a bad path.
    EXPECT_FALSE(gui::installQtTranslations(empty.path()));
    // The translations installed before stay in force.
    QMessageBox box;
    // A new box takes its button texts at this moment, so it would show English if the failed call
    // had removed the translators.
    box.setStandardButtons(QMessageBox::Cancel);
    EXPECT_EQ(testsupport::withoutMnemonic(box.button(QMessageBox::Cancel)->text()), QStringLiteral("Abbrechen"));
}

} // namespace
