// Print speed: a 100-page list laid out and written to PDF (goal under 2 s), and the
// preview's first page drawn (goal under 200 ms).
#include "platform/printing/opl.h"
#include "platform/printing/preview.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The frame of the address lists: 44 rows of five columns a page, straight on the library
// (the bench links the library, not the print classes).
int layoutList(int rows)
{
    // The caller owns the returned handle. It stays in use after FreeDriver below: the benchmarks
    // count, write and preview pages with it.
    const int d = opl::NewDocument(QStringLiteral("Mitgliederliste"));
    // Header and footer are each drawn once, before the first NewPage. The row loop never repeats
    // them.
    opl::HeaderMode(d);
    opl::SelectFont(d, QStringLiteral("Arial"), 45, 48, 0);
    opl::TextAbsolute(d, 0, 0, QStringLiteral("Ortsverband Nord, Hauptstr. 1, 56130 Bad Ems"));
    opl::Line(d, 0, 60, 1700, 60);
    opl::SelectFont(d, QStringLiteral("Arial"), 50, 48, 1);
    opl::TextFormatted(d, 60, opl::kAlignLeft, QStringLiteral("Mitgliederliste"));
    opl::TextFormatted(d, 60, opl::kAlignRight, QStringLiteral("Stand: 18.12.2026"));
    opl::Line(d, 0, 130, 1700, 130);
    opl::SelectFont(d, QStringLiteral("Arial"), 35, 48, 0);
    // The rows below write to these same x positions as literals, so a column moved here must be
    // moved there too.
    const int columns[] = {0, 300, 600, 1100, 1600};
    const char *heads[] = {"Name", "Vorname", "Strasse", "Ort", "Beitrag"};
    for (int c = 0; c < 5; ++c)
        opl::TextAbsolute(d, columns[c], 140, QString::fromLatin1(heads[c]));
    opl::Line(d, 0, 190, 1700, 190);
    opl::FooterMode(d);
    opl::SelectFont(d, QStringLiteral("Arial"), 50, 48, 8);
    opl::Line(d, 0, 2450, 1700, 2450);
    opl::TextFormatted(d, 2480, opl::kAlignRight, QStringLiteral("Seite: %s von %g"));
    opl::PageMode(d);
    opl::NewPage(d);
    int y = 210;
    for (int i = 0; i < rows; ++i) {
        // The check comes before the row is drawn. Rows stand at y = 210, 260 and so on to 2360,
        // which makes 44; the next would be at 2410 and opens a new page. A full last page is
        // therefore not followed by an empty one.
        if (y >= 2400) {
            opl::NewPage(d);
            y = 210;
        }
        opl::SelectFont(d, QStringLiteral("Arial"), 35, 48, 0);
        opl::TextAbsolute(d, 0, y, QStringLiteral("Mustermann-%1").arg(i));
        opl::TextAbsolute(d, 300, y, QStringLiteral("Erika"));
        // The street text repeats after 200 rows, while the name above differs in each row.
        opl::TextAbsolute(d, 600, y, QStringLiteral("Lindenallee %1").arg(i % 200));
        opl::TextAbsolute(d, 1100, y, QStringLiteral("56130 Bad Ems"));
        opl::TextAbsolute(d, 1600, y, QStringLiteral("12,29"));
        y += 50;
    }
    opl::FreeDriver(d);
    return d;
}

// Tied to the start, step and limit of y in layoutList: 4,400 rows fill exactly 100 pages, and the
// PDF benchmark fails on any other count.
constexpr int kRows100Pages = 44 * 100;

void BM_List100PagesToPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("liste.pdf"));
    for (auto _ : state) {
        const int d = layoutList(kRows100Pages);
        // A wrong page count already skips the writing. SkipWithError does not leave the loop
        // body, so the document is still freed.
        if (opl::CountPages(d) != 100 || opl::PrintToFile(d, file, {}, 1, nullptr) != 0)
            state.SkipWithError("PDF not written");
        opl::FreeDocument(d);
    }
}
BENCHMARK(BM_List100PagesToPdf)->Unit(benchmark::kMillisecond);

void BM_PreviewFirstPage(benchmark::State &state)
{
    // Laid out once, outside the timing. Each pass then builds a new view, so no pass profits from
    // a page an earlier view has drawn.
    const int d = layoutList(kRows100Pages);
    for (auto _ : state) {
        opl::PreviewView view;
        view.resize(1000, 800);
        view.attachDocument(d);
        view.setInitialZoom(1, 100);
        benchmark::DoNotOptimize(view.pageImage().bits());
    }
}
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A platform
    // set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
