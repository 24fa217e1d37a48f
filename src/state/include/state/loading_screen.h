// The loading picture: a background with a progress bar of ten steps, on view while the scene, the game and
// each level are built. Its sprites and textures are made by scene initialisation (G.LoadingBackground,
// G.ProgressSprite, G.ProgressTextures); these are the only calls that show, advance or hide it.
#pragma once

// Background and bar on view (the bar where it stands).
void ShowLoading();
// The bar at step 1..10; the counter takes any value, the picture only those.
void SetLoadingStep(int step);
// One step on, drawn at once.
void AdvanceLoading();
// Background and bar away, the bar back at step 1 for the next use.
void HideLoading();
