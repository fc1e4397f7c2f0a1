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
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (fd >= 0) close(fd);
    }
    int Release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

std::string Str(std::string_view s) {
    return std::string(s);
}

std::string Join(std::string_view dir, std::string_view name) {
    if (dir.empty()) return Str(name);
    std::string path = Str(dir);
    if (path.back() != '/') path += '/';
    return path + Str(name);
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
    default: return IO_READ_ERROR;
    }
}

bool FileExists(std::string_view name) {
    if (name.empty()) return false;
    int fd = open(Str(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    close(fd);
    return ok;
}

bool DirectoryExists(std::string_view name) {
    struct stat st {};
    return !name.empty() && stat(Str(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool NameInUse(std::string_view name) {
    struct stat st {};
    return !name.empty() && lstat(Str(name).c_str(), &st) == 0;
}

int ReadWholeFile(std::string_view name, std::string& data, size_t maxBytes) {
    data.clear();
    // Without O_NONBLOCK opening a named pipe would wait for a writer that never comes.
    FileHandle file(open(Str(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.fd < 0) return IoCodeFromErrno(errno);
    struct stat st {};
    if (fstat(file.fd, &st) != 0) return IoCodeFromErrno(errno);
    if (!S_ISREG(st.st_mode)) return IO_ACCESS_DENIED;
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
    FilesWritten();
    return IO_OK;
}

int EraseFile(std::string_view name) {
    if (unlink(Str(name).c_str()) != 0) return IoCodeFromErrno(errno);
    FilesWritten();
    return IO_OK;
}

int RenameFile(std::string_view from, std::string_view to) {
    if (rename(Str(from).c_str(), Str(to).c_str()) != 0) return IoCodeFromErrno(errno);
    FilesWritten();
    return IO_OK;
}

std::string FindFileAnyCase(std::string_view dir, std::string_view name) {
    std::string exact = Join(dir, name);
    struct stat st {};
    if (lstat(exact.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return exact;
    DIR* d = opendir(dir.empty() ? "." : Str(dir).c_str());
    if (!d) return "";
    std::string found;
    std::string wanted = Str(name);
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, wanted.c_str()) != 0) continue;
        std::string path = Join(dir, e->d_name);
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
    DIR* d = opendir(dir.empty() ? "." : Str(dir).c_str());
    if (!d) return names;
    std::string suffix = Str(ext);
    while (dirent* e = readdir(d)) {
        if (names.size() >= limit) break;
        std::string entry = e->d_name;
        if (entry.empty() || entry[0] == '.' || entry.size() <= suffix.size()) continue;
        if (strcasecmp(entry.c_str() + entry.size() - suffix.size(), suffix.c_str()) != 0) continue;
        struct stat st {};
        if (lstat(Join(dir, entry).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        names.push_back(entry);
    }
    closedir(d);
    return names;
}
