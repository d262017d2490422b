#include "platform/ui/PanelKeys.h"

#include "platform/ui/Application.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/ResponderChain.h"
#include "platform/ui/WindowRole.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace platform {

namespace {

// The main window's item bound to the key; null when none is. Items that only show a key the
// window's view answers itself are left out.
MenuItem* itemOfMainWindowForKey(QWidget& main, const QKeyEvent& key)
{
    const QKeySequence pressed = keySequenceOfKeyPress(key);
    for (MenuItem* item : main.findChildren<MenuItem*>())
        if (item->shortcutContext() != Qt::WidgetShortcut && item->shortcuts().contains(pressed)
            && item->owningWindow() == &main)
            return item;
    return nullptr;
}

// A sheet in front of a panel is modal, and keeps its keys.
bool isPanel(const QWidget& window)
{
    return window.isWindow() && !window.isModal() && windowRole(window) == WindowRole::Panel;
}

} // namespace

void PanelKeys::passUntakenKeysToTheMainWindow()
{
    static PanelKeys* filter = nullptr;
    if (!filter && qApp) {
        filter = new PanelKeys;
        qApp->installEventFilter(filter);
    }
}

bool PanelKeys::eventFilter(QObject* watched, QEvent* event)
{
    // A key reaches the panel itself when no widget in it took it.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* panel = static_cast<QWidget*>(watched);
    if (!isPanel(*panel))
        return false;
    QWidget* main = ResponderChain::mainWindow();
    MenuItem* item = main && main != panel ? itemOfMainWindowForKey(*main, *static_cast<QKeyEvent*>(event)) : nullptr;
    if (!item)
        return false;
    // The panel's own chain answers first (a list of its own deletes its rows), then the main
    // window's. A key none of them took goes on to the panel's own handling.
    QObject* handler = item->target() ? item->handlerOfAction() : ResponderChain::firstResponderTo(item->action());
    return handler && item->isEnabledBy(handler) && Application::sendActionToFrom(item->action(), handler, item);
}

} // namespace platform
