#pragma once
// An interaction spot of the base: designer data on an object whose name starts with "Operation".
// The hero's contacts (PlayerCollision) read its kind and call the one reference that kind uses;
// its look is InGameOperationObject.

#include <string_view>

#include "platform/scene/Object.h"

namespace eng::ui {
class Image;
}

namespace game {

class ZombieDoor;
class UnlockArea;
class Guard;
class WeaponPlace;

enum class OperationType {
    build = 0,              // a buildable area
    DoorFill = 1,           // a door's repair spot
    GunUpgrade = 2,         // the upgrade station, guns
    GuardUpgrade = 3,       // a guard's hire and upgrades
    HealthUpgrade = 4,      // the upgrade station, health
    DoorsTrapsUpgrade = 5,  // the upgrade station, barricades and traps
    WeaponPlace = 6,        // a weapon place
    StoreOpen = 7,          // the skin store
    PanelPremiumPack = 8,
    PanelVIPPack = 9,
};

constexpr std::string_view ToString(OperationType t) {
    switch (t) {
        case OperationType::build:
            return "build";
        case OperationType::DoorFill:
            return "DoorFill";
        case OperationType::GunUpgrade:
            return "GunUpgrade";
        case OperationType::GuardUpgrade:
            return "GuardUpgrade";
        case OperationType::HealthUpgrade:
            return "HealthUpgrade";
        case OperationType::DoorsTrapsUpgrade:
            return "DoorsTrapsUpgrade";
        case OperationType::WeaponPlace:
            return "WeaponPlace";
        case OperationType::StoreOpen:
            return "StoreOpen";
        case OperationType::PanelPremiumPack:
            return "PanelPremiumPack";
        case OperationType::PanelVIPPack:
            return "PanelVIPPack";
    }
    return "Unknown";
}

class Operation : public eng::Component {
public:
    OperationType type = OperationType::build;
    // Only the reference matching `type` is used.
    eng::Handle<ZombieDoor> zDoor;
    eng::Handle<UnlockArea> unlockArea;
    eng::Handle<Guard> guard;
    eng::Handle<eng::ui::Image> imgSpotUpgrade;
    eng::Handle<eng::Object> operationObjsUpgrade;
    eng::Handle<WeaponPlace> weaponPlace;

    std::string_view TypeName() const override { return "Operation"; }
};

}  // namespace game
