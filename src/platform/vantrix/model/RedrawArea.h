#pragma once

// Where a change must be drawn again, gathered from the areas of what it touched. An area of
// no width or height (a line collapsed to a point, a level line with no stroke) is the place it
// lies: QRectF's union and intersection take it for nothing, and what was drawn there, its
// selection knobs above all, would stay on screen.

#include <QRectF>
#include <algorithm>
#include <cmath>
#include <optional>

class RedrawArea {
public:
    // Whether `area` stands for a place: all of it finite.
    static bool isPlace(const QRectF& area)
    {
        return std::isfinite(area.x()) && std::isfinite(area.y()) && std::isfinite(area.width())
               && std::isfinite(area.height());
    }

    void add(const QRectF& given)
    {
        if (!isPlace(given))
            return;
        const QRectF area = given.normalized();
        if (!m_bounds) {
            m_bounds = area;
            return;
        }
        m_bounds = QRectF(QPointF(std::min(m_bounds->left(), area.left()), std::min(m_bounds->top(), area.top())),
                          QPointF(std::max(m_bounds->right(), area.right()), std::max(m_bounds->bottom(), area.bottom())));
    }
    RedrawArea& operator|=(const QRectF& area)
    {
        add(area);
        return *this;
    }

    bool isEmpty() const { return !m_bounds; }
    // The box around every area added: a place even when it has no size; none when empty.
    const std::optional<QRectF>& bounds() const { return m_bounds; }

    RedrawArea translated(QPointF offset) const
    {
        RedrawArea moved;
        if (m_bounds)
            moved.m_bounds = m_bounds->translated(offset);
        return moved;
    }

private:
    std::optional<QRectF> m_bounds;
};
