// Building a window's controls from its template.
#include "platform/gui/formbuilder.h"

#include "platform/gui/controlregistry.h"
#include "platform/gui/edits.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/textcontrols.h"
#include "platform/gui/window.h"

#include <QButtonGroup>
#include <QFrame>
#include <QRadioButton>

#include <algorithm>

namespace gui {

namespace {

constexpr unsigned kTabStop = 0x00010000;
constexpr unsigned kGroup = 0x00020000;
constexpr unsigned kDisabled = 0x08000000;

void applyStyles(CONTROL &c, const ControlTemplate &t)
{
    const unsigned s = t.styleBits;
    if (auto *sle = dynamic_cast<SINGLELINEEDIT *>(&c)) {
        if (s & 0x0800)
            sle->READONLY(true);
        if (s & 0x0020)
            sle->lineEdit()->setEchoMode(QLineEdit::Password);
        if (s & 0x0002)
            sle->lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else if (s & 0x0001)
            sle->lineEdit()->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        if (!(t.hasStyle(QStringLiteral("WS_BORDER")) || t.hasStyle(QStringLiteral("WS_EX_CLIENTEDGE"))))
            sle->lineEdit()->setFrame(false);
    } else if (auto *mle = dynamic_cast<MULTILINEEDIT *>(&c)) {
        if (s & 0x0800)
            mle->READONLY(true);
    } else if (auto *pb = dynamic_cast<PUSHBUTTON *>(&c)) {
        if ((s & 0xF) == 0x1)
            pb->SETDEFAULT(true);
        if ((s & 0xF) == 0xB)
            pb->OWNERDRAW(true);
    } else if (auto *list = dynamic_cast<LISTCONTROL *>(&c)) {
        if (dynamic_cast<COMBOBOX *>(&c) ? (s & 0x0100) : (s & 0x0002))
            list->SORTED(true);
    }
    if (auto *frame = qobject_cast<QFrame *>(c.widget()); frame && dynamic_cast<CUSTOMCONTROL *>(&c)) {
        // A slot with a border shows it, so the layout reads before its control is there.
        if (t.hasStyle(QStringLiteral("WS_BORDER")) || t.hasStyle(QStringLiteral("WS_EX_CLIENTEDGE")))
            frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    }
    if (s & kDisabled)
        c.DISABLE();
    if (c.widget() && !(s & kTabStop) && (c.widget()->focusPolicy() & Qt::TabFocus))
        c.widget()->setFocusPolicy(Qt::ClickFocus);
}

} // namespace

std::vector<CONTROL *> readingTabOrder(std::vector<CONTROL *> controls)
{
    // Templates list their controls in the order they were drawn, which often puts a late
    // edit after the buttons; Tab would skip it on the way to "Speichern".
    const auto isButton = [](const CONTROL *c) { return dynamic_cast<const PUSHBUTTON *>(c) != nullptr; };
    const auto top = [](const CONTROL *c) { return c->widget()->geometry().top(); };
    std::stable_sort(controls.begin(), controls.end(), [&](const CONTROL *a, const CONTROL *b) {
        if (isButton(a) != isButton(b))
            return !isButton(a);
        return top(a) < top(b);
    });
    // Rows: a control joins a row when it stands beside one of its controls, each one's
    // middle within the other's height (a tall list beside small edits starts a row of its
    // own); a row is read left to right.
    const auto sideBySide = [](const QRect &a, const QRect &b) {
        return a.center().y() >= b.top() && a.center().y() <= b.bottom() && b.center().y() >= a.top() &&
               b.center().y() <= a.bottom();
    };
    std::vector<CONTROL *> out;
    out.reserve(controls.size());
    for (size_t begin = 0; begin < controls.size();) {
        size_t end = begin + 1;
        const auto joins = [&](const CONTROL *c) {
            if (isButton(c) != isButton(controls[begin]))
                return false;
            for (size_t i = begin; i < end; ++i)
                if (sideBySide(controls[i]->widget()->geometry(), c->widget()->geometry()))
                    return true;
            return false;
        };
        while (end < controls.size() && joins(controls[end]))
            ++end;
        std::stable_sort(controls.begin() + long(begin), controls.begin() + long(end),
                         [](const CONTROL *a, const CONTROL *b) { return a->widget()->x() < b->widget()->x(); });
        out.insert(out.end(), controls.begin() + long(begin), controls.begin() + long(end));
        begin = end;
    }
    return out;
}

BuildResult buildForm(WINDOW &window, const DialogTemplate &t)
{
    BuildResult result;
    QWidget *surface = window.surface();
    const QFont dialogFont = t.font.toQFont();
    const DialogUnits du(dialogFont);
    surface->setFont(dialogFont);
    surface->resize(du.size(t.size));
    surface->setMinimumSize(du.size(t.size));

    std::vector<std::pair<CONTROL *, const ControlTemplate *>> made;
    for (const ControlTemplate &ct : t.controls) {
        const ControlFactory *f = controlFactory(ct.className);
        if (!f && !ct.baseClass.isEmpty())
            f = controlFactory(ct.baseClass);
        if (!f) {
            result.problems << t.name + QStringLiteral(", control ") + ct.name + QStringLiteral(": class ") +
                                   ct.className + QStringLiteral(" is not registered");
            f = controlFactory(QStringLiteral("CUSTOMCONTROL"));
        }
        std::unique_ptr<CONTROL> c = (*f)(window, ct);
        if (!c) {
            result.problems << t.name + QStringLiteral(", control ") + ct.name + QStringLiteral(": not created");
            continue;
        }
        c->setStyleBits(ct.styleBits);
        c->NAMESYM(rt::Symbol(ct.name.toStdString()));
        c->HYPERLABEL(std::make_shared<HYPERLABEL>(c->NAMESYM(), ct.labelCaption.value_or(ct.text), ct.description,
                                                   ct.helpContext));
        if (c->widget()) {
            c->widget()->setGeometry(du.rect(ct.rect));
            if (auto *combo = dynamic_cast<COMBOBOX *>(c.get())) {
                // The template's height includes the drop-down list.
                const QRect r = du.rect(ct.rect);
                combo->SIZE(DIMENSION(r.width(), r.height()));
                combo->widget()->move(r.topLeft());
            }
            if (dynamic_cast<GROUPBOX *>(c.get()))
                c->widget()->lower(); // a frame behind the controls it holds, as in Windows
            if (ct.font)
                c->FONT(std::make_shared<FONT>(ct.font->face, ct.font->pointSize, ct.font->bold, ct.font->italic));
        }
        if (!ct.text.isEmpty())
            c->CAPTION(ct.text);
        applyStyles(*c, ct);
        for (const auto &[name, value] : ct.settings)
            c->applySetting(name, value);
        if (ct.setting(QStringLiteral("HIDDEN")).toBool(false))
            c->HIDE();
        else
            c->SHOW();
        made.emplace_back(window.addControl(std::move(c)), &ct);
    }

    std::vector<CONTROL *> stops;
    for (auto &[c, ct] : made)
        if (c->widget() && c->widget()->focusPolicy() != Qt::NoFocus)
            stops.push_back(c);
    // Qt leaves a pair alone when only non-stops lie between them, so the chain is hung
    // behind the surface itself, made a stop for the while: Tab from the surface (a window
    // opening, a dialog's first control) then begins with the first stop too.
    const Qt::FocusPolicy surfacePolicy = surface->focusPolicy();
    surface->setFocusPolicy(Qt::TabFocus);
    QWidget *previous = surface;
    for (CONTROL *c : readingTabOrder(stops)) {
        QWidget::setTabOrder(previous, c->widget());
        previous = c->widget();
    }
    surface->setFocusPolicy(surfacePolicy);

    // Radio buttons form exclusive runs: a run starts at WS_GROUP or after another control.
    QButtonGroup *group = nullptr;
    for (auto &[c, ct] : made) {
        auto *radio = dynamic_cast<RADIOBUTTON *>(c);
        if (!radio) {
            group = nullptr;
            continue;
        }
        if (!group || (ct->styleBits & kGroup)) {
            group = new QButtonGroup(surface);
            group->setExclusive(true);
        }
        group->addButton(radio->radioButton());
    }
    for (auto &[c, ct] : made)
        if (auto *g = dynamic_cast<RADIOBUTTONGROUP *>(c))
            g->resolveButtons();
    if (auto it = t.settings.find(QStringLiteral("WINDOWS_XP_LOOK")); it != t.settings.end())
        window.WINDOWS_XP_LOOK(it->second.toBool());
    return result;
}

} // namespace gui
