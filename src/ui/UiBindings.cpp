/*
 * Makes the interface's actions callable by name and reports what the interface shows as JSON.
 * Each call looks its target up afresh, so registration can come before the interface is built and
 * a rebuilt interface needs no new registration. A missing target or a wrong number of arguments
 * throws a BindingError, while a press that the interface turns down comes back as an ordinary
 * text result. The state report goes by the same visibility rules as the buttons, so a script can
 * read it to learn which presses are worth trying.
 */
#include "ui/UiBindings.h"

#include <functional>
#include <optional>
#include <string>

#include "platform/Engine.h"
#include "platform/bindings/Bindings.h"
#include "platform/ui/Controls.h"
#include "ui/BonusMeter.h"
#include "ui/SettingsPanel.h"
#include "ui/Tutorial.h"
#include "ui/UiManager.h"

namespace game {

namespace {

// Throws instead of returning null, so the bound calls can use the result without a check of their
// own.
UiManager& Ui() {
    if (!UiManager::Exists()) throw eng::BindingError("the interface is not built");
    return *UiManager::instance();
}

// A filled result means refusal and an empty one success, so "no advert is ready" reaches the
// caller as "did nothing: no advert is ready".
std::optional<std::string> Refused(const std::string& why) { return "did nothing: " + why; }

// A button of UiManager: nothing on success, the reason when it refused.
void BindButton(eng::Bindings& b, const std::string& name, bool (UiManager::*fn)()) {
    b.Register("UiManager." + name, [fn](eng::Bindings::Args args) -> std::optional<std::string> {
        if (!args.empty()) throw eng::BindingError("takes no arguments");
        UiManager& ui = Ui();
        // Without this, a method that returned false but set no reason would be reported with the
        // reason of an earlier press.
        ui.why.clear();
        if ((ui.*fn)()) return std::nullopt;
        return Refused(ui.why);
    });
}

// Takes the first panel that the search yields and ignores further ones; null means that there is
// none.
SettingsPanel* Settings(eng::Engine& engine) {
    for (SettingsPanel* p : engine.scene().FindObjectsOfType<SettingsPanel>(true)) return p;
    return nullptr;
}

void BindSetting(eng::Bindings& b, eng::Engine& engine, const std::string& name, bool (SettingsPanel::*fn)()) {
    // The engine is held by reference, so it must outlive the binding. The panel itself is not
    // kept but searched for on each call.
    b.Register("SettingsPanel." + name, [&engine, fn](eng::Bindings::Args args) -> std::optional<std::string> {
        if (!args.empty()) throw eng::BindingError("takes no arguments");
        SettingsPanel* p = Settings(engine);
        if (!p) throw eng::BindingError("the settings screen is not built");
        if ((p->*fn)()) return std::nullopt;
        // The panel's methods answer only true or false, so one fixed reason stands for every
        // refusal.
        return Refused("that switch is not shown");
    });
}

}  // namespace

void InstallUiBindings(eng::Engine& engine) {
    eng::Bindings& b = engine.bindings();
    // The first entry becomes the public name after "UiManager.", letter case included, which is
    // why the call is "UiManager.btnOpenSettings" with a small b.
    const std::pair<const char*, bool (UiManager::*)()> buttons[] = {
        {"BtnStartFight", &UiManager::BtnStartFight},
        {"BtnRetryLevel", &UiManager::BtnRetryLevel},
        {"BtnPlayerRevive", &UiManager::BtnPlayerRevive},
        {"BtnBonusLvlWithGem", &UiManager::BtnBonusLvlWithGem},
        {"BtnBonusLvlWithAd", &UiManager::BtnBonusLvlWithAd},
        {"BtnBonusLvlFirstTime", &UiManager::BtnBonusLvlFirstTime},
        {"BtnBonusLvlNoBonus", &UiManager::BtnBonusLvlNoBonus},
        {"OpenChestBoxWithAd", &UiManager::OpenChestBoxWithAd},
        {"BtnTodayOfferClose", &UiManager::BtnTodayOfferClose},
        {"BtnAdGem", &UiManager::BtnAdGem},
        {"BtnAdGemNoThanks", &UiManager::BtnAdGemNoThanks},
        {"BtnFloatReward", &UiManager::BtnFloatReward},
        {"BtnDoorRepair", &UiManager::BtnDoorRepair},
        {"BtnOnAiPlayer", &UiManager::BtnOnAiPlayer},
        {"BtnEndless", &UiManager::BtnEndless},
        {"BtnEndlessClose", &UiManager::BtnEndlessClose},
        {"BtnEndlessPlay", &UiManager::BtnEndlessPlay},
        {"BtnBonusWeapon", &UiManager::BtnBonusWeapon},
        {"BtnTank", &UiManager::BtnTank},
        {"btnOpenSettings", &UiManager::btnOpenSettings},
        {"BtnCloseSettings", &UiManager::BtnCloseSettings},
        {"BtnSettings", &UiManager::BtnSettings},
        {"BtnSettingVib", &UiManager::BtnSettingVib},
        {"BtnSettingVibOff", &UiManager::BtnSettingVibOff},
        {"BtnSettingSound", &UiManager::BtnSettingSound},
        {"BtnSettingSoundOff", &UiManager::BtnSettingSoundOff},
    };
    for (auto& [name, fn] : buttons) BindButton(b, name, fn);
    // These five return nothing and so cannot refuse, but Ui() still throws when the interface is
    // not built.
    b.Bind("UiManager.NotiFyCollectMoney", [] { Ui().NotiFyCollectMoney(); });
    b.Bind("UiManager.NotiFyRideReady", [] { Ui().NotiFyRideReady(); });
    b.Bind("UiManager.MainCamActive", [](bool on) { Ui().MainCamActive(on); }, "bool isActive");
    b.Bind("UiManager.StartBtnForce", [](bool on) { Ui().StartBtnForce(on); }, "bool val");
    b.Bind("UiManager.AiBtnSet", [](bool on) { Ui().AiBtnSet(on); }, "bool isAi");

    // The meter's button names its panel, so each meter pays only for itself.
    b.Register(
        "BonusMeter.GetBonus",
        [&engine](eng::Bindings::Args args) -> std::optional<std::string> {
            if (args.size() != 1) throw eng::BindingError("takes 1 argument (the meter's panel name)");
            for (BonusMeter* m : engine.scene().FindObjectsOfType<BonusMeter>(true)) {
                // The first meter whose object bears the name settles the call, so a second meter
                // with the same panel name is not tried.
                if (m->gameObject().name() != args[0]) continue;
                if (m->GetBonus()) return std::nullopt;
                return Refused("the meter is not shown");
            }
            // Reached only when no name matched; a meter that was found but turned the press down
            // has already returned its refusal above.
            throw eng::BindingError("no meter named '" + args[0] + "'");
        },
        "string panel");

    const std::pair<const char*, bool (SettingsPanel::*)()> switches[] = {
        {"BtnSoundOn", &SettingsPanel::BtnSoundOn},       {"BtnSoundOff", &SettingsPanel::BtnSoundOff},
        {"BtnBGSoundOn", &SettingsPanel::BtnBGSoundOn},   {"BtnBGSoundOff", &SettingsPanel::BtnBGSoundOff},
        {"BtnVibrationOn", &SettingsPanel::BtnVibrationOn}, {"BtnVibrationOff", &SettingsPanel::BtnVibrationOff},
    };
    for (auto& [name, fn] : switches) BindSetting(b, engine, name, fn);
}

// Before the interface exists the report holds "built": false and nothing else, so a script should
// test that key first.
nlohmann::json UiState(eng::Engine& engine) {
    using nlohmann::json;
    if (!UiManager::Exists()) return json{{"built", false}};
    UiManager& ui = *UiManager::instance();
    json j;
    j["built"] = true;
    // Screens and panels: every object the interface switches that is not a button itself.
    const std::pair<const char*, const UiManager::ObjectRef*> panels[] = {
        {"panelVictory", &ui.panelVictory},
        {"panelBonusLevel", &ui.panelBonusLevel},
        {"panelEndlessLevel", &ui.panelEndlessLevel},
        {"panelEndless", &ui.panelEndless},
        {"panelRewardMeterLevelComplete", &ui.panelRewardMeterLevelComplete},
        {"panelRewardMeterBonusLevels", &ui.panelRewardMeterBonusLevels},
        {"panelPiggyBank", &ui.panelPiggyBank},
        {"panelRewardFloatingCoins", &ui.panelRewardFloatingCoins},
        {"panelRewardFloatingTank", &ui.panelRewardFloatingTank},
        {"panelTodayOffer", &ui.panelTodayOffer},
        {"panelAdsGem", &ui.panelAdsGem},
        {"panelSettings", &ui.panelSettings},
        {"settingBG", &ui.settingBG},
        {"panelBlueCoin", &ui.panelBlueCoin},
        {"panelLevels", &ui.panelLevels},
        {"panelPaused", &ui.panelPaused},
    };
    // Only what shows is listed, so a script checks a hidden one as <absent>.
    json shown = json::object();
    // The failed screen is a list of objects rather than one panel, so it is reported under a
    // single name as soon as one of them shows.
    if (ui.FailedScreenShown()) shown["panelFailed"] = true;
    // Shown also looks at the parents, so a panel that is switched on inside a hidden parent is
    // left out.
    for (auto& [name, ref] : panels)
        if (UiManager::Shown(*ref)) shown[name] = true;
    j["panels"] = shown;
    // Keyed by object name, so two shown buttons of the same name appear as one entry.
    json buttons = json::object();
    for (eng::ui::Button* b : engine.scene().FindObjectsOfType<eng::ui::Button>())
        if (b->isActiveAndEnabled() && b->IsInteractable()) buttons[b->gameObject().name()] = true;
    j["buttons"] = buttons;
    j["startLabel"] = ui.StartLabel();
    j["storeOpen"] = ui.storeOpen;
    j["afterFight"] = ui.PendingAfterFight();
    j["revivePending"] = ui.isRevivePending;
    // Without a tutorial both keys are left out altogether, not set to false.
    if (Tutorial::Exists()) {
        j["tutorial"] = Tutorial::instance()->CurrentStep();
        j["tutorialFrozen"] = Tutorial::instance()->HeroFrozen();
    }
    // These are the texts last set, not the saved amounts. While the money label is still
    // counting, "money" already holds the final figure.
    j["coins"] = ui.txtCoins;
    j["gems"] = ui.txtGem;
    j["money"] = ui.txtTotMoney;
    // Stays null when no meter shows; if several do, each overwrites the one before and the last
    // is reported.
    json meter = nullptr;
    for (BonusMeter* m : engine.scene().FindObjectsOfType<BonusMeter>())
        if (m->Shown())
            meter = json{{"panel", m->gameObject().name()}, {"bonus", m->currentBonus}, {"amount", m->Amount()}};
    j["meter"] = meter;
    return j;
}

}  // namespace game
