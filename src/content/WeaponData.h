#pragma once
// The weapon store's designer table (data/weapons.json): one entry per hand weapon, each once, with
// its prices, its defaults, its tag lines and its place in the store's grid.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "store/WeaponInfo.h"

namespace content {

inline constexpr int kWeaponGridRows = 4;
inline constexpr int kWeaponGridColumns = 3;
inline constexpr int kMaxWeaponPrice = 1000000;  // keeps 6 x the upgrade base + 400 far inside an int

// Parses one document; throws DataError naming `file` and the place inside it.
void ParseWeapons(const nlohmann::json& doc, const std::string& file, std::vector<game::WeaponDesign>& out);
// Loads weapons.json of the data folder alone. False with the reason in `error`.
bool LoadWeaponDesigns(const std::string& dataDir, std::vector<game::WeaponDesign>& out, std::string& error);

}  // namespace content
