#pragma once
// The registry of bound operations: a name such as "GameManager.DebugNextWorld" mapped to a call.
// Interface buttons are bound to these names and the script driver calls the same names, so
// anything a player can press, a script can press.

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace eng {

// Thrown by a binding when its arguments are malformed.
struct BindingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct CallResult {
    bool ok = false;
    std::optional<std::string> value;  // printed as "= VALUE"
    std::string error;
};

// What a call did, as one line for a person: its value or "done"; "did nothing: WHY" when the
// operation refused (its own reason), or when it returned nothing and `changed` is false (nothing
// the game publishes, its state or its saved keys, changed); or the error.
enum class CallOutcome { Done, DidNothing, Failed };
struct CallSummary {
    CallOutcome outcome = CallOutcome::Done;
    std::string text;
};
CallSummary SummariseCall(const CallResult& r, bool changed);

class Bindings {
public:
    using Args = std::span<const std::string>;
    using Fn = std::function<std::optional<std::string>(Args)>;

    // Registers (or replaces) a raw binding. `usage` describes the arguments, e.g. "bool isExplosion".
    void Register(std::string name, Fn fn, std::string usage = "");

    // Registers a typed callable; arguments are parsed from text (int, float, bool, std::string) and
    // a result, if any, is formatted as text.
    template <class F>
    void Bind(std::string name, F f, std::string usage = "");

    bool Has(std::string_view name) const { return ops_.find(std::string(name)) != ops_.end(); }
    CallResult Call(std::string_view name, Args args) const;
    CallResult Call(std::string_view name, std::initializer_list<std::string> args = {}) const {
        std::vector<std::string> v(args);
        return Call(name, Args(v));
    }
    std::vector<std::string> Names() const;
    std::string Usage(std::string_view name) const;
    void Remove(std::string_view name) { ops_.erase(std::string(name)); }

    // Text conversions shared with the script driver.
    static bool ParseInt(std::string_view s, int& out);
    static bool ParseFloat(std::string_view s, float& out);
    static bool ParseBool(std::string_view s, bool& out);
    static std::string FormatFloat(float v);  // shortest text that reads back to the same float

private:
    struct Op {
        Fn fn;
        std::string usage;
    };
    std::map<std::string, Op, std::less<>> ops_;

    template <class T>
    static T ParseArg(const std::string& s, size_t index);
    template <class R>
    static std::optional<std::string> Format(const R& r);
    template <class R, class... A, class F>
    static Fn Wrap(F f, R (*)(A...));
};

namespace detail {
template <class T>
struct CallableSig : CallableSig<decltype(&T::operator())> {};
template <class C, class R, class... A>
struct CallableSig<R (C::*)(A...) const> {
    using type = R (*)(A...);
};
template <class C, class R, class... A>
struct CallableSig<R (C::*)(A...)> {
    using type = R (*)(A...);
};
template <class R, class... A>
struct CallableSig<R (*)(A...)> {
    using type = R (*)(A...);
};
}  // namespace detail

template <class T>
T Bindings::ParseArg(const std::string& s, size_t index) {
    using U = std::remove_cvref_t<T>;
    auto fail = [&](const char* kind) {
        throw BindingError("argument " + std::to_string(index + 1) + " '" + s + "' is not " + kind);
    };
    if constexpr (std::is_same_v<U, bool>) {
        bool v;
        if (!ParseBool(s, v)) fail("a bool (true/false/1/0)");
        return v;
    } else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) {
        int v;
        if (!ParseInt(s, v)) fail("an integer");
        return static_cast<U>(v);
    } else if constexpr (std::is_floating_point_v<U>) {
        float v;
        if (!ParseFloat(s, v)) fail("a number");
        return static_cast<U>(v);
    } else {
        static_assert(std::is_same_v<U, std::string>, "binding arguments are int, float, bool or string");
        return s;
    }
}

template <class R>
std::optional<std::string> Bindings::Format(const R& r) {
    if constexpr (std::is_same_v<R, bool>) {
        return std::string(r ? "true" : "false");
    } else if constexpr (std::is_integral_v<R> || std::is_enum_v<R>) {
        return std::to_string(static_cast<long long>(r));
    } else if constexpr (std::is_floating_point_v<R>) {
        return FormatFloat(float(r));
    } else {
        return std::string(r);
    }
}

template <class R, class... A, class F>
Bindings::Fn Bindings::Wrap(F f, R (*)(A...)) {
    return [f = std::move(f)](Args args) -> std::optional<std::string> {
        if (args.size() != sizeof...(A))
            throw BindingError("takes " + std::to_string(sizeof...(A)) + " argument(s), got " + std::to_string(args.size()));
        return [&]<size_t... I>(std::index_sequence<I...>) -> std::optional<std::string> {
            // Braced init parses arguments left to right.
            std::tuple<std::remove_cvref_t<A>...> parsed{ParseArg<A>(args[I], I)...};
            if constexpr (std::is_void_v<R>) {
                std::apply(f, parsed);
                return std::nullopt;
            } else {
                return Format(std::apply(f, parsed));
            }
        }(std::index_sequence_for<A...>{});
    };
}

template <class F>
void Bindings::Bind(std::string name, F f, std::string usage) {
    using Sig = typename detail::CallableSig<std::decay_t<F>>::type;
    Register(std::move(name), Wrap(std::move(f), Sig{}), std::move(usage));
}

}  // namespace eng
