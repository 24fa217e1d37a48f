/*
 * Draws loading progress by swapping one sprite's texture per counted step.
 */
#include "state/loading_screen.h"

#include "state/shared_state.h"

void ShowLoading() {
    iSpriteShow(G.LoadingBackground);
    iSpriteShow(G.ProgressSprite);
}

void SetLoadingStep(int step) {
    G.ProgressCounter = step;
    // Past step 10 the counter still grows, but the texture stays.
    if (step >= 1 && step <= 10) iSpriteTextureSet(G.ProgressSprite, G.ProgressTextures[step]);
}

void AdvanceLoading() {
    SetLoadingStep(G.ProgressCounter + 1);
    iRender();
}

void HideLoading() {
    iSpriteHide(G.LoadingBackground);
    iSpriteHide(G.ProgressSprite);
    // Rewinds for the next showing.
    SetLoadingStep(1);
}
