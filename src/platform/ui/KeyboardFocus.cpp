#include "platform/ui/KeyboardFocus.h"

#include "platform/foundation/RunLoop.h"

#include <QAbstractButton>
#include <QAbstractItemView>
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

bool KeyboardFocus::isReadOnlyField(const QWidget& widget)
{
    if (const auto* field = qobject_cast<const QLineEdit*>(&widget))
        return field->isReadOnly();
    if (const auto* stepper = qobject_cast<const QAbstractSpinBox*>(&widget))
        return stepper->isReadOnly();
    return false;
}

bool KeyboardFocus::isViewUserWorksIn(const QWidget& widget, Qt::FocusReason reason)
{
    // The menu bar holds the keyboard only while the user goes through its menus.
    if (widget.isWindow() || reason == Qt::MenuBarFocusReason || !(widget.focusPolicy() & Qt::ClickFocus)
        || takesKeyboardByTabOnly(widget) || isTextField(widget))
        return false;
    // A list counts once the user chose it, not when the program focused it to open an editor.
    return reason != Qt::OtherFocusReason || !qobject_cast<const QAbstractItemView*>(&widget);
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
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const QPointer<QWidget> previous = std::exchange(m_focused, widget);
        m_focusedByPress = reason == Qt::MouseFocusReason ? widget : nullptr;
        if (isViewUserWorksIn(*widget, reason))
            rememberView(*widget);
        else if (reason == Qt::OtherFocusReason && previous && widget->isAncestorOf(previous)
                 && !widget->isWindow() && !(widget->focusPolicy() & Qt::ClickFocus))
            passOnFromClosingEditor(*widget);
        break;
    }
    case QEvent::MouseButtonPress:
        // A press that gave the keyboard to a spin box's arrows (which step its value like a
        // stepper) or to a field the user cannot type in gives it back; a press on a spin box's
        // text reaches the field inside it.
        if (QWidget* focused = std::exchange(m_focusedByPress, nullptr);
            focused && (focused == widget || focused->isAncestorOf(widget))
            && (isReadOnlyField(*focused) || (focused == widget && qobject_cast<QAbstractSpinBox*>(widget))))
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
    // The field answers the key first (it may commit its edit, the pane holding it may be made
    // again, a list may close it as its editor and take the keyboard); then the keyboard goes
    // back, unless the user has put it elsewhere meanwhile.
    RunLoop::runOnMainThread(
        [window, field = QPointer<QWidget>(&field)] {
            const QWidget* focus = window->focusWidget();
            if (!field || focus == field || (focus && focus->isAncestorOf(field)))
                giveKeyboardBack(*window);
        },
        window);
}

void KeyboardFocus::passOnFromClosingEditor(QWidget& taker)
{
    // After the focus change ends; unless the user has put the keyboard elsewhere meanwhile.
    RunLoop::runOnMainThread(
        [taker = QPointer<QWidget>(&taker)] {
            if (taker && taker->hasFocus())
                giveKeyboardBack(*taker->window());
        },
        &taker);
}

} // namespace platform
