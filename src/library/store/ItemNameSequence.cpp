#include "library/store/ItemNameSequence.h"

#include <utility>

ItemNameSequence::ItemNameSequence(QString name, std::function<bool(const QString&)> isTaken)
    : m_name(std::move(name))
    , m_isTaken(std::move(isTaken))
{
}

QString ItemNameSequence::next()
{
    for (;; ++m_suffix) {
        QString candidate = m_suffix == 0 ? m_name : QStringLiteral("%1-%2").arg(m_name).arg(m_suffix);
        if (!m_isTaken(candidate))
            return candidate;
    }
}
