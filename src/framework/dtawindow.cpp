/*
 * Ties a task window's life to messages for its owner and delays the choice of a start tab until
 * the window is shown. The constructor, ACTIVATE, DEACTIVATE and CLOSE each report to the owner
 * through sendIfAnswered, and each does without an owner. ADDTABPAGES appends pages and notes the
 * start tab in m_tabs; SHOW reads that list and makes the selection. The overrides that call
 * DTAABSTRACT do so first, except CLOSE, which reports to the owner before the base closes.
 */
#include "framework/dtawindow.h"

#include "core/inifile.h"
#include "core/stringlist.h"
#include "framework/busyguard.h"
#include "framework/sendhelpers.h"
#include "framework/tabstandard.h"
#include "platform/gui/shellwindow.h"
#include "platform/gui/textcontrols.h"

#include <QMdiSubWindow>

namespace framework {

// The count alone decides how many entries come back: with n = 3 there are three, even if one key
// holds no usable text. A count of zero or less leaves the vector empty, which ADDTABPAGES
// accepts.
std::vector<TabPageSpec> tabPagesFromIni(const QString &iniFile, const QString &section)
{
    const INIFILE ini(iniFile);
    const int n = ini.GETINT(section, QStringLiteral("Laschen"));
    std::vector<TabPageSpec> pages;
    for (int i = 1; i <= n; ++i) {
        QString value = ini.GETSTRING(section, QStringLiteral("Lasche") + QString::number(i));
        value.replace(QLatin1Char('\t'), QLatin1Char(' '));
        TabPageSpec p;
        p.name = rt::Symbol(TOKEN(value, 1).trimmed().toStdString());
        p.caption = TOKEN(value, 2).trimmed();
        // "12" gives image 12, while "" or "x" leaves ok false and gives 0. Image and tip are thus
        // filled for every page read here, so ADDTABPAGES with its default of four elements sets
        // both on each tab, including image 0 or an empty tip.
        bool ok = false;
        const int image = TOKEN(value, 3).trimmed().toInt(&ok);
        p.image = ok ? image : 0;
        p.tip = TOKEN(value, 4).trimmed();
        pages.push_back(std::move(p));
    }
    return pages;
}

} // namespace framework

DTAWINDOW::DTAWINDOW(WINDOW *owner, const QString &templateName, int controlId)
    : DTAABSTRACT(owner, templateName, controlId)
{
    // The base is fully constructed here, so ref() can be handed out. CLOSE sends the matching
    // UNREGISTERCHILD.
    if (owner)
        owner->sendIfAnswered(rt::Symbol("REGISTERCHILD"), {rt::Value(ref())});
}

namespace {

// Enter or a double click on a grid row (CELLDOUBLECLICK) presses the window's edit button
// "PSHEDIT" when it has one that can be pressed now.
rt::Value openRowByEditButton(rt::Object &self, const std::vector<rt::Value> &)
{
    // A self that is no WINDOW, a missing button and a hidden or disabled one all end the same
    // way: nothing is pressed and an empty value is answered. The two state tests keep a row from
    // starting an edit that the window does not offer at the moment.
    if (auto *window = dynamic_cast<WINDOW *>(&self))
        if (auto *edit = window->control<PUSHBUTTON>(QStringLiteral("PSHEDIT"));
            edit && edit->ISVISIBLE() && edit->ISENABLED())
            edit->CLICK();
    return {};
}

} // namespace

const gui::HandlerTable &DTAWINDOW::classHandlers()
{
    // Built at the first call and shared by all instances, so it holds no window of its own. The
    // base table's address links the two, which is why DTAABSTRACT's table must outlive this one;
    // both are reached through classHandlers().
    static const gui::HandlerTable table(&DTAABSTRACT::classHandlers(),
                                         {
                                             {"CENTER", framework::onSelf(&DTAWINDOW::CENTER)},
                                             {"TABSELECT", gui::on(&DTAWINDOW::TABSELECT)},
                                             {"CELLDOUBLECLICK", openRowByEditButton},
                                         });
    return table;
}

DTAWINDOW &DTAWINDOW::CENTER()
{
    // The window's own size is read once, before the owner may be maximised. The screen size
    // serves only as the start value and is replaced by the canvas size when there is an owner.
    const DIMENSION own = SIZE();
    int w = GETSCREENX();
    int h = GETSCREENY();
    if (WINDOW *owner = OWNER()) {
        w = owner->CANVASAREA().WIDTH();
        h = owner->CANVASAREA().HEIGHT();
        if (w < own.WIDTH() || h < own.HEIGHT()) {
            // Too small an owner is maximised first, then measured again.
            framework::maximiseOwner(owner);
            w = owner->CANVASAREA().WIDTH();
            h = owner->CANVASAREA().HEIGHT();
        }
    }
    // Both comparisons are strict, so a window exactly as wide as the canvas is not moved even if
    // it is lower. A 600 x 400 window in a 1000 x 700 canvas gets the origin (200, 150).
    if (w > own.WIDTH() && h > own.HEIGHT())
        ORIGIN(POINT((w - own.WIDTH()) / 2, (h - own.HEIGHT()) / 2));
    return *this;
}

DTAWINDOW &DTAWINDOW::SETNONRESIZE(bool maxBox)
{
    // Both members take the same value, so isResizable() and hasMaxBox() agree after this call.
    m_resizable = maxBox;
    m_maxBox = maxBox;
    if (QMdiSubWindow *sub = subWindow()) {
        // New flags hide the frame; one not shown yet stays hidden until its SHOW, so a
        // window refused during its set-up never appears.
        const bool visible = sub->isVisible();
        // CustomizeWindowHint switches off the default title bar parts, so each wanted part has to
        // be named. Without WindowCloseButtonHint, for instance, the close button would be gone.
        Qt::WindowFlags f = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
        if (maxBox)
            f |= Qt::WindowMaximizeButtonHint;
        sub->setWindowFlags(f);
        if (maxBox) {
            // setFixedSize pins both the minimum and the maximum, so both must be reset to make a
            // formerly fixed frame sizable again.
            sub->setMinimumSize(0, 0);
            sub->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        } else {
            // Freezes the size the frame has now; the window must have its final size before this
            // call.
            sub->setFixedSize(sub->size());
        }
        if (visible)
            sub->show();
    } else if (QWidget *top = widget(); top && top->isWindow()) {
        // A window with a frame of its own gets only the size limits; its window flags are not
        // rebuilt.
        if (maxBox) {
            top->setMinimumSize(0, 0);
            top->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        } else {
            top->setFixedSize(top->size());
        }
    }
    return *this;
}

void DTAWINDOW::VALID(bool valid)
{
    // The base takes the state first. The cast gives null for a missing owner as well as for one
    // that is no shell, so neither needs a test of its own.
    DTAABSTRACT::VALID(valid);
    if (auto *shell = dynamic_cast<SHELLWINDOW *>(OWNER()))
        shell->setCloseEnabled(valid);
}

void DTAWINDOW::MENUINIT(EVENT &)
{
    // Asks VALID() at each event instead of relying on an earlier state.
    setCloseEnabled(VALID());
}

DTAWINDOW &DTAWINDOW::ADDTABPAGES(TABSTANDARD *tabs, const std::vector<framework::TabPageSpec> &pages, int page,
                                  int elements)
{
    // An empty list appends nothing and registers nothing.
    if (!tabs || pages.empty())
        return *this;
    // `elements` cuts off the later parts for all pages alike: 2 sets name and caption, 3 adds the
    // image, 4 adds the tip. With 3, a tip present in the list is ignored.
    for (const framework::TabPageSpec &p : pages) {
        tabs->APPENDTAB(p.name, p.caption, nullptr, 0);
        if (elements > 2 && p.image)
            tabs->SETTABIMAGE(p.name, *p.image);
        if (elements > 3 && p.tip)
            tabs->ADDTIPTEXT(p.name, *p.tip);
    }
    // Only the pointer is kept, so the control must still exist whenever SHOW runs. A second call
    // for the same control adds a second entry, and SHOW goes through them in order, so the later
    // start tab is selected last.
    m_tabs.emplace_back(tabs, page);
    return *this;
}

DTAWINDOW &DTAWINDOW::ADDTABPAGESINI(TABSTANDARD *tabs, const QString &iniFile, const QString &section)
{
    return ADDTABPAGES(tabs, framework::tabPagesFromIni(iniFile, section));
}

void DTAWINDOW::TABSELECT(CONTROLEVENT &event)
{
    // Events from controls that are no tab control are ignored.
    auto *tabs = dynamic_cast<TABSTANDARD *>(event.CONTROL());
    if (!tabs)
        return;
    WINDOW *page = tabs->CURRENTPAGE();
    // The tab is selected again only when its page is not properly in place: there is none, it is
    // a bare WINDOW, or it differs from the page stored for the selected tab. Otherwise SELECTTAB
    // is not repeated for a page already current.
    if (!page || page->className() == QLatin1String("WINDOW") || page != tabs->GETPAGESYM(tabs->SELECTEDTAB()))
        tabs->SELECTTAB(tabs->SELECTEDTAB());
}

void DTAWINDOW::SHOW(int showState)
{
    DTAABSTRACT::SHOW(showState);
    // Tab numbers count from 1 and indexes from 0, so page 1 becomes index 0. The selection is
    // repeated at every SHOW, so showing the window again returns it to its start tab.
    for (const auto &[tabs, page] : m_tabs)
        tabs->SELECTTAB(tabs->GETSYMBOLFROMINDEX(page - 1));
}

void DTAWINDOW::ACTIVATE(EVENT &event)
{
    DTAABSTRACT::ACTIVATE(event);
    // Refreshes only sub forms now in browse view that have a browser. A missing tab control, no
    // current page or a page that is no DATAWINDOW skips this part, but the owner is still told
    // below.
    if (TABSTANDARD *tabs = TABCONTROL())
        if (auto *page = dynamic_cast<DATAWINDOW *>(tabs->CURRENTPAGE()))
            for (DATAWINDOW *sub : page->SUBFORMS())
                if (sub->CURRENTVIEW() == rt::Symbol("BROWSEVIEW") && sub->BROWSER())
                    sub->BROWSER()->REFRESH();
    if (OWNER())
        OWNER()->sendIfAnswered(rt::Symbol("SETCHILD"), {rt::Value(ref())});
}

void DTAWINDOW::DEACTIVATE(EVENT &event)
{
    DTAABSTRACT::DEACTIVATE(event);
    // The same message as in ACTIVATE, but without an argument: no child is named as the active
    // one.
    if (OWNER())
        OWNER()->sendIfAnswered(rt::Symbol("SETCHILD"), {});
}

bool DTAWINDOW::QUERYCLOSE(EVENT &event)
{
    // The base must agree before HIDE, or a refused close would leave the window open but
    // invisible.
    if (!DTAABSTRACT::QUERYCLOSE(event))
        return false;
    HIDE();
    return true;
}

void DTAWINDOW::CLOSE(EVENT &event)
{
    // Sent before the base starts closing, so the owner drops its entry while ref() still names an
    // open window.
    if (OWNER())
        OWNER()->sendIfAnswered(rt::Symbol("UNREGISTERCHILD"), {rt::Value(ref())});
    DTAABSTRACT::CLOSE(event);
}
