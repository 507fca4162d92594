// The developer console's line for a call: what the operation returned, its own refusal, a call
// that changed nothing, or the error.

#include <gtest/gtest.h>

#include "platform/bindings/Bindings.h"

namespace {

using eng::CallOutcome;
using eng::CallResult;
using eng::SummariseCall;

// Feeds SummariseCall a table of results, each paired with whether the call changed anything, and
// compares both the outcome and the exact text.
TEST(CallSummary, SaysWhatACallDidOrWhyItDidNothing) {
    // The flag decides the outcome for a successful call without a value: changed gives "done",
    // unchanged gives DidNothing. A value such as "42" is Done either way, a returned refusal
    // stays DidNothing even when something changed, and a failed call is an error with or without
    // a change.
    const struct {
        const char* what;
        CallResult result;
        bool changed;
        CallOutcome outcome;
        const char* text;
    } cases[] = {
        {"a value", {true, "42", ""}, true, CallOutcome::Done, "42"},
        {"a value, nothing changed", {true, "42", ""}, false, CallOutcome::Done, "42"},
        {"no value, something changed", {true, std::nullopt, ""}, true, CallOutcome::Done, "done"},
        {"no value, nothing changed", {true, std::nullopt, ""}, false, CallOutcome::DidNothing,
         "did nothing: no state or saved key changed"},
        {"its own refusal", {true, "did nothing: the start button is not shown", ""}, false, CallOutcome::DidNothing,
         "did nothing: the start button is not shown"},
        {"a refusal though the state moved", {true, "did nothing: no advert is ready", ""}, true,
         CallOutcome::DidNothing, "did nothing: no advert is ready"},
        {"an error", {false, std::nullopt, "argument 1: 'x' is not an int"}, false, CallOutcome::Failed,
         "error: argument 1: 'x' is not an int"},
        {"an error with no reason", {false, std::nullopt, ""}, true, CallOutcome::Failed, "error: the call failed"},
    };
    for (const auto& c : cases) {
        eng::CallSummary s = SummariseCall(c.result, c.changed);
        // The row's description is printed on failure, as nothing else tells which case broke.
        EXPECT_EQ(s.outcome, c.outcome) << c.what;
        EXPECT_EQ(s.text, c.text) << c.what;
    }
}

}  // namespace
