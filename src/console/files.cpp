#include "console/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file descriptor that closes itself.
struct FileHandle {
    int fd = -1;
    explicit FileHandle(int f) : fd(f) {}
    // Two copies would close the same number twice, and by then it might belong to another file.
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (fd >= 0) close(fd);
    }
    // Hands the descriptor to the caller, who must close it; the destructor then finds -1 and does
    // nothing.
    int Release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

// A string_view need not end in a zero byte, which the system calls require.
std::string Str(std::string_view s) {
    return std::string(s);
}

// An empty dir gives the bare name, and a trailing slash is not doubled: "/" and "a" give "/a".
std::string Join(std::string_view dir, std::string_view name) {
    if (dir.empty()) return Str(name);
    std::string path = Str(dir);
    if (path.back() != '/') path += '/';
    return path + Str(name);
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The directory to open for dir: "." for the working one, the directory of that name in any
// letter case, or dir itself when there is none (opening it then fails as it would anyway).
std::string DirectoryToOpen(std::string_view dir) {
    if (dir.empty()) return ".";
    std::string found = FindDirectoryAnyCase(dir);
    return found.empty() ? Str(dir) : found;
}

// The directory a path's file lies in: the part before its last "/", "." when there is none.
std::string DirectoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A rename is only written to the disk with the directory that holds the names: until then a
// crash of the machine may bring back the state before it, or neither file. Synced so that a
// replaced file is either the old one or the new one after a power loss as after a kill. A file
// system that cannot sync a directory (EINVAL) has nothing more to offer and is not an error.
int SyncDirectoryOf(const std::string& path) {
    FileHandle dir(open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0) return IO_OK; // the rename has been made; there is nothing left to sync with
    while (fsync(dir.fd) != 0) {
        if (errno == EINTR) continue;
        return errno == EINVAL ? IO_OK : IO_WRITE_ERROR;
    }
    return IO_OK;
}

// Opens an ordinary file for reading; IO_OK or the result code. Without O_NONBLOCK opening a
// named pipe would wait for a writer that never comes.
int OpenOrdinaryFile(std::string_view name, FileHandle& file, struct stat& st) {
    file.fd = open(Str(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0) return IoCodeFromErrno(errno);
    if (fstat(file.fd, &st) != 0) return IoCodeFromErrno(errno);
    if (!S_ISREG(st.st_mode)) return IO_ACCESS_DENIED;
    return IO_OK;
}

void FilesWritten() {
    if (FilesWrittenHook != nullptr) FilesWrittenHook();
}

} // namespace

void (*FilesWrittenHook)() = nullptr;

int IoCodeFromErrno(int error) {
    switch (error) {
    case 0: return IO_OK;
    case ENOENT: return IO_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG: return IO_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return IO_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ELOOP:
    case EROFS:
    case EEXIST: return IO_ACCESS_DENIED;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return IO_WRITE_ERROR;
    // Unlisted errors count as read errors, so WriteWholeFile turns that code into a write error
    // where it creates or fills its file.
    default: return IO_READ_ERROR;
    }
}

bool FileExists(std::string_view name) {
    if (name.empty()) return false;
    int fd = open(Str(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // A directory can be opened for reading too, so it has to be ruled out by type.
    bool ok = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    close(fd);
    return ok;
}

bool NameInUse(std::string_view name) {
    struct stat st {};
    // lstat looks at the link itself, so a link whose target is gone still counts as in use.
    return !name.empty() && lstat(Str(name).c_str(), &st) == 0;
}

int ReadWholeFile(std::string_view name, std::string& data, size_t maxBytes) {
    data.clear();
    FileHandle file(-1);
    struct stat st {};
    if (int code = OpenOrdinaryFile(name, file, st); code != IO_OK) return code;
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return IO_READ_ERROR;
    char buffer[65536];
    for (;;) {
        ssize_t n = read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            data.clear();
            return IO_READ_ERROR;
        }
        if (n == 0) break;
        data.append(buffer, static_cast<size_t>(n));
        if (data.size() > maxBytes) break;
    }
    if (data.size() > maxBytes) {
        data.clear();
        return IO_READ_ERROR;
    }
    return IO_OK;
}

int ReadFileInPieces(std::string_view name, const std::function<bool(std::string_view)>& piece) {
    FileHandle file(-1);
    struct stat st {};
    if (int code = OpenOrdinaryFile(name, file, st); code != IO_OK) return code;
    char buffer[FILE_PIECE_BYTES];
    for (;;) {
        ssize_t n = read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return IO_READ_ERROR;
        }
        if (n == 0 || !piece(std::string_view(buffer, static_cast<size_t>(n)))) return IO_OK;
    }
}

int WriteWholeFile(std::string_view name, std::string_view data) {
    std::string target = Str(name);
    std::string fresh = target + ".new";
    // The rename below would replace a file the player may not write; such a file is kept, and
    // the one that replaces a writable file gets its permissions.
    struct stat old {};
    bool replacesFile = lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (replacesFile && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return IoCodeFromErrno(errno);
    // A leftover from an interrupted save, or a link planted there, is removed, never followed.
    unlink(fresh.c_str());
    FileHandle file(
        open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (file.fd < 0) return IoCodeFromErrno(errno);
    if (replacesFile && fchmod(file.fd, old.st_mode & 0777) != 0) {
        int code = IoCodeFromErrno(errno);
        close(file.Release());
        unlink(fresh.c_str());
        return code == IO_READ_ERROR ? IO_WRITE_ERROR : code;
    }
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(file.fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int code = errno == ENOSPC ? IO_WRITE_ERROR : IoCodeFromErrno(errno);
            close(file.Release());
            unlink(fresh.c_str());
            return code == IO_READ_ERROR ? IO_WRITE_ERROR : code;
        }
        done += static_cast<size_t>(n);
    }
    if (fsync(file.fd) != 0 || close(file.Release()) != 0) {
        unlink(fresh.c_str());
        return IO_WRITE_ERROR;
    }
    if (rename(fresh.c_str(), target.c_str()) != 0) {
        int code = IoCodeFromErrno(errno);
        unlink(fresh.c_str());
        return code;
    }
    const int code = SyncDirectoryOf(target);
    FilesWritten();
    return code;
}

int EraseFile(std::string_view name) {
    if (unlink(Str(name).c_str()) != 0) return IoCodeFromErrno(errno);
    FilesWritten();
    return IO_OK;
}

int RenameFile(std::string_view from, std::string_view to) {
    std::string target = Str(to);
    if (rename(Str(from).c_str(), target.c_str()) != 0) return IoCodeFromErrno(errno);
    FilesWritten();
    // Both names are in one directory wherever the game renames.
    return SyncDirectoryOf(target);
}

std::string FindDirectoryAnyCase(std::string_view name) {
    std::string exact = Str(name);
    if (name.empty()) return "";
    if (IsDirectory(exact)) return exact;
    if (exact.find('/') != std::string::npos) return "";
    DIR* d = opendir(".");
    if (!d) return "";
    std::string found;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, exact.c_str()) != 0 || !IsDirectory(e->d_name)) continue;
        found = e->d_name;
        break;
    }
    closedir(d);
    return found;
}

std::string FindFileAnyCase(std::string_view dir, std::string_view name) {
    std::string directory = dir.empty() ? "" : DirectoryToOpen(dir);
    std::string exact = Join(directory, name);
    struct stat st {};
    if (lstat(exact.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return exact;
    DIR* d = opendir(dir.empty() ? "." : directory.c_str());
    if (!d) return "";
    std::string found;
    std::string wanted = Str(name);
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, wanted.c_str()) != 0) continue;
        std::string path = Join(directory, e->d_name);
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            found = path;
            break;
        }
    }
    closedir(d);
    return found;
}

std::vector<std::string> ListFilesWithExtension(std::string_view dir, std::string_view ext,
                                                size_t limit) {
    std::vector<std::string> names;
    std::string directory = dir.empty() ? "" : DirectoryToOpen(dir);
    DIR* d = opendir(dir.empty() ? "." : directory.c_str());
    if (!d) return names;
    std::string suffix = Str(ext);
    while (dirent* e = readdir(d)) {
        if (names.size() >= limit) break;
        std::string entry = e->d_name;
        if (entry.empty() || entry[0] == '.' || entry.size() <= suffix.size()) continue;
        if (strcasecmp(entry.c_str() + entry.size() - suffix.size(), suffix.c_str()) != 0) continue;
        struct stat st {};
        if (lstat(Join(directory, entry).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        names.push_back(entry);
    }
    closedir(d);
    return names;
}
