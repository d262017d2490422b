#pragma once

// The names a library gives items that ask for the same name: the name itself while it is
// free, then the first free of "<name>-1", "<name>-2", ...
//
// Names only get taken while a sequence runs, so each answer goes on from where the last one
// stopped: naming n items asks about n names plus those already taken on the way, where
// starting again at "-1" for each asked about n²/2.

#include <QString>
#include <functional>

class ItemNameSequence {
public:
    // `isTaken` answers for a candidate; a name it once called taken must stay taken.
    ItemNameSequence(QString name, std::function<bool(const QString& candidate)> isTaken);

    // The first free name from where the last answer stopped; it stays the answer until taken.
    QString next();

private:
    QString m_name;
    std::function<bool(const QString&)> m_isTaken;
    qint64 m_suffix = 0; // 0 stands for the name itself
};
