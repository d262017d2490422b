#include "platform/vantrix/render/FollowedPainting.h"

#include "platform/vantrix/render/DrawingExclusion.h"
#include "platform/vantrix/render/PoolPainting.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

constexpr qint64 kReports = 100;
// The end is told once the last tile is painted, not when the steps expected are taken.
constexpr double kBeforeTheEnd = 0.99;

thread_local FollowedPainting* t_followed = nullptr;

} // namespace

// While a painter paints one index: its steps count for the painting, and its end is heard.
class FollowedPainting::Painter {
public:
    explicit Painter(FollowedPainting& painting)
        : m_painting(painting)
        , m_outer(std::exchange(t_followed, &painting))
    {
    }
    ~Painter()
    {
        t_followed = m_outer;
        const std::lock_guard lock(m_painting.m_mutex);
        ++m_painting.m_painted;
        m_painting.m_changed.notify_all();
    }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

private:
    FollowedPainting& m_painting;
    FollowedPainting* m_outer;
};

FollowedPainting::FollowedPainting(Proceed proceed, qint64 expectedSteps)
    : m_proceed(std::move(proceed))
    , m_expectedSteps(std::max<qint64>(expectedSteps, 1))
    , m_stepsPerReport(std::max<qint64>(m_expectedSteps / kReports, 1))
    , m_nextReport(m_stepsPerReport)
{
}

bool FollowedPainting::paint(qsizetype count, const std::function<void(qsizetype index)>& paintIndex)
{
    const bool painted = paintInParallel(count, [&](qsizetype index) {
        const Painter painter(*this);
        paintIndex(index);
    }, [&] { answerUntilPainted(count); });
    if (painted)
        tell(1.0);
    if (m_failure)
        std::rethrow_exception(m_failure);
    return painted && !stopped();
}

bool FollowedPainting::stopped() const
{
    return m_stopped.load(std::memory_order_relaxed);
}

bool FollowedPainting::stepTaken()
{
    FollowedPainting* painting = t_followed;
    return !painting || painting->takeStep();
}

bool FollowedPainting::stopHeard()
{
    const FollowedPainting* painting = t_followed;
    return painting && painting->stopped();
}

bool FollowedPainting::takeStep()
{
    if (stopped())
        return false;
    // Steps begun: this one is not drawn yet.
    const qint64 taken = m_steps.fetch_add(1, std::memory_order_relaxed);
    qint64 due = m_nextReport.load(std::memory_order_relaxed);
    // Inside an object, a report waits for a later step.
    if (taken < due || DrawingExclusion::heldOnThisThread())
        return true;
    if (!m_nextReport.compare_exchange_strong(due, taken + m_stepsPerReport, std::memory_order_relaxed))
        return true;
    if (std::this_thread::get_id() == m_waiter)
        tell(fractionOf(taken)); // painted on the waiting thread itself (a pool thread, or the process ending)
    else
        ask(taken);
    return !stopped();
}

void FollowedPainting::ask(qint64 steps)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_asked == m_answered; });
    const quint64 ticket = ++m_asked;
    m_askedSteps = steps;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_answered >= ticket; });
}

void FollowedPainting::answerUntilPainted(qsizetype count)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_asked > m_answered || m_painted == count; });
        if (m_asked == m_answered)
            return;
        const qint64 steps = m_askedSteps;
        lock.unlock();
        tell(fractionOf(steps));
        lock.lock();
        ++m_answered;
        m_changed.notify_all();
    }
}

double FollowedPainting::fractionOf(qint64 steps) const
{
    return std::min(double(steps) / double(m_expectedSteps), kBeforeTheEnd);
}

void FollowedPainting::tell(double fraction)
{
    if (stopped())
        return;
    // Painters pausing at once may ask out of order.
    m_told = std::max(m_told, fraction);
    try {
        if (!m_proceed(m_told))
            m_stopped = true;
    } catch (...) {
        // Thrown on once the painters, paused or not, have heard the stop and ended.
        m_failure = std::current_exception();
        m_stopped = true;
    }
}

} // namespace platform
