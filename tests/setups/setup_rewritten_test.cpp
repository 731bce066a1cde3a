// A set-up file that another program rewrites in place while it is read,
// as an editor that saves into the same file does: the set-up read is one
// version of the file, never the start of one and the end of another, or
// the file is refused as changing.
//
// The rewrite comes at the worst moment, deterministically: this test
// program's own read and pread stand in for the C library's. When the file
// armed here is read, they hand over only the first half of what was asked
// for and then write the file anew, as a writer that got its turn between
// two of the reader's calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "setups/setup_file.h"

namespace {

namespace fs = std::filesystem;

struct TRewrite {
    std::string Path;                   // the file whose reading is torn
    std::string Versions[2];            // what it is rewritten with, in turn
    int Next = 0;                       // the version written next
    bool Armed = false, Again = false;  // Again: at every reading, else once
} rewrite;

std::string DescriptorTarget(int fd)
{
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), target, sizeof target);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// The file's new bytes, with the system's own calls.
void WriteInPlace(const std::string& path, const std::string& text)
{
    const int fd = static_cast<int>(syscall(SYS_openat, AT_FDCWD, path.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd < 0) std::abort();
    if (syscall(SYS_pwrite64, fd, text.data(), text.size(), 0) != static_cast<long>(text.size())) std::abort();
    if (syscall(SYS_ftruncate, fd, text.size()) != 0) std::abort();
    syscall(SYS_close, fd);
}

bool Tears(int fd) { return rewrite.Armed && DescriptorTarget(fd) == rewrite.Path; }

// Half of what is left of the file from `offset`, at most `size`.
std::size_t HalfLeft(int fd, std::size_t size, off_t offset)
{
    struct stat info {};
    if (syscall(SYS_fstat, fd, &info) != 0) std::abort();
    const std::size_t left = info.st_size > offset ? static_cast<std::size_t>(info.st_size - offset) : 0;
    return std::min(size, left) / 2;
}

// Half of what was asked for, then the file rewritten.
long AfterTornRead(long got)
{
    rewrite.Armed = rewrite.Again;
    WriteInPlace(rewrite.Path, rewrite.Versions[rewrite.Next]);
    rewrite.Next = 1 - rewrite.Next;
    return got;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t size)
{
    if (!Tears(fd)) return syscall(SYS_read, fd, buffer, size);
    const std::size_t half = HalfLeft(fd, size, static_cast<off_t>(syscall(SYS_lseek, fd, 0, SEEK_CUR)));
    return half == 0 ? syscall(SYS_read, fd, buffer, size) : AfterTornRead(syscall(SYS_read, fd, buffer, half));
}

extern "C" ssize_t pread(int fd, void* buffer, size_t size, off_t offset)
{
    if (!Tears(fd)) return syscall(SYS_pread64, fd, buffer, size, offset);
    const std::size_t half = HalfLeft(fd, size, offset);
    return half == 0 ? syscall(SYS_pread64, fd, buffer, size, offset)
                     : AfterTornRead(syscall(SYS_pread64, fd, buffer, half, offset));
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t size, off_t offset) { return pread(fd, buffer, size, offset); }

namespace {

// Two versions of one set-up that differ at their start (the name) and at
// their end (the last field's text), and whose JSON has the same length:
// the start of one with the end of the other is a sound set-up too.
TSetup Version(char mark)
{
    TSetup s;
    s.Name = std::string(1, mark) + " version";
    s.Texts[29] = std::string(1, mark == 'A' ? '1' : '2');
    return s;
}

enum class TExpected { NewVersion, Refused };

struct RewriteCase {
    const char* Name;
    std::string Written;  // the file rewritten with this, in turn with the first version
    bool Again;           // rewritten at every reading
    TExpected Expected;
};

void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.Name; }

class RewrittenWhileRead : public testing::TestWithParam<RewriteCase> {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "setup_rewritten_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        rewrite.Armed = false;
        fs::remove_all(dir_);
    }

    fs::path dir_;
};

TEST_P(RewrittenWhileRead, GivesOneWholeVersionOrRefuses)
{
    const RewriteCase& c = GetParam();
    const std::string path = (dir_ / "rewritten.json").string();
    SaveSetupFile(path, Version('A'));
    rewrite.Path = path;
    rewrite.Versions[0] = c.Written;
    rewrite.Versions[1] = SetupJson(Version('A'));
    rewrite.Next = 0;
    rewrite.Again = c.Again;
    rewrite.Armed = true;
    try {
        const TSetup read = ReadSetupFile(path);
        rewrite.Armed = false;
        EXPECT_EQ(c.Expected, TExpected::NewVersion) << "read " << read.Name;
        const TSetup written = ParseSetup(c.Written);
        EXPECT_EQ(read.Name, written.Name);
        EXPECT_EQ(read.Texts, written.Texts);
    } catch (const SetupFileError& e) {
        rewrite.Armed = false;
        EXPECT_EQ(c.Expected, TExpected::Refused) << e.what();
        EXPECT_EQ(e.Reason, "changed while it was read: read it again once it has been written");
    }
}

TSetup Longer()
{
    TSetup s = Version('B');
    s.Note = std::string(3000, 'n');
    return s;
}

const RewriteCase kCases[] = {
    {"OnceSameLength", SetupJson(Version('B')), false, TExpected::NewVersion},
    {"OnceLonger", SetupJson(Longer()), false, TExpected::NewVersion},
    {"OnceShorter", SetupJson(TSetup{}), false, TExpected::NewVersion},
    {"AtEveryReading", SetupJson(Version('B')), true, TExpected::Refused},
};

INSTANTIATE_TEST_SUITE_P(Cases, RewrittenWhileRead, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RewriteCase>& info) { return info.param.Name; });

}  // namespace
