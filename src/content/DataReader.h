#pragma once
// Reading one designer data file, shared by every kind of file in data/: the text (at most 1 MB),
// its JSON (at most kMaxDataNesting levels deep, every number finite), and the checks a member goes
// through. Every failure is a DataError that names the file, the place in it and the reason, and
// quotes at most a short piece of the file, however large or deep the file is.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/math/Math.h"

namespace content {

// A load failure: "maps/world1.json: zombiesPerlevel[3].normal: -2 is not a whole number from 0 to 500".
struct DataError {
    std::string message;
};

inline constexpr size_t kMaxDataFileBytes = 1 << 20;
// Our files nest three or four levels; the bound keeps every walk over a document (printing a piece
// of it, copying it) far from the end of the stack.
inline constexpr int kMaxDataNesting = 32;

// The text of `dir`/`file`, at most kMaxDataFileBytes.
std::string ReadDataFile(const std::string& dir, const std::string& file);

// Parses text. Syntax errors, nesting deeper than kMaxDataNesting and numbers too large for a double
// give the line and column.
nlohmann::json ParseText(std::string_view text, const std::string& file);

// Reads, parses and checks `dir`/`file`: `check` gets the document and throws DataError (through
// the checks below). Whatever else goes wrong is turned into a DataError naming the file.
void LoadDataFile(const std::string& dir, const std::string& file,
                  const std::function<void(const nlohmann::json&)>& check);

namespace data {

// Where a value sits in a document, for error messages: "doors[1].side".
struct At {
    const std::string& file;
    std::string path;
    At operator/(std::string_view member) const;
    At operator[](size_t index) const;
    [[noreturn]] void Fail(const std::string& reason) const;
};

// A value as an error quotes it: its JSON, cut to 40 characters.
std::string Shown(const nlohmann::json& j);
// A text as an error quotes it: in single quotes, control characters escaped, cut to 40 characters.
std::string Quoted(std::string_view text);

// The member `name` of an object (already known to be one).
const nlohmann::json& Member(const nlohmann::json& obj, std::string_view name, const At& at);
// Fails unless `j` is an object whose members are all among `allowed`.
void ObjectWithOnly(const nlohmann::json& j, const At& at, std::initializer_list<std::string_view> allowed);
// A finite number from min to max.
float Number(const nlohmann::json& j, const At& at, double min, double max);
// A whole number from min to max (1.0 counts as whole).
int Whole(const nlohmann::json& j, const At& at, int min, int max);
// A non-empty name of at most maxLength bytes, without '/' or control characters.
std::string Text(const nlohmann::json& j, const At& at, size_t maxLength);
// [x, z], each from min to max.
eng::Vec2 Pair(const nlohmann::json& j, const At& at, double min, double max);
// [x, y, z], each from -limit to limit.
eng::Vec3 Triple(const nlohmann::json& j, const At& at, double limit);

}  // namespace data
}  // namespace content
