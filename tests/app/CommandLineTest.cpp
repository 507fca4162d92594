// The command line: options are refused with a reason naming the option, and a script path that is
// no script (a folder, an endless stream) ends the run with status 2.

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <vector>

#include "app/Options.h"
#include "app/Program.h"
#include "platform/Engine.h"

namespace {

// Swaps a standard stream's buffer for a string while it lives.
class Capture {
public:
    explicit Capture(std::ostream& stream) : stream_(stream), old_(stream.rdbuf(text_.rdbuf())) {}
    // Puts the old buffer back before text_ is destroyed; otherwise the stream would go on writing
    // into a dead buffer.
    ~Capture() { stream_.rdbuf(old_); }
    std::string Text() const { return text_.str(); }

private:
    // Members are initialised in this declaration order, so text_ already exists when the
    // constructor hands its buffer to the stream. Declaring old_ above text_ would use text_
    // before it is constructed.
    std::ostream& stream_;
    std::ostringstream text_;
    std::streambuf* old_;
};

// Runs the parser on args as if typed after the program name, and leaves in errors what it wrote
// to std::cerr. The list is taken by value because the program name is inserted as argv[0].
app::ParseOutcome Parse(std::vector<std::string> args, app::Options& o, std::string& errors) {
    args.insert(args.begin(), "gatehold");
    std::vector<char*> argv;
    // These pointers reach into the strings of args, so args must not grow or change once the loop
    // has begun.
    for (std::string& a : args) argv.push_back(a.data());
    Capture err(std::cerr);
    // Standard output is captured only to keep it off the test's own output; its text is dropped.
    Capture out(std::cout);
    app::ParseOutcome r = app::ParseOptions(int(argv.size()), argv.data(), o);
    errors = err.Text();
    return r;
}

TEST(CommandLine, MalformedOptionsAreRefusedWithTheOptionAndTheReason) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each message is the start of the expected error, not all of it, so the `--save=` row fixes
    // only the option's name. The large numbers are one past their limits: 18446744073709551616 is
    // 2^64 and 2147483648 is 2^31.
    const Case cases[] = {
        {{"--headless", "--save", ""}, "--save: the path is empty\n"},
        {{"--headless", "--save="}, "--save: "},
        {{"--headless", "--frames", "1", "--script", ""}, "--script: the path is empty\n"},
        {{"--screenshot", ""}, "--screenshot: the path is empty\n"},
        {{"--headless", "--seed", "-1"}, "--seed: must be 0 or more\n"},
        {{"--headless", "--seed", "18446744073709551616"},
         "--seed: '18446744073709551616' is not a whole number from 0 to 18446744073709551615\n"},
        {{"--headless", "--seed", "0x10"}, "--seed: '0x10' is not a whole number from 0 to 18446744073709551615\n"},
        {{"--headless", "--frames", "-1"}, "--frames: must be 0 or more\n"},
        {{"--headless", "--frames", "2147483648"},
         "--frames: '2147483648' is not a whole number from 0 to 2147483647\n"},
        {{"--headless", "--frames", "ten"}, "--frames: 'ten' is not a whole number from 0 to 2147483647\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        app::Options o;
        std::string errors;
        EXPECT_EQ(Parse(c.args, o, errors), app::ParseOutcome::ExitError);
        // rfind with position 0 can match only at the very start, so this is a "begins with"
        // check.
        EXPECT_EQ(errors.rfind(c.message, 0), 0u) << errors;
        EXPECT_LT(errors.size(), 200u) << errors;
    }
}

TEST(CommandLine, NumbersAtTheEndsOfTheirRangesAreTaken) {
    app::Options o;
    std::string errors;
    ASSERT_EQ(Parse({"--headless", "--seed", "18446744073709551615", "--frames", "0", "--save", "x.db"}, o, errors),
              app::ParseOutcome::Run)
        << errors;
    EXPECT_EQ(o.seed, 18446744073709551615u);
    EXPECT_EQ(o.frames, 0);
    // The same Options object is parsed into again, so the zero seed must replace the maximum left
    // by the first parse.
    ASSERT_EQ(Parse({"--headless", "--seed", "0", "--frames", "2147483647"}, o, errors), app::ParseOutcome::Run)
        << errors;
    EXPECT_EQ(o.seed, 0u);
    EXPECT_EQ(o.frames, 2147483647);
}

TEST(CommandLine, AScriptThatIsAFolderOrNeverEndsALineStopsWithStatusTwo) {
    struct Case {
        const char* path;
        const char* errors;
        const char* printed;
    };
    // A script that cannot be opened is reported on std::cerr, while a line that is too long is
    // reported on std::cout as a script error. Each row therefore names both texts, and the stream
    // that stays quiet must be empty.
    const Case cases[] = {
        {GATEHOLD_SOURCE_DIR "/tests", "cannot open script '" GATEHOLD_SOURCE_DIR "/tests': it is a folder\n", ""},
        {"/dev/zero", "", "line 1: longer than 4096 characters\n"},
        {"/nonexistent/script", "cannot open script '/nonexistent/script'\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        eng::Engine engine;
        app::Options o;
        o.headless = true;
        o.scriptPath = c.path;
        Capture err(std::cerr);
        Capture out(std::cout);
        EXPECT_EQ(app::RunHeadless(engine, o), 2);
        EXPECT_EQ(err.Text(), c.errors);
        EXPECT_EQ(out.Text(), c.printed);
    }
}

}  // namespace
