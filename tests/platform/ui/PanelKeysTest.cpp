// A panel hands the keys nothing in it takes to the main window's items, yet keeps those no
// responder takes for its own handling.

#include "UiTestSupport.h"

#include "platform/ui/Menu.h"
#include "platform/ui/PanelKeys.h"
#include "platform/ui/ResponderChain.h"
#include "platform/ui/WindowRole.h"

#include <QDialog>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class Drawing : public QWidget {
    Q_OBJECT

public:
    Drawing() { setFocusPolicy(Qt::StrongFocus); }

    int deletes = 0;

    Q_INVOKABLE void delete_(QObject*) { ++deletes; }
};

// A panel with keys of its own (Escape closes it, Ctrl+X cuts its swatch).
class SwatchPanel : public QDialog {
public:
    QList<int> ownKeys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        ownKeys << (event->key() | int(event->modifiers()));
        QDialog::keyPressEvent(event);
    }
};

TEST(PanelKeys, APanelKeepsForItselfTheKeysNoResponderTakes)
{
    platform::PanelKeys::passUntakenKeysToTheMainWindow();
    platform::ResponderChain::trackWindowActivation();
    QWidget map;
    auto* drawing = new Drawing;
    (new QVBoxLayout(&map))->addWidget(drawing);
    auto* bar = new QMenuBar(&map);
    auto* edit = new platform::Menu("Edit", bar);
    bar->addMenu(edit);
    edit->addItemWithTitleActionKeyEquivalent("Delete", "delete_")->setStandardKey(QKeySequence::Delete);
    // Nothing in the map answers Cut.
    edit->addItemWithTitleActionKeyEquivalent("Cut", "cut")->setStandardKey(QKeySequence::Cut);
    uitest::activate(&map);
    drawing->setFocus();

    SwatchPanel panel;
    platform::setWindowRole(panel, platform::WindowRole::Panel);
    auto* swatch = new QPushButton("Red", &panel);
    (new QVBoxLayout(&panel))->addWidget(swatch);
    uitest::activate(&panel);
    swatch->setFocus();
    QTest::keyClick(swatch, Qt::Key_Delete);
    QTest::keyClick(swatch, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(drawing->deletes, 1);
    EXPECT_TRUE(panel.ownKeys.contains(Qt::Key_X | Qt::ControlModifier));
    EXPECT_FALSE(panel.ownKeys.contains(Qt::Key_Delete));
}

} // namespace

#include "PanelKeysTest.moc"
