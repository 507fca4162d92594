/*
 * Keeps named operations and runs them on text arguments. Bind in the header wraps a typed
 * callable and hands it to Register; Call looks the name up and runs the wrapper, which reads its
 * arguments with the Parse functions and throws on a bad one. Call turns that into an error in its
 * result, and SummariseCall makes a result into one line for a person.
 */
#include "platform/bindings/Bindings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace eng {

void Bindings::Register(std::string name, Fn fn, std::string usage) {
    ops_[std::move(name)] = Op{std::move(fn), std::move(usage)};
}

CallResult Bindings::Call(std::string_view name, Args args) const {
    CallResult r;
    auto it = ops_.find(name);
    if (it == ops_.end()) {
        r.error = "unknown operation '" + std::string(name) + "'";
        return r;
    }
    try {
        // The function runs in place inside the map, so an operation must not remove or replace
        // itself while it runs. BindingError is caught ahead of its base std::exception, so bad
        // arguments read "name: ..." and other failures "name failed: ...".
        r.value = it->second.fn(args);
        r.ok = true;
    } catch (const BindingError& e) {
        r.error = std::string(name) + ": " + e.what();
    } catch (const std::exception& e) {
        r.error = std::string(name) + " failed: " + e.what();
    }
    return r;
}

std::vector<std::string> Bindings::Names() const {
    std::vector<std::string> v;
    v.reserve(ops_.size());
    for (auto& [k, _] : ops_) v.push_back(k);
    return v;
}

std::string Bindings::Usage(std::string_view name) const {
    auto it = ops_.find(name);
    return it == ops_.end() ? std::string() : it->second.usage;
}

// A '+' may lead a number, but not another sign ("+-5" is no number).
bool Bindings::ParseInt(std::string_view s, int& out) {
    // from_chars takes no plus sign, so one is dropped here. On "12x" out is set to 12 although
    // the result is false.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

bool Bindings::ParseFloat(std::string_view s, float& out) {
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars also accepts inf and nan, which isfinite turns away.
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

bool Bindings::ParseBool(std::string_view s, bool& out) {
    if (s == "true" || s == "1" || s == "True") {
        out = true;
        return true;
    }
    if (s == "false" || s == "0" || s == "False") {
        out = false;
        return true;
    }
    return false;
}

std::string Bindings::FormatFloat(float v) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof(buf), v);
    if (ec != std::errc()) return "nan";
    return std::string(buf, p);
}

CallSummary SummariseCall(const CallResult& r, bool changed) {
    static constexpr std::string_view kNothing = "did nothing";
    if (!r.ok) return {CallOutcome::Failed, "error: " + (r.error.empty() ? std::string("the call failed") : r.error)};
    if (r.value) {
        // Only the start is compared, so "did nothing: locked" counts as a refusal. When there is
        // a value, changed is not looked at.
        const bool refused = r.value->compare(0, kNothing.size(), kNothing) == 0;
        return {refused ? CallOutcome::DidNothing : CallOutcome::Done, *r.value};
    }
    if (!changed) return {CallOutcome::DidNothing, "did nothing: no state or saved key changed"};
    return {CallOutcome::Done, "done"};
}

}  // namespace eng
