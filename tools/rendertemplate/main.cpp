// rendertemplate: draws any dialog template to a PNG at 96 dpi on the offscreen platform,
// so that a layout can be looked at beside its description.
//
//   rendertemplate <template name or .json path> <out.png> [--grid]
//
// Controls are made from their library base class (no subsystem is linked); --grid draws
// a dialog-unit grid every 10 units and each control's name in its corner.
#include "platform/gui/datawindow.h"
#include "platform/gui/dialogtemplate.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: rendertemplate <template name or .json path> <out.png> [--grid]\n");
        return 2;
    }
    const gui::TemplateResult t = gui::loadTemplate(args[1]);
    if (!t) {
        std::fprintf(stderr, "rendertemplate: %s\n", qPrintable(t.error));
        return 1;
    }
    DATAWINDOW window(nullptr, args[1]);
    for (const QString &p : window.buildProblems())
        std::fprintf(stderr, "rendertemplate: %s\n", qPrintable(p));
    QWidget *surface = window.surface();
    surface->setAttribute(Qt::WA_DontShowOnScreen);
    window.widget()->show();
    QApplication::processEvents();
    QPixmap pm = surface->grab();
    if (args.contains(QStringLiteral("--grid"))) {
        const gui::DialogUnits du(t.value->font.toQFont());
        QPainter p(&pm);
        p.setPen(QColor(0, 128, 255, 60));
        for (int x = 0; x <= t.value->size.width(); x += 10)
            p.drawLine(du.x(x), 0, du.x(x), pm.height());
        for (int y = 0; y <= t.value->size.height(); y += 10)
            p.drawLine(0, du.y(y), pm.width(), du.y(y));
        QFont f = p.font();
        f.setPixelSize(8);
        p.setFont(f);
        for (const auto &c : t.value->controls) {
            const QRect r = du.rect(c.rect);
            p.setPen(QColor(255, 0, 0, 140));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.drawText(r.topLeft() + QPoint(1, 8), c.name);
        }
    }
    if (!pm.save(args[2], "PNG")) {
        std::fprintf(stderr, "rendertemplate: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    std::printf("%s: %dx%d pixels\n", qPrintable(args[2]), pm.width(), pm.height());
    return window.buildProblems().isEmpty() ? 0 : 3;
}
