// Every dialog template laid out at its font as the program builds it: the text of each
// label, button, radio button, check box and group frame fits the control's rectangle, so
// no caption loses letters or wrapped lines.
#include "controls/registration.h"
#include "framework/editresources.h"
#include "framework/registration.h"
#include "platform/gui/datawindow.h"
#include "platform/gui/dialogtemplate.h"
#include "platform/gui/edits.h"
#include "platform/gui/formbuilder.h"
#include "platform/gui/textcontrols.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// What a control's text needs and what its rectangle gives; empty when it fits.
QString misfit(const QWidget *w)
{
    const QFontMetrics fm(w->font());
    const auto tooWide = [](const QString &text, int need, int have) {
        return QStringLiteral("\"%1\" needs %2 px, has %3").arg(text).arg(need).arg(have);
    };
    if (auto *label = qobject_cast<const QLabel *>(w)) {
        const QString text = label->text();
        if (text.trimmed().isEmpty())
            return {};
        const QRect box = label->contentsRect();
        if (!label->wordWrap()) {
            const int need = fm.horizontalAdvance(text);
            return need > box.width() ? tooWide(text, need, box.width()) : QString();
        }
        // A wrapped label: no word is wider than the box, and the lines it wraps into fit
        // its height.
        for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            if (fm.horizontalAdvance(word) > box.width())
                return tooWide(word, fm.horizontalAdvance(word), box.width());
        // The last line needs its ink below the baseline, not the font's whole descent.
        const int high = fm.boundingRect(box, Qt::TextWordWrap | int(label->alignment()), text).height();
        const int lines = std::max(1, (high + fm.leading()) / fm.lineSpacing());
        const int need =
            (lines - 1) * fm.lineSpacing() + fm.ascent() + std::max(0, fm.tightBoundingRect(text).bottom());
        if (need > box.height())
            return QStringLiteral("\"%1\" wraps to %2 lines, %3 px high, has %4")
                .arg(text)
                .arg(lines)
                .arg(need)
                .arg(box.height());
        return {};
    }
    if (auto *button = qobject_cast<const QAbstractButton *>(w)) {
        const QString text = gui::displayCaption(button->text());
        if (text.trimmed().isEmpty())
            return {};
        const int need = fm.horizontalAdvance(text);
        int have = button->width() - 6; // the frame and a little air on either side
        if (qobject_cast<const QRadioButton *>(button) || qobject_cast<const QCheckBox *>(button)) {
            QStyleOptionButton opt;
            opt.initFrom(button);
            opt.text = button->text();
            const bool radio = qobject_cast<const QRadioButton *>(button);
            have =
                button->style()
                    ->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, button)
                    .width();
        }
        return need > have ? tooWide(text, need, have) : QString();
    }
    if (auto *frame = qobject_cast<const QGroupBox *>(w)) {
        const QString text = gui::displayCaption(frame->title());
        if (text.trimmed().isEmpty())
            return {};
        const int need = fm.horizontalAdvance(text);
        const int have = frame->width() - 16;
        return need > have ? tooWide(text, need, have) : QString();
    }
    return {};
}

} // namespace

// Codes, numbers and dates are read whole: an edit limited to at most this many characters
// (a BIC of 11, a bank code of 8, a date of 10), and an IBAN edit, shows all of them at the
// mean width of digits and capitals; longer texts (names, streets, search words) scroll.
constexpr int kWholeLimit = 12;

// What an edit with a short limit needs and has; empty when its limit fits.
QString editMisfit(const SINGLELINEEDIT &edit)
{
    const int limit = edit.TEXTLIMIT();
    auto *line = qobject_cast<const QLineEdit *>(edit.widget());
    if (!line || limit <= 0 || (limit > kWholeLimit && !edit.NAME().contains(QLatin1String("IBAN"))))
        return {};
    const QFontMetrics fm(line->font());
    const QString code = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const int need = (limit * fm.horizontalAdvance(code) + int(code.size()) - 1) / int(code.size());
    QStyleOptionFrame opt;
    opt.initFrom(line);
    opt.lineWidth = line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, line) : 0;
    const QMargins margins = line->textMargins();
    const int have = line->style()->subElementRect(QStyle::SE_LineEditContents, &opt, line).width() - margins.left() -
                     margins.right() - 4; // the line edit's own inner margin
    return need > have ? QStringLiteral("%1 characters need %2 px, has %3").arg(limit).arg(need).arg(have) : QString();
}

TEST(CaptionFit, EveryShortEditShowsItsWholeLimit)
{
    framework::START();
    framework::registerControls();
    controls::registerControls();
    int checked = 0;
    for (const QString &name : gui::templateNames()) {
        const gui::TemplateResult r = gui::loadTemplate(name);
        ASSERT_TRUE(r) << name.toStdString();
        DATAWINDOW window(nullptr);
        ASSERT_TRUE(gui::buildForm(window, *r.value).ok()) << name.toStdString();
        for (CONTROL *c : window.CONTROLS())
            if (auto *edit = dynamic_cast<SINGLELINEEDIT *>(c)) {
                ++checked;
                const QString problem = editMisfit(*edit);
                EXPECT_TRUE(problem.isEmpty())
                    << name.toStdString() << " " << c->NAME().toStdString() << ": " << problem.toStdString();
            }
    }
    EXPECT_GT(checked, 200);
}

TEST(CaptionFit, EveryCaptionOfEveryTemplateFitsItsControl)
{
    framework::START();
    framework::registerControls();
    controls::registerControls();
    const QStringList names = gui::templateNames();
    ASSERT_FALSE(names.isEmpty());
    int checked = 0;
    for (const QString &name : names) {
        const gui::TemplateResult r = gui::loadTemplate(name);
        ASSERT_TRUE(r) << name.toStdString() << ": " << r.error.toStdString();
        DATAWINDOW window(nullptr);
        ASSERT_TRUE(gui::buildForm(window, *r.value).ok()) << name.toStdString();
        for (CONTROL *c : window.CONTROLS()) {
            if (!c->widget())
                continue;
            ++checked;
            const QString problem = misfit(c->widget());
            EXPECT_TRUE(problem.isEmpty())
                << name.toStdString() << " " << c->NAME().toStdString() << ": " << problem.toStdString();
        }
    }
    EXPECT_GT(checked, 1000);
}
