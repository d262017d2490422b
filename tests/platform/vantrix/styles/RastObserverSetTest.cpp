#include "platform/vantrix/styles/RastObserverSet.h"
#include "platform/vantrix/styles/VXFill.h"
#include "platform/vantrix/styles/VXStyle.h"

#include <QObject>
#include <algorithm>
#include <malloc.h>
#include <memory>
#include <thread>
#include <vector>
#include <gtest/gtest.h>

namespace {

// As a drawable observes its style: it stops observing before it goes, so it is not tracked.
struct Drawn : VXRasterizerObserver {
    int told = 0;
    void rasterizerWillChangeKeyPath(VXRasterizer*, const QString&) override { ++told; }
    void rasterizerDidChangeKeyPath(VXRasterizer*, const QString&) override { ++told; }
    bool stopsObservingBeforeDestruction() const override { return true; }
};

// As a view observes a component: forgotten when it is destroyed.
struct Watching : QObject, VXRasterizerObserver {
    int told = 0;
    void rasterizerWillChangeKeyPath(VXRasterizer*, const QString&) override { ++told; }
    void rasterizerDidChangeKeyPath(VXRasterizer*, const QString&) override { ++told; }
};

std::vector<VXRasterizerObserver*> liveObservers(const RastObserverSet& set)
{
    std::vector<VXRasterizerObserver*> live;
    set.forEachLive([&](VXRasterizerObserver* observer) { live.push_back(observer); });
    return live;
}

} // namespace

TEST(RastObserverSet, HoldsEachObserverOnceAndForgetsTrackedObserversOnceDestroyed)
{
    RastObserverSet set;
    Drawn a, b;
    set.insert(&a, nullptr);
    set.insert(&a, nullptr);
    EXPECT_EQ(set.size(), 1);
    EXPECT_FALSE(set.remove(&b));
    set.insert(&b, nullptr);
    set.insert(&a, nullptr);
    EXPECT_EQ(set.size(), 2);
    EXPECT_TRUE(set.remove(&a));
    EXPECT_FALSE(set.remove(&a));
    EXPECT_EQ(liveObservers(set), std::vector<VXRasterizerObserver*>{&b});

    auto watching = std::make_unique<Watching>();
    set.insert(watching.get(), watching.get());
    EXPECT_TRUE(set.containsLive(watching.get()));
    VXRasterizerObserver* gone = watching.get();
    watching.reset();
    EXPECT_FALSE(set.containsLive(gone));
    EXPECT_EQ(liveObservers(set), std::vector<VXRasterizerObserver*>{&b});
    EXPECT_EQ(set.removeGone(), 1);
    EXPECT_EQ(set.size(), 1);
    EXPECT_TRUE(set.remove(&b));
    EXPECT_EQ(set.size(), 0);
    EXPECT_TRUE(liveObservers(set).empty());
}

// Each object of a map observes its style's components: where each has a style of its own, the
// observation must cost the component nothing, and a style shared by a pasted million must
// give back what it took for them once the paste is undone.
TEST(RastObserverSet, AnObjectAloneOnItsStyleCostsNothingAndAnUndonePasteGivesBackItsTable)
{
    constexpr int kStyles = 2000;
    std::vector<VXStylePtr> styles;
    std::vector<Drawn> drawn(kStyles);
    for (int i = 0; i < kStyles; ++i)
        styles.push_back(VXStyle::styleWithFillColourStrokeColour(Qt::white, Qt::black));
    size_t before = mallinfo2().uordblks;
    for (int i = 0; i < kStyles; ++i)
        styles[i]->renderersOfClass<VXFill>().first()->addRastObserver(&drawn[i]);
    EXPECT_LT(double(mallinfo2().uordblks - before) / kStyles, 8) << "bytes for each object alone on its style";

    constexpr int kPasted = 200'000;
    const VXFillPtr shared = styles.front()->renderersOfClass<VXFill>().first();
    std::vector<Drawn> pasted(kPasted);
    shared->setColour(Qt::blue); // what a first edit sets up for good
    before = mallinfo2().uordblks;
    for (Drawn& observer : pasted)
        shared->addRastObserver(&observer);
    EXPECT_EQ(shared->rastObservers().size(), kPasted + 1);
    shared->setColour(Qt::red);
    EXPECT_EQ(pasted.back().told, 2);
    EXPECT_EQ(drawn.front().told, 4);
    for (Drawn& observer : pasted)
        shared->removeRastObserver(&observer);
    // The table for them took 2 MB; a few pages of the allocator's own may stay.
    EXPECT_LT(double(mallinfo2().uordblks) - double(before), 128 * 1024) << "bytes kept after the paste's undo";
    EXPECT_EQ(shared->rastObservers(), QList<VXRasterizerObserver*>{&drawn.front()});
}

// Observers added in bulk wait before they are taken into the table: whatever mix of adds,
// re-adds and removals comes before a question, each answer counts each observer once.
TEST(RastObserverSet, ObserversAddedInBulkAreHeldOnceThroughReAddsAndRemovals)
{
    constexpr int kObservers = 5000;
    std::vector<Drawn> drawn(kObservers);
    RastObserverSet set;
    for (Drawn& observer : drawn)
        set.insert(&observer, nullptr);
    for (int round = 0; round < 3; ++round)
        for (Drawn& observer : drawn)
            set.insert(&observer, nullptr);
    set.insert(&drawn.front(), nullptr);
    EXPECT_EQ(set.size(), kObservers);
    EXPECT_TRUE(set.containsLive(&drawn.back()));

    for (int i = 1; i < kObservers; i += 2)
        EXPECT_TRUE(set.remove(&drawn[i]));
    set.insert(&drawn[1], nullptr); // added back before the next question
    set.insert(&drawn[2], nullptr);
    EXPECT_EQ(set.size(), kObservers / 2 + 1);
    std::vector<VXRasterizerObserver*> expected;
    for (int i = 0; i < kObservers; ++i)
        if (i % 2 == 0 || i == 1)
            expected.push_back(&drawn[i]);
    std::vector<VXRasterizerObserver*> live = liveObservers(set);
    std::sort(live.begin(), live.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(live, expected);

    for (VXRasterizerObserver* observer : expected)
        EXPECT_TRUE(set.remove(observer));
    EXPECT_EQ(set.size(), 0);
    EXPECT_FALSE(set.remove(&drawn[2]));
    set.insert(&drawn[3], nullptr);
    EXPECT_EQ(liveObservers(set), std::vector<VXRasterizerObserver*>{&drawn[3]});
}

// Readers of a set whose observers still wait for its table (as a decoded group leaves them)
// leave it as it is: several threads may ask it at once, as pool threads painting a drawing do.
TEST(RastObserverSet, ReadersLeaveWaitingObserversWhereTheyAreSoThreadsMayReadTogether)
{
    constexpr int kObservers = 5000;
    std::vector<Drawn> drawn(kObservers);
    RastObserverSet set;
    for (Drawn& observer : drawn)
        set.insert(&observer, nullptr);
    for (int i = kObservers - 100; i < kObservers; ++i)
        set.insert(&drawn[i], nullptr); // waiting twice
    const RastObserverSet& reader = set;

    std::vector<VXRasterizerObserver*> live;
    live.reserve(kObservers); // before the heap is read
    const size_t before = mallinfo2().uordblks;
    EXPECT_EQ(reader.size(), kObservers);
    EXPECT_TRUE(reader.containsLive(&drawn.back()));
    EXPECT_TRUE(reader.containsLive(&drawn.front()));
    reader.forEachLive([&](VXRasterizerObserver* observer) { live.push_back(observer); });
    EXPECT_EQ(live.size(), size_t(kObservers));
    EXPECT_EQ(mallinfo2().uordblks, before) << "a reader took waiting observers into the table";

    std::vector<size_t> counted(4);
    std::vector<std::thread> threads;
    for (size_t& count : counted)
        threads.emplace_back([&] {
            for (const Drawn& observer : drawn)
                count += reader.containsLive(const_cast<Drawn*>(&observer)) ? 1 : 0;
            count += liveObservers(reader).size();
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counted, std::vector<size_t>(4, 2 * kObservers));
}
