#include "terrain/layer/ContourCache.h"

ContourCache::ContourCache(ContourResult result)
    : m_paths(std::move(result.paths)), m_strands(std::move(result.strands)), m_leftOut(std::move(result.leftOut))
    , m_exhausted(result.exhausted), m_outOfMemory(result.outOfMemory), m_segments(std::move(result.segments))
{
    m_strands.resize(m_paths.size());
    trim();
}

void ContourCache::replaceLevel(qsizetype level, const QPainterPath& path, const QList<Strand>& strands, bool leftOut)
{
    while (m_paths.size() <= level) {
        m_paths.append(QPainterPath());
        m_strands.append(QList<Strand>());
    }
    m_paths[level] = path;
    m_strands[level] = strands;
    if (leftOut)
        m_leftOut.insert(level);
    else
        m_leftOut.remove(level);
    trim();
}

QString ContourCache::problem() const
{
    return ContourComputation::problemText(m_exhausted, m_leftOut.size(), m_outOfMemory);
}

void ContourCache::trim()
{
    while (!m_paths.isEmpty() && m_paths.last().isEmpty()) {
        m_paths.removeLast();
        m_strands.removeLast();
    }
}
