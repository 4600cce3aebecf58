/*
 * Builds the program's information boxes and computes the splash's geometry and the drawn picture.
 * Each constructor looks up its controls from the dialog resource, then fills in captions and
 * texts from the shell's program constants. A static handler table per class ties the button
 * events to methods and is chained to the table of the base window class. The splash also reacts
 * to its size: RESIZE enforces a minimum and EXPOSE places the button from the current width.
 */
#include "shell/aboutboxes.h"

#include "core/globalstore.h"
#include "shell/programinfo.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace shell {

POINT openingButtonOrigin(int dialogWidth, int buttonWidth)
{
    // A width of 408 and a button of 75 give 0.75 * 400 - 37.5 = 262.5, so x is 262. A button
    // wider than the dialog can make x negative.
    const double x = 0.75 * double(dialogWidth - 8) - double(buttonWidth) / 2.0;
    return POINT(int(std::trunc(x)), 10);
}

std::optional<DIMENSION> openingMinimumSize(DIMENSION dialog, DIMENSION button)
{
    // A button of 75 by 25 asks for at least 225 by 125. A dialog of 200 by 300 then becomes 225
    // by 300: only the side that is too short grows.
    const int minHeight = 5 * button.HEIGHT();
    const int minWidth = 3 * button.WIDTH();
    if (dialog.HEIGHT() >= minHeight && dialog.WIDTH() >= minWidth)
        return std::nullopt;
    return DIMENSION(std::max(minWidth, dialog.WIDTH()), std::max(minHeight, dialog.HEIGHT()));
}

QPixmap drawnPicture(const QString &name, QSize size)
{
    // A painter cannot work on a pixmap without area, so an empty size falls back to 16 by 16.
    QPixmap pm(size.isEmpty() ? QSize(16, 16) : size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(40, 90, 150));
    g.setColorAt(1, QColor(150, 190, 230));
    // A new pixmap's content is undefined; the gradient has to cover the whole area before the
    // text is drawn.
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    // The tighter of the two sides sets the font: 240 by 90 gives min(30, 30) = 30 pixels, 100 by
    // 40 gives min(13, 12) = 12. The floor of 8 also keeps the size above zero, which QFont
    // requires.
    f.setPixelSize(std::max(8, std::min(pm.height() / 3, pm.width() / 8)));
    p.setFont(f);
    // The logo carries the name only; the large picture the association too.
    const QString text = name.compare(QLatin1String("PMQOR"), Qt::CaseInsensitive) == 0
                             ? kProgramTitle + QLatin1Char('\n') + kAssociation
                             : kProgramTitle;
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    return pm;
}

} // namespace shell

form::OPENINGDIALOG::OPENINGDIALOG(WINDOW *owner, const rt::Value &)
    : DIALOGWINDOW(owner, QStringLiteral("_OpeningDialog"), true)
{
    m_FESTERTEXT2 = control<FIXEDTEXT>(QStringLiteral("FESTERTEXT2"));
    m_OKBUTTON = control<PUSHBUTTON>(QStringLiteral("OKBUTTON"));
    m_FESTERTEXT4 = control<FIXEDTEXT>(QStringLiteral("FESTERTEXT4"));
    m_FESTERTEXT2->CAPTION(shell::kProgramTitle + QStringLiteral(" für die ") + shell::kAssociation);
    m_FESTERTEXT4->CAPTION(QStringLiteral("Stand: ") + shell::kReleaseDate);
    // A pop-up without caption bar.
    if (dialog())
        dialog()->setWindowFlag(Qt::FramelessWindowHint, true);
    CAPTION(QStringLiteral("Dialogtitel"));
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_OPENINGDIALOG"), QStringLiteral("Dialogtitel")));
}

const gui::HandlerTable &OPENINGDIALOG::classHandlers()
{
    // Built on the first call and shared by all instances; the base table comes first so that its
    // handlers stay part of the chain.
    static const gui::HandlerTable table(&DIALOGWINDOW::classHandlers(),
                                         {{"OKBUTTON", gui::on(&OPENINGDIALOG::OKBUTTON)}});
    return table;
}

void OPENINGDIALOG::EXPOSE(EVENT &)
{
    // Computed anew at each expose, so the button follows the dialog's current width.
    if (m_OKBUTTON)
        m_OKBUTTON->ORIGIN(shell::openingButtonOrigin(SIZE().WIDTH(), m_OKBUTTON->SIZE().WIDTH()));
}

void OPENINGDIALOG::RESIZE(EVENT &event)
{
    DIALOGWINDOW::RESIZE(event);
    if (!m_OKBUTTON)
        return;
    // Once grown, both sides meet the minimum, so a further resize event caused by this call finds
    // nothing left to grow.
    if (auto grown = shell::openingMinimumSize(SIZE(), m_OKBUTTON->SIZE()))
        SIZE(*grown);
    REPAINT();
}

form::ABOUTDIALOG::ABOUTDIALOG(WINDOW *owner) : DIALOGWINDOW(owner, QStringLiteral("_AboutDialog"), true)
{
    // The three texts are set once and their controls not kept; one that the lookup does not find
    // is skipped.
    if (auto *title = control<FIXEDTEXT>(QStringLiteral("FIXEDTEXT6")))
        title->CAPTION(shell::kProgramTitle);
    if (auto *version = control<FIXEDTEXT>(QStringLiteral("FIXEDTEXT7")))
        version->CAPTION(QStringLiteral("Version ") + shell::kVersion);
    if (auto *date = control<FIXEDTEXT>(QStringLiteral("FIXEDTEXT5")))
        date->CAPTION(QStringLiteral("Stand: ") + shell::kReleaseDate);
    const QString caption = QStringLiteral("Info zu ") + shell::kProgramTitle;
    CAPTION(caption);
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_ABOUTDIALOG"), caption, caption));
}

const gui::HandlerTable &ABOUTDIALOG::classHandlers()
{
    static const gui::HandlerTable table(&DIALOGWINDOW::classHandlers(),
                                         {{"OKBUTTON", gui::on(&ABOUTDIALOG::OKBUTTON)}});
    return table;
}

HELPABOUTQOR::HELPABOUTQOR(WINDOW *owner, const rt::Value &) : DLGWINDOW(owner, QStringLiteral("HelpAboutQor"), true)
{
    m_PUSHBUTTON1 = control<PUSHBUTTON>(QStringLiteral("PUSHBUTTON1"));
    m_FIXEDBITMAP1 = control<CUSTOMCONTROL>(QStringLiteral("FIXEDBITMAP1"));
    m_ABOUTTEXT = control<MULTILINEEDIT>(QStringLiteral("ABOUTTEXT"));
    CAPTION(shell::kProgramTitle);
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("HELPABOUTQOR"), shell::kProgramTitle));
    // Has to come after the control lookups, because POSTINIT writes through m_ABOUTTEXT.
    POSTINIT();
}

const gui::HandlerTable &HELPABOUTQOR::classHandlers()
{
    static const gui::HandlerTable table(&DLGWINDOW::classHandlers(),
                                         {{"PUSHBUTTON1", gui::on(&HELPABOUTQOR::PUSHBUTTON1)}});
    return table;
}

void HELPABOUTQOR::POSTINIT()
{
    m_ABOUTTEXT->TEXTVALUE(shell::helpAboutQorText());
}

HELPABOUT::HELPABOUT(WINDOW *owner, const rt::Value &) : DLGWINDOW(owner, QStringLiteral("HelpAbout"), true)
{
    m_FIXEDBITMAP1 = control<CUSTOMCONTROL>(QStringLiteral("FIXEDBITMAP1"));
    m_PUSHBUTTON1 = control<PUSHBUTTON>(QStringLiteral("PUSHBUTTON1"));
    m_ABOUTTEXT = control<MULTILINEEDIT>(QStringLiteral("ABOUTTEXT"));
    CAPTION(shell::kProgramTitle);
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("HELPABOUT"), shell::kProgramTitle));
    POSTINIT();
}

const gui::HandlerTable &HELPABOUT::classHandlers()
{
    static const gui::HandlerTable table(&DLGWINDOW::classHandlers(),
                                         {
                                             {"PUSHBUTTON1", gui::on(&HELPABOUT::PUSHBUTTON1)},
                                             {"PSHCANCEL", gui::on(&HELPABOUT::PSHCANCEL)},
                                         });
    return table;
}

void HELPABOUT::POSTINIT()
{
    // The DBF global is read once, while the box is being constructed; a later change does not
    // reach an open box.
    m_ABOUTTEXT->TEXTVALUE(shell::helpAboutText(GETGLOBAL(rt::Symbol("DBF")).toString()));
}
