/*
 * Starts a program with a pipe as its input and a pseudo-terminal as its output, then reads it,
 * waits for it and kills it. Output takes one path: FillBuffer appends raw bytes to pending_ and
 * ReadLine cuts lines from it, so Wait can read ahead without losing a line. The child's end goes
 * through Reap, which keeps it in ended_; once that is set, Kill and Wait return the kept result
 * and leave the pid alone. The functions on files at the end serve the child's standard error.
 */
#include "harness/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <fstream>
#include <stdexcept>

namespace harness {
namespace {

std::runtime_error SystemError(const std::string& what) { return std::runtime_error(what + ": " + strerror(errno)); }

void SetCloseOnExec(int fd) { fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC); }

}  // namespace

std::string ExitInfo::Describe() const {
    if (exited) return "status " + std::to_string(status);
    if (signaled) return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    // Neither flag is set in the ExitInfo that Reap returns for a child that has not ended.
    return "still running";
}

std::optional<Memory> ReadMemory(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    if (!in) return std::nullopt;
    Memory m;
    bool rss = false, peak = false;
    std::string line;
    while (std::getline(in, line)) {
        // "VmRSS:\t   12345 kB"
        auto value = [&line] { return std::atol(line.c_str() + line.find(':') + 1); };
        // atol skips the blanks after the colon and stops at " kB", so the sample line gives
        // 12345. The flags tell a value of 0 from a missing line.
        if (line.rfind("VmRSS:", 0) == 0) m.rssKiB = value(), rss = true;
        if (line.rfind("VmHWM:", 0) == 0) m.peakKiB = value(), peak = true;
    }
    if (!rss || !peak) return std::nullopt;  // a zombie process has no memory lines
    return m;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& stderrPath,
                           const std::vector<std::string>& environment) {
    if (argv.empty()) throw std::runtime_error("no program to start");
    // A child that ends while we write to it must not end us too.
    signal(SIGPIPE, SIG_IGN);

    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) throw SystemError("cannot open a pseudo-terminal");
    SetCloseOnExec(master);
    if (grantpt(master) != 0 || unlockpt(master) != 0) {
        close(master);
        throw SystemError("cannot unlock the pseudo-terminal");
    }
    std::string slaveName = ptsname(master);
    int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        close(master);
        throw SystemError("cannot open " + slaveName);
    }
    // Raw: lines come through as the program wrote them ("\n", not "\r\n"), nothing is echoed.
    termios t;
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);

    // `in` carries commands to the child; `report` carries back the errno of a failed exec. Both
    // are close-on-exec: a child that inherited in[1] would hold its own input open and never see
    // it end after CloseInput.
    int in[2], report[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(report, O_CLOEXEC) != 0) throw SystemError("cannot make a pipe");
    int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (err < 0) throw SystemError("cannot create " + stderrPath);

    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_ = fork();
    if (pid_ < 0) throw SystemError("cannot fork");
    if (pid_ == 0) {
        // dup2 clears close-on-exec on the copy, so descriptors 0, 1 and 2 survive the exec while
        // the originals close.
        dup2(in[0], 0);
        dup2(slave, 1);
        dup2(err, 2);
        // An ignored signal stays ignored across exec, so the default is put back for the program.
        signal(SIGPIPE, SIG_DFL);
        // putenv keeps the pointer rather than a copy; the strings stay alive in the child's
        // memory until exec.
        for (auto& e : environment) putenv(const_cast<char*>(e.c_str()));
        // execv does not search PATH, and returns only when it fails.
        execv(args[0], args.data());
        int code = errno;
        (void)!write(report[1], &code, sizeof code);
        // _exit, not exit: the forked copy must not run the harness's exit handlers or flush its
        // buffered output a second time.
        _exit(127);
    }
    // The parent gives up the child's ends. While it held report[1] the read below could not see
    // the pipe close, and while it held the slave the output would not end with the child.
    close(in[0]);
    close(slave);
    close(err);
    close(report[1]);
    int code = 0;
    ssize_t n = read(report[0], &code, sizeof code);  // closed by a successful exec: 0 bytes
    close(report[0]);
    input_ = in[1];
    output_ = master;
    if (n == ssize_t(sizeof code)) {
        waitpid(pid_, nullptr, 0);
        ended_ = ExitInfo{true, 127, false, 0};
        // SystemError takes its reason from errno, so the child's code is put there first.
        errno = code;
        throw SystemError("cannot run " + argv[0]);
    }
}

ChildProcess::~ChildProcess() {
    if (!ended_) Kill();
    if (input_ >= 0) close(input_);
    if (output_ >= 0) close(output_);
}

// A pipe may take part of the text, so the loop goes on from `done`. With SIGPIPE ignored, a child
// that has gone shows as a failed write.
bool ChildProcess::Send(const std::string& text) {
    if (input_ < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(input_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

void ChildProcess::CloseInput() {
    if (input_ >= 0) close(input_);
    // The -1 makes a second call do nothing, Send return false and the destructor skip the
    // descriptor.
    input_ = -1;
}

// False covers both a timeout and the end of the output; callers tell them apart by outputEnded_.
bool ChildProcess::FillBuffer(std::chrono::milliseconds timeout) {
    if (outputEnded_) return false;
    pollfd p{output_, POLLIN, 0};
    int r;
    do r = poll(&p, 1, int(timeout.count()));
    while (r < 0 && errno == EINTR);
    if (r == 0) return false;
    char buf[65536];
    ssize_t n;
    do n = read(output_, buf, sizeof buf);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {  // EIO once the child has closed its side
        outputEnded_ = true;
        return false;
    }
    pending_.append(buf, size_t(n));
    return true;
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
    timedOut_ = false;
    lastCut_ = false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        size_t nl = pending_.find('\n');
        if (nl != std::string::npos) {
            std::string line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // poll takes a negative timeout as "wait for ever", so a deadline already passed becomes
        // 0, which still collects what is waiting.
        if (left.count() < 0) left = std::chrono::milliseconds(0);
        if (!FillBuffer(left)) {
            timedOut_ = !outputEnded_;
            if (outputEnded_ && !pending_.empty()) {  // a last line without its newline
                std::string line;
                line.swap(pending_);
                lastCut_ = true;
                return line;
            }
            return std::nullopt;
        }
    }
}

std::vector<std::string> ChildProcess::DrainLines(bool keepCut) {
    std::vector<std::string> lines;
    while (auto line = ReadLine(std::chrono::milliseconds(0))) {
        // A cut line is the last there is, so stopping here drops nothing but that line.
        if (lastCut_ && !keepCut) break;
        lines.push_back(*line);
    }
    return lines;
}

ExitInfo ChildProcess::Reap(int options, bool& done) {
    int status = 0;
    pid_t r;
    do r = waitpid(pid_, &status, options);
    while (r < 0 && errno == EINTR);
    // With WNOHANG waitpid returns 0 for a child still running; `done` is then false and ended_
    // stays empty.
    done = r == pid_;
    ExitInfo info;
    if (!done) return info;
    info.exited = WIFEXITED(status);
    info.status = info.exited ? WEXITSTATUS(status) : 0;
    info.signaled = WIFSIGNALED(status);
    info.signal = info.signaled ? WTERMSIG(status) : 0;
    ended_ = info;
    return info;
}

ExitInfo ChildProcess::Kill() {
    if (ended_) return *ended_;
    bool done = false;
    ExitInfo before = Reap(WNOHANG, done);  // it may have ended by itself
    if (done) return before;
    // Reaped first, a child that had already ended reports its own status, not signal 9. The pid
    // cannot pass to another process before it is reaped, so the signal reaches this child or
    // nothing.
    kill(pid_, SIGKILL);
    return Reap(0, done);
}

ExitInfo ChildProcess::Wait(std::chrono::milliseconds timeout) {
    timedOut_ = false;
    if (ended_) return *ended_;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        bool done = false;
        ExitInfo info = Reap(WNOHANG, done);
        if (done) return info;
        if (std::chrono::steady_clock::now() >= deadline) {
            timedOut_ = true;
            return Kill();
        }
        // Keep reading its output so that a full terminal buffer never holds it up.
        if (!FillBuffer(std::chrono::milliseconds(10)) && outputEnded_) usleep(2000);
    }
}

std::string TailOfFile(const std::string& path, int maxLines) {
    std::ifstream in(path);
    std::deque<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
        // At most maxLines lines are held at a time, however long the file; a file that cannot be
        // opened gives an empty string.
        if (int(lines.size()) > maxLines) lines.pop_front();
    }
    std::string out;
    for (auto& l : lines) out += "    " + l + "\n";
    return out;
}

std::optional<std::string> FindSanitizerReport(const std::string& stderrPath) {
    // Looked for anywhere in a line, since sanitizers print a process id or a source position
    // before these words.
    static const char* const kMarks[] = {"ERROR: AddressSanitizer",
                                         "ERROR: LeakSanitizer",
                                         "runtime error:",
                                         "WARNING: AddressSanitizer",
                                         "SUMMARY: UndefinedBehaviorSanitizer",
                                         "Segmentation fault",
                                         "terminate called"};
    std::ifstream in(stderrPath);
    std::string line;
    while (std::getline(in, line))
        for (const char* mark : kMarks)
            if (line.find(mark) != std::string::npos) return line;
    return std::nullopt;
}

}  // namespace harness
