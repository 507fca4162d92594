#include "ui/SoundManager.h"

#include "core/Invariant.h"
#include "platform/audio/Audio.h"
#include "ui/UiManager.h"

namespace game {

void SoundManager::OneShot(const eng::Handle<eng::AudioSource>& source, const Clip& clip, float volume) {
    if (!IsSound()) return;
    if (eng::AudioSource* s = source.get(); s && clip) s->PlayOneShot(clip, volume);
}

void SoundManager::Victory() { OneShot(sfx, sfx_Victory, 0.35f); }
void SoundManager::UIBtn() { OneShot(audioUI, sfx_Btn, 0.45f); }
void SoundManager::Coin() { OneShot(sfx, sfx_Coin, 0.05f); }
void SoundManager::Rifle() { OneShot(sfx, sfx_Rifle, 0.05f); }
void SoundManager::Explosion() { OneShot(sfx, sfx_Explosion, 0.15f); }
void SoundManager::FightStart() { OneShot(sfx, sfx_FightStart, 0.27f); }
void SoundManager::Injured() { OneShot(sfx, sfx_Injured, 0.3f); }
void SoundManager::DoorRepair() { OneShot(sfx, sfx_Door, 0.45f); }
void SoundManager::DoorRepairAll() { OneShot(sfx, sfx_DoorRepairAll, 0.25f); }
void SoundManager::Unlock() { OneShot(sfx, sfx_UnlockArea, 0.3f); }
void SoundManager::DoorBroken() { OneShot(sfx, sfx_DoorBroken, 0.075f); }

void SoundManager::RifleLoop() {
    if (!IsSound()) return;
    if (eng::AudioSource* s = Shooting.get()) {
        s->SetVolume(0.1f);
        s->loop = true;
        s->clip = sfx_RifleLoop;
        s->Play();
    }
}

void SoundManager::Flame() {
    if (!IsSound()) return;
    if (eng::AudioSource* s = Shooting.get()) {
        s->SetVolume(0.45f);
        s->loop = true;
        s->clip = sfx_FlameLoop;
        s->Play();
    }
}

void SoundManager::ShootGun() {
    if (!IsSound()) return;
    if (eng::AudioSource* s = Shooting.get()) {
        s->loop = false;
        s->clip = sfx_ShootGun;
        s->SetVolume(1);
        if (sfx_ShootGun) s->PlayOneShot(sfx_ShootGun, 0.35f);
    }
}

void SoundManager::ShootStop() {
    // Never gated by the effects switch: a loop started before effects went off must still end.
    try {
        if (eng::AudioSource* s = Shooting.get()) {
            s->loop = false;
            s->Stop();
        }
    } catch (...) {
        // Stopping is only a courtesy to the ear; a failing source changes nothing in the game.
        Ignored("SoundManager.ShootStop");
    }
}

// The effect sources are muted exactly while a cover is up, whatever the effects switch says
// meanwhile: the switch gates each cue, so muting a silent source costs nothing, and a switch
// flipped under a cover can no longer leave the sources muted for good.
void SoundManager::Mute() {
    if (sfx) sfx->SetMute(true);
    if (Shooting) Shooting->SetMute(true);
}

void SoundManager::UnMute() {
    if (sfx) sfx->SetMute(false);
    if (Shooting) Shooting->SetMute(false);
}

void SoundManager::PlayMusic(const Clip& clip) {
    if (!bg) return;
    bg->clip = clip;
    bg->Play();
}

void SoundManager::BGNormal() {
    if (!IsBGSound()) {
        if (bg) bg->Stop();
        return;
    }
    if (UiManager::Exists() && UiManager::instance()->storeOpen) return;
    PlayMusic(bg_Normal);
}

void SoundManager::BGMainMenu() {
    if (!IsBGSound()) {
        if (bg) bg->Stop();
        return;
    }
    if (bg && bg->isPlaying() && bg->clip == bg_MainMenu) return;
    PlayMusic(bg_MainMenu);
}

void SoundManager::BGFight() {
    if (!IsBGSound()) {
        if (bg) bg->Stop();
        return;
    }
    PlayMusic(bg_Fight);
}

void SoundManager::BGBossFight() {
    if (!IsBGSound()) {
        if (bg) bg->Stop();
        return;
    }
    PlayMusic(bg_BossFight);
}

void SoundManager::BGSoundOn() {
    SetIsBGSound(true);
    if (bg) bg->Play();
}

void SoundManager::BGSoundOff() {
    SetIsBGSound(false);
    if (bg) bg->Stop();
}

void SoundManager::SoundON() {
    SetIsSound(true);
    if (UiManager::Exists() && UiManager::instance()->storeOpen)
        Mute();
    else
        UnMute();
    if (IsBGSound() && bg) bg->Play();
}

void SoundManager::SoundOff() {
    SetIsSound(false);
    if (Shooting) Shooting->Stop();
    if (sfx) sfx->Stop();
}

std::string SoundManager::CurrentTrack() const {
    if (!bg || !bg->clip || !bg->isPlaying()) return "";
    return bg->clip->name();
}

void SoundManager::Start() {
    if (IsBGSound() && bg) bg->Play();
}

}  // namespace game
