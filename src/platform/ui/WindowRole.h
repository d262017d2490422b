#pragma once

// What a top-level window is to the user, set by the code that makes it. It decides where keys
// typed there that nothing takes go (PanelKeys) and whether the window, shown, keeps the
// application running.

class QWidget;

namespace platform {

enum class WindowRole {
    // Stands for itself: a document, the welcome window, help, About, Preferences, an alert.
    // Keys typed there stay there.
    OwnWindow,
    // Serves the window in front of it (palettes, Colours, Fonts, inspectors): keys it does not
    // take act on that window, and it never keeps the application running alone.
    Panel,
};

void setWindowRole(QWidget& window, WindowRole role);

// The role its maker set. Unset, a tool window, floating like a palette, is a panel, and any
// other window stands for itself.
WindowRole windowRole(const QWidget& window);

} // namespace platform
