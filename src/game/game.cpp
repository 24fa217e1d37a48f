// The game's small operations: counters, the music switch, the shot sounds, showing the game scene
// and the level rules that depend only on the level number.
#include "game/game.h"

#include <algorithm>

#include "state/random.h"
#include "state/shared_state.h"

namespace {

constexpr int kStartLives[3] = {5, 3, 2};

void startTrack(iHandle track) {
    iSoundVolumeSet(track, MusicVolume());
    iSoundPlayNow(track, -1);
}

} // namespace

// ---- Music ------------------------------------------------------------------------------------------------

void StopMusic() {
    for (iHandle track : G.MusicTracks)
        iSoundStop(track, 0);
}

void PlayMusic(const std::string& which) {
    StopMusic();
    if (which == "1") {
        startTrack(G.MusicTracks[0]);
        return;
    }
    const int terrain = G.Game ? G.Game->Terrain : 0;
    if (which == "2" && terrain >= 1 && terrain <= 3) startTrack(G.MusicTracks[terrain]);
}

// ---- Counters and sounds ----------------------------------------------------------------------------------

void TGame::StopGameMusic() {
    StopMusic();
}

void TGame::ResetCounters() {
    StopGameMusic();
    SetScore(0);
    SetLives(3);
    SetLevel(0);
}

// Each shot sound exists three times so that shots overlap: idle copies start, and the third copy
// always starts again from the beginning.
void TGame::PlayShotSound() {
    const Slots<iHandle, 3>& copies = ShotSounds[1 + Random(6)];
    const float volume = EffectsVolume();
    for (iHandle copy : copies) {
        if (iSoundPlaying(copy)) continue;
        iSoundVolumeSet(copy, volume);
        iSoundPlayNow(copy, 0);
    }
    if (iSoundPlaying(copies[3])) {
        iSoundVolumeSet(copies[3], volume);
        iSoundPlayNow(copies[3], 0);
    }
}

// ---- The scene --------------------------------------------------------------------------------------------

void TGame::ShowGameScene() {
    if (G.ScreenState == ssPaused) iSpriteShow(PauseSprite);
    for (int set = 1; set <= 3; ++set)
        for (iHandle tile : TerrainMeshes[set])
            set == Terrain ? iMeshShow(tile) : iMeshHide(tile);
    Hero.ShowShip();
    for (iHandle mesh : {HudPanel, ProgressBase, ProgressShip})
        iMeshShow(mesh);
    // The bonus icons as the bonuses stand: a scene shown again after a restart, while paused, would
    // otherwise light all five until play resumes.
    showBonusIcons();
}

void TGame::HideGamePictures() {
    iSpriteHide(GameOverSprite);
    iSpriteHide(PauseSprite);
}

// ---- Level rules ------------------------------------------------------------------------------------------

Ext LevelSpeed(int level) {
    return 5.0L / (5.0L / static_cast<Ext>(level) + 1.0L);
}

Ext LevelDuration(int level) {
    return std::min<Ext>(15.0L * level + 40.0L, 130.0L);
}

int StartLives(int difficulty) {
    return kStartLives[std::clamp(difficulty, 0, 2)];
}
