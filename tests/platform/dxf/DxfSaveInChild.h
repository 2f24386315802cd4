#pragma once
// A save run where the file system refuses to take it all: in a child process with a file size limit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "dxf/KxDxfFile.h"

namespace kxdxftest {

// Saves in a child process that may write no file past `limit` bytes; returns the error it got
// ("" when the save succeeded).
inline std::string saveWithFileSizeLimit(const KxDbDatabase& db, const std::string& path, rlim_t limit) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
        rlimit rl{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        KxString error;
        std::string msg = kxdxfWriteFile(db, path, error) ? "" : error.toUtf8();
        if (!msg.empty() && ::write(fds[1], msg.data(), msg.size()) < 0) ::_exit(2);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string msg;
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) msg.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return msg;
}

}  // namespace kxdxftest
