// What scene initialisation needs of the closing promotional screen.
#pragma once

// Makes the promotional screen anew for this opening of the engine.
void CreatePromoScreen();
