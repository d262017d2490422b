// With no map open, only the welcome window and the tool palette show: panels opened then and
// cancelled leave the application running, and its quit, however many times it is asked for,
// runs the terminate sequence once and records the palette as the user saw it. Help opened from
// the welcome window keeps the application running once the welcome window is closed, and so does
// About; the Fonts panel does not.

#include "../app/MapDocumentTestSupport.h"
#include "support/ChildRun.h"
#include "support/LogCapture.h"

#include "app/application/VLTMAppDelegate.h"
#include "app/application/VLTMApplication.h"
#include "app/document/QuorvaneDocumentController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/FontManager.h"
#include "widgets/buttons/ZQSimpleHoverButtonView.h"
#include "windows/help/VLTMWebViewWindowController.h"
#include "windows/palettes/QVNToolsController.h"
#include "windows/welcome/TMSVVideoSplashController.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

constexpr char kMarker[] = "QUORVANE_WELCOME_WINDOW_ALONE";
const bool underTheApplication = testsupport::runChildrenUnder<VLTMApplication>(kMarker);

QFileDialog* shownPanel()
{
    return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
}

QMessageBox* shownAboutWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* about = qobject_cast<QMessageBox*>(window); about && about->isVisible())
            return about;
    return nullptr;
}

// Types a key of the application's own into the welcome window, as the user would.
void typeIntoWelcome(TMSVVideoSplashController& welcome, Qt::Key key)
{
    QApplication::setActiveWindow(welcome.window());
    QTest::keyClick(welcome.showAtLaunchBox(), key, Qt::ControlModifier);
}

// Runs each step on a turn of its own, a few turns apart, so that whatever a step posts (a
// quit among them) is handled before the next.
void runStepsApart(std::vector<std::function<void()>> steps, int turns = 8)
{
    auto next = std::make_shared<std::function<void(size_t, int)>>();
    *next = [steps = std::move(steps), next, turns](size_t step, int wait) {
        if (step == steps.size())
            return;
        if (wait > 0) {
            QTimer::singleShot(0, qApp, [next, step, wait] { (*next)(step, wait - 1); });
            return;
        }
        steps[step]();
        QTimer::singleShot(0, qApp, [next, step, turns] { (*next)(step + 1, turns); });
    };
    (*next)(0, turns);
}

// The application under its own class with the welcome window and the tool palette shown, and
// a map without a window (Save As and Import then have no window to be sheets of); it counts the
// terminate sequences run.
struct WelcomeWindowAloneScene {
    WelcomeWindowAloneScene()
    {
        platform::RunLoop::setManualClock(false);
        defaults.setBoolForKey(false, kTMSVToolsControllerVisible);
        platform::Application::setDelegate(&delegate);
        platform::DocumentController::setSharedDocumentController(std::make_unique<QuorvaneDocumentController>());
        QObject::connect(static_cast<VLTMApplication*>(qApp), &VLTMApplication::willTerminate, [this] {
            ++terminations;
            delegate.applicationWillTerminate();
        });
        platform::DocumentController::existingSharedDocumentController()->addDocument(map);
        palette->show();
        welcome.showWindow();
    }

    // Runs the loop until the application quits, or fails after a minute.
    int exec()
    {
        QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(1); });
        return QCoreApplication::exec();
    }

    platform::UserDefaults& defaults = *platform::UserDefaults::standardUserDefaults();
    VLTMAppDelegate delegate;
    int terminations = 0;
    const std::shared_ptr<ZQTrueQuorvaneDocument> map = mapdocumenttest::newMapDocument();
    QWidget* palette = QVNToolsController::sharedToolsController()->window();
    TMSVVideoSplashController& welcome = *TMSVVideoSplashController::sharedVideoSplashController();
    const testsupport::LogCapture log;
};

} // namespace

TEST(WelcomeWindowAlone, CancelledPanelsLeaveItRunningAndItsQuitRecordsThePaletteOnce)
{
    // Quitting ends the event loop: run where the loop may end, under the application's own class.
    if (!testsupport::isChildRun(kMarker)) {
        testsupport::expectThisTestPassesInAChild(kMarker, {}, 120000);
        return;
    }
    ASSERT_TRUE(qobject_cast<VLTMApplication*>(qApp));
    WelcomeWindowAloneScene scene;
    TMSVVideoSplashController& welcome = scene.welcome;
    QWidget* palette = scene.palette;
    int& terminations = scene.terminations;

    QStringList panelsCancelled;
    int terminationsBeforeQuit = -1;
    const auto cancel = [&](const QString& panel) {
        return [&, panel] {
            QFileDialog* dialog = shownPanel();
            ASSERT_TRUE(dialog) << panel.toStdString();
            QTest::keyClick(dialog, Qt::Key_Escape);
            panelsCancelled << panel;
        };
    };
    const auto stillShown = [&] {
        EXPECT_FALSE(shownPanel());
        EXPECT_TRUE(welcome.window()->isVisible());
        EXPECT_TRUE(palette->isVisible());
    };
    // Asked again as Qt closes the palette for the quit, as the last window hidden asks.
    struct QuitAgain : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Hide)
                QCoreApplication::quit();
            return false;
        }
    } quitAgain;
    runStepsApart({
        [&] { typeIntoWelcome(welcome, Qt::Key_O); },
        cancel(QStringLiteral("Open")),
        stillShown,
        [&] { scene.map->saveDocumentAs(nullptr); },
        cancel(QStringLiteral("Save As")),
        stillShown,
        [&] { scene.map->importShapefile(nullptr); },
        cancel(QStringLiteral("Import")),
        stillShown,
        [&] {
            terminationsBeforeQuit = terminations;
            palette->installEventFilter(&quitAgain);
            typeIntoWelcome(welcome, Qt::Key_Q);
        },
    });
    EXPECT_EQ(scene.exec(), 0);

    EXPECT_EQ(panelsCancelled.join(", "), QStringLiteral("Open, Save As, Import"));
    EXPECT_EQ(terminationsBeforeQuit, 0);
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(scene.log.lines.filter(QStringLiteral("terminate: save the inspector states")).size(), 1);
    EXPECT_TRUE(scene.defaults.boolForKey(kTMSVToolsControllerVisible));
}

TEST(WelcomeWindowAlone, HelpOpenedThereOutlivesItAndTheApplicationEndsWithTheHelp)
{
    if (!testsupport::isChildRun(kMarker)) {
        testsupport::expectThisTestPassesInAChild(kMarker, {}, 120000);
        return;
    }
    WelcomeWindowAloneScene scene;
    scene.defaults.setBoolForKey(false, kTamsiverShouldShowWelcomeVideoCloseAlert);
    QWidget* help = VLTMWebViewWindowController::sharedWebWindowController()->window();
    int terminationsBeforeHelpClosed = -1;
    runStepsApart({
        [&] { QTest::keyClick(scene.welcome.webResourceButton(1), Qt::Key_Return); },
        [&] {
            ASSERT_TRUE(help->isVisible()) << "Get Started opened no help window";
            scene.welcome.closeWindowAction();
        },
        // The palette closed beside the help alone, as the user may: not a window of its own.
        [&] { scene.palette->close(); },
        [&] {
            EXPECT_FALSE(scene.welcome.window()->isVisible());
            EXPECT_TRUE(help->isVisible());
            terminationsBeforeHelpClosed = scene.terminations;
            help->close();
        },
    });
    EXPECT_EQ(scene.exec(), 0);

    EXPECT_EQ(terminationsBeforeHelpClosed, 0);
    EXPECT_EQ(scene.terminations, 1);
    // Recorded as the user left it: closed before the help.
    EXPECT_FALSE(scene.defaults.boolForKey(kTMSVToolsControllerVisible));
}

TEST(WelcomeWindowAlone, AboutKeepsItRunningAndTheFontsPanelDoesNot)
{
    if (!testsupport::isChildRun(kMarker)) {
        testsupport::expectThisTestPassesInAChild(kMarker, {}, 120000);
        return;
    }
    WelcomeWindowAloneScene scene;
    scene.defaults.setBoolForKey(false, kTamsiverShouldShowWelcomeVideoCloseAlert);
    QFontDialog* fonts = platform::FontManager::sharedFontManager()->fontPanel(true);
    QPointer<QMessageBox> about;
    int terminationsBeforeAboutClosed = -1;
    runStepsApart({
        [&] { platform::FontManager::sharedFontManager()->orderFrontFontPanel(nullptr); },
        [&] {
            scene.delegate.orderFrontStandardAboutPanel(nullptr);
            about = shownAboutWindow();
            ASSERT_TRUE(about) << "no About window";
            // The welcome window closes by its own button beside it.
            for (QPushButton* button : scene.welcome.window()->findChildren<QPushButton*>())
                if (button->text() == QObject::tr("Close"))
                    QTest::mouseClick(button, Qt::LeftButton);
        },
        [&] {
            EXPECT_FALSE(scene.welcome.window()->isVisible());
            EXPECT_TRUE(fonts->isVisible());
            ASSERT_TRUE(about && about->isVisible());
            terminationsBeforeAboutClosed = scene.terminations;
            about->close();
        },
    });
    EXPECT_EQ(scene.exec(), 0);

    EXPECT_EQ(terminationsBeforeAboutClosed, 0);
    EXPECT_EQ(scene.terminations, 1);
}
