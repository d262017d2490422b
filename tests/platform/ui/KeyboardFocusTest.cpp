#include "UiTestSupport.h"

#include "platform/ui/ColourWell.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PanelKeys.h"
#include "platform/ui/ResponderChain.h"
#include "platform/ui/WindowRole.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using platform::Menu;
using platform::MenuItem;

namespace {

// The view the user works in: it answers the Edit menu's commands.
class Drawing : public QWidget {
    Q_OBJECT

public:
    Drawing() { setFocusPolicy(Qt::StrongFocus); }

    int deletes = 0;
    int selectAlls = 0;

    Q_INVOKABLE void delete_(QObject*) { ++deletes; }
    Q_INVOKABLE void selectAll(QObject*) { ++selectAlls; }
};

// A list of a panel's own, with its own meaning for Delete.
class Swatches : public QWidget {
    Q_OBJECT

public:
    Swatches() { setFocusPolicy(Qt::StrongFocus); }

    int deletes = 0;

    Q_INVOKABLE void delete_(QObject*) { ++deletes; }
};

// A map window: the drawing beside a side panel holding one control of each kind and a field,
// with an Edit menu whose items go along the chain from the window's focus.
class KeyboardFocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::KeyboardFocus::keepKeyboardOffControls();
        platform::PanelKeys::passUntakenKeysToTheMainWindow();
        platform::ResponderChain::trackWindowActivation();
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(drawing);
        // The side panel scrolls: a click Qt would pass up to it takes no keyboard either.
        auto* panel = new QWidget;
        auto* controls = new QVBoxLayout(panel);
        auto* scroller = new QScrollArea;
        scroller->setWidget(panel);
        scroller->setWidgetResizable(true);
        layout->addWidget(scroller);
        auto* tabs = new QTabBar;
        tabs->addTab("Style");
        tabs->addTab("Layers");
        auto* segment = new QToolButton;
        segment->setText("Round");
        segment->setCheckable(true);
        auto* menu = new QComboBox;
        menu->addItems({"None", "Outside Path"});
        auto* group = new QGroupBox("Shadow");
        group->setCheckable(true);
        group->setMinimumSize(80, 40);
        clicked = {tabs,
                   segment,
                   new QPushButton("Edit..."),
                   new QCheckBox("Shared"),
                   new QRadioButton("Solid"),
                   menu,
                   new QSlider(Qt::Horizontal),
                   new QDial,
                   group,
                   new platform::ColourWell};
        for (QWidget* control : clicked)
            controls->addWidget(control);
        controls->addWidget(field);
        controls->addWidget(stepper);

        auto* bar = new QMenuBar(&window);
        auto* edit = new Menu("Edit", bar);
        bar->addMenu(edit);
        deleteItem = edit->addItemWithTitleActionKeyEquivalent("Delete", "delete_");
        deleteItem->setStandardKey(QKeySequence::Delete);
        selectAllItem = edit->addItemWithTitleActionKeyEquivalent("Select All", "selectAll", "a");
        window.resize(600, 500);
        uitest::activate(&window);
        drawing->setFocus(Qt::MouseFocusReason);
    }

    // A click on a spin box's text reaches the field within it.
    static void clickText(QWidget* typedInto)
    {
        auto* text = typedInto->findChild<QLineEdit*>();
        QTest::mouseClick(text ? text : typedInto, Qt::LeftButton);
    }

    void pressInField(QWidget* typedInto, Qt::Key key)
    {
        clickText(typedInto);
        ASSERT_TRUE(typedInto->hasFocus() || typedInto->isAncestorOf(QApplication::focusWidget()));
        // Select All takes the field's text, which the typing replaces.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), "12");
        QTest::keyClick(QApplication::focusWidget(), key);
        platform::RunLoop::runUntilIdle();
    }

    QWidget window;
    Drawing* drawing = new Drawing;
    QLineEdit* field = new QLineEdit;
    QDoubleSpinBox* stepper = new QDoubleSpinBox;
    QList<QWidget*> clicked;
    MenuItem* deleteItem = nullptr;
    MenuItem* selectAllItem = nullptr;
};

TEST_F(KeyboardFocusTest, AClickOnAControlLeavesTheEditCommandsWithTheDrawingAndTabStillReachesIt)
{
    for (QWidget* control : clicked) {
        SCOPED_TRACE(control->metaObject()->className());
        uitest::activate(&window);
        const QPoint inside = qobject_cast<QGroupBox*>(control) ? QPoint(8, 8) : control->rect().center();
        QTest::mouseClick(control, Qt::LeftButton, {}, inside);
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        EXPECT_EQ(window.focusWidget(), drawing);
        EXPECT_TRUE(deleteItem->validate());
        EXPECT_TRUE(selectAllItem->validate());
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus);
    }
    // A spin box's arrows step it without taking the keyboard.
    QTest::mouseClick(stepper, Qt::LeftButton, {}, QPoint(stepper->width() - 6, stepper->height() / 4));
    EXPECT_DOUBLE_EQ(stepper->value(), 1);
    EXPECT_EQ(window.focusWidget(), drawing);
    // The Delete key reaches the drawing, as the menu does.
    QTest::keyClick(drawing, Qt::Key_Delete);
    EXPECT_EQ(drawing->deletes, 1);
    // Tab goes through the controls.
    drawing->setFocus(Qt::TabFocusReason);
    QSet<QWidget*> reached;
    for (int i = 0; i < 3 * clicked.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.insert(QApplication::focusWidget());
    }
    for (QWidget* control : clicked)
        EXPECT_TRUE(reached.contains(control) || reached.contains(control->focusProxy()))
            << control->metaObject()->className();
}

TEST_F(KeyboardFocusTest, AFieldTakesTheEditCommandsWhileTypedInAndGivesThemBackOnReturnOrEscape)
{
    for (QWidget* typedInto : {static_cast<QWidget*>(field), static_cast<QWidget*>(stepper)}) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            SCOPED_TRACE(typedInto->metaObject()->className());
            clickText(typedInto);
            // Select All acts on the typed text, not on the drawing.
            EXPECT_NE(QApplication::focusWidget(), drawing);
            EXPECT_TRUE(selectAllItem->validate());
            EXPECT_NE(selectAllItem->handlerOfAction(), drawing);
            pressInField(typedInto, key);
            EXPECT_EQ(QApplication::focusWidget(), drawing);
            EXPECT_EQ(selectAllItem->handlerOfAction(), drawing);
        }
    }
    EXPECT_EQ(field->text(), "12");
    EXPECT_DOUBLE_EQ(stepper->value(), 12);
    EXPECT_EQ(drawing->selectAlls, 0);
}

TEST_F(KeyboardFocusTest, KeysNoWidgetOfAPanelTakesActOnTheMainWindowButASheetKeepsThem)
{
    QWidget tool(nullptr, Qt::Tool);
    QDialog modeless; // as the Fonts panel is
    platform::setWindowRole(modeless, platform::WindowRole::Panel);
    QDialog sheet(&window);
    sheet.setWindowModality(Qt::WindowModal);
    int acted = 0;
    for (QWidget* panel : {&tool, static_cast<QWidget*>(&modeless), static_cast<QWidget*>(&sheet)}) {
        SCOPED_TRACE(panel->metaObject()->className());
        auto* swatch = new QPushButton("Red", panel);
        auto* hex = new QLineEdit("ff0000", panel);
        (new QVBoxLayout(panel))->addWidget(swatch);
        panel->layout()->addWidget(hex);
        uitest::activate(panel);
        if (panel != &sheet)
            ++acted;
        QTest::mouseClick(swatch, Qt::LeftButton);
        QTest::keyClick(swatch, Qt::Key_Delete);
        QTest::keyClick(swatch, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(drawing->deletes, acted);
        EXPECT_EQ(drawing->selectAlls, acted);
        // A field of the panel keeps the keys it edits with.
        hex->setFocus();
        hex->setCursorPosition(0);
        QTest::keyClick(hex, Qt::Key_Delete);
        EXPECT_EQ(hex->text(), "f0000");
        EXPECT_EQ(drawing->deletes, acted);
        panel->hide();
    }
    // The panel's own responders come first.
    auto* swatches = new Swatches;
    tool.layout()->addWidget(swatches);
    uitest::activate(&tool);
    swatches->setFocus();
    QTest::keyClick(swatches, Qt::Key_Delete);
    EXPECT_EQ(swatches->deletes, 1);
    EXPECT_EQ(drawing->deletes, acted);
}

TEST_F(KeyboardFocusTest, AFieldTheUserCannotTypeInLeavesTheKeyboardUntilItBecomesEditable)
{
    auto* name = new QLineEdit("Road");
    name->setReadOnly(true);
    auto* shown = new QDoubleSpinBox;
    shown->setReadOnly(true);
    auto* panel = field->parentWidget()->layout();
    panel->addWidget(name);
    panel->addWidget(shown);
    uitest::activate(&window);
    for (QWidget* readOnly : {static_cast<QWidget*>(name), static_cast<QWidget*>(shown)}) {
        SCOPED_TRACE(readOnly->metaObject()->className());
        QTest::mouseClick(readOnly, Qt::LeftButton);
        EXPECT_EQ(window.focusWidget(), drawing);
        clickText(readOnly);
        EXPECT_EQ(window.focusWidget(), drawing);
        EXPECT_EQ(deleteItem->handlerOfAction(), drawing);
    }
    // A click on a control afterwards keeps it there too, and Delete reaches the drawing.
    QTest::mouseClick(clicked[1], Qt::LeftButton);
    QTest::keyClick(drawing, Qt::Key_Delete);
    EXPECT_EQ(drawing->deletes, 1);

    // Made editable, as a double-click does, the field takes the keys until Escape.
    name->setReadOnly(false);
    name->setFocus(Qt::OtherFocusReason);
    EXPECT_NE(selectAllItem->handlerOfAction(), drawing);
    pressInField(name, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), drawing);
    EXPECT_EQ(name->text(), "12");
}

TEST_F(KeyboardFocusTest, ListsTheUserDidNotChooseNeverKeepTheKeysMeantForTheDrawing)
{
    auto* list = new QListWidget;
    list->addItem("width");
    list->item(0)->setFlags(list->item(0)->flags() | Qt::ItemIsEditable);
    // Rows taken by Tab only, as a panel's table is, with a pop-up for an editor.
    auto* rows = new QWidget;
    rows->setFocusPolicy(Qt::TabFocus);
    auto* popUp = new QComboBox(rows);
    field->parentWidget()->layout()->addWidget(list);
    field->parentWidget()->layout()->addWidget(rows);
    uitest::activate(&window);

    // The program focuses the list to open an editor in a row, as "+" does in a table: the
    // editor's end gives the keyboard to the drawing, not to the list it closed into.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        list->setFocus();
        list->editItem(list->item(0));
        QTest::keyClicks(QApplication::focusWidget(), "x");
        QTest::keyClick(QApplication::focusWidget(), key);
        platform::RunLoop::runUntilIdle();
        EXPECT_EQ(QApplication::focusWidget(), drawing);
    }
    EXPECT_EQ(list->item(0)->text(), "x");
    popUp->setFocus();
    rows->setFocus();
    platform::RunLoop::runUntilIdle();
    EXPECT_EQ(QApplication::focusWidget(), drawing);

    // A list the user clicked is the view the user works in, and gets the keyboard back.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ASSERT_EQ(QApplication::focusWidget(), list);
    pressInField(field, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), list);
}

} // namespace

#include "KeyboardFocusTest.moc"
