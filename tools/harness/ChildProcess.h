#pragma once
// The real program as a child process, driven line by line: its standard input is a pipe the
// harness writes commands into, its standard output a pseudo-terminal, so that the program's
// output is line-buffered and every line it prints reaches the harness at once (through a pipe the
// C library would hold it back in a 4 KiB buffer, and a kill would lose it). Standard error goes to
// a file, where sanitizer reports and crash messages can be read afterwards.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace harness {

// How a child ended.
struct ExitInfo {
    bool exited = false;  // ended by itself with `status`
    int status = 0;
    bool signaled = false;  // ended by `signal`
    int signal = 0;
    std::string Describe() const;  // "status 0", "signal 11 (Segmentation fault)"
};

// Resident memory of a process, from /proc/PID/status, in KiB.
struct Memory {
    long rssKiB = 0;   // VmRSS: resident now
    long peakKiB = 0;  // VmHWM: the most ever resident
};
std::optional<Memory> ReadMemory(pid_t pid);

class ChildProcess {
public:
    // Starts `argv[0]` with the given arguments; `environment` entries ("NAME=VALUE") are added to
    // the harness's own. Throws std::runtime_error naming what failed.
    ChildProcess(const std::vector<std::string>& argv, const std::string& stderrPath,
                 const std::vector<std::string>& environment = {});
    ~ChildProcess();  // kills the child if it still runs, and reaps it
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    // Writes text to the child's input. False when the child no longer reads (it ended).
    bool Send(const std::string& text);
    // Closes the child's input: the program sees the end of its script.
    void CloseInput();

    // The next whole line of output (without its newline). Empty when the output ended (the child
    // closed it or ended) or nothing came within `timeout`; `TimedOut()` tells which.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    bool TimedOut() const { return timedOut_; }
    // Reads whatever output is left after the child ended. A last line without its newline is
    // kept only with `keepCut`: after a kill it may be a line cut short (a "kl.seq = 6" of 6985).
    std::vector<std::string> DrainLines(bool keepCut = true);

    // SIGKILL, then reap. Returns how it ended (it may have ended by itself before).
    ExitInfo Kill();
    // Waits for the child to end by itself, at most `timeout`; kills it after that (TimedOut()).
    ExitInfo Wait(std::chrono::milliseconds timeout);

private:
    // Reads what output there is, waiting at most `timeout`. False when nothing came.
    bool FillBuffer(std::chrono::milliseconds timeout);
    ExitInfo Reap(int options, bool& done);

    pid_t pid_ = -1;
    int input_ = -1;   // write end of the child's standard input
    int output_ = -1;  // pty master: the child's standard output
    std::string pending_;
    bool outputEnded_ = false;
    bool timedOut_ = false;
    bool lastCut_ = false;  // the line ReadLine returned last had no newline
    std::optional<ExitInfo> ended_;
};

// The last `maxLines` lines of a text file (for showing a child's standard error).
std::string TailOfFile(const std::string& path, int maxLines);

// Whether a child's standard error holds a sanitizer report or a crash message; the first such line.
std::optional<std::string> FindSanitizerReport(const std::string& stderrPath);

}  // namespace harness
