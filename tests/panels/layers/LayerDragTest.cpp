#include "panels/layers/LayerDropRules.h"
#include "panels/layers/LayerTreeModel.h"

#include "LayersTesting.h"
#include "platform/foundation/WholeEdit.h"
#include "platform/vantrix/model/ObjectStorage.h"
#include "support/EditProgressRecorder.h"

#include <functional>
#include <numeric>

using layerstest::LayersFixture;

namespace {

// A drag as the outline would run it, without a pointer: the items go into the slot, the drop
// is validated and accepted at a proposed place.
class LayerDragTest : public LayersFixture {
protected:
    std::shared_ptr<VLTMLayersController> controller;
    std::shared_ptr<VXLayerGroup> h = std::make_shared<VXLayerGroup>();
    VXObjectDrawingLayerPtr c = std::make_shared<VXObjectDrawingLayer>();

    void SetUp() override
    {
        LayersFixture::SetUp();
        h->setLayerName(QStringLiteral("H"));
        c->setLayerName(QStringLiteral("C"));
        g->addLayer(c); // g: c, b
        drawing->insertObjectInLayersAtIndex(h, 1);
        forgetEdits();
        controller = VLTMLayersController::make();
        controller->setDrawing(drawing.get());
        controller->view();
    }
    void TearDown() override
    {
        LayerDropRules::setDraggedItems({});
        controller.reset();
        LayersFixture::TearDown();
    }
    bool drop(const QList<QObject*>& items, QObject* onto, int index)
    {
        const QString type = LayerDropRules::pasteboardTypeForDraggedItems(items);
        if (type.isEmpty())
            return false;
        LayerDropRules::setDraggedItems(items);
        return controller->acceptDrop(type, onto, index);
    }
    bool accepts(const QList<QObject*>& items, QObject* onto, int index) const
    {
        return LayerDropRules::validateDrop(LayerDropRules::pasteboardTypeForDraggedItems(items), items, onto, index,
                                            drawing.get(), controller->showsRoot())
            .accepted;
    }
};

TEST_F(LayerDragTest, DragsStartOnlyFromMovableRows)
{
    EXPECT_EQ(LayerDropRules::pasteboardTypeForDraggedItems({a.get()}), kVLTMLayerDragPasteboardType);
    EXPECT_EQ(LayerDropRules::pasteboardTypeForDraggedItems({a->objectInObjectsAtIndex(0).get()}),
              kVLTMDrawableRowPasteboardType);
    EXPECT_TRUE(LayerDropRules::pasteboardTypeForDraggedItems({drawing.get()}).isEmpty());
    EXPECT_TRUE(LayerDropRules::pasteboardTypeForDraggedItems({}).isEmpty());
    b->setLocked(true);
    EXPECT_TRUE(LayerDropRules::pasteboardTypeForDraggedItems({b.get()}).isEmpty());
    a->objectInObjectsAtIndex(1)->setLocked(true);
    EXPECT_TRUE(LayerDropRules::pasteboardTypeForDraggedItems({a->objectInObjectsAtIndex(1).get()}).isEmpty());
    // Slice rows are never dragged: they are no drawable objects.
    EXPECT_TRUE(LayerDropRules::pasteboardTypeForDraggedItems({slices->slices().first().get()}).isEmpty());
    // Nor is anything that lies in no drawing.
    EXPECT_TRUE(LayerDropRules::pasteboardTypeForDraggedItems({layerstest::makePath(0, QStringLiteral("x")).get()})
                    .isEmpty());
}

TEST_F(LayerDragTest, LayersMoveWithinAndBetweenGroups)
{
    // g holds c (0) and b (1); dropped at position 2, c lands at 1: the position counts its slot.
    ASSERT_EQ(g->indexOfLayer(c.get()), 0);
    ASSERT_TRUE(drop({c.get()}, g.get(), 2));
    EXPECT_EQ(g->indexOfLayer(c.get()), 1);
    EXPECT_EQ(undoName(), QStringLiteral("Move Layer"));
    EXPECT_EQ(controller->selectedItems(), QList<QObject*>{c.get()});
    endStep();
    undo->undo();
    EXPECT_EQ(g->indexOfLayer(c.get()), 0);

    // Onto another group's row it goes first there; onto its own group's row it is refused.
    EXPECT_FALSE(accepts({c.get()}, g.get(), -1));
    ASSERT_TRUE(drop({c.get()}, h.get(), -1));
    EXPECT_EQ(h->indexOfLayer(c.get()), 0);
    EXPECT_EQ(g->countOfLayers(), 1);
    endStep();
    undo->undo();
    EXPECT_EQ(g->indexOfLayer(c.get()), 0);
    EXPECT_EQ(h->countOfLayers(), 0);

    // Between rows of the drawing: out of its group, to that place.
    ASSERT_TRUE(drop({c.get()}, drawing.get(), 1));
    EXPECT_EQ(drawing->indexOfLayer(c.get()), 1);
    EXPECT_EQ(LayerDropRules::draggedItems(), QList<QObject*>());
}

TEST_F(LayerDragTest, RefusedLayerDropsChangeNothing)
{
    // Onto empty space, onto the drawing's row and above the drawing's row.
    EXPECT_FALSE(accepts({a.get()}, nullptr, -1));
    EXPECT_FALSE(accepts({b.get()}, drawing.get(), -1));
    EXPECT_FALSE(accepts({a.get()}, nullptr, 0));
    // Onto a row that is no group.
    EXPECT_FALSE(accepts({a.get()}, b.get(), -1));
    EXPECT_FALSE(accepts({a.get()}, a->objectInObjectsAtIndex(0).get(), 0));
    // A group into itself or into a group it holds.
    auto inner = std::make_shared<VXLayerGroup>();
    g->addLayer(inner);
    EXPECT_FALSE(accepts({g.get()}, g.get(), 0));
    EXPECT_FALSE(accepts({g.get()}, inner.get(), -1));
    EXPECT_FALSE(controller->moveLayer(g.get(), nullptr, inner.get(), 0));
    EXPECT_EQ(inner->countOfLayers(), 0);
    // Into a locked group.
    h->setLocked(true);
    EXPECT_FALSE(accepts({a.get()}, h.get(), -1));
    EXPECT_FALSE(drop({a.get()}, h.get(), -1));
    EXPECT_EQ(h->countOfLayers(), 0);
    EXPECT_EQ(drawing->indexOfLayer(a.get()), 0);
}

TEST_F(LayerDragTest, DropsFromAnotherDrawingAreRefused)
{
    VXDrawingPtr other = VXDrawing::drawingWithSize({100, 100});
    auto stranger = std::make_shared<VXObjectDrawingLayer>();
    other->addLayer(stranger);
    stranger->addObject(layerstest::makePath(0, QStringLiteral("s")));
    EXPECT_FALSE(drop({stranger.get()}, g.get(), 0));
    EXPECT_FALSE(drop({stranger->objectInObjectsAtIndex(0).get()}, a.get(), -1));
    EXPECT_EQ(g->countOfLayers(), 2);
    EXPECT_EQ(a->countOfObjects(), 3);
    EXPECT_EQ(stranger->countOfObjects(), 1);
}

TEST_F(LayerDragTest, ObjectsMoveToAnotherLayerKeepingTheirOrder)
{
    const VXDrawableObjectPtr a0 = a->objectInObjectsAtIndex(0);
    const VXDrawableObjectPtr a2 = a->objectInObjectsAtIndex(2);
    // Dragged in row order (top-most first), dropped onto b's row: above b's top-most object.
    ASSERT_TRUE(drop({a2.get(), a0.get()}, b.get(), -1));
    ASSERT_EQ(b->countOfObjects(), 4);
    EXPECT_EQ(b->objectInObjectsAtIndex(2), a0);
    EXPECT_EQ(b->objectInObjectsAtIndex(3), a2);
    EXPECT_EQ(a->countOfObjects(), 1);
    const QList<VXDrawableObjectPtr> selected = b->selection();
    EXPECT_EQ(selected, (QList<VXDrawableObjectPtr>{a0, a2}));
    EXPECT_EQ(undoName(), QStringLiteral("Move Objects To Layer"));
    endStep();
    undo->undo();
    EXPECT_EQ(a->countOfObjects(), 3);
    EXPECT_EQ(a->objectInObjectsAtIndex(0), a0);
    EXPECT_EQ(a->objectInObjectsAtIndex(2), a2);
    EXPECT_EQ(b->countOfObjects(), 2);

    // At row position 2 of b (two objects): below both, at the bottom.
    ASSERT_TRUE(drop({a2.get()}, b.get(), 2));
    EXPECT_EQ(b->objectInObjectsAtIndex(0), a2);

    // Only an unlocked object layer takes objects.
    EXPECT_FALSE(accepts({a0.get()}, g.get(), 0));
    EXPECT_FALSE(accepts({a0.get()}, slices.get(), 0));
    c->setLocked(true);
    EXPECT_FALSE(accepts({a0.get()}, c.get(), -1));
}

TEST_F(LayerDragTest, AMoveThatRunsOutOfMemoryAtAnyReportLeavesBothLayersAndTheUndoStackAsTheyWere)
{
    const QList<VXDrawableObjectPtr> before = a->objects();
    const QList<VXDrawableObjectPtr> targetBefore = b->objects();
    a->selectAll();
    const QList<VXDrawableObjectPtr> selected = a->selection();
    forgetEdits();
    for (int at = 0;; ++at) {
        SCOPED_TRACE(at);
        try {
            testsupport::FailingEditProgress presenter(at);
            controller->moveDrawables(before, b.get(), 0);
            break; // past the last report: the move went through
        } catch (const platform::EditNotDone& failure) {
            EXPECT_TRUE(failure.isUndone());
        }
        EXPECT_EQ(a->objects(), before);
        EXPECT_EQ(b->objects(), targetBefore);
        EXPECT_EQ(a->selection(), selected);
        EXPECT_EQ(undo->groupingLevel(), 0);
        EXPECT_EQ(undo->numberOfUndoActions(), 0);
    }
    EXPECT_EQ(b->countOfObjects(), targetBefore.size() + before.size());
}

TEST_F(LayerDragTest, ASelectionOfInterleavedObjectsMovesAsABlockThatUndoAndRedoPutBackExactly)
{
    for (int i = 3; i < 10; ++i)
        a->addObject(layerstest::makePath(5 * i, QStringLiteral("a%1").arg(i)));
    const QList<VXDrawableObjectPtr> before = a->objects();
    const QList<VXDrawableObjectPtr> targetBefore = b->objects();
    // Every third object, handed over top-most first as the outline's rows give them.
    QList<VXDrawableObjectPtr> picked;
    for (qsizetype i = before.size() - 1; i >= 0; i -= 3)
        picked.append(before[i]);
    const QList<VXDrawableObjectPtr> block(picked.crbegin(), picked.crend());
    forgetEdits();

    ASSERT_TRUE(controller->moveDrawables(picked, b.get(), 1)); // between b's two objects
    const QList<VXDrawableObjectPtr> moved =
        QList<VXDrawableObjectPtr>{targetBefore[0]} + block + QList<VXDrawableObjectPtr>{targetBefore[1]};
    EXPECT_EQ(b->objects(), moved);
    EXPECT_EQ(b->selection(), block);
    EXPECT_EQ(a->countOfObjects(), before.size() - block.size());
    for (const VXDrawableObjectPtr& object : block)
        EXPECT_EQ(object->layer(), b.get());
    endStep();
    undo->undo();
    EXPECT_EQ(a->objects(), before);
    EXPECT_EQ(b->objects(), targetBefore);
    for (const VXDrawableObjectPtr& object : block)
        EXPECT_EQ(object->layer(), a.get());
    undo->redo();
    EXPECT_EQ(b->objects(), moved);
    EXPECT_EQ(a->countOfObjects(), before.size() - block.size());
}

// The move's own bookkeeping must stay small beside the layer edits it makes: ordering the
// objects by asking each comparison for two indexes took longer than the edits themselves.
// Counted in index lookups, which a busy machine cannot stretch as it stretches time.
TEST_F(LayerDragTest, MovingAHundredThousandObjectsCostsLittleMoreThanTheLayerEditsItMakes)
{
    constexpr int kObjects = 100000;
    const VXStylePtr style = VXStyle::styleWithFillColourStrokeColour({}, Qt::black);
    QList<VXDrawableObjectPtr> objects;
    objects.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i) {
        platform::BezierPath line;
        line.appendBezierPathWithPoints(QPolygonF{QPointF(i % 400, i / 400), QPointF(i % 400 + 1, i / 400)});
        objects.append(VXDrawablePath::drawablePathWithBezierPathWithStyle(line, style));
    }
    a->addObjectsFromArray(objects);
    const QList<VXDrawableObjectPtr> all = a->objects();
    const QList<VXDrawableObjectPtr> rows(all.crbegin(), all.crend()); // top-most first
    QList<int> indexes(all.size());
    std::iota(indexes.begin(), indexes.end(), 0);
    QList<int> onTop(all.size());
    std::iota(onTop.begin(), onTop.end(), b->countOfObjects());
    forgetEdits();
    const auto lookupsOf = [&](const std::function<void()>& edit) {
        const qint64 before = platform::ObjectStorage::lookupsOnThisThread();
        edit();
        const qint64 lookups = platform::ObjectStorage::lookupsOnThisThread() - before;
        EXPECT_EQ(b->selection(), all);
        endStep();
        undo->undo();
        EXPECT_EQ(a->objects(), all);
        return lookups;
    };
    const qint64 move = lookupsOf([&] { controller->moveDrawables(rows, b.get(), 0); });
    const qint64 edits = lookupsOf([&] {
        a->removeObjectsAtIndexes(indexes);
        b->insertObjectsAtIndexes(all, onTop);
        b->exchangeSelectionWithObjectsFromArray(all);
    });
    // One lookup per object to order them and a few of its own; the sort asked millions.
    EXPECT_LE(move - edits, kObjects + 10) << "move " << move << " lookups, edits " << edits;
}

TEST_F(LayerDragTest, ObjectsReorderWithinTheirLayer)
{
    const VXDrawableObjectPtr a0 = a->objectInObjectsAtIndex(0);
    // Row position 0 is above the top-most object.
    ASSERT_TRUE(drop({a0.get()}, a.get(), 0));
    EXPECT_EQ(a->objectInObjectsAtIndex(2), a0);
    EXPECT_EQ(undoName(), QStringLiteral("Change Object Order"));
    endStep();
    undo->undo();
    EXPECT_EQ(a->objectInObjectsAtIndex(0), a0);
}

} // namespace
