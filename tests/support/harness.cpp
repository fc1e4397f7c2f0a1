/*
 * Gives each file test a private current directory: the base reset runs first, then the move in,
 * and tear-down undoes both in reverse, so relative file names stay inside it.
 */
#include "harness.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

void FileTest::SetUp() {
    ScreenTest::SetUp();
    previousDir = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "ks3test.XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so pattern then holds the real path.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    workDir = pattern;
    std::filesystem::current_path(workDir);
}

void FileTest::TearDown() {
    std::filesystem::current_path(previousDir);
    std::error_code ignored;
    std::filesystem::remove_all(workDir, ignored);
    ScreenTest::TearDown();
}

void FileTest::PutFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary);
    out << bytes;
}

std::string FileTest::GetFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
