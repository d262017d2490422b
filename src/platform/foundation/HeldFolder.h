#pragma once

// A folder held open, so that its files are reached wherever it is renamed or moved while
// held: paths are taken relative to the folder itself, never to where it was, and no
// symbolic link is followed on the way to a file. A folder replaced by another (a save in
// place) is followed to its replacement when told.

#include "platform/foundation/RegularFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <sys/types.h>

namespace platform {

class HeldFolder {
public:
    // What a file is, wherever it lies: two paths with one identity name the same file.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const Identity&) const = default;
    };
    // The identity of what `path` names (a symbolic link itself, not its target).
    static std::optional<Identity> identityAt(const QString& path);

    // Null with `reason` when `path` is no folder; a link to one is refused too.
    static std::shared_ptr<HeldFolder> open(const QString& path, QString* reason = nullptr);
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    Identity identity() const { return m_identity; }
    // Holds the folder at `path` instead, which took this one's place; false, holding this one
    // still, when there is none.
    bool follow(const QString& path);
    // Where the folder is now; what the system answers for one since removed ends in " (deleted)".
    QString path() const;

    // The regular file at `relativePath` ("QuickLook/Credits.txt"), refused in RegularFile's
    // words when it is gone or is no regular file any more.
    std::optional<RegularFile> openRegularFile(const QString& relativePath, qint64 maximumSize,
                                               QString* reason = nullptr) const;
    // The mode of the folder at `relativePath`, which must be one that can be listed; nullopt
    // with `reason` ("it is a file", "Permission denied") when not. Empty, the folder held itself.
    std::optional<mode_t> folderMode(const QString& relativePath, QString* reason = nullptr) const;
    // Where the symbolic link at `relativePath` points, read, not followed; nullopt with `reason`
    // when it is gone or is no link any more.
    std::optional<QByteArray> readSymbolicLink(const QString& relativePath, QString* reason = nullptr) const;

private:
    class Descent;

    HeldFolder(int descriptor, Identity identity) : m_descriptor(descriptor), m_identity(identity) {}
    // Enters each folder of `names` but the last; false with `reason` naming the one that is no folder.
    static bool descendToParent(Descent& descent, const QList<QByteArray>& names, QString* reason);
    // The mode of the entry `names` leads to, not followed, with `descent` left in its folder.
    static std::optional<mode_t> modeAt(Descent& descent, const QList<QByteArray>& names, QString* reason);

    int m_descriptor = -1;
    Identity m_identity;
};

} // namespace platform
