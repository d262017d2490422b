#pragma once

// Keys typed in a panel (a window whose role is Panel: Colours, Fonts, palettes) that nothing in
// it takes do what the main window's menu items bound to them do, along the responder chain: the
// panel's own responders first, then the main window's, so Delete, Cut, Copy, Paste and Select
// All reach the drawing behind the panel. A key the panel's focused field takes stays there, and
// one no responder takes goes on to the panel itself. Windows that stand for themselves (help,
// About) keep every key typed there.

#include <QObject>

namespace platform {

class PanelKeys : public QObject {
public:
    // Installs the hand-off on the application; called once, as it starts.
    static void passUntakenKeysToTheMainWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace platform
