#pragma once

// The warning that a save left some of a package's files out, told once the save has ended:
// in a later turn, modal to the application (a save asked for by closing the window closes it
// right after). Only its text waits for that turn, which may never come (the application quits,
// or a program returns from main): a message box dropped with the events still posted would be
// destroyed inside the lock of the event queue that is deleting it. A document that closes
// before the turn tells what waits at once, modally, as problems found while quitting are told.

#include "platform/ui/FileWrapper.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class LeftOutWarning {
public:
    // Tells of `leftOut` (nothing when empty) from the document `documentName`.
    void tellLater(const QString& documentName, const QList<platform::FileWrapper::FileLeftOut>& leftOut);
    // Tells what still waits before returning.
    void tellNow();

private:
    struct Text {
        QString message;
        QString detail;
    };
    using Waiting = std::vector<Text>;

    static void show(const Text& text);

    std::shared_ptr<Waiting> m_waiting = std::make_shared<Waiting>();
};
