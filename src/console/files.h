// Whole-file reading and writing with the result codes of the classic file layer, which the
// file-error box shows (2 not found, 3 path not found, 5 access denied, 100 read error, 101 write
// error, ...). Files are opened, read or written whole and closed within one call.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

constexpr int IO_OK = 0;
constexpr int IO_FILE_NOT_FOUND = 2;
constexpr int IO_PATH_NOT_FOUND = 3;
constexpr int IO_TOO_MANY_OPEN_FILES = 4;
constexpr int IO_ACCESS_DENIED = 5;
constexpr int IO_READ_ERROR = 100;
constexpr int IO_WRITE_ERROR = 101;

int IoCodeFromErrno(int error);

// When set, called after a file was written, erased or renamed: a platform that keeps the files
// elsewhere (the browser's storage) writes them back then.
extern void (*FilesWrittenHook)();

// The result of a file operation that involves more than one file: IO_OK, or the result code and
// the name of the file that failed.
struct FileResult {
    int code = IO_OK;
    std::string file;
};

// True when the named file can be opened for reading and the name is not empty. Opening never
// waits, also for a named pipe.
bool FileExists(std::string_view name);
// True when anything at all is stored under the name (a file, readable or not, a directory, a
// link, a pipe): such a name is not a missing file.
bool NameInUse(std::string_view name);

// The whole file into data; IO_OK or a result code (data is then empty). Only an ordinary file is
// read: a directory, a named pipe or a device is access denied (a pipe is never waited on), and a
// file larger than maxBytes is a read error, found before its content is read.
int ReadWholeFile(std::string_view name, std::string& data, size_t maxBytes);

// The largest piece ReadFileInPieces hands over at once.
constexpr size_t FILE_PIECE_BYTES = 65536;

// Reads an ordinary file from its start in pieces of at most FILE_PIECE_BYTES, each given to
// piece, until the file ends or piece returns false: a file of any length is read in bounded
// memory, and no further than the caller needs. IO_OK or a result code (a directory, a pipe or a
// device is access denied, as for ReadWholeFile).
int ReadFileInPieces(std::string_view name, const std::function<bool(std::string_view)>& piece);

// Replaces the file with data. The new content is written completely to a fresh file beside it
// and then renamed over the old one, and the directory is synced after the rename, so an
// interrupted save, or a crash of the machine, leaves the old file or the new one, never a
// truncated one or none; a symbolic link planted under either name is never followed. An ordinary
// file under the name that the player may not write is access denied, and nothing is written;
// the new file keeps the permissions of the one it replaces.
int WriteWholeFile(std::string_view name, std::string_view data);

// IO_OK, or a result code; erasing a file that is not there is IO_FILE_NOT_FOUND.
int EraseFile(std::string_view name);

// Gives the file from the name to. A file already called to is replaced in the same step, so a
// failure leaves both files as they were and success leaves no moment without one of them; the
// directory is synced afterwards, so the new name outlasts a crash of the machine.
int RenameFile(std::string_view from, std::string_view to);

// The directory called name in the working directory, whatever the letter case of its name on
// disk ("levels" for "LEVELS"); "" when there is none. An exact match wins; a name with a "/" in
// it is taken only as it stands.
std::string FindDirectoryAnyCase(std::string_view name);

// The path of the file called name in dir (dir "" is the working directory), whatever the letter
// case of the file's name, and of the directory's, on disk; "" when there is none. An exact match
// wins.
std::string FindFileAnyCase(std::string_view dir, std::string_view name);

// The names of the ordinary, visible files in dir (found in any letter case, as above) whose
// extension is ext in any letter case (ext given with its dot, e.g. ".LVL"); unsorted, at most
// limit names.
std::vector<std::string> ListFilesWithExtension(std::string_view dir, std::string_view ext,
                                                size_t limit);
