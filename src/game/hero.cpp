#include "game/hero.h"

#include <cmath>
#include <numbers>

#include "game/entity_kit.h"
#include "game/game.h"
#include "platform/platform.h"
#include "state/camera_poses.h"
#include "state/random.h"
#include "state/replay.h"
#include "state/shared_state.h"

namespace {

constexpr float kMass = 50;
constexpr iVector kLevelStart{0, 50, kShipPlane};
constexpr iVector kRespawn{0, 300, kShipPlane};
constexpr Ext kFireInterval = 0.3L;
constexpr Ext kRespawnInvulnerability = 4;
constexpr float kReturnAlpha = 0.4f; // the ship back after a loss, untouchable while translucent
constexpr Ext kMaxBank = 60;
constexpr Ext kBankDeadBand = 3;
constexpr float kWreckGoneZ = 100;
constexpr int kMaxUpgrade = 3;

// The play area, tested before each step (so the ship may end one step beyond it).
constexpr float kRightmostX = -270, kLeftmostX = 240, kLowestY = -170, kHighestY = 220;

constexpr EffectSettings kFlame{{5000, 0, 0}, 0.5f, {1, 0.5f, 0}, {1, 0, 0}, 0.05f,   {1, -0.1f, 0},
                                {1, 0.1f, 0}, 100,  200,          {15, 15},  {20, 20}};

EffectSettings debrisSettings(int piece, float endSize) {
    const bool odd = piece % 2 == 1;
    return {{0, 50, 0},
            0.5f,
            odd ? iVector{1, 1, 1} : iVector{1, 0.5f, 0},
            {1, 0, 0},
            0.5f,
            {1, -0.1f, 0},
            {1, 0.1f, 0},
            10,
            20,
            {15, 15},
            {endSize, endSize}};
}

// One gun of a volley: which upgrade levels fire it (-1: every volley) and where its shot starts, the
// height given as a fixed offset plus a share of the sine of the bank angle.
struct VolleyRow {
    int Upgrade;
    float Dx;
    float Dy;
    float BankShare;
    float Depth;
};

// clang-format off
constexpr VolleyRow kVolley[] = {
//   upgrade  dx  dy  bank  depth
    {-1,      15,  0,  25,   25},  // the two wing guns, turning with the bank
    {-1,      15,  0, -25,  -25},
    { 1,      20,  5,   0,    0},  // the upper gun
    { 2,      20, -5,   0,    0},  // the lower gun
    { 3,      15,  0, -25,  -25},  // the outer guns fire along the lower wing gun
    { 3,      15,  0, -25,  -25},
};
// clang-format on

// Opaque ships write depth; the translucent ship of a respawn is drawn over what is behind it.
void setPartsLook(const Slots<iHandle, 10>& parts, float alpha, bool translucent) {
    for (iHandle part : parts) {
        if (!part) continue;
        iMeshAlphaSet(part, alpha);
        if (translucent)
            iMeshRenderModeSet(part, 5, 6, 0, -1);
        else
            iMeshRenderModeSet(part, 5, 6, -1, 0);
    }
}

Ext bankRadians(Ext bank) {
    return bank / kDegreesPerRadian;
}

// A random sign, then a random magnitude below n.
int signedDraw(int n) {
    const int sign = RandomSign();
    return sign * Random(n);
}

} // namespace

// ---- Making ---------------------------------------------------------------------------------------------

void THero::makeResources(bool first) {
    ExplosionSound = iSoundCreate("sound\\2.wav", 0);
    for (THeroMissile& missile : Missiles) {
        if (first)
            missile.Init();
        else
            missile.Recreate();
    }
    for (int n = 1; n <= 4; ++n) {
        Bodies[n] = iBodySGCreate(ModelName("Ship#", n, "_.spg"), kMass);
        iBodyEulerOrientationSet(Bodies[n], 0, 180, 0, "xyz", -1);
    }
    UpperGun = iMeshCreate("data\\WerhPushka.x");
    iMeshShow(UpperGun);
    LowerGun = iMeshCreate("data\\NizPushka.x");
    iMeshShow(LowerGun);
    for (iHandle& gun : OuterGuns) {
        gun = iMeshCreate("data\\OuterPushka.x");
        iMeshShow(gun);
    }
    // The parts stay hidden until the game scene shows the selected ship.
    for (int n = 1; n <= 4; ++n)
        MakeParts(Parts[n], ModelName("Ship#", n, ".x"), Bodies[n]);
    for (Effect& flame : Flames)
        flame = MakeEffect(kFlame);
    // A remade wreck's debris grows less.
    for (int j = 1; j <= 6; ++j)
        Debris[j].Fx = MakeEffect(debrisSettings(j, first ? 60.0f : 40.0f));
}

void THero::Init() {
    makeResources(true);
    Dying = false;
}

// The new bodies, guns and flames go where the ship is.
void THero::Recreate() {
    makeResources(false);
    Place();
    // A ship still untouchable after coming back stays translucent through the restart.
    if (Invulnerable > 0) setOpacity(kReturnAlpha, true);
}

// ---- Placing and showing --------------------------------------------------------------------------------

void THero::Place() {
    const iVector at[5] = {
        {}, Pos, {Pos.x + 10, Pos.y, Pos.z}, {Pos.x + 10, Pos.y + 10, Pos.z}, {Pos.x + 10, Pos.y + 5, Pos.z}};
    for (int n = 1; n <= 4; ++n)
        iBodyLocationSet(Bodies[n], &at[n], -1);

    const float f = SelectedShip() == 2 ? 35 : 40; // the second ship's exhausts sit further forward
    const iVector flame1{Pos.x + f, Pos.y, Pos.z + 10}, flame2{Pos.x + f, Pos.y, Pos.z - 10};
    iParticleEmitterLocationSet(Flames[1].Emitter, &flame1);
    iParticleEmitterLocationSet(Flames[2].Emitter, &flame2);

    // The guns turn with the bank about the ship's long axis.
    const Ext b = bankRadians(Bank);
    const float c = static_cast<float>(std::cos(b)), s = static_cast<float>(std::sin(b));
    iMeshLocationSet(UpperGun, Pos.x, Pos.y + 10 * c, Pos.z - 10 * s);
    iMeshLocationSet(LowerGun, Pos.x, Pos.y - 7 * c, Pos.z + 10 * s);
    iMeshLocationSet(OuterGuns[1], Pos.x, Pos.y - 20 * s, Pos.z - 20 * c);
    iMeshLocationSet(OuterGuns[2], Pos.x, Pos.y + 20 * s, Pos.z + 20 * c);
}

// A ship lost for good stays hidden (after the game over, in the name entry and its questions).
void THero::ShowShip() {
    const int shown = WreckGone() ? 0 : SelectedShip();
    for (int n = 1; n <= 4; ++n) {
        if (n == shown) continue;
        HideParts(Parts[n]);
        iBodyDisable(Bodies[n]);
    }
    if (shown == 0) return;
    ShowParts(Parts[shown]);
    iBodyEnable(Bodies[shown]);
}

void THero::HideGuns() {
    iMeshHide(UpperGun);
    iMeshHide(LowerGun);
    for (iHandle gun : OuterGuns)
        iMeshHide(gun);
}

void THero::ParkMissiles() {
    for (THeroMissile& missile : Missiles)
        missile.Park();
}

void THero::ResetForLevel() {
    Pos = kLevelStart;
    Place();
    Invulnerable = -1;
    Dying = false;
    FireDelay = kFireInterval;
    setOpacity(1, false);
    ParkMissiles();
    Bank = 0;
    TiltDir = 0;
    for (iHandle body : Bodies)
        iBodyEulerOrientationSet(body, 0, 180, 0, "xyz", -1);
    Speed = 1;
    Upgrade = 0;
}

void THero::setOpacity(float alpha, bool translucent) {
    setPartsLook(Parts[SelectedShip()], alpha, translucent);
}

// ---- One frame ------------------------------------------------------------------------------------------

void THero::Update() {
    for (THeroMissile& missile : Missiles)
        missile.Update();
    if (Dying) {
        fall();
        return;
    }
    TiltDir = 0;
    keepInvulnerability();
    steer();
    Place();
    if (FireDelay > 0) FireDelay -= FrameSeconds();
    const bool fireHeld = iKeyDown(G.Settings.KeyFire) || G.ButtonHeld == 1;
    if (fireHeld && FireDelay < 0) fireVolley();
    for (const Effect& flame : Flames)
        Emit(flame);
    bank();
    iBodyEulerOrientationSet(Bodies[SelectedShip()], static_cast<float>(Bank), 180, 0, "xyz", -1);
}

// The respawned ship stays translucent and untouchable while it still overlaps a wall, so it is never
// hit by the wall it came back into (only the first three walls of each kind are looked at).
void THero::keepInvulnerability() {
    if (!(Invulnerable > 0)) return;
    Invulnerable -= FrameSeconds();
    if (!(Invulnerable < 0)) return;
    TGame& game = Game();
    const int s = SelectedShip();
    for (int kind = 1; kind <= 8; ++kind) {
        for (int instance = 1; instance <= 3; ++instance) {
            const TWall& wall = game.Walls.At(kind, instance);
            if (wall.Active && Touching(wall.HeroPairs[s])) {
                Invulnerable = 0.001L;
                return;
            }
        }
    }
    setOpacity(1, false);
}

// The pointer steers by its motion since the last frame: a direction is latched when the pointer moves
// and held until a frame in which it did not move on that axis.
void THero::steer() {
    const bool windowed = replay::PointerWindowed();
    int dx = 0, dy = 0; // the pointer's motion: dx > 0 to the left of the screen, dy > 0 up
    platform::Point centre;
    if (windowed) {
        const platform::Point cursor = platform::cursorPosition();
        const platform::Point desktop = platform::desktopSize();
        centre = {desktop.x / 2, desktop.y / 2};
        dx = cursor.x < centre.x ? 1 : cursor.x > centre.x ? -1 : 0;
        dy = cursor.y < centre.y ? 1 : cursor.y > centre.y ? -1 : 0;
    } else {
        const float mx = iMouseX() * 32 - 16, my = 12 - iMouseY() * 24;
        dx = mx < 0 ? 1 : mx > 0 ? -1 : 0;
        dy = my > 0 ? 1 : my < 0 ? -1 : 0;
    }
    if (MouseDirX == 0) MouseDirX = dx > 0 ? 1 : dx < 0 ? 2 : 0;
    if (MouseDirY == 0) MouseDirY = dy > 0 ? 1 : dy < 0 ? 2 : 0;

    const float step = static_cast<float>(2 * Speed * FrameScale());
    const GameSettings& keys = G.Settings;
    if (iKeyDown(keys.KeyRight) || MouseDirX == 2) {
        if (Pos.x > kRightmostX) Pos.x -= step;
    }
    if (iKeyDown(keys.KeyLeft) || MouseDirX == 1) {
        if (Pos.x < kLeftmostX) Pos.x += step;
    }
    if (iKeyDown(keys.KeyUp) || MouseDirY == 1) {
        if (Pos.y < kHighestY) Pos.y += step, TiltDir = 1;
    }
    if (iKeyDown(keys.KeyDown) || MouseDirY == 2) {
        if (Pos.y > kLowestY) Pos.y -= step, TiltDir = -1;
    }

    if (dx == 0) MouseDirX = 0;
    if (dy == 0) MouseDirY = 0;
    if (windowed) {
        platform::setCursorPosition(centre.x, centre.y);
    } else {
        const iVector2 middle{0.5f, 0.5f};
        iMouseReset(&middle);
    }
}

void THero::fireVolley() {
    FireDelay = kFireInterval;
    Game().PlayShotSound();
    const Ext s = std::sin(bankRadians(Bank));
    for (const VolleyRow& row : kVolley) {
        if (row.Upgrade >= 0 && row.Upgrade != Upgrade) continue;
        launchMissile(Pos.x + row.Dx, static_cast<float>(Pos.y + row.Dy + row.BankShare * s), row.Depth);
    }
}

// The first parked missile flies; with all twenty in flight this gun of the volley stays silent.
void THero::launchMissile(float px, float py, Ext depth) {
    for (THeroMissile& missile : Missiles) {
        if (missile.Active) continue;
        missile.Launch(px, py, depth);
        return;
    }
}

// The ship banks toward its climb or dive and levels out by itself, to within a few degrees.
void THero::bank() {
    const Ext turn = 2 * FrameScale();
    switch (TiltDir) {
    case 1:
        if (Bank < kMaxBank) Bank += turn;
        break;
    case -1:
        if (Bank > -kMaxBank) Bank -= turn;
        break;
    default:
        if (Bank > kBankDeadBand)
            Bank -= turn;
        else if (Bank < -kBankDeadBand)
            Bank += turn;
        break;
    }
}

bool THero::WreckGone() const {
    return Dying && Pos.z > kWreckGoneZ;
}

// ---- Hit, fall, respawn ---------------------------------------------------------------------------------

void THero::Hit() {
    TGame& game = Game();
    // A completed level's ship flies off untouchable: its update (and with it the fall) no longer runs,
    // so a loss here would cost a ship without a wreck, and the last one without the game ending.
    if (game.CompleteBanner.Active) return;
    if (Invulnerable < 0 && !Dying) {
        Dying = true;
        PlayAtEffectsVolume(ExplosionSound);
        game.SetLives(game.GetLives() - 1);
    }
    // Every touch lays the debris out again in a row along the ship.
    for (int j = 1; j <= 6; ++j) {
        const int r = signedDraw(30);
        Debris[j].Pos = {Pos.x - (j - 3) * 10, static_cast<float>(Pos.y + r / 10.0L), Pos.z};
        iParticleEmitterLocationSet(Debris[j].Fx.Emitter, &Debris[j].Pos);
    }
}

void THero::fall() {
    const Ext fs = FrameScale();
    const int d1 = signedDraw(100);
    const int d2 = signedDraw(100);
    const iVector shake{static_cast<float>(d1), static_cast<float>(d2), -600};
    iCameraLookAt(G.Camera, &shake, 0.1f);
    for (const DebrisPiece& piece : Debris)
        Emit(piece.Fx);
    for (int j = 1; j <= 6; ++j) {
        const double angle = j * std::numbers::pi / 3; // the pieces fly apart in a star
        Debris[j].Pos.x += static_cast<float>(std::cos(angle) * fs);
        Debris[j].Pos.y += static_cast<float>(std::sin(angle) * fs);
        iParticleEmitterLocationSet(Debris[j].Fx.Emitter, &Debris[j].Pos);
    }
    Bank += 2 * fs;
    Spin += 2 * fs;
    const int s = SelectedShip();
    iBodyEulerOrientationSet(Bodies[s], static_cast<float>(Bank), 180, static_cast<float>(Spin), "xyz", -1);
    Pos.z += static_cast<float>(5 * fs);
    iBodyLocationSet(Bodies[s], &Pos, -1);
    if (Pos.z > kWreckGoneZ) endFall();
}

void THero::endFall() {
    TGame& game = Game();
    if (game.GetLives() > 0) {
        respawn();
        return;
    }
    // The wreck has flown past the game camera, but it would stand in the main menu's view (whose camera
    // looks the other way) once the game is over; the next game shows the ship again.
    HideParts(Parts[SelectedShip()]);
    iSpriteShow(game.GameOverSprite);
    game.GameOver = true;
    PlayAtEffectsVolume(game.GameOverSound, false);
}

// The new ship comes in from above, translucent and untouchable; the game flies it down to its place.
void THero::respawn() {
    Dying = false;
    Spin = 0;
    Bank = 0;
    GameCameraPose();
    Pos = kRespawn;
    iBodyEulerOrientationSet(Bodies[SelectedShip()], 0, 180, 0, "xyz", -1);
    setOpacity(kReturnAlpha, true);
    Invulnerable = kRespawnInvulnerability;
    Game().HeroEntering = true;
}

// ---- Bonuses --------------------------------------------------------------------------------------------

void THero::TakeBonus(int kind) {
    const BonusKind& bonus = TBonus::KindOf(kind);
    TGame& game = Game();
    switch (bonus.Effect) {
    case BonusEffect::ExtraShip:
        game.SetLives(game.GetLives() + 1);
        break;
    case BonusEffect::Speed:
        Speed = 2;
        game.ManyoTimer = 10;
        break;
    case BonusEffect::Shield:
        game.ShieldTimer = 10;
        break;
    case BonusEffect::Upgrade:
        if (Upgrade < kMaxUpgrade) ++Upgrade;
        break;
    case BonusEffect::Prize:
        AddScore(bonus.Points);
        break;
    }
}
