// Replacing a file as a careful editor saves it: what the old file had is kept, the temporary file
// never outlives a failed or stopped save, and any legal name can be saved.
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "KxTestSupport.h"
#include "rx/KxRxFileReplacement.h"

namespace fs = std::filesystem;

namespace {
// Reads the bytes unchanged. A file that cannot be opened gives an empty string, the same as an
// empty file.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Sorted because a directory is listed in no particular order. Names that start with a dot are
// included, so a hidden temporary file left behind would show up in the comparisons.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Follows symbolic links, and keeps the set-id and sticky bits beside the nine permission bits. If
// stat fails, the result is 0 from the zeroed struct.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Runs a whole save and stops at the first step that fails, leaving that step's message in
// `error`. The replacement object is destroyed on return, so callers look at the folder after its
// cleanup.
bool replace(const std::string& path, const std::string& text, std::string& error,
             std::vector<std::string>* notes = nullptr) {
    KxRxFileReplacement file;
    bool ok = file.begin(path, error) && file.write(text, error) && file.commit(error);
    if (notes) *notes = file.notes();
    return ok;
}

// Runs `body` in a child process; returns its wait status.
template <class Body>
int inChild(Body body) {
    // Signal actions and limits changed by the body stay in the child. A failed EXPECT there would
    // not reach the parent either, so bodies report through exit codes; _exit keeps the child from
    // running the rest of the test program's shutdown.
    pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// The umask belongs to the whole process, so it is put back when the object goes out of scope,
// also when an ASSERT leaves the test early.
struct Umask {
    explicit Umask(mode_t m) : old(::umask(m)) {}
    ~Umask() { ::umask(old); }
    mode_t old;
};
}  // namespace

TEST(FileReplacement, KeepsTheModeOfAnExistingFileAndHonoursTheUmaskForANewOne) {
    struct Case {
        const char* what;
        bool exists;
        mode_t oldMode, umask, expected;
    };
    // An existing file keeps its mode whatever the umask: 0640 under umask 077 stays 0640, where a
    // newly created file would get 0600. A new file gets 0666 without the bits of the umask, so
    // 002 gives 0664.
    const Case cases[] = {
        {"private drawing stays private", true, 0600, 022, 0600},
        {"group-readable stays so", true, 0640, 077, 0640},
        {"read-only for others stays so", true, 0604, 022, 0604},
        {"new file, umask 022", false, 0, 022, 0644},
        {"new file, umask 077", false, 0, 077, 0600},
        {"new file, umask 002", false, 0, 002, 0664},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = kxtest::makeTempDir();
        std::string path = dir + "/d.dxf";
        if (c.exists) {
            // The unnamed stream is closed at the end of the statement, so the text is on disk
            // before the mode is set. chmod sets the exact mode, which creating the file under the
            // current umask would not.
            std::ofstream(path) << "old";
            ::chmod(path.c_str(), c.oldMode);
        }
        // Set only after the old file is prepared, so it bears on the save alone.
        Umask mask(c.umask);
        std::string error;
        ASSERT_TRUE(replace(path, "new", error)) << error;
        EXPECT_EQ(modeOf(path), c.expected);
        EXPECT_EQ(contents(path), "new");
        EXPECT_EQ(filesIn(dir), std::vector<std::string>{"d.dxf"});
    }
}

TEST(FileReplacement, WritesThroughSymbolicLinksAndLeavesThemLinks) {
    struct Case {
        const char* what;
        const char* link;  // the link's text, relative to the link's folder or absolute
        bool targetExists;
    };
    const Case cases[] = {
        {"relative link into another folder", "real/target.dxf", true},
        {"absolute link", "", true},
        {"link whose target does not exist yet", "real/new.dxf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = kxtest::makeTempDir();
        fs::create_directory(dir + "/real");
        // The absolute link cannot be written in the table because the folder is made afresh for
        // each case; its text is put together here.
        std::string text = *c.link ? c.link : dir + "/real/target.dxf";
        // A relative link counts from the folder it lies in, here `dir`, not from the working
        // directory of the process.
        std::string target = text.front() == '/' ? text : dir + "/" + text;
        if (c.targetExists) {
            std::ofstream(target) << "old";
            ::chmod(target.c_str(), 0600);
        }
        std::string chain = dir + "/via.dxf";  // a link to a link
        ASSERT_EQ(::symlink(text.c_str(), (dir + "/link.dxf").c_str()), 0);
        ASSERT_EQ(::symlink("link.dxf", chain.c_str()), 0);
        std::string error;
        // The save goes through via.dxf to link.dxf to the target, so both links have to be
        // followed and both must still be links afterwards.
        ASSERT_TRUE(replace(chain, "new", error)) << error;
        EXPECT_TRUE(fs::is_symlink(chain));
        EXPECT_TRUE(fs::is_symlink(dir + "/link.dxf"));
        EXPECT_EQ(contents(target), "new");
        if (c.targetExists) {
            EXPECT_EQ(modeOf(target), 0600u);
        }
        // Looks in the target's folder, not the links', for anything left over beside the target.
        EXPECT_EQ(filesIn(dir + "/real"), std::vector<std::string>{fs::path(target).filename().string()});
    }
}

// A rename cannot keep hard links; the save says so, and the other name keeps the old drawing whole.
TEST(FileReplacement, SaysThatHardLinksPart) {
    std::string dir = kxtest::makeTempDir();
    std::string path = dir + "/d.dxf", other = dir + "/other.dxf";
    std::ofstream(path) << "old";
    // Both names now stand for one file. The save puts a new file under `path`, and the old one
    // lives on under `other`.
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    std::string error;
    std::vector<std::string> notes;
    ASSERT_TRUE(replace(path, "new", error, &notes)) << error;
    EXPECT_EQ(contents(path), "new");
    EXPECT_EQ(contents(other), "old");
    // The note comes with a successful save; it is no error.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("hard link"), std::string::npos) << notes[0];

    notes.clear();
    ASSERT_TRUE(replace(path, "newer", error, &notes)) << error;  // a single link again: nothing to say
    EXPECT_TRUE(notes.empty());
}

TEST(FileReplacement, AnyLegalNameCanBeSaved) {
    std::string dir = kxtest::makeTempDir();
    // The limit is on bytes, and the first name uses all of it, so a temporary name made by adding
    // to the full name would be too long. The third has 120 + 6 + 120 + 4 = 250 bytes, as each
    // umlaut takes two; a cut between those two would leave invalid UTF-8.
    const std::string names[] = {
        std::string(NAME_MAX, 'n'),
        std::string(250, 'a') + ".dxf",
        std::string(120, 'x') + "\xC3\xA4\xC3\xB6\xC3\xBC" + std::string(120, 'y') +
            ".dxf",  // umlauts near the cut
        ".hidden.dxf",
        "-starts-with-a-dash.dxf",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        std::string error;
        ASSERT_TRUE(replace(dir + "/" + name, "text", error)) << error;
        ASSERT_TRUE(replace(dir + "/" + name, "again", error)) << error;  // over the existing file too
        EXPECT_EQ(contents(dir + "/" + name), "again");
    }
    EXPECT_EQ(filesIn(dir).size(), std::size(names));
}

TEST(FileReplacement, WhatIsNoRegularFileIsNotReplaced) {
    std::string dir = kxtest::makeTempDir();
    fs::create_directory(dir + "/folder.dxf");
    // The pipe has no reader, so a plain open for writing would wait forever; the kind has to be
    // found out before that.
    ASSERT_EQ(::mkfifo((dir + "/fifo.dxf").c_str(), 0600), 0);
    for (const char* name : {"folder.dxf", "fifo.dxf"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(replace(dir + "/" + name, "text", error));
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::is_directory(dir + "/folder.dxf"));
    // A rename onto a pipe succeeds and puts a regular file in its place, so it is the kind that
    // is checked here, not just the name.
    EXPECT_TRUE(fs::is_fifo(dir + "/fifo.dxf"));
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"fifo.dxf", "folder.dxf"}));
}

// A signal that ends the process half-way through a save takes the temporary file with it.
TEST(FileReplacement, AFatalSignalDuringASaveRemovesTheTemporaryFile) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        std::string dir = kxtest::makeTempDir();
        std::string path = dir + "/d.dxf";
        std::ofstream(path) << "old";
        int status = inChild([&] {
            // A child inherits ignored signals, SIGHUP for instance when started under nohup. The
            // default action makes sure the signal is one that ends the process.
            std::signal(sig, SIG_DFL);
            KxRxFileReplacement file;
            std::string error;
            // One MiB is written and nothing committed, so the save is under way when the signal
            // comes. Exit code 3 means it never got that far.
            if (!file.begin(path, error) || !file.write(std::string(1 << 20, 'x'), error)) ::_exit(3);
            ::raise(sig);
            ::_exit(4);  // not reached
        });
        // The process has to die of the signal itself, so that its parent sees the real cause;
        // cleaning up and then exiting with a code would not do.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
        EXPECT_EQ(filesIn(dir), std::vector<std::string>{"d.dxf"});
        EXPECT_EQ(contents(path), "old");
    }
}

// A signal the process handles itself stays its own: the save does not take it over.
TEST(FileReplacement, ASignalHandledByTheProcessIsLeftToIt) {
    // Static, so that the lambda needs no capture and can serve as a plain function pointer;
    // volatile sig_atomic_t is a type a handler may write.
    static volatile sig_atomic_t seen = 0;
    struct sigaction sa {
    }, old{};
    sa.sa_handler = [](int) { seen = 1; };
    sigemptyset(&sa.sa_mask);
    // Installed before begin(), so the save meets a signal that already has a handler. `old` keeps
    // the previous action for the end of the test.
    ASSERT_EQ(::sigaction(SIGINT, &sa, &old), 0);
    std::string dir = kxtest::makeTempDir();
    KxRxFileReplacement file;
    std::string error;
    ASSERT_TRUE(file.begin(dir + "/d.dxf", error)) << error;
    ::raise(SIGINT);
    EXPECT_EQ(seen, 1);
    ASSERT_TRUE(file.write("text", error) && file.commit(error)) << error;
    // Asked after the commit, so a handler that the save put in and did not take out again would
    // be noticed.
    struct sigaction now {};
    ::sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, sa.sa_handler);
    ::sigaction(SIGINT, &old, nullptr);
    EXPECT_EQ(contents(dir + "/d.dxf"), "text");
}

// The file-size limit is a write error with a message, not a kill by SIGXFSZ, also for a process
// that left SIGXFSZ at its default; the temporary file goes and the old file stays.
TEST(FileReplacement, TheFileSizeLimitIsAnErrorThatSaysSo) {
    std::string dir = kxtest::makeTempDir();
    std::string path = dir + "/d.dxf";
    std::ofstream(path) << "old";
    // The child has its own memory, so its error text comes back through this pipe.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    int status = inChild([&] {
        ::close(fds[0]);
        std::signal(SIGXFSZ, SIG_DFL);
        // The limit is 65536 bytes and the text 1048576, so the write must fail part of the way.
        // It applies to files, not to pipes, so the message can still be sent. The hard limit is
        // lowered too and may not be raisable again, one more reason for a child.
        rlimit rl{1 << 16, 1 << 16};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        std::string error;
        if (replace(path, std::string(1 << 20, 'x'), error)) ::_exit(5);
        if (::write(fds[1], error.data(), error.size()) < 0) ::_exit(6);
    });
    ::close(fds[1]);
    // The child has already ended, so its message had to fit into the pipe's buffer. The parent's
    // own writing end is closed above, as otherwise the read loop would never see the end of the
    // data.
    std::string error;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) error.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_NE(error.find("file-size limit"), std::string::npos) << error;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"d.dxf"});
    EXPECT_EQ(contents(path), "old");
}
