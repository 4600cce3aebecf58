// No English where the user reads: the captions and texts of every control of every dialog
// template, the context menu of every edit in them (Qt's own texts, translated at start),
// and every item of every menu.
#include "controls/registration.h"
#include "framework/editresources.h"
#include "framework/registration.h"
#include "platform/gui/datawindow.h"
#include "platform/gui/dialogtemplate.h"
#include "platform/gui/formbuilder.h"
#include "platform/gui/menu.h"
#include "support/germantexts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <set>

namespace {

// The texts a control shows of its own (not the values the user types).
QStringList shownTexts(QWidget *w)
{
    QStringList out{w->windowTitle(), w->toolTip()};
    if (auto *label = qobject_cast<QLabel *>(w))
        out << label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        out << button->text();
    if (auto *frame = qobject_cast<QGroupBox *>(w))
        out << frame->title();
    if (auto *combo = qobject_cast<QComboBox *>(w))
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
    return out;
}

QStringList menuTexts(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions()) {
        out << a->text() << a->toolTip();
        if (a->menu())
            out << menuTexts(a->menu());
    }
    return out;
}

} // namespace

TEST(GermanTexts, EveryTemplateAndTheContextMenusOfItsEdits)
{
    framework::START();
    framework::registerControls();
    controls::registerControls();
    int edits = 0;
    // Qt's menu is the same for every edit of one kind (line edit, combo's edit, text box):
    // it is opened for the first of each kind.
    std::set<QString> kinds;
    for (const QString &name : gui::templateNames()) {
        const gui::TemplateResult r = gui::loadTemplate(name);
        ASSERT_TRUE(r) << name.toStdString();
        DATAWINDOW window(nullptr);
        ASSERT_TRUE(gui::buildForm(window, *r.value).ok()) << name.toStdString();
        window.SHOW();
        QStringList texts{window.CAPTION()};
        for (CONTROL *c : window.CONTROLS()) {
            QWidget *w = c->widget();
            if (!w)
                continue;
            texts << shownTexts(w);
            QWidget *edit = qobject_cast<QLineEdit *>(w) ? w : w->findChild<QLineEdit *>();
            if (!edit)
                edit = qobject_cast<QPlainTextEdit *>(w);
            if (edit && edit->isVisible() && edit->contextMenuPolicy() == Qt::DefaultContextMenu &&
                kinds.insert(QString::fromLatin1(w->metaObject()->className())).second) {
                const QStringList menu = testsupport::contextMenuTexts(edit);
                EXPECT_FALSE(menu.isEmpty()) << name.toStdString() << " " << c->NAME().toStdString();
                texts << menu;
                ++edits;
            }
        }
        for (const QString &t : texts) {
            const QStringList english = testsupport::englishWords(t);
            EXPECT_TRUE(english.isEmpty())
                << name.toStdString() << ": \"" << t.toStdString() << "\" has " << english.join(u',').toStdString();
        }
    }
    EXPECT_GE(edits, 2);
}

TEST(GermanTexts, EveryMenu)
{
    const QStringList menus = QDir(QStringLiteral(":/menus")).entryList({QStringLiteral("*.json")});
    ASSERT_FALSE(menus.isEmpty());
    for (const QString &file : menus) {
        MENU menu(QFileInfo(file).completeBaseName());
        ASSERT_TRUE(menu.loadError().isEmpty()) << file.toStdString();
        for (int position = 0; position < int(menu.ITEMS().size()); ++position) {
            std::unique_ptr<QMenu> popup = menu.buildPopup(position, {});
            if (!popup)
                continue;
            for (const QString &t : QStringList{popup->title()} + menuTexts(popup.get())) {
                const QStringList english = testsupport::englishWords(t);
                EXPECT_TRUE(english.isEmpty())
                    << file.toStdString() << ": \"" << t.toStdString() << "\" has " << english.join(u',').toStdString();
            }
        }
    }
}
