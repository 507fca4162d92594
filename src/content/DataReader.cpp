/*
 * Turns a data file into a checked JSON document, with failures reported as one-line DataErrors.
 * LoadDataFile drives it: ReadDataFile fetches the text under a size limit, ParseText runs Scan
 * over it before the JSON parser sees it, and the caller's check then walks the document with the
 * functions in namespace data. Those take an At, which grows by one step per member or index, so a
 * refused value can say where it sits. Text quoted from the file goes through Shown, Quoted or
 * Shorten, which keep messages small whatever the input.
 */
#include "content/DataReader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace content {

using nlohmann::json;

namespace {

constexpr size_t kQuoteBytes = 40;    // the longest piece of a file an error quotes
constexpr size_t kReasonBytes = 160;  // the longest reason taken from the JSON reader

// `s` cut to at most `max` bytes (ending in "..."), never inside a UTF-8 sequence.
std::string Shorten(std::string s, size_t max) {
    if (s.size() <= max) return s;
    // Leaves room for the three dots, so the result never passes max; max must be at least 3 or
    // this wraps around. With max 40 the cut starts at 37 and steps back while it stands on a
    // UTF-8 continuation byte, dropping a split character whole.
    size_t cut = max - 3;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    s.resize(cut);
    return s + "...";
}

struct Position {
    int line = 1;
    int column = 1;
};

Position PositionOf(std::string_view text, size_t byte) {
    Position p;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

std::string Where(const std::string& file, std::string_view text, size_t byte) {
    Position p = PositionOf(text, byte);
    return file + ": line " + std::to_string(p.line) + ", column " + std::to_string(p.column) + ": ";
}

bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// True when a number token reads as a magnitude beyond the largest double. A token too small for
// a double (1e-400) is not: it reads as 0, as the JSON reader reads it.
bool TooLarge(std::string_view token) {
    double v;
    auto [p, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
    (void)p;
    // A malformed token also returns false here, which leaves it to the JSON parser to report.
    if (ec != std::errc::result_out_of_range) return false;
    // Out of range either way: the decimal exponent of the first significant digit tells which.
    size_t e = token.find_first_of("eE");
    std::string_view mantissa = token.substr(0, e);
    // The cap on the exponent keeps a long run of digits from overflowing the long.
    long exponent = 0;
    if (e != std::string_view::npos) {
        size_t i = e + 1;
        bool negative = i < token.size() && token[i] == '-';
        if (i < token.size() && (token[i] == '-' || token[i] == '+')) ++i;
        for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i)
            exponent = std::min(exponent * 10 + (token[i] - '0'), 1000000L);
        if (negative) exponent = -exponent;
    }
    size_t point = mantissa.find('.');
    if (point == std::string_view::npos) point = mantissa.size();
    size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) return false;
    // Power of ten of the first significant digit, before the written exponent is added. "12.5"
    // gives 1 and "0.001" gives -3, so "0.001e400" comes to 397 and is too large, while
    // "12.5e-400" comes to -399 and is merely tiny.
    long lead = first < point ? long(point - first) - 1 : -long(first - point);
    return lead + exponent > 0;
}

// One pass over the text before it is parsed: nesting deeper than kMaxDataNesting is refused at
// once (before any nested value is built); the first number too large for a double is noted, as
// the JSON reader reports it without a place.
void Scan(std::string_view text, const std::string& file, size_t& overflowAt, size_t& overflowLength) {
    overflowAt = std::string_view::npos;
    overflowLength = 0;
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Brackets and digits inside strings must not count. A backslash skips the byte after it,
        // so an escaped quote does not end the string.
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDataNesting)
                throw DataError{Where(file, text, i) + "nested deeper than " + std::to_string(kMaxDataNesting) +
                                " levels"};
        } else if (c == ']' || c == '}') {
            // A stray closing bracket must not take the depth below zero, or later nesting would
            // be undercounted; the parser reports the bracket itself.
            if (depth > 0) --depth;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t end = i;
            while (end < text.size() && IsNumberChar(text[end])) ++end;
            if (overflowAt == std::string_view::npos && TooLarge(text.substr(i, end - i))) {
                overflowAt = i;
                overflowLength = end - i;
            }
            // Stops on the token's last byte, because the loop's own increment moves past it.
            i = end - 1;
        }
    }
}

// The reader's reason without its own prefix ("[json.exception.parse_error.101] parse error at
// line 1, column 5: "), cut short.
std::string ReasonOf(const std::string& what) {
    size_t from = what.find("column ");
    // Looks for the colon after "column ", since an earlier one could belong to something else. A
    // message without that word is searched from its start, and one without a colon is kept whole.
    from = what.find(": ", from == std::string::npos ? 0 : from);
    std::string reason = from == std::string::npos ? what : what.substr(from + 2);
    for (char& c : reason)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return Shorten(reason, kReasonBytes);
}

// Prints a bound the short way, 0.5 as "0.5", where std::to_string would give "0.500000".
std::string Num(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// Decides which member names stand bare in an error path; the others, empty and overlong ones
// included, are put in quotes.
bool IsPlainName(std::string_view s) {
    if (s.empty() || s.size() > kQuoteBytes) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Appends j's compact JSON to out, stopping soon after out passes `limit` bytes.
void ShowInto(const json& j, std::string& out, size_t limit) {
    // The limit is tested before each value, not within one, so out can end somewhat above it and
    // Shown does the exact cut. This keeps the cost of quoting a huge document small.
    if (out.size() > limit) return;
    if (j.is_array()) {
        out += '[';
        bool first = true;
        for (const json& e : j) {
            if (out.size() > limit) return;
            if (!first) out += ',';
            first = false;
            ShowInto(e, out, limit);
        }
        out += ']';
    } else if (j.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (out.size() > limit) return;
            if (!first) out += ',';
            first = false;
            // Keys and strings are cut before they are dumped, so a huge one is never escaped
            // whole. The cut may split a UTF-8 sequence, on which a strict dump would throw; the
            // replace handler substitutes the broken bytes instead.
            out += json(it.key().substr(0, limit)).dump(-1, ' ', false, json::error_handler_t::replace);
            out += ':';
            ShowInto(it.value(), out, limit);
        }
        out += '}';
    } else if (j.is_string()) {
        out +=
            json(j.get_ref<const std::string&>().substr(0, limit)).dump(-1, ' ', false, json::error_handler_t::replace);
    } else {
        out += j.dump();
    }
}

}  // namespace

std::string ReadDataFile(const std::string& dir, const std::string& file) {
    std::error_code ec;
    // Opening a folder as a stream succeeds on some platforms and fails only on reading, so it is
    // ruled out first. With the error code a missing path does not throw here and falls through to
    // the open below.
    if (std::filesystem::is_directory(dir + "/" + file, ec)) throw DataError{file + ": is a folder in " + dir};
    std::ifstream in(dir + "/" + file, std::ios::binary);
    if (!in) throw DataError{file + ": cannot be read from " + dir};
    std::string text;
    char buf[8192];
    // The last block is usually short: read then fails but gcount still tells how many bytes
    // arrived. Testing the size inside the loop means an oversized file is given up at most one
    // buffer past the limit.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, size_t(in.gcount()));
        if (text.size() > kMaxDataFileBytes) throw DataError{file + ": is larger than 1 MB"};
    }
    // End of file also ends the loop, so only bad() tells a real read error from a complete read.
    if (in.bad()) throw DataError{file + ": cannot be read from " + dir};
    return text;
}

json ParseText(std::string_view text, const std::string& file) {
    size_t overflowAt, overflowLength;
    // Has to come before the parse: it bounds the nesting, and it finds the place of an
    // overflowing number that the parser's exception lacks.
    Scan(text, file, overflowAt, overflowLength);
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // The parser counts bytes from 1 and PositionOf takes an offset from 0, so byte 5 of the
        // first line becomes offset 4 and is shown as column 5.
        throw DataError{Where(file, text, e.byte > 0 ? e.byte - 1 : 0) + "not valid JSON (" + ReasonOf(e.what()) + ")"};
    } catch (const json::out_of_range& e) {
        // The only range error of the reader: a number beyond the largest double.
        if (overflowAt == std::string_view::npos) throw DataError{file + ": " + ReasonOf(e.what())};
        throw DataError{Where(file, text, overflowAt) + "the number " +
                        Shorten(std::string(text.substr(overflowAt, overflowLength)), kQuoteBytes) + " is too large"};
    }
}

void LoadDataFile(const std::string& dir, const std::string& file, const std::function<void(const json&)>& check) {
    json doc = ParseText(ReadDataFile(dir, file), file);
    try {
        check(doc);
    } catch (const DataError&) {
        throw;
    } catch (const std::exception& e) {
        // Catches what a check throws by accident, such as a JSON type error. Only the file can be
        // named then, as the At in use is gone.
        throw DataError{file + ": " + Shorten(e.what(), kReasonBytes)};
    }
}

namespace data {

// Starting from an empty path, / "doors", [1] and / "side" build "doors[1].side"; the first name
// gets no dot. The new At refers to the same file string, which must outlive it.
At At::operator/(std::string_view member) const {
    std::string name = IsPlainName(member) ? std::string(member) : Quoted(member);
    return {file, path.empty() ? name : path + "." + name};
}

At At::operator[](size_t index) const { return {file, path + "[" + std::to_string(index) + "]"}; }

void At::Fail(const std::string& reason) const {
    throw DataError{file + ": " + (path.empty() ? "" : path + ": ") + reason};
}

std::string Shown(const json& j) {
    std::string s;
    ShowInto(j, s, kQuoteBytes);
    return s.size() > kQuoteBytes ? Shorten(std::move(s), kQuoteBytes) : s;
}

std::string Quoted(std::string_view text) {
    std::string s;
    // One byte more than the limit is taken so that Shorten sees an overlong text as such and adds
    // the dots. Escapes lengthen the text too: 21 newlines become 42 bytes and are cut to 40. The
    // quotes come on top of that.
    for (char c : text.substr(0, kQuoteBytes + 1)) {
        // Compared unsigned, so UTF-8 bytes from 0x80 up pass through instead of looking like
        // negative control codes.
        auto u = static_cast<unsigned char>(c);
        if (c == '\n') {
            s += "\\n";
        } else if (c == '\t') {
            s += "\\t";
        } else if (u < 0x20 || u == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            s += hex;
        } else {
            s += c;
        }
    }
    return "'" + (text.size() > kQuoteBytes || s.size() > kQuoteBytes ? Shorten(s, kQuoteBytes) : s) + "'";
}

// The error names the enclosing object's path, as the member has none. The reference points into
// obj and lives no longer than it does.
const json& Member(const json& obj, std::string_view name, const At& at) {
    auto it = obj.find(name);
    if (it == obj.end()) at.Fail(Quoted(name) + " is missing");
    return *it;
}

// Absent members pass, since requiring them is Member's task. Refusing unknown ones means a
// misspelt optional member is reported, not silently ignored.
void ObjectWithOnly(const json& j, const At& at, std::initializer_list<std::string_view> allowed) {
    if (!j.is_object()) at.Fail(Shown(j) + " is not an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (auto a : allowed) known |= it.key() == a;
        if (!known) (at / it.key()).Fail("is not a known member");
    }
}

float Number(const json& j, const At& at, double min, double max) {
    if (!j.is_number()) at.Fail(Shown(j) + " is not a number");
    double v = j.get<double>();
    // Both bounds are inclusive and are tested as doubles, before the narrowing to float. NaN
    // would slip through the two comparisons, hence isfinite.
    if (!std::isfinite(v) || v < min || v > max) at.Fail(Shown(j) + " is not from " + Num(min) + " to " + Num(max));
    return float(v);
}

int Whole(const json& j, const At& at, int min, int max) {
    auto refuse = [&] {
        at.Fail(Shown(j) + " is not a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    };
    if (!j.is_number()) refuse();
    double v = j.get<double>();
    // Going through double lets 1.0 and 1e2 pass while 2.5 fails against its floor. The range test
    // must precede the cast, as converting a double outside int's range is undefined.
    if (!std::isfinite(v) || v != std::floor(v) || v < min || v > max) refuse();
    return int(v);
}

std::string Text(const json& j, const At& at, size_t maxLength) {
    if (!j.is_string()) at.Fail(Shown(j) + " is not a text");
    const std::string& s = j.get_ref<const std::string&>();
    if (s.empty()) at.Fail("is empty");
    // The length is in bytes, so a letter outside ASCII counts more than once.
    if (s.size() > maxLength) at.Fail("is longer than " + std::to_string(maxLength) + " characters");
    for (char c : s)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20)
            at.Fail(Quoted(s) + " holds a character a name cannot have");
    return s;
}

eng::Vec2 Pair(const json& j, const At& at, double min, double max) {
    // The size is settled before any indexing, because reading past the end of a const JSON array
    // is undefined. A bad element is then reported under its own index, such as "position[1]".
    if (!j.is_array() || j.size() != 2) at.Fail(Shown(j) + " is not a pair [x, z]");
    return {Number(j[0], at[0], min, max), Number(j[1], at[1], min, max)};
}

eng::Vec3 Triple(const json& j, const At& at, double limit) {
    if (!j.is_array() || j.size() != 3) at.Fail(Shown(j) + " is not a point [x, y, z]");
    return {Number(j[0], at[0], -limit, limit), Number(j[1], at[1], -limit, limit), Number(j[2], at[2], -limit, limit)};
}

}  // namespace data
}  // namespace content
