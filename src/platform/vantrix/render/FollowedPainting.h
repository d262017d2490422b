#pragma once

// A painting on pool threads followed from the thread that waits for it, object by object rather
// than tile by tile: an object crossing many small tiles would be laid out and drawn once for each.
//
// The painters count the steps they take (RenderSteps::nextStep: an object drawn, its casing or
// its labels). Every so many steps one of them pauses until the waiting thread has been told how
// far they are. The report runs there, where a progress window may run events, and it may stop
// the painting, which every painter hears at its next step. A painter pauses only while it holds
// no DrawingExclusion lock, so whatever the waiting thread draws meanwhile never waits for it.

#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class FollowedPainting {
public:
    // Told the fraction painted (0..1, never falling); answers false to stop.
    using Proceed = std::function<bool(double fraction)>;

    // About `expectedSteps` steps in all; the painting reports about a hundred times over them.
    FollowedPainting(Proceed proceed, qint64 expectedSteps);
    FollowedPainting(const FollowedPainting&) = delete;
    FollowedPainting& operator=(const FollowedPainting&) = delete;

    // Paints every index below `count` as paintInParallel does, reporting while it paints.
    // False when a part failed or the report stopped it (see stopped).
    bool paint(qsizetype count, const std::function<void(qsizetype index)>& paintIndex);
    bool stopped() const;

    // Before each step of a painting on this thread: false when a followed painting was stopped.
    static bool stepTaken();
    // Whether a followed painting on this thread was stopped (between layers).
    static bool stopHeard();

private:
    class Painter;

    bool takeStep();
    // On a painter: waits until the waiting thread answered a report of `steps`.
    void ask(qint64 steps);
    // On the waiting thread: answers reports until every index is painted.
    void answerUntilPainted(qsizetype count);
    double fractionOf(qint64 steps) const;
    // On the waiting thread: tells m_proceed.
    void tell(double fraction);

    const Proceed m_proceed;
    const qint64 m_expectedSteps;
    const qint64 m_stepsPerReport;
    const std::thread::id m_waiter = std::this_thread::get_id();
    std::atomic<qint64> m_steps{0};
    std::atomic<qint64> m_nextReport;
    std::atomic<bool> m_stopped{false};
    double m_told = 0; // the waiting thread's alone

    std::exception_ptr m_failure;  // thrown by m_proceed, thrown again once the painters ended

    std::mutex m_mutex;
    std::condition_variable m_changed;
    quint64 m_asked = 0;    // reports asked for by paused painters, one at a time
    quint64 m_answered = 0;
    qint64 m_askedSteps = 0;
    qsizetype m_painted = 0; // indices painted or failed
};

} // namespace platform
