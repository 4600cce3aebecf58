// Every window of the main menu, opened as the user opens it over a new data directory: the
// caption of every grid column fits its column, and every entry of a list or combo box fits
// the box, so no header reads "Zahlwe" and no choice "…lgelastschrift"; and none of the
// texts the window shows, as its set-up filled them, is English.
#include "platform/gui/dialogwindow.h"
#include "platform/gui/modalseam.h"
#include "support/apptest.h"
#include "support/germantexts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>

#include <gtest/gtest.h>

namespace {

// Answers every box with its safe button and ends every modal dialog unchanged, noting what
// was asked; the windows open over empty tables, where some say so.
class AnswerEverything : public gui::ModalResponder
{
public:
    AnswerEverything() : m_previous(gui::setModalResponder(this)) {}
    ~AnswerEverything() override { gui::setModalResponder(m_previous); }
    int answerBox(const gui::BoxCall &call) override
    {
        const unsigned kind = call.style & 0xF;
        return kind == BOXYESNO || kind == BOXYESNOCANCEL ? BOXREPLYNO
               : kind == BOXOKCANCEL                      ? BOXREPLYCANCEL
                                                          : BOXREPLYOK;
    }
    void runDialog(DIALOGWINDOW &dialog) override { dialog.ENDDIALOG(0); }
    QString answerFileDialog(const gui::FileDialogCall &) override { return {}; }

private:
    gui::ModalResponder *m_previous;
};

// The command items of the menu, depth first.
void collectCommands(const std::vector<gui::MenuItem> &items, std::vector<rt::Symbol> &out)
{
    for (const gui::MenuItem &item : items) {
        if (item.isPopup())
            collectCommands(item.children, out);
        else if (!item.separator && item.label)
            out.push_back(item.label->NAMESYM());
    }
}

// The cut texts of the grids and combo boxes below `root`.
QStringList cutTexts(QWidget *root)
{
    QStringList out;
    for (QHeaderView *header : root->findChildren<QHeaderView *>()) {
        if (!header->isVisible() || header->orientation() != Qt::Horizontal)
            continue;
        QAbstractItemModel *model = header->model();
        if (!model)
            continue;
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i))
                continue;
            const QString caption = model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
            if (caption.isEmpty())
                continue;
            QStyleOptionHeader opt;
            opt.initFrom(header);
            opt.text = caption;
            opt.section = i;
            const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, &opt, header);
            const int need = header->fontMetrics().horizontalAdvance(caption) + 2 * margin;
            if (need > header->sectionSize(i))
                out << QStringLiteral("column \"%1\" needs %2 px, has %3")
                           .arg(caption)
                           .arg(need)
                           .arg(header->sectionSize(i));
        }
    }
    for (QComboBox *combo : root->findChildren<QComboBox *>()) {
        if (!combo->isVisible())
            continue;
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        const int have =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo).width() - 4;
        for (int i = 0; i < combo->count(); ++i) {
            const QString text = combo->itemText(i);
            const int need = combo->fontMetrics().horizontalAdvance(text);
            if (need > have)
                out << QStringLiteral("entry \"%1\" of %2 needs %3 px, has %4")
                           .arg(text, combo->objectName())
                           .arg(need)
                           .arg(have);
        }
    }
    return out;
}

// The English words of the texts shown below `root`: titles, captions, grid captions and
// combo entries.
QStringList englishIn(QWidget *root)
{
    QStringList texts{root->windowTitle()};
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        texts << w->windowTitle() << w->toolTip();
        if (auto *label = qobject_cast<QLabel *>(w))
            texts << label->text();
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts << button->text();
        if (auto *frame = qobject_cast<QGroupBox *>(w))
            texts << frame->title();
        if (auto *combo = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        if (auto *header = qobject_cast<QHeaderView *>(w); header && header->model())
            for (int i = 0; i < header->count(); ++i)
                texts << header->model()->headerData(i, header->orientation(), Qt::DisplayRole).toString();
    }
    QStringList out;
    for (const QString &t : texts)
        if (const QStringList words = testsupport::englishWords(t); !words.isEmpty())
            out << QStringLiteral("\"%1\" has %2").arg(t, words.join(u','));
    return out;
}

class ClippedTexts : public apptest::AppTest
{
};

TEST_F(ClippedTexts, EveryWindowOfTheMenuShowsItsCaptionsAndChoicesWhole)
{
    std::vector<rt::Symbol> commands;
    collectCommands(m_shell->MENU()->ITEMS(), commands);
    ASSERT_GT(commands.size(), size_t(50));
    AnswerEverything answers;
    int windows = 0;
    for (const rt::Symbol &command : commands) {
        const QString event = QString::fromStdString(command.name());
        if (event == QLatin1String("FILEEXIT") || event.startsWith(QLatin1String("WINDOW")) ||
            event == QLatin1String("PSHREINDEX"))
            continue;
        const QByteArray name = event.toLatin1();
        choose(name.constData());
        // Whatever the command opened: the shell's registered children and any other window.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            ++windows;
            for (const QString &cut : cutTexts(top))
                ADD_FAILURE() << name.constData() << ": " << cut.toStdString();
            for (const QString &english : englishIn(top))
                ADD_FAILURE() << name.constData() << ": " << english.toStdString();
        }
        for (WINDOW *child : std::vector<WINDOW *>(m_shell->GETCHILDWINDOWS()))
            static_cast<void>(child->ENDWINDOW());
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != m_shell->widget() && top->isWindow() && !top->parentWidget())
                top->close();
        apptest::processEvents();
    }
    EXPECT_GT(windows, 50);
}

} // namespace
