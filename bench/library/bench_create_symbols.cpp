// Making symbols of a selection of short lines, as a map's Create Symbol does, into an empty
// user library shown in the library manager: the time for 40,000 lines over the time for
// 10,000. Naming, adding and telling the windows grow with the selection, so the ratio stays
// near 4. Sizes may be given as arguments (small then large).
#include "support/BenchSupport.h"
#include "support/BigLibrary.h"

#include "library/manager/VXQLibraryManagerWindowController.h"
#include "platform/vantrix/drawables/VXDrawablePath.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

QList<VXDrawableObjectPtr> shortLines(int count)
{
    QRandomGenerator random(7);
    const VXStylePtr style = VXStyle::styleWithFillColourStrokeColourStrokeWidth(QColor(), Qt::darkGray, 1);
    QList<VXDrawableObjectPtr> lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        platform::BezierPath path;
        const QPointF start(random.bounded(4000.0), random.bounded(3000.0));
        path.moveToPoint(start);
        path.lineToPoint(start + QPointF(random.bounded(20.0), random.bounded(20.0)));
        lines << VXDrawablePath::drawablePathWithBezierPathWithStyle(path, style);
    }
    return lines;
}

// Seconds to make symbols of `count` lines in a library of their own, shown in the manager.
double secondsToCreate(VXQLibraryManagerWindowController& manager, int count, int run)
{
    const QList<VXDrawableObjectPtr> lines = shortLines(count);
    const VXQLibraryPtr library = VXQLibraryCatalogue::userLibraryWithPreferredName(QStringLiteral("Run %1").arg(run));
    bench::require(library != nullptr, "create_symbols", "no library to fill");
    manager.selectLibrary(library.get());
    benchscene::paintWindow(manager.window());
    bool made = false;
    const double seconds = bench::secondsOf([&] {
        made = manager.importItemsAsSymbolsToLibraryCategory(lines, library.get(), nullptr);
        QApplication::processEvents();
    });
    bench::require(made && library->itemCount() == count, "create_symbols", "the symbols were not all made");
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    bench::useOffscreenPlatformUnlessTold();
    QApplication app(argc, argv);
    const int small = argc > 2 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    const int large = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 40000;
    QTemporaryDir place;
    benchscene::prepareLibraryHome(place);
    VXQLibraryCatalogue::initialize();
    VXQLibraryManagerWindowController::setAlertRunner([](platform::Alert&) { return platform::Alert::kDefaultReturn; });
    double smallSeconds = 0;
    double largeSeconds = 0;
    {
        VXQLibraryManagerWindowController manager;
        manager.window()->show();
        int run = 0;
        std::vector<double> smalls, larges;
        for (int i = 0; i < 3; ++i) {
            smalls.push_back(secondsToCreate(manager, small, ++run));
            larges.push_back(secondsToCreate(manager, large, ++run));
        }
        smallSeconds = bench::median(smalls);
        largeSeconds = bench::median(larges);
    }
    VXQLibraryCatalogue::applicationWillQuit();
    bench::printRecord(QStringLiteral("create_symbols_%1").arg(small), smallSeconds, "s");
    bench::printRecord(QStringLiteral("create_symbols_%1").arg(large), largeSeconds, "s");
    bench::printComparison(QStringLiteral("create_symbols_scaling_ratio"), largeSeconds, smallSeconds, 5);
    return 0;
}
