// stores.json: the skin buttons, the drone weapons and the adverts each offer needs.

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "content/GameData.h"

namespace content {

using nlohmann::json;
using namespace data;

namespace {

constexpr int kMaxPrice = 100000;
constexpr int kMaxAdverts = 100;
constexpr int kMaxDronePower = 100000;
constexpr size_t kMaxName = 60;
constexpr size_t kMaxLine = 80;

// A missing key counts as false. A key that is present must be a real boolean, so 0 or "true" is
// refused with its path.
bool Flag(const json& obj, std::string_view name, const At& at) {
    auto it = obj.find(name);
    if (it == obj.end()) return false;
    if (!it->is_boolean()) (at / name).Fail(Shown(*it) + " is not true or false");
    return it->get<bool>();
}

// Takes exactly three numbers. Whole is given the range 0 to 255 for each, which is what lets the
// casts to uint8_t keep the value.
eng::Color Colour(const json& c, const At& at) {
    if (!c.is_array() || c.size() != 3) at.Fail(Shown(c) + " is not a colour [r, g, b]");
    return eng::Color::Rgb8(uint8_t(Whole(c[0], at[0], 0, 255)), uint8_t(Whole(c[1], at[1], 0, 255)),
                            uint8_t(Whole(c[2], at[2], 0, 255)));
}

// The match is exact, so "vip" is refused. Nothing is returned after Fail, which therefore must
// not come back.
game::SkinPack Pack(const json& j, const At& at) {
    if (j == "VIP") return game::SkinPack::Vip;
    if (j == "Premium") return game::SkinPack::Premium;
    if (j == "Monkey") return game::SkinPack::Monkey;
    if (j == "Characters") return game::SkinPack::Characters;
    at.Fail(Shown(j) + " is not VIP, Premium, Monkey or Characters");
}

// A character's place in the list is its index in out.skins, so reordering the file changes which
// StoreSkin an entry describes. The exact size check keeps the writes inside the characters' part
// of the table, ahead of the colours.
void Characters(const json& list, const At& at, game::StoreTables& out) {
    using game::StoreSkin;
    if (!list.is_array() || list.size() != size_t(StoreSkin::kCharacters))
        at.Fail("is not a list of the " + std::to_string(StoreSkin::kCharacters) + " characters");
    std::set<std::string> names;
    int vips = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& c = list[i];
        const At here = at[i];
        ObjectWithOnly(c, here, {"name", "detail", "color", "cost", "vip", "pack", "unlocked"});
        game::SkinInfo& s = out.skins[i];
        s.skinType = game::SKinType::skin;
        s.name = Text(Member(c, "name", here), here / "name", kMaxName);
        // The unlock is stored under the name: two buttons of one name would share it.
        if (!names.insert(s.name).second) (here / "name").Fail(Quoted(s.name) + " is the name of another skin");
        s.skinDetail = Text(Member(c, "detail", here), here / "detail", kMaxLine);
        s.skinColor = Colour(Member(c, "color", here), here / "color");
        s.isVip = Flag(c, "vip", here);
        s.unlockDefault = Flag(c, "unlocked", here) ? 1 : 0;
        // Optional: without the key the pack keeps SkinInfo's default.
        if (auto p = c.find("pack"); p != c.end()) s.pack = Pack(*p, here / "pack");
        if (s.isVip) {
            ++vips;
            if (c.contains("cost")) (here / "cost").Fail("the VIP character is not sold for gems");
            if (s.pack != game::SkinPack::Vip)
                here.Fail("the VIP character comes with the VIP pack, or nothing grants it");
        } else {
            // The price starts at 1. Every character but the VIP needs one, even the default
            // character that starts unlocked.
            s.cost = Whole(Member(c, "cost", here), here / "cost", 1, kMaxPrice);
        }
    }
    // Checked after the loop because it needs the full count: no VIP is refused just as two are.
    if (vips != 1) at.Fail("holds " + std::to_string(vips) + " VIP characters instead of one");
    if (!out.skins[size_t(StoreSkin::kDefaultSkin)].unlockDefault)
        at[size_t(StoreSkin::kDefaultSkin)].Fail("the default character must start unlocked");
    if (out.skins[size_t(StoreSkin::kDefaultSkin)].isVip)
        at[size_t(StoreSkin::kDefaultSkin)].Fail("the default character cannot be the VIP character");
}

void Colours(const json& list, const At& at, game::StoreTables& out) {
    using game::StoreSkin;
    if (!list.is_array() || list.size() != size_t(StoreSkin::kColors))
        at.Fail("is not a list of the " + std::to_string(StoreSkin::kColors) + " colours");
    for (size_t i = 0; i < list.size(); ++i) {
        // Named C1 to C13 after their place: the unlock is stored under the button's name.
        const std::string c = "C" + std::to_string(i + 1);
        // Colours follow the characters in the same table: the first one lands at index
        // kCharacters, right after the last character.
        game::SkinInfo& s = out.skins[size_t(StoreSkin::kCharacters) + i];
        // Resets the entry, so the cost, pack and flags not set below hold SkinInfo's defaults.
        s = game::SkinInfo{};
        s.skinType = game::SKinType::color;
        s.name = "BtnSkinColor_" + c;
        s.skinDetail = "Survivor in colour " + c;
        s.skinColor = Colour(list[i], at[i]);
    }
}

void Drone(const json& obj, const At& at, game::StoreTables& out) {
    // The keys in the file are the names ToString gives. The entries are listed by hand, so a new
    // weapon type needs a line here as well as a higher count.
    static constexpr std::array<std::string_view, game::kDroneWeaponTypeCount> kNames = {
        game::ToString(game::DroneWeaponType(0)), game::ToString(game::DroneWeaponType(1)),
        game::ToString(game::DroneWeaponType(2)), game::ToString(game::DroneWeaponType(3)),
        game::ToString(game::DroneWeaponType(4))};
    ObjectWithOnly(obj, at, kNames);
    // The index i is at once the enum value, the place in kNames and the slot in out.drone, so the
    // three orders have to agree.
    for (int i = 0; i < game::kDroneWeaponTypeCount; ++i) {
        const std::string name(kNames[size_t(i)]);
        const json& w = Member(obj, name, at);
        const At here = at / name;
        ObjectWithOnly(w, here, {"tagLine", "visible", "unlocked", "droneMaxPowerPerLevel"});
        game::DroneWeaponInfo& d = out.drone[size_t(i)];
        d.droneWeaponType = game::DroneWeaponType(i);
        d.tagLine = Text(Member(w, "tagLine", here), here / "tagLine", kMaxLine);
        d.visibleDefault = Flag(w, "visible", here);
        d.unlockDefault = Flag(w, "unlocked", here);
        // Zero is allowed here, unlike prices and advert counts, which start at 1.
        d.droneMaxPowerPerLevel =
            Whole(Member(w, "droneMaxPowerPerLevel", here), here / "droneMaxPowerPerLevel", 0, kMaxDronePower);
        // The reverse is fine: a weapon may be visible and still locked.
        if (d.unlockDefault && !d.visibleDefault)
            (here / "unlocked").Fail("a drone weapon unlocked from the start must be visible");
    }
    // The drone's weapon before any choice.
    const game::DroneWeaponInfo& first = out.drone[0];
    if (!first.visibleDefault || !first.unlockDefault)
        (at / kNames[0]).Fail("the drone's first weapon must start visible and unlocked");
}

// The lower bound of 1 means no offer can be set to need zero adverts.
int Adverts(const json& obj, std::string_view name, const At& at) {
    return Whole(Member(obj, name, at), at / name, 1, kMaxAdverts);
}

// The VIP and premium packs are read twice, once for the shop and once for the popups, so their
// counts may differ between the two places.
void OfferAdverts(const json& obj, const At& at, game::StoreTables& out) {
    ObjectWithOnly(obj, at, {"shop", "popups"});
    const json& shop = Member(obj, "shop", at);
    const At s = at / "shop";
    ObjectWithOnly(shop, s, {"vipPack", "premiumPack", "weaponPack", "characterPack", "gemPacks"});
    game::OfferAdverts& a = out.adverts;
    a.vipPack = Adverts(shop, "vipPack", s);
    a.premiumPack = Adverts(shop, "premiumPack", s);
    a.weaponPack = Adverts(shop, "weaponPack", s);
    a.characterPack = Adverts(shop, "characterPack", s);
    const json& gems = Member(shop, "gemPacks", s);
    // The list must be as long as the fixed gemPacks array, or the loop below would write past its
    // end or leave counts unset.
    if (!gems.is_array() || gems.size() != a.gemPacks.size())
        (s / "gemPacks")
            .Fail(Shown(gems) + " is not a list of " + std::to_string(a.gemPacks.size()) + " advert counts");
    for (size_t i = 0; i < gems.size(); ++i) a.gemPacks[i] = Whole(gems[i], (s / "gemPacks")[i], 1, kMaxAdverts);
    const json& popups = Member(obj, "popups", at);
    const At p = at / "popups";
    ObjectWithOnly(popups, p, {"vipPack", "premiumPack"});
    a.popupVipPack = Adverts(popups, "vipPack", p);
    a.popupPremiumPack = Adverts(popups, "premiumPack", p);
}

}  // namespace

// Reads everything into a local table and moves it to out as the last step, so a failure partway
// leaves the caller's tables as they were. The four sections fill separate parts of the table;
// their order only decides which mistake is reported first.
void ParseStores(const json& doc, const std::string& file, game::StoreTables& out) {
    const At root{file, ""};
    ObjectWithOnly(doc, root, {"skins", "colors", "drone", "adverts"});
    game::StoreTables tables;
    Characters(Member(doc, "skins", root), root / "skins", tables);
    Colours(Member(doc, "colors", root), root / "colors", tables);
    Drone(Member(doc, "drone", root), root / "drone", tables);
    OfferAdverts(Member(doc, "adverts", root), root / "adverts", tables);
    out = std::move(tables);
}

}  // namespace content
