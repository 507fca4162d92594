#pragma once
// A novelty mark on a button, gone for good once the button is used: shown while "IsOpenContent" +
// the button's object name is unset. The shop and the interface open theirs; the interface layer
// holds it so both can.

#include "core/SavedKeys.h"
#include "platform/scene/Object.h"

namespace game {

class FirstTimeNotify : public eng::Component {
public:
    eng::Handle<eng::Object> notificationIcon;

    bool IsOpened() const { return keys::IsOpenContent(gameObject().name()).Get(); }
    // Stores the button as used and hides the mark.
    void Opened() {
        keys::IsOpenContent(gameObject().name()).Set(true);
        if (notificationIcon) notificationIcon->SetActive(false);
    }

    void OnEnable() override {
        if (notificationIcon) notificationIcon->SetActive(!IsOpened());
    }
    std::string_view TypeName() const override { return "FirstTimeNotify"; }
};

}  // namespace game
