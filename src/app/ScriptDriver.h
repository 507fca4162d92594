#pragma once
// Drives a headless run from a script, one command a line ('#' starts a comment):
//   step N | wait S | call NAME [ARG ...] | kv get KEY | kv set KEY i|f|s VALUE | kv del KEY
//   state | log on|off | expect kv KEY OP VALUE | expect state PATH OP VALUE | walk NAME
//   ads fill always|never|P | ads load S | quit
//   clock set ISO-8601-TIME | clock advance S   (the UTC clock; it moves with game time otherwise)
// A failed expectation prints the line, what was expected and what was found, and ends the run
// with status 1; so does a `kv set` or `kv del` the disk refused. An unknown command or name, or a
// malformed argument, prints the line and the reason and ends the run with status 2, writing
// nothing more to the save; so does a line longer than 4096 characters.

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace app {

class ScriptClock;

class ScriptDriver {
public:
    ScriptDriver(eng::Engine& engine, std::ostream& out, double frameSeconds = 1.0 / 60.0);
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    // Runs the script to its end or to `quit`. Returns the exit status: 0, 1 (a failed
    // expectation) or 2 (a bad line).
    int Run(std::istream& in);

    // The help text for the commands.
    static const char* CommandHelp();

    // Splits a line into words: whitespace separates, "double quotes" keep spaces (a backslash
    // escapes a quote or a backslash inside them), '#' outside quotes starts a comment. False with a
    // reason on an unterminated quote.
    static bool Tokenize(const std::string& line, std::vector<std::string>& words, std::string& error);

private:
    struct Failure {
        int status;
        std::string message;
    };
    // Each returns normally, or throws Failure.
    void Execute(const std::vector<std::string>& w);
    void StepFrames(long frames);
    void WaitSeconds(double seconds);
    void Press(const std::string& name);
    void Input(const std::vector<std::string>& w);
    void Kv(const std::vector<std::string>& w);
    void Ads(const std::vector<std::string>& w);
    // Flushes a `kv set` or `kv del` and waits for the disk; a refused write fails the run (status 1).
    void Durable(const char* what, const std::string& key);
    void Expect(const std::vector<std::string>& w);
    [[noreturn]] void Bad(const std::string& reason);

    eng::Engine& engine_;
    std::ostream& out_;
    double dt_;
    int line_ = 0;
    bool quit_ = false;
    int logSink_ = 0;
    std::unique_ptr<ScriptClock> clock_;
};

}  // namespace app
