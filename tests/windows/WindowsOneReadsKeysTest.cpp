// Keys typed in a window the user reads for itself (help, reached too from Get Started and the
// tutorials; About; Preferences) act there and never on the map behind it, while a panel's untaken
// keys still reach the map.

#include "app/application/VLTMAppDelegate.h"
#include "app/application/VLTMHelpTrampoline.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/FontManager.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PanelKeys.h"
#include "platform/ui/ResponderChain.h"
#include "windows/help/VLTMWebViewWindowController.h"
#include "windows/preferences/QVNPrefsController.h"

#include <QApplication>
#include <QFontDialog>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The map's drawing: it answers the Edit menu, and counts what reached it.
class Drawing : public QWidget {
    Q_OBJECT

public:
    Drawing() { setFocusPolicy(Qt::StrongFocus); }

    QStringList edits;

    Q_INVOKABLE void delete_(QObject*) { edits << "delete"; }
    Q_INVOKABLE void selectAll(QObject*) { edits << "selectAll"; }
    Q_INVOKABLE void cut(QObject*) { edits << "cut"; }
    Q_INVOKABLE void paste(QObject*) { edits << "paste"; }
    Q_INVOKABLE void undo(QObject*) { edits << "undo"; }
};

QMessageBox* shownAboutWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* about = qobject_cast<QMessageBox*>(window); about && about->isVisible())
            return about;
    return nullptr;
}

void activate(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    platform::RunLoop::runUntilIdle();
}

class WindowsOneReadsKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::PanelKeys::passUntakenKeysToTheMainWindow();
        platform::ResponderChain::trackWindowActivation();
        (new QVBoxLayout(&map))->addWidget(drawing);
        auto* bar = new QMenuBar(&map);
        auto* edit = new platform::Menu("Edit", bar);
        bar->addMenu(edit);
        const std::pair<const char*, QKeySequence::StandardKey> items[] = {
            {"delete_", QKeySequence::Delete}, {"selectAll", QKeySequence::SelectAll}, {"cut", QKeySequence::Cut},
            {"paste", QKeySequence::Paste},    {"undo", QKeySequence::Undo}};
        for (const auto& [action, key] : items)
            edit->addItemWithTitleActionKeyEquivalent(action, action)->setStandardKey(key);
        activate(&map);
        drawing->setFocus();
    }

    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != &map)
                window->hide();
    }

    static void typeEditKeys(QWidget* into)
    {
        QTest::keyClick(into, Qt::Key_Delete);
        for (const Qt::Key key : {Qt::Key_A, Qt::Key_X, Qt::Key_V, Qt::Key_Z})
            QTest::keyClick(into, key, Qt::ControlModifier);
        platform::RunLoop::runUntilIdle();
    }

    QWidget map;
    Drawing* drawing = new Drawing;
};

TEST_F(WindowsOneReadsKeysTest, EditKeysInHelpAboutAndPreferencesActThereAndNeverOnTheMap)
{
    VLTMWebViewWindowController* help = VLTMWebViewWindowController::sharedWebWindowController();
    VLTMHelpTrampoline::sharedHelpTrampoline()->showHelpForIdentifier(QStringLiteral("export"));
    activate(help->window());
    QTextBrowser* text = help->webView();
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(40, 40));
    typeEditKeys(text);
    EXPECT_EQ(drawing->edits.join(", "), QString());
    // Select All took the help's text.
    EXPECT_EQ(text->textCursor().selectedText().size(), text->document()->characterCount() - 1);

    VLTMAppDelegate delegate;
    delegate.orderFrontStandardAboutPanel(nullptr);
    auto* about = shownAboutWindow();
    ASSERT_TRUE(about);
    EXPECT_FALSE(about->isModal());
    activate(about);
    typeEditKeys(QApplication::focusWidget() ? QApplication::focusWidget() : about);
    QWidget* preferences = QVNPrefsController::sharedPrefsController()->window();
    activate(preferences);
    typeEditKeys(QApplication::focusWidget() ? QApplication::focusWidget() : preferences);
    EXPECT_EQ(drawing->edits.join(", "), QString());
}

TEST_F(WindowsOneReadsKeysTest, TheFontsPanelPassesItsUntakenKeysToTheMap)
{
    QFontDialog* fonts = platform::FontManager::sharedFontManager()->fontPanel(true);
    activate(fonts);
    auto* families = fonts->findChild<QListView*>();
    ASSERT_TRUE(families);
    families->setFocus();
    QTest::keyClick(families, Qt::Key_Delete);
    platform::RunLoop::runUntilIdle();
    EXPECT_EQ(drawing->edits.join(", "), QStringLiteral("delete"));
}

} // namespace

#include "WindowsOneReadsKeysTest.moc"
