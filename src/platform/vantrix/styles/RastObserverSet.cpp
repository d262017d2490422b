#include "platform/vantrix/styles/RastObserverSet.h"

#include <algorithm>

namespace {

// Added observers wait for the table in batches of this many, or fewer while the table is
// smaller: large enough to take them in together, small enough that the first question
// after a bulk add (a removal, as a map closes) takes them in within a frame.
constexpr size_t kMostWaiting = 16384;
constexpr size_t kFewestWaiting = 1024;

} // namespace

void RastObserverSet::insert(VXRasterizerObserver* observer, QObject* trackedObject)
{
    if (trackedObject)
        m_tracked.insert_or_assign(observer, trackedObject);
    else if (!m_tracked.empty())
        m_tracked.erase(observer);
    if (m_many.empty() && m_added.empty() && (!m_sole || m_sole == observer)) {
        m_sole = observer;
        return;
    }
    m_added.push_back(observer);
    if (m_added.size() >= std::clamp(m_many.size(), kFewestWaiting, kMostWaiting))
        settle();
}

void RastObserverSet::settle()
{
    if (m_added.empty())
        return;
    // Grown as its inserts grow it: room reserved for each batch rehashed the whole table.
    if (m_sole)
        m_many.insert(std::exchange(m_sole, nullptr));
    m_many.insert(m_added.cbegin(), m_added.cend());
    m_added = {};
}

bool RastObserverSet::remove(VXRasterizerObserver* observer)
{
    settle();
    if (!m_tracked.empty())
        m_tracked.erase(observer);
    if (m_sole == observer && observer) {
        m_sole = nullptr;
        return true;
    }
    if (m_many.erase(observer) == 0)
        return false;
    // Back inline: a set emptied by an undo gives its table back.
    if (m_many.size() == 1) {
        m_sole = *m_many.cbegin();
        m_many = decltype(m_many)();
    }
    return true;
}

std::vector<VXRasterizerObserver*> RastObserverSet::waitingNotHeld() const
{
    if (m_added.empty())
        return {};
    std::vector<VXRasterizerObserver*> waiting = m_added;
    std::sort(waiting.begin(), waiting.end());
    waiting.erase(std::unique(waiting.begin(), waiting.end()), waiting.end());
    std::erase_if(waiting, [&](VXRasterizerObserver* observer) { return observer == m_sole || m_many.contains(observer); });
    return waiting;
}

bool RastObserverSet::containsLive(VXRasterizerObserver* observer) const
{
    const bool present = (observer && observer == m_sole) || m_many.contains(observer)
        || std::find(m_added.cbegin(), m_added.cend(), observer) != m_added.cend();
    return present && (m_tracked.empty() || isLive(observer));
}

qsizetype RastObserverSet::removeGone()
{
    settle();
    std::vector<VXRasterizerObserver*> gone;
    for (const auto& [observer, object] : m_tracked)
        if (!object)
            gone.push_back(observer);
    for (VXRasterizerObserver* observer : gone)
        remove(observer);
    return qsizetype(gone.size());
}

bool RastObserverSet::isLive(VXRasterizerObserver* observer) const
{
    const auto it = m_tracked.find(observer);
    return it == m_tracked.cend() || it->second;
}
