// The warning that a save left a package's file out: a quit answered with Save shows it before
// the quit goes on and the process then ends, and a program that saves such a map and returns
// from main without another turn of the loop ends too.

#include "MapDocumentTestSupport.h"
#include "support/ChildRun.h"
#include "support/MapWindowTesting.h"

#include "app/document/ZQTrueQuorvaneDocument.h"
#include "platform/foundation/ProblemReporter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using mapdocumenttest::activeMappingLayer;
using mapdocumenttest::addSquares;

namespace {

// Long enough for a loaded machine; only a process that never ends waits it out.
constexpr int kChildTimeoutMs = 120000;

QList<QMessageBox*> messageBoxes()
{
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget))
            boxes << box;
    return boxes;
}

bool writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

const QString kWarning = QStringLiteral("The document “Harbour.qvnl” was saved without some of the files it held.");
const QString kNotesGone = QStringLiteral("“notes.txt” was left out: No such file or directory.");

} // namespace

TEST(LeftOutWarning, AProgramThatSavesAMapLeavingAFileOutEndsWithoutAnotherTurn)
{
    if (!testsupport::isChildRun("QUORVANE_LEFT_OUT_NO_LOOP")) {
        testsupport::expectThisTestPassesInAChild("QUORVANE_LEFT_OUT_NO_LOOP", {}, kChildTimeoutMs,
                                                  "a save that left a file out:");
        return;
    }
    QTemporaryDir folder;
    const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Harbour.qvnl")));
    QuorvaneError error;
    {
        const auto saved = mapdocumenttest::newMapDocument();
        addSquares(*activeMappingLayer(*saved), 2);
        ASSERT_TRUE(saved->saveToURLOfTypeForSaveOperationError(url, kZQMapDocumentType,
                                                                platform::Document::SaveAsOperation, &error));
    }
    const QString notes = folder.filePath(QStringLiteral("Harbour.qvnl/notes.txt"));
    ASSERT_TRUE(writeFile(notes, "Bring the red pens.\n"));
    auto document = std::make_shared<ZQTrueQuorvaneDocument>();
    ASSERT_TRUE(document->initWithContentsOfURLOfTypeError(url, kZQMapDocumentType, &error));
    ASSERT_TRUE(QFile::remove(notes));
    addSquares(*activeMappingLayer(*document), 1);
    ASSERT_TRUE(document->saveToURLOfTypeForSaveOperationError(url, kZQMapDocumentType,
                                                               platform::Document::SaveOperation, &error));
    // What waits for the next turn is text: no message box exists before it.
    EXPECT_TRUE(messageBoxes().isEmpty());
    // Main returns with the warning still posted, and the process must end.
}

class LeftOutWhileQuitting : public testsupport::MapWindowTest {};

TEST_F(LeftOutWhileQuitting, QuitAnsweredWithSaveShowsTheWarningFirstAndEnds)
{
    // Quitting ends the event loop: run where the loop may end, in a process of its own.
    if (!testsupport::isChildRun("QUORVANE_LEFT_OUT_QUIT")) {
        testsupport::expectThisTestPassesInAChild("QUORVANE_LEFT_OUT_QUIT", {}, kChildTimeoutMs,
                                                  "Quit, Save, a file left out:");
        return;
    }
    platform::RunLoop::setManualClock(false); // the loop runs on its own here
    QTemporaryDir folder;
    const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Harbour.qvnl")));
    const QString notes = folder.filePath(QStringLiteral("Harbour.qvnl/notes.txt"));
    QuorvaneError error;
    addSquares(*activeMappingLayer(*document), 2);
    ASSERT_TRUE(document->saveToURLOfTypeForSaveOperationError(url, kZQMapDocumentType,
                                                               platform::Document::SaveAsOperation, &error));
    // Saved again, the package keeps the notes as its own; then they go behind the map's back.
    ASSERT_TRUE(writeFile(notes, "Bring the red pens.\n"));
    ASSERT_TRUE(document->saveToURLOfTypeForSaveOperationError(url, kZQMapDocumentType,
                                                               platform::Document::SaveOperation, &error));
    ASSERT_TRUE(QFile::remove(notes));
    addSquares(*activeMappingLayer(*document), 1);
    document->undoManager()->closeAutomaticGroup();

    int quits = 0;
    struct QuitCounter : QObject {
        int* quits = nullptr;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            *quits += watched == qApp && event->type() == QEvent::Quit;
            return false;
        }
    } counter;
    counter.quits = &quits;
    qApp->installEventFilter(&counter);
    QStringList told;
    int quitsWhenTold = -1;
    platform::ProblemReporter::setQuittingHandler([&](const QString& message, const QString& detail) {
        told << message << detail;
        quitsWhenTold = quits;
    });
    // Return in the question whether to save.
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [] {
        for (QMessageBox* box : messageBoxes())
            if (box->isVisible() && box->defaultButton() && box->defaultButton()->text() == QObject::tr("Save"))
                box->defaultButton()->click();
    });
    answer.start();
    QTimer::singleShot(0, [this] { delegate.terminate(nullptr); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    answer.stop();
    qApp->removeEventFilter(&counter);
    platform::ProblemReporter::setQuittingHandler({});

    EXPECT_EQ(told, (QStringList{kWarning, kNotesGone}));
    EXPECT_EQ(quitsWhenTold, 0);
    EXPECT_EQ(quits, 1);
    auto reopened = std::make_shared<ZQTrueQuorvaneDocument>();
    ASSERT_TRUE(reopened->initWithContentsOfURLOfTypeError(url, kZQMapDocumentType, &error));
    EXPECT_EQ(activeMappingLayer(*reopened)->countOfObjects(), 3);
}
