// Child processes: their exit status or signal as the caller sees it, the
// folder and files they start with, their process group, and programs that
// cannot start. The children are sh and its built-ins, whose behaviour
// POSIX fixes.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "process/child_process.h"
#include "text/number_format.h"

namespace fs = std::filesystem;

namespace {

// A missing file reads as an empty string, just like an empty one.
std::string Read(const fs::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The process group that `ps -o pgid=` wrote, blanks around it.
std::int64_t Group(const fs::path& path)
{
    const std::string text = Read(path);
    const std::size_t first = text.find_first_not_of(" \n"), last = text.find_last_not_of(" \n");
    // Text of blanks alone has no first position, and substr from npos would throw, so the empty
    // string is passed instead. Text that does not parse becomes -1, which is no child's process
    // group.
    return ParseInteger(first == std::string::npos ? "" : text.substr(first, last - first + 1)).value_or(-1);
}

class ChildProcess : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array; the path
        // assigned below keeps its own copy.
        char name[] = "/tmp/child-process-XXXXXX";
        folder_ = ::mkdtemp(name);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_F(ChildProcess, StatusAsTheCallerSeesIt)
{
    struct Case {
        const char* name;
        const char* script;
        int status;
    };
    // The shell sends the signal to itself through $$. An end by signal is reported as 128 plus
    // its number, as shells do: 137 for SIGKILL, which is 9.
    const Case cases[] = {
        {"success", "exit 0", 0},
        {"a failure", "exit 3", 3},
        {"the largest status", "exit 255", 255},
        {"ended by SIGTERM", "kill -TERM $$", 128 + SIGTERM},
        {"ended by SIGKILL", "kill -KILL $$", 128 + SIGKILL},
    };
    for (const Case& c : cases) EXPECT_EQ(RunChild({"sh", "-c", c.script}), c.status) << c.name;
}

TEST_F(ChildProcess, ArgumentsReachTheProgramAsTheyAre)
{
    const std::string hostile[] = {"a b", "$(touch pwned)", "it's", "\"q\"", "*", "", "line\nbreak", "%s"};
    for (const std::string& argument : hostile) {
        // All cases write to one file, so each start has to empty it: the empty argument would
        // otherwise read back as the * before it.
        const fs::path out = folder_ / "out";
        // The second sh becomes $0 and the argument $1. The format is fixed, so even %s is printed
        // as data.
        EXPECT_EQ(RunChild({"sh", "-c", "printf '%s' \"$1\"", "sh", argument}, {"", out.string(), "", false}), 0);
        EXPECT_EQ(Read(out), argument);
    }
    EXPECT_FALSE(fs::exists(folder_ / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(ChildProcess, StartsInItsFolderWithItsFiles)
{
    fs::create_directory(folder_ / "job");
    // The temporary stream closes at the end of the statement, so the old text is in the file
    // before the child starts.
    std::ofstream(folder_ / "job" / "error.txt") << "an older error that must go\n";
    const TChildSetup setup{(folder_ / "job").string(), "output.txt", "error.txt", false};
    EXPECT_EQ(RunChild({"sh", "-c", "pwd -P; echo oops >&2"}, setup), 0);
    // pwd -P resolves symbolic links, so the expected path must be canonical too; the temporary
    // folder may lie behind one.
    EXPECT_EQ(Read(folder_ / "job" / "output.txt"), fs::canonical(folder_ / "job").string() + "\n");
    EXPECT_EQ(Read(folder_ / "job" / "error.txt"), "oops\n");
}

TEST_F(ChildProcess, AGroupOfItsOwnWhenAsked)
{
    const fs::path out = folder_ / "group";
    // The path after the script becomes $0. A group leader's group id equals its process id, which
    // is why the result is compared with child.
    const pid_t child = StartChild({"sh", "-c", "ps -o pgid= -p $$ > \"$0\"", out.string()}, {"", "", "", true});
    EXPECT_EQ(WaitForChild(child), 0);
    EXPECT_EQ(Group(out), child);
    const pid_t inherits = StartChild({"sh", "-c", "ps -o pgid= -p $$ > \"$0\"", out.string()});
    EXPECT_EQ(WaitForChild(inherits), 0);
    EXPECT_EQ(Group(out), ::getpgrp());
}

TEST_F(ChildProcess, WhatCannotStartIsRefusedWithTheReason)
{
    struct Case {
        const char* name;
        std::vector<std::string> command;
        TChildSetup setup;
        std::string message;
    };
    const std::string missing = (folder_ / "no such program").string();
    const std::string folder = (folder_ / "no such folder").string();
    const Case cases[] = {
        {"a missing program", {missing}, {}, "cannot start " + missing + ": No such file or directory"},
        {"a program not on the PATH",
         {"no-such-program-anywhere"},
         {},
         "cannot start no-such-program-anywhere: No such file or directory"},
        {"a missing folder",
         {"sh", "-c", "exit 0"},
         {folder, "", "", false},
         "cannot start sh: No such file or directory"},
        {"no program at all", {}, {}, "cannot start a program without a name"},
    };
    for (const Case& c : cases) {
        try {
            RunChild(c.command, c.setup);
            ADD_FAILURE() << c.name << ": started";
        } catch (const ProcessError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
    }
}

}  // namespace
