// An image whose painting is followed: each object drawn as often as without following, reports
// every few objects on the waiting thread, and a stop or a failure heard at the next object.

#include "platform/vantrix/DrawingTestSupport.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <stdexcept>

using namespace drawingtest;

namespace {

// A shape that counts how often it is drawn, with the others sharing its counter.
class CountedShape : public VXDrawableShape {
public:
    static std::shared_ptr<CountedShape> inRect(const QRectF& rect, std::atomic<int>& drawn)
    {
        auto shape = std::make_shared<CountedShape>(drawn);
        shape->adoptPathFromDrawing(platform::BezierPath::bezierPathWithRect(rect));
        shape->setStyle(fillStyle(QColor(30, 110, 60, 160)));
        return shape;
    }
    explicit CountedShape(std::atomic<int>& drawn)
        : m_drawn(drawn)
    {
    }
    void drawContent() const override
    {
        ++m_drawn;
        VXDrawableShape::drawContent();
    }

private:
    std::atomic<int>& m_drawn;
};

// A layer whose objects are drawn by one thread at a time, under its lock.
class LockedLayer : public VXObjectDrawingLayer {
public:
    bool drawsConcurrently() const override { return false; }
};

constexpr QSize kPreview(512, 512);

// `count` small squares in rows over a 1000-point sheet.
void addSquares(VXObjectDrawingLayer& layer, int count, std::atomic<int>& drawn)
{
    for (int i = 0; i < count; ++i)
        layer.addObject(CountedShape::inRect(QRectF(20 + (i % 40) * 24, 20 + (i / 40) * 24, 14, 14), drawn));
}

QImage followed(const VXDrawing& drawing, const platform::DrawingRenderer::Proceed& proceed)
{
    return platform::DrawingRenderer::imageOfDrawing(drawing, drawing.bounds(), kPreview, Qt::white, proceed);
}

} // namespace

TEST(FollowedPainting, AnObjectAcrossManyTilesIsDrawnAsOftenAsWithoutFollowing)
{
    Fixture f({1000, 1000});
    std::atomic<int> across{0};
    std::atomic<int> small{0};
    f.layer->addObject(CountedShape::inRect(QRectF(5, 5, 990, 990), across));
    addSquares(*f.layer, 400, small);

    const QImage plain = platform::DrawingRenderer::imageOfDrawing(*f.drawing, f.drawing->bounds(), kPreview, Qt::white);
    const int plainly = across.exchange(0);
    small = 0;
    QList<double> told;
    const QImage image = followed(*f.drawing, [&](double fraction) {
        told.append(fraction);
        return true;
    });
    EXPECT_EQ(across, plainly);
    EXPECT_EQ(small, 400);
    EXPECT_EQ(differingPixels(image, plain), 0);
    ASSERT_GE(told.size(), 2);
    EXPECT_TRUE(std::is_sorted(told.cbegin(), told.cend()));
    EXPECT_EQ(told.last(), 1.0);
}

TEST(FollowedPainting, ReportsComeEveryFewObjectsAndAStopEndsThePaintingThere)
{
    Fixture f({1000, 1000});
    constexpr int kSquares = 1000;
    std::atomic<int> drawn{0};
    addSquares(*f.layer, kSquares, drawn);

    // The objects drawn when each report is heard.
    QList<int> heard;
    ASSERT_FALSE(followed(*f.drawing, [&](double fraction) {
                     if (fraction < 1)
                         heard.append(drawn);
                     return true;
                 }).isNull());
    ASSERT_GE(heard.size(), 50);
    heard.append(kSquares);
    int longestRun = heard.first();
    for (qsizetype i = 1; i < heard.size(); ++i)
        longestRun = std::max(longestRun, heard[i] - heard[i - 1]);
    EXPECT_LE(longestRun, kSquares / 25);

    // Nothing more is drawn once a report stops it.
    drawn = 0;
    int drawnWhenStopped = -1;
    EXPECT_TRUE(followed(*f.drawing, [&](double fraction) {
                    if (fraction < 0.1)
                        return true;
                    drawnWhenStopped = drawn;
                    return false;
                }).isNull());
    EXPECT_GT(drawnWhenStopped, 0);
    EXPECT_LT(drawnWhenStopped, kSquares);
    EXPECT_EQ(drawn, drawnWhenStopped);
}

TEST(FollowedPainting, AFailingReportIsThrownOnceThePaintersEnded)
{
    Fixture f({1000, 1000});
    std::atomic<int> drawn{0};
    addSquares(*f.layer, 600, drawn);
    EXPECT_THROW(followed(*f.drawing, [](double) -> bool { throw std::runtime_error("progress window gone"); }),
                 std::runtime_error);
    EXPECT_LT(drawn, 600);
    // No painter is left waiting: the pool paints on.
    drawn = 0;
    EXPECT_FALSE(followed(*f.drawing, [](double) { return true; }).isNull());
    EXPECT_EQ(drawn, 600);
}

// A report may paint the same drawing (a progress window over the map): no painter waits for it
// while holding a lock that painting needs.
TEST(FollowedPainting, AReportThatPaintsTheDrawingDoesNotWaitForThePausedPainter)
{
    Fixture f({1000, 1000});
    auto locked = std::make_shared<LockedLayer>();
    f.drawing->addLayer(locked);
    std::atomic<int> drawn{0};
    addSquares(*locked, 300, drawn);
    addSquares(*f.layer, 300, drawn);
    int reports = 0;
    const QImage image = followed(*f.drawing, [&](double) {
        ++reports;
        return !platform::DrawingRenderer::imageOfDrawing(*f.drawing, f.drawing->bounds(), {64, 64}, Qt::white).isNull();
    });
    EXPECT_FALSE(image.isNull());
    EXPECT_GE(reports, 10);
}
