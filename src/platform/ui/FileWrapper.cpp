#include "platform/ui/FileWrapper.h"

#include "platform/foundation/AvailableMemory.h"
#include "platform/foundation/HeldFolder.h"
#include "platform/foundation/RegularFile.h"
#include "platform/foundation/ZQAssert.h"
#include "platform/foundation/ZQLog.h"
#include "platform/ui/DocumentError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QuorvaneError failure(const QString& path, const QString& reason)
{
    return QuorvaneError(kQuorvaneDocumentError, reason, {{QStringLiteral("path"), path}});
}

void setError(QuorvaneError* error, const QuorvaneError& value)
{
    if (error)
        *error = value;
}

QString systemReason()
{
    return qt_error_string(errno);
}

QString formattedSize(qint64 bytes)
{
    return QLocale::c().formattedDataSize(bytes, 0, QLocale::DataSizeTraditionalFormat);
}

// Reads a tree in two passes. The first walks the folders, counting entries and adding up
// file sizes, so that a tree past the limits or larger than the memory available is refused
// before any file is read; the second reads each file at its size, still within the total
// measured, or, reading on demand, notes where each file, folder and link is.
class TreeReader {
public:
    explicit TreeReader(FileWrapper::Reading reading) : m_reading(reading) {}

    std::optional<FileWrapper> read(const QFileInfo& root)
    {
        m_root.setPath(root.absoluteFilePath());
        QString why;
        if (m_reading == FileWrapper::Reading::OnDemand && !(m_folder = HeldFolder::open(m_root.path(), &why)))
            return fail(why);
        const std::optional<Entry> tree = scan(root, 0);
        if (!tree)
            return std::nullopt;
        if (m_reading == FileWrapper::Reading::Whole && !memoryIsAvailableFor(m_totalSize))
            return fail(QStringLiteral("its files take %1 in all, more than the memory available").arg(formattedSize(m_totalSize)));
        return load(*tree, true);
    }

    QString reason;

private:
    struct Entry {
        QString name;
        QString path;
        qint64 size = 0;
        bool isDirectory = false;
        bool isLink = false;
        std::vector<Entry> children; // sorted by name
        QMap<QString, QString> leftOut; // special entries, and why
    };

    std::optional<Entry> scan(const QFileInfo& info, int depth)
    {
        if (depth > FileWrapper::kMaximumDepth)
            return fail(QStringLiteral("its folders are nested too deeply"));
        Entry entry{info.fileName(), info.absoluteFilePath(), info.isDir() ? 0 : info.size(), info.isDir(), false, {}, {}};
        if (!entry.isDirectory) {
            m_totalSize += entry.size;
            return entry;
        }
        QDirIterator entries(entry.path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (entries.hasNext()) {
            const QFileInfo child = entries.nextFileInfo();
            if (++m_entryCount > FileWrapper::kMaximumEntryCount)
                return fail(QStringLiteral("it holds too many files (more than %1)").arg(FileWrapper::kMaximumEntryCount));
            if (child.isSymLink() && m_reading == FileWrapper::Reading::OnDemand) {
                entry.children.push_back({child.fileName(), child.absoluteFilePath(), 0, false, true, {}, {}});
                continue;
            }
            if (child.isSymLink() || (!child.isDir() && !child.isFile())) {
                LogEvent(kFileEvent, QStringLiteral("skipped '%1': not a plain file or folder").arg(child.filePath()));
                entry.leftOut.insert(child.fileName(), reasonIsNotRegularFile(child.filePath()));
                continue;
            }
            std::optional<Entry> scanned = scan(child, depth + 1);
            if (!scanned)
                return std::nullopt;
            entry.children.push_back(std::move(*scanned));
        }
        std::sort(entry.children.begin(), entry.children.end(),
                  [](const Entry& a, const Entry& b) { return a.name < b.name; });
        return entry;
    }

    // The root is the tree itself, written wherever it is asked to be: read on demand, it is the
    // folder held, whose mode a write keeps.
    std::optional<FileWrapper> load(const Entry& entry, bool isRoot = false)
    {
        const QString place = m_root.relativeFilePath(entry.path);
        if (entry.isLink)
            return FileWrapper::symbolicLinkInFolder(m_folder, place, entry.name);
        if (!entry.isDirectory && m_reading == FileWrapper::Reading::OnDemand)
            return FileWrapper::regularFileInFolder(m_folder, place, entry.size, entry.name);
        if (!entry.isDirectory) {
            QString why;
            std::optional<QByteArray> contents =
                readRegularFile(entry.path, m_totalSize - m_readSize, &why, SymbolicLinks::Refuse);
            if (!contents)
                return fail(QStringLiteral("“%1”: %2").arg(place, why));
            m_readSize += contents->size();
            return FileWrapper::regularFile(*contents, entry.name);
        }
        FileWrapper directory = m_folder ? FileWrapper::directoryInFolder(m_folder, isRoot ? QString() : place, entry.name)
                                         : FileWrapper::directory(entry.name);
        for (auto leftOut = entry.leftOut.cbegin(); leftOut != entry.leftOut.cend(); ++leftOut)
            directory.noteEntryLeftOut(leftOut.key(), leftOut.value());
        for (const Entry& child : entry.children) {
            std::optional<FileWrapper> loaded = load(child);
            if (!loaded)
                return std::nullopt;
            directory.addFileWrapper(std::move(*loaded)); // in order: each lands at the end
        }
        return directory;
    }

    std::nullopt_t fail(const QString& why)
    {
        reason = why;
        return std::nullopt;
    }

    FileWrapper::Reading m_reading;
    QDir m_root;
    std::shared_ptr<HeldFolder> m_folder; // read on demand, the files are reached through it
    qsizetype m_entryCount = 0;
    qint64 m_totalSize = 0;
    qint64 m_readSize = 0;
};

enum class Durability { Written, Synced };

// Closes a descriptor when it goes out of scope.
class Closing {
public:
    explicit Closing(int descriptor) : m_descriptor(descriptor) {}
    ~Closing() { ::close(m_descriptor); }
    Closing(const Closing&) = delete;
    Closing& operator=(const Closing&) = delete;

private:
    int m_descriptor;
};

// Writes a tree where nothing is yet, a piece at a time, telling the fraction of its bytes
// written. A file read on demand is copied with its mode and times, or, when it lies in the
// folder this write replaces (which goes once the new tree takes its place), linked into the
// new tree; a link read on demand is made anew where it points now. An entry read on demand
// that is gone, of another kind or a folder that cannot be listed is left out and reported, a
// folder as one entry; so is what reading left out (a pipe, a socket).
class TreeWriter {
public:
    TreeWriter(const FileWrapper& tree, Durability durability, std::optional<HeldFolder::Identity> replaced,
               const FileWrapper::Proceed& proceed, QList<FileWrapper::FileLeftOut>& leftOut)
        : m_tree(tree), m_durability(durability), m_replaced(replaced), m_proceed(proceed), m_leftOut(leftOut),
          m_total(sizeOf(tree))
    {
    }

    // False with `reason` when the tree could not be written or the write was stopped.
    bool writeTo(const QString& path)
    {
        return writeEntry(m_tree, AT_FDCWD, QFile::encodeName(path), QString()) && tell(1.0);
    }

    bool stopped() const { return m_stopped; }
    QString reason;

    // Gives each folder read on demand, in the tree written at `path`, the mode it has: set at
    // once, a private mode could refuse what is still to go in (its files, and what a write in
    // place carries over). A folder comes before those holding it, so none is closed early.
    void keepFolderModes(const QString& path) const
    {
        for (const auto& [place, mode] : m_folderModes) {
            const int written = openWrittenFolder(path, place);
            if (written < 0 || ::fchmod(written, mode) != 0)
                LogEvent(kFileEvent, QStringLiteral("'%1' in '%2' keeps the mode it was made with: %3").arg(place, path, systemReason()));
            if (written >= 0)
                ::close(written);
        }
    }

private:
    // The folder at `place` in the tree written at `path`, opened for reading, no link followed.
    static int openWrittenFolder(const QString& path, const QString& place)
    {
        constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int folder = ::open(QFile::encodeName(path).constData(), kFlags);
        const QList<QByteArray> names = place.isEmpty() ? QList<QByteArray>() : QFile::encodeName(place).split('/');
        for (const QByteArray& name : names) {
            if (folder < 0)
                break;
            const Closing closing(folder);
            folder = ::openat(folder, name.constData(), kFlags);
        }
        return folder;
    }

    // Small enough that the progress window answers between two pieces.
    static constexpr qint64 kPiece = 8 << 20;

    enum class Copy { Done, SourceFailed, WriteFailed };

    static qint64 sizeOf(const FileWrapper& tree)
    {
        qint64 size = tree.isRegularFile() ? tree.regularFileSize() : 0;
        for (const FileWrapper& child : tree.fileWrappers())
            size += sizeOf(child);
        return size;
    }

    bool writeEntry(const FileWrapper& entry, int folder, const QByteArray& name, const QString& path)
    {
        if (entry.isSymbolicLink())
            return carryLink(entry, folder, name, path);
        if (entry.isRegularFile() && entry.heldFolder())
            return carryOver(entry, folder, name, path);
        if (entry.isRegularFile())
            return writeFile(entry.regularFileContents(), folder, name);
        // Written whatever became of the folder the tree stands for; a folder inside it that is
        // gone, of another kind or unreadable is left out, with no empty one in its place.
        std::optional<mode_t> kept;
        if (QString why; entry.heldFolder() && !(kept = entry.folderModeOnDisk(&why)) && !path.isEmpty())
            return leaveOut(entry, path, why);
        if (::mkdirat(folder, name.constData(), 0777) != 0)
            return failWithSystemReason();
        const int created = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (created < 0)
            return failWithSystemReason();
        const Closing closing(created);
        for (const FileWrapper& child : entry.fileWrappers()) {
            if (!FileWrapper::isValidFilename(child.filename()))
                return fail(QStringLiteral("“%1” is not a valid file name").arg(child.filename()));
            const QString childPath = path.isEmpty() ? child.filename() : path + QLatin1Char('/') + child.filename();
            if (!writeEntry(child, created, QFile::encodeName(child.filename()), childPath))
                return false;
        }
        // A pipe or socket reading left out is not in the tree written, nor a file noted left
        // out where a link stands: told as the others are.
        for (auto leftOut = entry.entriesLeftOut().cbegin(); leftOut != entry.entriesLeftOut().cend(); ++leftOut)
            if (const FileWrapper* there = entry.fileWrapperNamed(leftOut.key()); !there || there->isSymbolicLink())
                m_leftOut.append({path.isEmpty() ? leftOut.key() : path + QLatin1Char('/') + leftOut.key(), leftOut.value()});
        if (kept)
            m_folderModes.push_back({path, *kept & 0777});
        return true;
    }

    bool writeFile(const QByteArray& contents, int folder, const QByteArray& name)
    {
        const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            return failWithSystemReason();
        qsizetype written = 0;
        while (written < contents.size() && !m_stopped) {
            const ssize_t count =
                ::write(fd, contents.constData() + written, size_t(std::min<qint64>(kPiece, contents.size() - written)));
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            written += count;
            advance(count);
        }
        return close(fd, written == contents.size() && synced(fd));
    }

    bool carryLink(const FileWrapper& entry, int folder, const QByteArray& name, const QString& path)
    {
        QString why;
        const std::optional<QByteArray> destination = entry.symbolicLinkDestination(&why);
        if (!destination)
            return leaveOut(entry, path, why);
        return ::symlinkat(destination->constData(), folder, name.constData()) == 0 || failWithSystemReason();
    }

    bool carryOver(const FileWrapper& entry, int folder, const QByteArray& name, const QString& path)
    {
        const bool inReplacedFolder = m_replaced && entry.heldFolder()->identity() == *m_replaced;
        QString why;
        const std::optional<RegularFile> source = entry.openRegularFileOnDisk(std::numeric_limits<qint64>::max(), &why);
        if (!source)
            return leaveOut(entry, path, why);
        if (inReplacedFolder && link(*source, folder, name)) {
            advance(entry.regularFileSize());
            return true;
        }
        // Private until it has the mode of the file it copies.
        const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return failWithSystemReason();
        const qint64 before = m_done;
        const Copy copied = copyData(*source, fd, &why);
        if (copied == Copy::SourceFailed) {
            ::close(fd);
            ::unlinkat(folder, name.constData(), 0);
            m_done = before;
            return leaveOut(entry, path, why);
        }
        const bool complete = copied == Copy::Done && ::ftruncate(fd, source->size()) == 0 && synced(fd);
        if (complete)
            keepModeAndTimes(*source, fd);
        return close(fd, complete);
    }

    // Copies the data of `source` into `target` at the same places, skipping its holes (a
    // sparse file stays sparse), in the kernel where it can, never more than a piece in memory.
    Copy copyData(const RegularFile& source, int target, QString* why)
    {
        const int from = source.descriptor();
        for (off_t data = ::lseek(from, 0, SEEK_DATA); data >= 0 && data < source.size();
             data = ::lseek(from, data, SEEK_DATA)) {
            const off_t found = ::lseek(from, data, SEEK_HOLE);
            const off_t hole = found < 0 ? source.size() : std::min<off_t>(found, source.size());
            if (const Copy copied = copyRange(from, target, data, hole, why); copied != Copy::Done)
                return copied;
            data = hole;
        }
        return Copy::Done;
    }

    Copy copyRange(int source, int target, off_t from, off_t to, QString* why)
    {
        // Through memory once the kernel cannot copy, which also tells a read from a write that failed.
        QByteArray piece;
        while (from < to) {
            if (m_stopped)
                return Copy::WriteFailed;
            const size_t length = size_t(std::min<off_t>(kPiece, to - from));
            ssize_t count = 0;
            if (piece.isEmpty()) {
                loff_t in = from, out = from;
                count = ::copy_file_range(source, &in, target, &out, length, 0);
                if (count < 0 && errno != EINTR)
                    piece.resize(kPiece);
                if (count < 0)
                    continue;
            } else {
                count = ::pread(source, piece.data(), length, from);
                if (count < 0 && errno == EINTR)
                    continue;
                if (count > 0 && !writeAllAt(target, piece.constData(), count, from)) {
                    reason = systemReason();
                    return Copy::WriteFailed;
                }
            }
            if (count <= 0) {
                *why = count < 0 ? systemReason() : QStringLiteral("it changed while it was being copied");
                return Copy::SourceFailed;
            }
            from += count;
            advance(count);
        }
        return Copy::Done;
    }

    static bool writeAllAt(int fd, const char* bytes, qint64 size, off_t at)
    {
        while (size > 0) {
            const ssize_t count = ::pwrite(fd, bytes, size_t(size), at);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                return false;
            bytes += count;
            size -= count;
            at += count;
        }
        return true;
    }

    // Links the file opened into the new tree, as the very file it is.
    static bool link(const RegularFile& source, int folder, const QByteArray& name)
    {
        const QByteArray opened = "/proc/self/fd/" + QByteArray::number(source.descriptor());
        return ::linkat(AT_FDCWD, opened.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW) == 0;
    }

    // Where a file system keeps no mode or times the bytes are still worth more: failures pass.
    static void keepModeAndTimes(const RegularFile& source, int target)
    {
        struct stat status {};
        if (::fstat(source.descriptor(), &status) != 0)
            return;
        ::fchmod(target, status.st_mode & 0777);
        const timespec times[2] = {status.st_atim, status.st_mtim};
        ::futimens(target, times);
    }

    bool synced(int fd) const { return m_durability == Durability::Written || ::fsync(fd) == 0; }

    // Some file systems report a full disk only when the file is closed.
    bool close(int fd, bool complete)
    {
        if (!complete && reason.isEmpty())
            reason = systemReason();
        if (::close(fd) != 0 && complete)
            return failWithSystemReason();
        return complete;
    }

    bool leaveOut(const FileWrapper& entry, const QString& path, const QString& why)
    {
        m_leftOut.append({path, why});
        advance(sizeOf(entry));
        return !m_stopped;
    }

    void advance(qint64 bytes)
    {
        m_done += bytes;
        const double fraction = m_total > 0 ? std::min(1.0, double(m_done) / double(m_total)) : 1.0;
        if (fraction >= m_told + 0.01)
            tell(fraction);
    }

    bool tell(double fraction)
    {
        m_told = fraction;
        if (!m_stopped && m_proceed && !m_proceed(fraction)) {
            m_stopped = true;
            reason = QStringLiteral("stopped by the user");
        }
        return !m_stopped;
    }

    bool fail(const QString& why)
    {
        if (reason.isEmpty())
            reason = why;
        return false;
    }

    bool failWithSystemReason() { return fail(systemReason()); }

    const FileWrapper& m_tree;
    Durability m_durability;
    std::optional<HeldFolder::Identity> m_replaced;
    const FileWrapper::Proceed& m_proceed;
    QList<FileWrapper::FileLeftOut>& m_leftOut;
    std::vector<std::pair<QString, mode_t>> m_folderModes; // by place in the tree, inner ones first
    qint64 m_total;
    qint64 m_done = 0;
    double m_told = 0.0;
    bool m_stopped = false;
};

// Moves what a folder replaced holds beyond the folder that took its place into that one, as
// it is and whatever its kind: renamed, so nothing needs reading. An entry of both that is a
// folder in both is looked into; of two others, the one replaced is the newer (what was written
// was read from it) and takes the place, unless the writer puts its own there: that one is
// told left out. Only the writer's own files go.
class Remainder {
public:
    explicit Remainder(const QStringList& writersOwn) : m_writersOwn(writersOwn) {}

    // `name` stands for the folder written in what is reported of it.
    void carryOver(const QString& replaced, const QString& written, const QString& name)
    {
        const int from = openFolder(AT_FDCWD, QFile::encodeName(replaced));
        if (from < 0)
            return fail(name, systemReason());
        const Closing closingFrom(from);
        const int to = openFolder(AT_FDCWD, QFile::encodeName(written));
        if (to < 0)
            return fail(name, systemReason());
        const Closing closingTo(to);
        carryOver(from, to, QString());
    }

    // What was moved, by path, with its mode.
    QMap<QString, mode_t> carried;
    QList<FileWrapper::FileLeftOut> failed;

private:
    static int openFolder(int folder, const QByteArray& name)
    {
        return ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }

    // The names in `folder`; nullopt when it cannot be listed. Takes the descriptor.
    static std::optional<std::vector<QByteArray>> names(int folder)
    {
        DIR* listing = ::fdopendir(folder);
        if (!listing) {
            ::close(folder);
            return std::nullopt;
        }
        std::vector<QByteArray> found;
        while (const dirent* entry = ::readdir(listing)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                found.push_back(name);
        }
        ::closedir(listing);
        return found;
    }

    // Where the writer puts a file of its own, or a folder holding one.
    bool isWritersPlace(const QString& path) const
    {
        return m_writersOwn.contains(path) || std::any_of(m_writersOwn.cbegin(), m_writersOwn.cend(), [&](const QString& own) {
                   return own.startsWith(path + QLatin1Char('/'));
               });
    }

    void carryOver(int from, int to, const QString& path)
    {
        const int listed = openFolder(from, ".");
        const std::optional<std::vector<QByteArray>> entries = listed >= 0 ? names(listed) : std::nullopt;
        if (!entries)
            return fail(path, systemReason());
        for (const QByteArray& name : *entries) {
            const QString entryPath = path.isEmpty() ? QFile::decodeName(name) : path + QLatin1Char('/') + QFile::decodeName(name);
            struct stat old {}, now {};
            if (::fstatat(from, name.constData(), &old, AT_SYMLINK_NOFOLLOW) != 0
                || (S_ISREG(old.st_mode) && m_writersOwn.contains(entryPath)))
                continue;
            if (::fstatat(to, name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0)
                move(from, to, name, entryPath, old.st_mode);
            else if (S_ISDIR(old.st_mode) && S_ISDIR(now.st_mode))
                carryOverFolder(from, to, name, entryPath);
            else if (isWritersPlace(entryPath) && !S_ISLNK(now.st_mode)) // a link there is a user's, carried
                fail(entryPath, QStringLiteral("the document keeps its own files there"));
            else if (S_ISDIR(old.st_mode) || S_ISDIR(now.st_mode))
                fail(entryPath, kindOfEntry(old.st_mode)); // changed while it was written
            else if (old.st_ino != now.st_ino || old.st_dev != now.st_dev)
                move(from, to, name, entryPath, old.st_mode);
        }
    }

    void carryOverFolder(int from, int to, const QByteArray& name, const QString& path)
    {
        const int inner = openFolder(from, name);
        if (inner < 0)
            return fail(path, systemReason());
        const Closing closingInner(inner);
        const int written = openFolder(to, name);
        if (written < 0)
            return fail(path, systemReason());
        const Closing closingWritten(written);
        carryOver(inner, written, path);
    }

    // Replaces what is at `name` in `to`, which is no folder, when there is something.
    void move(int from, int to, const QByteArray& name, const QString& path, mode_t mode)
    {
        if (::renameat(from, name.constData(), to, name.constData()) == 0)
            carried.insert(path, mode);
        else
            fail(path, systemReason());
    }

    void fail(const QString& path, const QString& reason) { failed.append({path, reason}); }

    const QStringList& m_writersOwn;
};

// A hidden place beside the target, removed unless it was moved into place. Its name is
// short whatever the target's, so a name up to the system's limit can still be saved.
class StagingPlace {
public:
    explicit StagingPlace(const QString& folder)
        : m_path(QStringLiteral("%1/.saving-%2")
                     .arg(folder)
                     .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')))
    {
    }
    ~StagingPlace()
    {
        if (!m_kept)
            remove(m_path);
    }

    const QString& path() const { return m_path; }
    // Moves what is there beside `target`, under the first free name of "<target>.kept", and
    // answers where; when it cannot move, it stays where it is and is not removed.
    QString keepBeside(const QString& target)
    {
        m_kept = true;
        const QString kept = moveAside(m_path, QStringLiteral("kept"), target);
        return kept.isEmpty() ? m_path : kept;
    }

    static void remove(const QString& path)
    {
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink()) {
            // A folder kept private would keep what it holds: the old package goes whole.
            if (!QDir(path).removeRecursively() && openToOwner(path))
                QDir(path).removeRecursively();
        } else if (info.exists() || info.isSymLink()) {
            QFile::remove(path);
        }
    }

private:
    // Lets the owner list and empty the folder at `path` and every folder inside it; false when
    // one of them cannot be.
    static bool openToOwner(const QString& path)
    {
        struct stat status {};
        const QByteArray name = QFile::encodeName(path);
        if (::lstat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            return true;
        if (::chmod(name.constData(), (status.st_mode & 07777) | S_IRWXU) != 0)
            return false;
        const QStringList inner = QDir(path).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        return std::all_of(inner.cbegin(), inner.cend(), [&](const QString& folder) { return openToOwner(path + u'/' + folder); });
    }

    QString m_path;
    bool m_kept = false;
};

// Puts `staged` in the place of `target`. An existing target is exchanged in one step where
// the file system can; otherwise it is moved aside first and moved back if the swap fails.
// What was at `target` ends up at `staged`, for the caller to remove.
bool swapIntoPlace(const QString& staged, const QString& target, QString* reason)
{
    const QByteArray stagedPath = QFile::encodeName(staged);
    const QByteArray targetPath = QFile::encodeName(target);
    if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink()) {
        if (std::rename(stagedPath.constData(), targetPath.constData()) == 0)
            return true;
        *reason = systemReason();
        return false;
    }
#ifdef RENAME_EXCHANGE
    if (renameat2(AT_FDCWD, stagedPath.constData(), AT_FDCWD, targetPath.constData(), RENAME_EXCHANGE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        *reason = systemReason();
        return false;
    }
#endif
    const QByteArray asidePath = stagedPath + ".old";
    if (std::rename(targetPath.constData(), asidePath.constData()) != 0) {
        *reason = systemReason();
        return false;
    }
    if (std::rename(stagedPath.constData(), targetPath.constData()) != 0) {
        *reason = systemReason();
        std::rename(asidePath.constData(), targetPath.constData());
        return false;
    }
    std::rename(asidePath.constData(), stagedPath.constData());
    return true;
}

// What `path` names once a symbolic link at its very end to a folder is followed: the package
// a user reaches through a link of their own is read and written where it is, the link kept.
// Any other link is left as it is, named for what it is.
QString followedPath(const QString& path)
{
    const QFileInfo named(path);
    return named.isSymLink() && named.isDir() ? named.canonicalFilePath() : path;
}

// A single file read on demand: opened to learn that it is a regular file and its size, nothing read.
std::optional<FileWrapper> regularFileOnDemand(const QFileInfo& info, QString* reason)
{
    const std::optional<RegularFile> file =
        RegularFile::open(info.absoluteFilePath(), std::numeric_limits<qint64>::max(), reason, SymbolicLinks::Refuse);
    const std::shared_ptr<HeldFolder> folder = file ? HeldFolder::open(info.absolutePath(), reason) : nullptr;
    if (!folder)
        return std::nullopt;
    return FileWrapper::regularFileInFolder(folder, info.fileName(), file->size(), info.fileName());
}

} // namespace

FileWrapper FileWrapper::regularFile(const QByteArray& contents, const QString& filename)
{
    FileWrapper wrapper(Kind::RegularFile);
    wrapper.m_contents = contents;
    wrapper.m_filename = filename;
    return wrapper;
}

FileWrapper FileWrapper::inFolder(Kind kind, std::shared_ptr<HeldFolder> folder, const QString& relativePath,
                                  const QString& filename)
{
    FileWrapper wrapper(kind);
    wrapper.m_folder = std::move(folder);
    wrapper.m_path = relativePath;
    wrapper.m_filename = filename;
    return wrapper;
}

FileWrapper FileWrapper::regularFileInFolder(std::shared_ptr<HeldFolder> folder, const QString& relativePath,
                                             qint64 size, const QString& filename)
{
    FileWrapper wrapper = inFolder(Kind::RegularFile, std::move(folder), relativePath, filename);
    wrapper.m_size = size;
    return wrapper;
}

FileWrapper FileWrapper::directoryInFolder(std::shared_ptr<HeldFolder> folder, const QString& relativePath,
                                           const QString& filename)
{
    return inFolder(Kind::Directory, std::move(folder), relativePath, filename);
}

FileWrapper FileWrapper::symbolicLinkInFolder(std::shared_ptr<HeldFolder> folder, const QString& relativePath,
                                              const QString& filename)
{
    return inFolder(Kind::SymbolicLink, std::move(folder), relativePath, filename);
}

std::optional<mode_t> FileWrapper::folderModeOnDisk(QString* reason) const
{
    if (!ZQ_EXPECT(m_folder && isDirectory(), QStringLiteral("only a folder read on demand has a mode")))
        return std::nullopt;
    return m_folder->folderMode(m_path, reason);
}

std::optional<QByteArray> FileWrapper::symbolicLinkDestination(QString* reason) const
{
    if (!ZQ_EXPECT(m_folder && isSymbolicLink(), QStringLiteral("only a link read on demand points anywhere")))
        return std::nullopt;
    return m_folder->readSymbolicLink(m_path, reason);
}

QString FileWrapper::regularFilePath() const
{
    return m_folder ? m_folder->path() + QLatin1Char('/') + m_path : QString();
}

std::optional<RegularFile> FileWrapper::openRegularFileOnDisk(qint64 maximumSize, QString* reason) const
{
    if (!ZQ_EXPECT(m_folder, QStringLiteral("only a file read on demand is opened")))
        return std::nullopt;
    return m_folder->openRegularFile(m_path, maximumSize, reason);
}

std::optional<QByteArray> FileWrapper::readRegularFileContents(QString* reason) const
{
    if (!m_folder)
        return m_contents;
    QString why;
    std::optional<RegularFile> file = openRegularFileOnDisk(std::numeric_limits<qint64>::max(), &why);
    std::optional<QByteArray> contents;
    if (file && !memoryIsAvailableFor(file->size()))
        why = QStringLiteral("it takes %1, more than the memory available").arg(formattedSize(file->size()));
    else if (file)
        contents = file->readAll(&why);
    if (!contents && reason)
        *reason = why;
    return contents;
}

std::optional<QByteArray> FileWrapper::readRegularFileStart(qsizetype length, QString* reason) const
{
    if (!m_folder)
        return m_contents.first(std::min(length, m_contents.size()));
    const std::optional<RegularFile> file = openRegularFileOnDisk(std::numeric_limits<qint64>::max(), reason);
    return file ? file->readStart(length, reason) : std::nullopt;
}

void FileWrapper::relocateTo(const QString& path)
{
    QString why;
    if (const std::shared_ptr<HeldFolder> folder = HeldFolder::open(path, &why))
        relocateTo(folder);
    else
        LogEvent(kFileEvent, QStringLiteral("files read on demand stay where they were: '%1' %2").arg(path, why));
}

void FileWrapper::relocateTo(const std::shared_ptr<HeldFolder>& folder)
{
    if (m_folder)
        m_folder = folder;
    for (FileWrapper& child : m_children)
        child.relocateTo(folder);
}

void FileWrapper::followReplacedFolder(const HeldFolder::Identity& replaced, const QString& path) const
{
    if (m_folder && m_folder->identity() == replaced)
        m_folder->follow(path);
    for (const FileWrapper& child : m_children)
        child.followReplacedFolder(replaced, path);
}

FileWrapper FileWrapper::directory(const QString& filename)
{
    FileWrapper wrapper(Kind::Directory);
    wrapper.m_filename = filename;
    return wrapper;
}

const FileWrapper* FileWrapper::fileWrapperNamed(const QString& name) const
{
    const auto found = std::lower_bound(m_children.begin(), m_children.end(), name,
                                        [](const FileWrapper& child, const QString& key) { return child.m_filename < key; });
    return found != m_children.end() && found->m_filename == name ? &*found : nullptr;
}

void FileWrapper::addFileWrapper(FileWrapper child)
{
    ZQ_ASSERT(isDirectory(), QStringLiteral("only a folder can hold files"));
    ZQ_ASSERT(!child.m_filename.isEmpty(), QStringLiteral("a file in a folder needs a name"));
    const auto place = std::lower_bound(m_children.begin(), m_children.end(), child.m_filename,
                                        [](const FileWrapper& entry, const QString& key) { return entry.m_filename < key; });
    if (place != m_children.end() && place->m_filename == child.m_filename)
        *place = std::move(child);
    else
        m_children.insert(place, std::move(child));
}

void FileWrapper::addRegularFileWithContentsFilename(const QByteArray& contents, const QString& filename)
{
    addFileWrapper(regularFile(contents, filename));
}

bool FileWrapper::removeFileWrapperNamed(const QString& name)
{
    const auto found = std::find_if(m_children.begin(), m_children.end(),
                                    [&](const FileWrapper& child) { return child.m_filename == name; });
    if (found == m_children.end())
        return false;
    m_children.erase(found);
    return true;
}

const FileWrapper* FileWrapper::fileWrapperAtPath(const QString& path) const
{
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    const FileWrapper* child = fileWrapperNamed(path.left(slash));
    return child && slash >= 0 ? child->fileWrapperAtPath(path.mid(slash + 1)) : child;
}

bool FileWrapper::removeFileWrapperAtPath(const QString& path)
{
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return removeFileWrapperNamed(path);
    const QString name = path.left(slash);
    const auto found = std::find_if(m_children.begin(), m_children.end(),
                                    [&](const FileWrapper& child) { return child.m_filename == name; });
    return found != m_children.end() && found->removeFileWrapperAtPath(path.mid(slash + 1));
}

bool FileWrapper::operator==(const FileWrapper& other) const
{
    if (m_kind != other.m_kind || m_filename != other.m_filename || m_children != other.m_children)
        return false;
    if (isDirectory())
        return true;
    if (isSymbolicLink()) {
        const std::optional<QByteArray> destination = symbolicLinkDestination();
        return destination && destination == other.symbolicLinkDestination();
    }
    if (!m_folder && !other.m_folder)
        return m_contents == other.m_contents;
    const std::optional<QByteArray> contents = readRegularFileContents();
    return contents && contents == other.readRegularFileContents();
}

bool FileWrapper::isValidFilename(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

std::optional<FileWrapper> FileWrapper::readFromPath(const QString& path, QuorvaneError* error, Reading reading)
{
    const QFileInfo info(followedPath(path));
    QString reason;
    std::optional<FileWrapper> wrapper;
    if (info.isDir() && !info.isSymLink()) {
        TreeReader reader(reading);
        wrapper = reader.read(info);
        reason = reader.reason;
    } else if (reading == Reading::OnDemand) {
        wrapper = regularFileOnDemand(info, &reason);
    } else if (std::optional<QByteArray> contents =
                   readRegularFile(info.absoluteFilePath(), memoryAReaderMayTake(), &reason, SymbolicLinks::Refuse)) {
        wrapper = regularFile(*contents);
    }
    if (!wrapper) {
        setError(error, DocumentError::couldNotOpen(QUrl::fromLocalFile(path), failure(path, reason)));
        return std::nullopt;
    }
    wrapper->setFilename(QFileInfo(path).fileName());
    return wrapper;
}

namespace {

// Whether an entry of `mode` is of the kind of `entry`.
bool isOfKind(mode_t mode, const FileWrapper* entry)
{
    return entry && (entry->isDirectory() ? S_ISDIR(mode) : entry->isSymbolicLink() ? S_ISLNK(mode) : S_ISREG(mode));
}

// Whether the tree's folder holding `path` notes it left out: a file of the writer's where a
// link it keeps stands, which carrying the old link over does not write.
bool notedLeftOut(const FileWrapper& tree, const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const FileWrapper* folder = slash < 0 ? &tree : tree.fileWrapperAtPath(path.left(slash));
    return folder && !folder->reasonEntryWasLeftOut(path.mid(slash + 1)).isEmpty();
}

// After a write in place of `tree`, the old folder at `staged`: what it holds beyond the folder
// now at `target` is moved there. An entry of the tree that could not be written is no longer
// told left out when what was at its place, of its kind, was moved; what could not be moved is
// told, once for a folder, and the old folder is kept.
void carryOverRemainder(const FileWrapper& tree, StagingPlace& staged, const QString& target, const QStringList& mayGo,
                        QList<FileWrapper::FileLeftOut>& leftOut)
{
    Remainder remainder(mayGo);
    remainder.carryOver(staged.path(), target, QFileInfo(target).fileName());
    leftOut.removeIf([&](const FileWrapper::FileLeftOut& file) {
        const auto moved = remainder.carried.constFind(file.path);
        const FileWrapper* entry = tree.fileWrapperAtPath(file.path); // none for what reading left out
        return moved != remainder.carried.cend() && (!entry || (isOfKind(*moved, entry) && !notedLeftOut(tree, file.path)));
    });
    if (remainder.failed.isEmpty())
        return;
    const QString kept = staged.keepBeside(target);
    LogEvent(kFileEvent, QStringLiteral("kept '%1' as '%2': part of it could not be carried over").arg(target, kept));
    for (const FileWrapper::FileLeftOut& failed : std::as_const(remainder.failed)) {
        leftOut.removeIf([&](const FileWrapper::FileLeftOut& file) { return file.path.startsWith(failed.path + u'/'); });
        leftOut.append({failed.path, QStringLiteral("%1; the package as it was is kept as “%2”")
                                         .arg(failed.reason, QFileInfo(kept).fileName())});
    }
}

} // namespace

bool FileWrapper::writeToPath(const QString& path, QuorvaneError* error, QList<FileLeftOut>* leftOut,
                              const Proceed& proceed, const std::optional<InPlace>& inPlace) const
{
    QList<FileLeftOut> unread;
    QList<FileLeftOut>& outcome = leftOut ? *leftOut : unread;
    outcome.clear();
    const QFileInfo target(isDirectory() ? followedPath(path) : path); // a file never takes a linked folder's place
    QString reason;
    bool stopped = false;
    if (!isValidFilename(target.fileName())) {
        reason = QStringLiteral("it is not a valid file name");
    } else if (!target.absoluteDir().exists()) {
        reason = QStringLiteral("its folder does not exist");
    } else {
        // A single-file document is synced before it replaces the old one; syncing each of a
        // package's files would slow every save.
        StagingPlace staging(target.absolutePath());
        const std::optional<HeldFolder::Identity> replaced = HeldFolder::identityAt(target.absoluteFilePath());
        TreeWriter writer(*this, isRegularFile() ? Durability::Synced : Durability::Written, replaced, proceed, outcome);
        if (writer.writeTo(staging.path()) && swapIntoPlace(staging.path(), target.absoluteFilePath(), &writer.reason)) {
            if (replaced)
                followReplacedFolder(*replaced, target.absoluteFilePath());
            const QFileInfo old(staging.path());
            if (inPlace && isDirectory() && old.isDir() && !old.isSymLink())
                carryOverRemainder(*this, staging, target.absoluteFilePath(), inPlace->mayGo, outcome);
            writer.keepFolderModes(target.absoluteFilePath());
            std::sort(outcome.begin(), outcome.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
            for (const FileLeftOut& file : std::as_const(outcome))
                LogEvent(kFileEvent, QStringLiteral("left out '%1' of the save: %2").arg(file.path, file.reason));
            return true;
        }
        reason = writer.reason;
        stopped = writer.stopped();
    }
    outcome.clear();
    const QuorvaneError cause = stopped ? QuorvaneError(kUserCancelledErrorCode, reason, {{QStringLiteral("path"), path}})
                                        : failure(path, reason);
    setError(error, DocumentError::couldNotSave(QUrl::fromLocalFile(path), cause));
    return false;
}

} // namespace platform
