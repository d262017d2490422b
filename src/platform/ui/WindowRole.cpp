#include "platform/ui/WindowRole.h"

#include <QVariant>
#include <QWidget>

namespace platform {

namespace {

constexpr char kWindowRole[] = "platformWindowRole";

} // namespace

void setWindowRole(QWidget& window, WindowRole role)
{
    window.setProperty(kWindowRole, int(role));
}

WindowRole windowRole(const QWidget& window)
{
    const QVariant role = window.property(kWindowRole);
    if (role.isValid())
        return WindowRole(role.toInt());
    return window.windowType() == Qt::Tool ? WindowRole::Panel : WindowRole::OwnWindow;
}

} // namespace platform
