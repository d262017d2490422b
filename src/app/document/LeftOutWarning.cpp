#include "app/document/LeftOutWarning.h"

#include "platform/foundation/ProblemReporter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Alert.h"

#include <QObject>
#include <QStringList>
#include <utility>

void LeftOutWarning::tellLater(const QString& documentName, const QList<platform::FileWrapper::FileLeftOut>& leftOut)
{
    if (leftOut.isEmpty())
        return;
    QStringList lines;
    for (const platform::FileWrapper::FileLeftOut& file : leftOut)
        lines << QObject::tr("“%1” was left out: %2.").arg(file.path, file.reason);
    m_waiting->push_back({QObject::tr("The document “%1” was saved without some of the files it held.").arg(documentName),
                          lines.join(QLatin1Char('\n'))});
    // Weak: a document gone by then has nothing left to tell.
    platform::RunLoop::runOnMainThread([waiting = std::weak_ptr<Waiting>(m_waiting)] {
        if (const std::shared_ptr<Waiting> texts = waiting.lock())
            for (const Text& text : std::exchange(*texts, {}))
                show(text);
    });
}

void LeftOutWarning::tellNow()
{
    for (const Text& text : std::exchange(*m_waiting, {}))
        platform::ProblemReporter::reportWhileQuitting(text.message, text.detail);
}

void LeftOutWarning::show(const Text& text)
{
    platform::Alert alert;
    alert.setMessageText(text.message);
    alert.setInformativeText(text.detail);
    alert.setAlertStyle(platform::Alert::WarningStyle);
    alert.beginSheetModalForWindowCompletionHandler(nullptr, {});
}
