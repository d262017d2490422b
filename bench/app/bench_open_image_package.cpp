// The memory of opening a map package whose drawing's archive is almost all one embedded image
// (a 6400 x 6400 noise PNG, about 123 MB), as File > Open reads it: the growth of the peak
// resident size over the opening, divided by the archive's size. Reading the archive and
// the image's bytes decoded from it take two archives; the target leaves half of one more.
// Saving the map again in place is printed for the record. An argument gives another side.

#include "support/BenchSupport.h"

#include "app/application/AppClasses.h"
#include "app/document/MapDocumentPackage.h"
#include "app/document/VXQMappingLayer.h"
#include "app/document/ZQTrueQuorvaneDocument.h"
#include "platform/vantrix/drawables/VXImageShape.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <malloc.h>

namespace {

constexpr double kTargetRatio = 2.5;

// Noise does not compress: the file is about as large as its pixels.
QByteArray noisePNG(int side)
{
    QImage image(side, side, QImage::Format_RGB888);
    QRandomGenerator random(123);
    for (int y = 0; y < side; ++y)
        random.fillRange(reinterpret_cast<quint32*>(image.scanLine(y)), image.bytesPerLine() / sizeof(quint32));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(100); // stored, not deflated
    bench::require(writer.write(image), "open_image_package", "the image was not written");
    return png;
}

bool savePackageWithImage(const QUrl& url, int side)
{
    ZQTrueQuorvaneDocument document;
    document.initWithTypeError(kZQMapDocumentType, nullptr);
    const auto shape = VXImageShape::imageShapeWithImageData(noisePNG(side));
    bench::require(shape != nullptr, "open_image_package", "the image was refused");
    dynamic_cast<VXQMappingLayer*>(document.activeLayer())->addObjectsFromArray({shape});
    QuorvaneError error;
    return document.saveToURLOfTypeForSaveOperationError(url, kZQMapDocumentType, platform::Document::SaveAsOperation,
                                                         &error);
}

// Megabytes of peak resident growth of `work`, measured from a heap given back.
double peakGrowthOf(const std::function<void()>& work)
{
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5"); // the peak starts again from here
    clearRefs.close();
    const double before = bench::statusMegabytes("VmRSS:");
    work();
    return bench::statusMegabytes("VmHWM:") - before;
}

} // namespace

int main(int argc, char** argv)
{
    bench::useOffscreenPlatformUnlessTold();
    QApplication app(argc, argv);
    registerAppClasses(); // and those of every library below
    const int side = argc > 1 ? std::max(64, std::atoi(argv[1])) : 6400;
    QTemporaryDir folder;
    const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Image.qvnl")));
    bench::require(savePackageWithImage(url, side), "open_image_package", "the package was not saved");
    const QString archive = QDir(url.toLocalFile()).filePath(MapDocumentPackage::kContentFileName);
    const double archiveMegabytes = double(QFileInfo(archive).size()) / 1048576;

    auto document = std::make_shared<ZQTrueQuorvaneDocument>();
    bool opened = false;
    const double open = peakGrowthOf([&] {
        QuorvaneError error;
        opened = document->initWithContentsOfURLOfTypeError(url, kZQMapDocumentType, &error);
    });
    bench::require(opened, "open_image_package", "the package was not opened");
    bool saved = false;
    const double save = peakGrowthOf([&] {
        QuorvaneError error;
        saved = document->saveToURLOfTypeForSaveOperationError(url, kZQMapDocumentType,
                                                              platform::Document::SaveOperation, &error);
    });
    bench::require(saved, "open_image_package", "the package was not saved again");
    std::printf("archive %.1f MB; opening grew the peak by %.1f MB, saving in place by %.1f MB (peak %.1f MB)\n",
                archiveMegabytes, open, save, bench::statusMegabytes("VmHWM:"));
    bench::printValue(QStringLiteral("open_image_package_peak_ratio"), open / archiveMegabytes, "ratio", kTargetRatio);
    bench::printRecord(QStringLiteral("save_image_package_peak_growth"), save, "MB");
    return 0;
}
