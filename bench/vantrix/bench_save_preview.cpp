// The 512-pixel preview a save paints of a map holding one text shape of 1,048,576 characters,
// followed as a save follows it against painted without following: the processor time of both
// (every thread's), as the medians of twenty runs each in turn after a first painting. Following
// reports as objects are drawn, so the text is laid out and drawn once either way; the target
// leaves a fifth for the reports.

#include "support/BenchSupport.h"

#include "platform/foundation/FoundationClasses.h"
#include "platform/vantrix/drawables/VXTextShape.h"
#include "platform/vantrix/model/VXDrawing.h"
#include "platform/vantrix/model/VXObjectDrawingLayer.h"
#include "platform/vantrix/model/VantrixDrawingClasses.h"
#include "platform/vantrix/render/DrawingRenderer.h"
#include "platform/vantrix/styles/VantrixStyleClasses.h"
#include "platform/vantrix/text/VantrixTextClasses.h"

#include <QGuiApplication>

namespace {

// Each goes first in half the rounds: the first painting of a round ran measurably slower.
constexpr int kRuns = 20;
constexpr qsizetype kCharacters = 1'048'576;
constexpr QSize kPreview(512, 512);

} // namespace

int main(int argc, char** argv)
{
    bench::useOffscreenPlatformUnlessTold();
    QGuiApplication app(argc, argv);
    registerFoundationClasses();
    registerVantrixStyleClasses();
    registerVantrixTextClasses();
    registerVantrixDrawingClasses();

    const VXDrawingPtr drawing = VXDrawing::drawingWithSize({600, 850});
    auto layer = std::make_shared<VXObjectDrawingLayer>();
    drawing->addLayer(layer);
    QString text;
    while (text.size() < kCharacters)
        text += QStringLiteral("harbour road ");
    text.truncate(kCharacters);
    layer->addObject(VXTextShape::textShapeWithStringInRect(text, QRectF(20, 20, 560, 810)));

    QImage plain;
    QImage followed;
    int reports = 0;
    const auto paintPlain = [&] {
        plain = platform::DrawingRenderer::imageOfDrawing(*drawing, drawing->bounds(), kPreview, Qt::white);
    };
    const auto paintFollowed = [&] {
        followed = platform::DrawingRenderer::imageOfDrawing(*drawing, drawing->bounds(), kPreview, Qt::white,
                                                             [&](double) {
                                                                 ++reports;
                                                                 return true;
                                                             });
    };
    paintPlain(); // the text's layout and the glyphs are cached by the first painting
    const auto [with, without] = bench::medianSideBySide(kRuns, bench::processorSecondsOf, paintFollowed, paintPlain);
    bench::require(!plain.isNull() && plain == followed, "save_preview_long_text_ratio", "the images differ");
    bench::require(reports > 0, "save_preview_long_text_ratio", "nothing was reported");
    bench::printRecord(QStringLiteral("save_preview_long_text_plain_cpu"), without, "s");
    bench::printRecord(QStringLiteral("save_preview_long_text_followed_cpu"), with, "s");
    bench::printComparison(QStringLiteral("save_preview_long_text_ratio"), with, without, 1.2);
    return 0;
}
