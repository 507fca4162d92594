#pragma once
// Every sound cue and the background music. Each effect cue reads the effects switch from the store
// and does nothing when it is off; the music follows the music switch.

#include <memory>

#include "core/MonoSingleton.h"
#include "core/SavedKeys.h"

namespace eng {
class AudioSource;
class AudioClip;
}  // namespace eng

namespace game {

class SoundManager : public MonoSingleton<SoundManager> {
public:
    using Clip = std::shared_ptr<const eng::AudioClip>;

    // ---- set in the scene ----
    eng::Handle<eng::AudioSource> bg, sfx, Shooting, audioUI;
    Clip sfx_RifleLoop, sfx_Rifle, sfx_FlameLoop, sfx_ShootGun, sfx_Explosion, sfx_FightStart, sfx_Injured, sfx_Door,
        sfx_Btn, sfx_Coin, sfx_Victory, sfx_UnlockArea, sfx_DoorBroken, sfx_DoorRepairAll;
    Clip sfx_CollectMoney, sfx_ShootPistol, sfx_ShootLaser, sfx_ShootRocket, sfx_ShootTail;
    Clip bg_Normal, bg_MainMenu, bg_Fight, bg_BossFight;

    bool IsSound() const { return keys::IsSound.Get(); }
    void SetIsSound(bool v) const { keys::IsSound.Set(v); }
    bool IsBGSound() const { return keys::IsBGSound.Get(); }
    void SetIsBGSound(bool v) const { keys::IsBGSound.Set(v); }

    // ---- effect cues ----
    void Victory();
    void UIBtn();
    void Coin();
    void Rifle();
    void RifleLoop();
    void Flame();
    void ShootGun();
    void ShootStop();
    void Explosion();
    void FightStart();
    void Injured();
    void DoorRepair();
    void DoorRepairAll();
    void Unlock();
    void DoorBroken();
    void Mute();
    void UnMute();

    // ---- music and switches ----
    void BGNormal();
    void BGMainMenu();
    void BGFight();
    void BGBossFight();
    void BGSoundOn();
    void BGSoundOff();
    void SoundON();
    void SoundOff();

    // The track `bg` holds now (its clip's name), for the state.
    std::string CurrentTrack() const;

    void Start() override;
    std::string_view TypeName() const override { return "SoundManager"; }

private:
    void OneShot(const eng::Handle<eng::AudioSource>& source, const Clip& clip, float volume);
    void PlayMusic(const Clip& clip);
};

}  // namespace game
