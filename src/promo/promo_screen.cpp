// The promotional screen (its buttons and description file) belongs to the promo module. Until it lands,
// no screen is made and the quit question's "yes" ends the program at once: the promotional screen's frame
// below stops the engine loop, as the screen itself does when it is left.
#include "promo/promo_screen.h"

#include "engine/engine.h"
#include "promo/promo_screen.h"

void CreatePromoScreen() {}

void UpdatePromoScreen() {
    iExit();
}
