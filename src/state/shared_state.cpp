/*
 * Holds the shared state and turns its volume settings into sound volumes.
 */
#include "state/shared_state.h"

SharedState G;

void SetScreenState(uint8_t state) {
    G.ScreenState.value_.store(state);
}

float EffectsVolume() {
    // A setting of 0 still gives 0.66; 102 reaches 1.0.
    return static_cast<float>(G.Settings.EffectsVolume / 300.0 + 0.66);
}
float MusicVolume() {
    return static_cast<float>(G.Settings.MusicVolume / 300.0 + 0.66);
}

void PlayAtEffectsVolume(iHandle sound, bool restart) {
    iSoundVolumeSet(sound, EffectsVolume());
    restart ? iSoundPlayNow(sound, 0) : iSoundPlay(sound, 0);
}
