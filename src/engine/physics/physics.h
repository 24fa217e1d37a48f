// Contact detection over Bullet's collision world (no dynamics: the engine never moves bodies itself).
// Only registered pairs with feedback on are narrow-phased, and only while both bodies are enabled.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

using Hull = std::vector<std::array<float, 3>>;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Bodies: ids from 1. A compound of convex hulls, or a sphere. New bodies are disabled.
    uint32_t addHullBody(const std::vector<Hull>& hulls);
    uint32_t addSphereBody(float radius);
    void setEnabled(uint32_t body, bool enabled);
    bool enabled(uint32_t body) const;
    // Pose: position and a rotation matrix (row-major 3x3) in world space: world = R * local + position.
    void setPose(uint32_t body, const std::array<float, 3>& position, const std::array<float, 9>& rotation);

    // Pairs: ids from 1.
    uint32_t addPair(uint32_t bodyA, uint32_t bodyB);
    void setPairFeedback(uint32_t pair, bool feedback);
    bool touched(uint32_t pair) const; // from the last step: a contact point at distance <= 0

    // One physics step: refreshes every watched pair's contact state.
    void step();

    // What a game's rules can see of the world: each body on or off, each pair's contact from the last
    // step. Poses live with the engine's bodies (scene.h), which keep their own copy.
    struct Contacts {
        std::vector<uint8_t> enabled; // by body
        std::vector<uint8_t> touched; // by pair
    };
    Contacts contacts() const;
    // Puts back what contacts() took, when the world holds the same bodies and pairs; false otherwise.
    bool setContacts(const Contacts& contacts);
    // As a world just built: no contact from any earlier step, and every pair's cached collision
    // algorithm dropped, so that nothing an earlier game left in Bullet reaches the next one.
    void forgetContacts();

    size_t bodyCount() const;
    size_t pairCount() const;
    // Watched pairs whose bounding boxes overlapped in the last step, so that they were tested in detail:
    // the step's cost in a busy scene.
    size_t narrowPhasedPairs() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
