// With no map open, only the welcome window and the tool palette show: panels opened then and
// cancelled leave the application running, and its quit, however many times it is asked for,
// runs the terminate sequence once and records the palette as the user saw it.

#include "../app/MapDocumentTestSupport.h"
#include "support/ChildRun.h"
#include "support/LogCapture.h"

#include "app/application/VLTMAppDelegate.h"
#include "app/application/VLTMApplication.h"
#include "app/document/QuorvaneDocumentController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "windows/palettes/QVNToolsController.h"
#include "windows/welcome/TMSVVideoSplashController.h"

#include <QCheckBox>
#include <QFileDialog>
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

} // namespace

TEST(WelcomeWindowAlone, CancelledPanelsLeaveItRunningAndItsQuitRecordsThePaletteOnce)
{
    // Quitting ends the event loop: run where the loop may end, under the application's own class.
    if (!testsupport::isChildRun(kMarker)) {
        testsupport::expectThisTestPassesInAChild(kMarker, {}, 120000);
        return;
    }
    ASSERT_TRUE(qobject_cast<VLTMApplication*>(qApp));
    platform::RunLoop::setManualClock(false);
    auto& defaults = *platform::UserDefaults::standardUserDefaults();
    defaults.setBoolForKey(false, kTMSVToolsControllerVisible);

    VLTMAppDelegate delegate;
    platform::Application::setDelegate(&delegate);
    platform::DocumentController::setSharedDocumentController(std::make_unique<QuorvaneDocumentController>());
    int terminations = 0;
    QObject::connect(static_cast<VLTMApplication*>(qApp), &VLTMApplication::willTerminate, [&] {
        ++terminations;
        delegate.applicationWillTerminate();
    });
    // A map without a window (Save As and Import then have no window to be sheets of).
    const auto map = mapdocumenttest::newMapDocument();
    platform::DocumentController::existingSharedDocumentController()->addDocument(map);
    QWidget* palette = QVNToolsController::sharedToolsController()->window();
    palette->show();
    TMSVVideoSplashController& welcome = *TMSVVideoSplashController::sharedVideoSplashController();
    welcome.showWindow();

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
    const testsupport::LogCapture log;
    runStepsApart({
        [&] { typeIntoWelcome(welcome, Qt::Key_O); },
        cancel(QStringLiteral("Open")),
        stillShown,
        [&] { map->saveDocumentAs(nullptr); },
        cancel(QStringLiteral("Save As")),
        stillShown,
        [&] { map->importShapefile(nullptr); },
        cancel(QStringLiteral("Import")),
        stillShown,
        [&] {
            terminationsBeforeQuit = terminations;
            palette->installEventFilter(&quitAgain);
            typeIntoWelcome(welcome, Qt::Key_Q);
        },
    });
    QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);

    EXPECT_EQ(panelsCancelled.join(", "), QStringLiteral("Open, Save As, Import"));
    EXPECT_EQ(terminationsBeforeQuit, 0);
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(log.lines.filter(QStringLiteral("terminate: save the inspector states")).size(), 1);
    EXPECT_TRUE(defaults.boolForKey(kTMSVToolsControllerVisible));
}
