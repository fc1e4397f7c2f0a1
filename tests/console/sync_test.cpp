// A replaced file must outlast a crash of the machine: the rename that replaces it is only on the
// disk once the directory holding the names has been synced. The game's fsync calls are watched
// here on their way to the C library (this program's own fsync comes first), and each sync is
// recorded with what the file held at that moment.
#include "console/files.h"
#include "harness.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

struct SyncSeen {
    bool directory = false;
    ino_t inode = 0;
    std::string fileThen; // what the watched file held when the sync was asked for
};

bool Watching = false;
std::string WatchedFile;
std::vector<SyncSeen> Seen;

std::string Contents(const std::string& name) {
    std::string data;
    return ReadWholeFile(name, data, 1000) == IO_OK ? data : "(none)";
}

} // namespace

extern "C" int fsync(int fd) {
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (Watching) {
        struct stat st {};
        fstat(fd, &st);
        Seen.push_back({S_ISDIR(st.st_mode), st.st_ino, Contents(WatchedFile)});
    }
    return real(fd);
}

namespace {

class SyncTest : public FileTest {
  protected:
    void Watch(const std::string& file) {
        WatchedFile = file;
        Seen.clear();
        Watching = true;
    }
    void TearDown() override {
        Watching = false;
        FileTest::TearDown();
    }
    static ino_t Inode(const char* path) {
        struct stat st {};
        EXPECT_EQ(stat(path, &st), 0) << path;
        return st.st_ino;
    }
    // The last sync asked for: of the directory dir, with the file already holding expected.
    static void ExpectDirectorySyncedLast(const char* dir, const std::string& expected) {
        ASSERT_FALSE(Seen.empty());
        EXPECT_TRUE(Seen.back().directory);
        EXPECT_EQ(Seen.back().inode, Inode(dir));
        EXPECT_EQ(Seen.back().fileThen, expected);
    }
};

TEST_F(SyncTest, AReplacedFileIsWholeAndItsDirectorySyncedAfterTheRename) {
    ASSERT_EQ(mkdir("LEVELS", 0755), 0);
    for (auto [name, dir] : {std::pair{"KS3.OPT", "."}, {"LEVELS/A.LVL", "LEVELS"}}) {
        SCOPED_TRACE(name);
        PutFile(name, "old");
        Watch(name);
        ASSERT_EQ(WriteWholeFile(name, "new content"), IO_OK);
        ASSERT_EQ(Seen.size(), 2u);
        EXPECT_FALSE(Seen[0].directory); // the new file itself, while the old is still in place
        EXPECT_EQ(Seen[0].fileThen, "old");
        ExpectDirectorySyncedLast(dir, "new content");
        EXPECT_EQ(GetFile(name), "new content");
        EXPECT_FALSE(std::filesystem::exists(std::string(name) + ".new"));
    }
}

TEST_F(SyncTest, ARenameSyncsTheDirectoryOfTheNames) {
    ASSERT_EQ(mkdir("LEVELS", 0755), 0);
    PutFile("LEVELS/A.LVL", "level a");
    PutFile("LEVELS/B.LVL", "level b");
    Watch("LEVELS/B.LVL");
    ASSERT_EQ(RenameFile("LEVELS/A.LVL", "LEVELS/B.LVL"), IO_OK);
    ASSERT_EQ(Seen.size(), 1u);
    ExpectDirectorySyncedLast("LEVELS", "level a");
    EXPECT_FALSE(std::filesystem::exists("LEVELS/A.LVL"));
    EXPECT_EQ(GetFile("LEVELS/B.LVL"), "level a");
}

} // namespace
