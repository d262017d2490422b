#include "platform/ui/KeyboardFocus.h"

#include "platform/foundation/RunLoop.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabBar>
#include <utility>

namespace platform {

namespace {

bool endsTyping(const QKeyEvent& key)
{
    return !key.isAutoRepeat()
           && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Escape);
}

// Dialogs answer Return and Escape with their buttons; popups close on them.
bool givesKeyboardBackOnReturn(const QWidget& window)
{
    return window.windowType() == Qt::Window || window.windowType() == Qt::Tool;
}

} // namespace

KeyboardFocus& KeyboardFocus::instance()
{
    static auto* filter = new KeyboardFocus;
    return *filter;
}

void KeyboardFocus::keepKeyboardOffControls()
{
    static bool installed = false;
    if (!installed && qApp) {
        installed = true;
        qApp->installEventFilter(&instance());
    }
}

bool KeyboardFocus::takesKeyboardByTabOnly(const QWidget& widget)
{
    if (const auto* menu = qobject_cast<const QComboBox*>(&widget))
        return !menu->isEditable();
    if (const auto* box = qobject_cast<const QGroupBox*>(&widget))
        return box->isCheckable();
    return qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QAbstractSlider*>(&widget)
           || qobject_cast<const QTabBar*>(&widget) || qobject_cast<const QScrollArea*>(&widget);
}

bool KeyboardFocus::isTextField(const QWidget& widget)
{
    if (const auto* menu = qobject_cast<const QComboBox*>(&widget))
        return menu->isEditable();
    return qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget);
}

void KeyboardFocus::giveKeyboardBack(QWidget& window)
{
    const QPointer<QWidget> view = instance().m_lastView.value(&window);
    if (view && view->window() == &window && view->isVisible() && view->isEnabled())
        view->setFocus(Qt::OtherFocusReason);
    else
        window.setFocus(Qt::OtherFocusReason);
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::Polish:
        // Made with its policy set: Tab keeps reaching it, a click no longer takes the keyboard.
        if (takesKeyboardByTabOnly(*widget))
            widget->setFocusPolicy(Qt::FocusPolicy(widget->focusPolicy() & Qt::TabFocus));
        break;
    case QEvent::FocusIn:
        m_focusedByPress = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason ? widget : nullptr;
        // The menu bar holds the keyboard only while the user goes through its menus.
        if (!takesKeyboardByTabOnly(*widget) && !isTextField(*widget) && !widget->isWindow()
            && static_cast<QFocusEvent*>(event)->reason() != Qt::MenuBarFocusReason)
            rememberView(*widget);
        break;
    case QEvent::MouseButtonPress:
        // A spin box's arrows step its value like a stepper: a press on them that gave it the
        // keyboard gives it back (a press on its text reaches the field inside it).
        if (std::exchange(m_focusedByPress, nullptr) == widget && qobject_cast<QAbstractSpinBox*>(widget))
            giveKeyboardBack(*widget->window());
        break;
    case QEvent::KeyPress:
        if (widget == QApplication::focusWidget() && isTextField(*widget))
            endTypingAfter(*static_cast<QKeyEvent*>(event), *widget);
        break;
    default:
        break;
    }
    return false;
}

void KeyboardFocus::rememberView(QWidget& view)
{
    QWidget* window = view.window();
    if (!m_lastView.contains(window))
        connect(window, &QObject::destroyed, this, [this, window] { m_lastView.remove(window); });
    m_lastView.insert(window, &view);
}

void KeyboardFocus::endTypingAfter(const QKeyEvent& key, QWidget& field)
{
    QWidget* window = field.window();
    if (!endsTyping(key) || !givesKeyboardBackOnReturn(*window))
        return;
    // The field answers the key first (it may commit its edit, and the pane holding it may be
    // made again); then the keyboard goes back, unless the user has put it elsewhere meanwhile.
    RunLoop::runOnMainThread(
        [window, field = QPointer<QWidget>(&field)] {
            if (!field || window->focusWidget() == field)
                giveKeyboardBack(*window);
        },
        window);
}

} // namespace platform
