#include "game/bonus.h"

#include "game/entity_kit.h"
#include "game/game.h"

namespace {

constexpr float kLeaveX = 400;
constexpr float kMass = 100;

// What an unknown kind is: nothing to load and worth nothing.
constexpr BonusKind kNoKind{"", "", "", BonusEffect::Prize, 0};

} // namespace

const BonusKind& TBonus::KindOf(int kind) {
    return kind >= 1 && kind <= game_kinds::kBonusKindCount ? game_kinds::kBonusKinds[kind - 1] : kNoKind;
}

void TBonus::makeResources() {
    const BonusKind& kind = KindOf(Kind);
    PickupSound = iSoundCreate(kind.PickupSound, 0);
    Body = iBodySGCreate(ModelName(kind.Hull, "_.spg"), kMass);
    iBodyEulerOrientationSet(Body, 0, 180, 0, "xyz", -1);
    MakeParts(Parts, ModelName(kind.Name, ".x"), Body);
    ShowParts(Parts);
    TGame& game = Game();
    for (int n = 1; n <= 4; ++n)
        HeroPairs[n] = WatchPair(game.Hero.Bodies[n], Body);
}

// The body stays disabled until the bonus is in play; its update enables it.
void TBonus::Init(int kind) {
    Kind = kind;
    makeResources();
    Pos = kParked;
    iBodyLocationSet(Body, &Pos, -1);
    Active = false;
}

// Keeps Pos and Active; the new body goes where the old one was.
void TBonus::Recreate() {
    makeResources();
    iBodyLocationSet(Body, &Pos, -1);
}

void TBonus::Update() {
    if (!Active) return;
    ShowParts(Parts);
    iBodyEnable(Body);
    // The level speed is a step per frame unit, so a bonus crosses in the same time at any frame rate.
    Pos.x += static_cast<float>(Speed * FrameScale());
    iBodyLocationSet(Body, &Pos, -1);
    // The contact is read before the bonus can leave, so one collected on the frame it passes the edge
    // still counts (disabling the body ends its contacts at once).
    const bool collected = Touching(HeroPairs[SelectedShip()]);
    if (Pos.x > kLeaveX) {
        Active = false;
        iBodyDisable(Body); // its meshes stay where they are, beyond the edge
    }
    if (!collected) return;
    iSoundPlayNow(PickupSound, 0); // the pick-up chime plays at its own level, not the effects volume
    Game().Hero.TakeBonus(Kind);
    HideParts(Parts);
    iBodyDisable(Body);
    Active = false;
}

void TBonus::Place(float x, float y, Ext speed) {
    Active = true;
    Speed = speed;
    Pos = {x, y, kShipPlane};
    iBodyLocationSet(Body, &Pos, -1);
}
