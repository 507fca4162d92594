// The child's output as lines: a last line without its newline, as a kill leaves one cut short,
// is dropped on request.
#include <gtest/gtest.h>

#include <chrono>

#include "harness/ChildProcess.h"

namespace harness {
namespace {

TEST(ChildProcess, DrainKeepsOrDropsALastLineWithoutNewline) {
    struct Case {
        const char* output;
        bool keepCut;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"kl.seq = 5\\nkl.seq = 6", true, {"kl.seq = 5", "kl.seq = 6"}},
        {"kl.seq = 5\\nkl.seq = 6", false, {"kl.seq = 5"}},
        {"kl.seq = 5\\nkl.seq = 6985\\n", false, {"kl.seq = 5", "kl.seq = 6985"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.output) + (c.keepCut ? " kept" : " dropped"));
        ChildProcess child({"/bin/sh", "-c", std::string("printf '") + c.output + "'"}, "/dev/null");
        child.Wait(std::chrono::milliseconds(5000));
        EXPECT_EQ(child.DrainLines(c.keepCut), c.lines);
    }
}

}  // namespace
}  // namespace harness
