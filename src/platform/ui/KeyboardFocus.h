#pragma once

// Where the keyboard stays in a window. A click on a control that takes no typing (a button,
// check box, radio button, slider, dial, pop-up menu, tab bar, checkable group box) leaves the
// keyboard where it was, on the view the user works in, so the window's commands (Delete,
// Copy, Select All...) keep reaching that view along the responder chain; Tab and Shift+Tab
// still reach every control. Our own controls declare the same by taking Qt::TabFocus. A click
// on a spin box's arrows, which only step its value, leaves the keyboard where it was too, as
// does a click on a field the user cannot type in (a name shown read-only until a double-click
// makes it editable): for the keyboard it is a label.
//
// A text field takes the keyboard while the user types in it. In an ordinary window or a
// panel, Return, Enter or Escape then ends its edit and gives the keyboard back to the view
// that had it before; dialogs keep those keys for their buttons. A widget that takes no
// keyboard by a click (a panel's list, a scroll area) passes on what one of its own editors
// hands it back as that editor closes.
//
// The view given the keyboard back is one that takes it by a click, never a control or a
// field; a list only once the user put the keyboard on it, so a list the program focused to
// open an editor never receives the keys meant for the drawing.

#include <QHash>
#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace platform {

class KeyboardFocus : public QObject {
public:
    // Installs the behaviour on the application; called once, as it starts. Controls made
    // from then on take the keyboard by Tab only.
    static void keepKeyboardOffControls();

    // A control that takes no typing, or a scroll area that a click on a control within it
    // would otherwise reach (Qt gives a click's focus to the nearest ancestor that takes it).
    static bool takesKeyboardByTabOnly(const QWidget& widget);
    // A field that shows a value as text, whether or not the user may type in it now.
    static bool isTextField(const QWidget& widget);
    // A text field the user cannot type in.
    static bool isReadOnlyField(const QWidget& widget);

    // Gives the keyboard of `window` back to the last view that had it (neither a control nor
    // a text field), else to the window itself.
    static void giveKeyboardBack(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static KeyboardFocus& instance();
    static bool isViewUserWorksIn(const QWidget& widget, Qt::FocusReason reason);
    void rememberView(QWidget& view);
    void endTypingAfter(const QKeyEvent& key, QWidget& field);
    void passOnFromClosingEditor(QWidget& taker);

    // Per window, while it lives.
    QHash<const QWidget*, QPointer<QWidget>> m_lastView;
    // What the press being delivered gave the keyboard to, if anything.
    QPointer<QWidget> m_focusedByPress;
    // What had the keyboard last.
    QPointer<QWidget> m_focused;
};

} // namespace platform
