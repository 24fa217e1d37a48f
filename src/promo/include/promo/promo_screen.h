// The closing promotional screen, as scene initialisation and the frame dispatcher see it.
#pragma once

// Makes the promotional screen anew for this opening of the engine.
void CreatePromoScreen();
// The promotional screen's frame (pointer, then update).
void UpdatePromoScreen();
