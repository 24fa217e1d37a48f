#include "physics/physics.h"

#include <algorithm>
#include <cmath>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wdeprecated-copy"
#include <btBulletCollisionCommon.h>
#pragma GCC diagnostic pop

namespace eng {

namespace {

// The smallest sphere we build: Bullet's distance queries need a body with some extent.
constexpr float kMinRadius = 1e-3f;

// Bullet links object, shape and child hulls by raw pointers, so the body owns all three. Each
// lives on the heap, which keeps those pointers good when the bodies vector grows and moves its
// elements.
struct Body {
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btConvexHullShape>> hulls; // the compound's children
    bool solid = false;                                    // has anything to touch with
    bool enabled = false;
    bool aabbStale = true;
    btVector3 aabbMin{0, 0, 0}, aabbMax{0, 0, 0};
};

// a and b are body ids counted from 1, hence the - 1 wherever they index bodies. hasPoints and
// touched differ: points may exist with a gap between the bodies, while touched needs one at
// distance 0 or less.
struct Pair {
    uint32_t a = 0, b = 0;
    bool feedback = false;
    bool touched = false;
    bool hasPoints = false;
    btCollisionAlgorithm* algorithm = nullptr; // made on the first overlap, kept for the pair's life
};

bool finite(const float* v, size_t n) {
    return std::all_of(v, v + n, [](float f) { return std::isfinite(f); });
}

} // namespace

struct PhysicsWorld::Impl {
    Impl() : config(constructionInfo()), dispatcher(&config) {}
    // The algorithms sit in memory handed out by the dispatcher, so they have to go back while it
    // still exists; this body runs before the members are destroyed.
    ~Impl() {
        for (Pair& p : pairs)
            freeAlgorithm(p);
    }

    static btDefaultCollisionConstructionInfo constructionInfo() {
        btDefaultCollisionConstructionInfo info;
        // Pools sized for the pairs that overlap at one time in a busy level; more fall back to the heap.
        info.m_defaultMaxPersistentManifoldPoolSize = 1024;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
        return info;
    }

    // Id 0 and ids past the end give null. The pointer holds only until the next body is added, as
    // the vector may reallocate.
    Body* body(uint32_t id) { return id >= 1 && id <= bodies.size() ? &bodies[id - 1] : nullptr; }
    const Body* body(uint32_t id) const { return id >= 1 && id <= bodies.size() ? &bodies[id - 1] : nullptr; }
    Pair* pair(uint32_t id) { return id >= 1 && id <= pairs.size() ? &pairs[id - 1] : nullptr; }
    const Pair* pair(uint32_t id) const { return id >= 1 && id <= pairs.size() ? &pairs[id - 1] : nullptr; }

    // The id is the size after the push, so the first body gets 1. Bodies are not removed, which
    // keeps ids valid for the world's lifetime.
    uint32_t add(std::unique_ptr<btCollisionShape> shape, bool solid) {
        Body b;
        b.object = std::make_unique<btCollisionObject>();
        b.object->setCollisionShape(shape.get());
        b.object->setWorldTransform(btTransform::getIdentity());
        b.shape = std::move(shape);
        b.solid = solid;
        bodies.push_back(std::move(b));
        return uint32_t(bodies.size());
    }

    void freeAlgorithm(Pair& p) {
        if (!p.algorithm) return;
        // The dispatcher allocated this memory, so the destructor is called by hand and the block
        // returned to it; delete would be wrong here.
        p.algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(p.algorithm);
        p.algorithm = nullptr;
    }

    // Bullet's manifolds keep points from earlier steps and points a little apart; a pair's contact state
    // comes from this step's points only.
    void clearPoints(Pair& p) {
        if (!p.algorithm || !p.hasPoints) return;
        // getAllContactManifolds appends, so the shared scratch array is emptied first; resize(0)
        // keeps its capacity.
        manifolds.resize(0);
        p.algorithm->getAllContactManifolds(manifolds);
        for (int i = 0; i < manifolds.size(); ++i)
            manifolds[i]->clearManifold();
        p.hasPoints = false;
    }

    // Pair ids were checked in addPair, so indexing needs no check. A body without any hull is not
    // solid and rules its pairs out here.
    bool watched(const Pair& p) const {
        const Body& a = bodies[p.a - 1];
        const Body& b = bodies[p.b - 1];
        return p.feedback && a.enabled && b.enabled && a.solid && b.solid;
    }

    // A body that has not moved since its last refresh costs nothing; a disabled one stays stale
    // until the first step after it is enabled.
    void refreshAabb(Body& b) {
        if (!b.aabbStale) return;
        b.shape->getAabb(b.object->getWorldTransform(), b.aabbMin, b.aabbMax);
        b.aabbStale = false;
    }

    void narrowPhase(Pair& p) {
        Body& a = bodies[p.a - 1];
        Body& b = bodies[p.b - 1];
        btCollisionObjectWrapper wrapA(nullptr, a.shape.get(), a.object.get(), a.object->getWorldTransform(),
                                       -1, -1);
        btCollisionObjectWrapper wrapB(nullptr, b.shape.get(), b.object.get(), b.object->getWorldTransform(),
                                       -1, -1);
        // The algorithm is chosen by the two shape types, which stay fixed for a body, so one
        // lookup serves the pair for good.
        if (!p.algorithm)
            p.algorithm = dispatcher.findAlgorithm(&wrapA, &wrapB, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        if (!p.algorithm) return;
        // Old points have to go before processCollision, or they would be counted with the new
        // ones below.
        clearPoints(p);
        btManifoldResult result(&wrapA, &wrapB);
        p.algorithm->processCollision(&wrapA, &wrapB, dispatchInfo, &result);

        manifolds.resize(0);
        p.algorithm->getAllContactManifolds(manifolds);
        for (int i = 0; i < manifolds.size(); ++i) {
            const btPersistentManifold* m = manifolds[i];
            p.hasPoints = p.hasPoints || m->getNumContacts() > 0;
            // One point is enough, so the loop ends at the first hit: a distance of 0.01 leaves
            // touched false, -0.002 or exactly 0 sets it.
            for (int k = 0; k < m->getNumContacts() && !p.touched; ++k)
                p.touched = m->getContactPoint(k).getDistance() <= 0;
        }
    }

    void step() {
        // All boxes are brought up to date before any pair is looked at, because a body can belong
        // to several pairs.
        for (Body& b : bodies)
            if (b.enabled) refreshAabb(b);
        narrowPhased = 0;
        for (Pair& p : pairs) {
            // Reset before the early exits, so a pair skipped in this step does not keep its
            // earlier contact.
            p.touched = false;
            if (!watched(p)) {
                clearPoints(p);
                continue;
            }
            const Body& a = bodies[p.a - 1];
            const Body& b = bodies[p.b - 1];
            if (!TestAabbAgainstAabb2(a.aabbMin, a.aabbMax, b.aabbMin, b.aabbMax)) {
                clearPoints(p);
                continue;
            }
            ++narrowPhased;
            narrowPhase(p);
        }
    }

    // Declared ahead of dispatcher, which takes its address: members are built in this order and
    // destroyed in reverse.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDispatcherInfo dispatchInfo;
    btManifoldArray manifolds; // scratch, reused every step
    std::vector<Body> bodies;
    std::vector<Pair> pairs;
    size_t narrowPhased = 0; // pairs whose boxes overlapped in the last step
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

// A body is added even when no hull has a usable point. It still has an id and can be posed and
// paired, but counts as not solid and touches nothing.
uint32_t PhysicsWorld::addHullBody(const std::vector<Hull>& hulls) {
    auto compound = std::make_unique<btCompoundShape>();
    std::vector<std::unique_ptr<btConvexHullShape>> children;
    for (const Hull& hull : hulls) {
        auto shape = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounding box update for each point; recalcLocalAabb does it
        // once after the last.
        for (const auto& p : hull)
            if (finite(p.data(), 3)) shape->addPoint(btVector3(p[0], p[1], p[2]), false);
        if (shape->getNumPoints() == 0) continue;
        shape->recalcLocalAabb();
        shape->optimizeConvexHull();
        compound->addChildShape(btTransform::getIdentity(), shape.get());
        children.push_back(std::move(shape));
    }
    const bool solid = !children.empty();
    const uint32_t id = impl_->add(std::move(compound), solid);
    // Moving the vector hands over the owning pointers without moving the shapes, so the
    // compound's child pointers stay good.
    impl_->bodies.back().hulls = std::move(children);
    return id;
}

uint32_t PhysicsWorld::addSphereBody(float radius) {
    // Zero, negative and non-finite radii all end up as kMinRadius.
    const float r = std::isfinite(radius) ? std::max(radius, kMinRadius) : kMinRadius;
    return impl_->add(std::make_unique<btSphereShape>(r), true);
}

void PhysicsWorld::setEnabled(uint32_t id, bool enabled) {
    if (Body* b = impl_->body(id)) b->enabled = enabled;
}

bool PhysicsWorld::enabled(uint32_t id) const {
    const Body* b = impl_->body(id);
    return b && b->enabled;
}

void PhysicsWorld::setPose(uint32_t id, const std::array<float, 3>& position, const std::array<float, 9>& r) {
    Body* b = impl_->body(id);
    // One non-finite number rejects the whole pose, and the body keeps its previous one.
    if (!b || !finite(position.data(), 3) || !finite(r.data(), 9)) return;
    const btMatrix3x3 basis(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
    b->object->setWorldTransform(btTransform(basis, btVector3(position[0], position[1], position[2])));
    b->aabbStale = true;
}

uint32_t PhysicsWorld::addPair(uint32_t bodyA, uint32_t bodyB) {
    // An unknown body or a body paired with itself gives 0, an id that setPairFeedback ignores and
    // touched answers with false. A new pair has feedback off and is skipped by step until that is
    // switched on.
    if (!impl_->body(bodyA) || !impl_->body(bodyB) || bodyA == bodyB) return 0;
    Pair p;
    p.a = bodyA;
    p.b = bodyB;
    impl_->pairs.push_back(p);
    return uint32_t(impl_->pairs.size());
}

void PhysicsWorld::setPairFeedback(uint32_t id, bool feedback) {
    if (Pair* p = impl_->pair(id)) p->feedback = feedback;
}

bool PhysicsWorld::touched(uint32_t id) const {
    const Pair* p = impl_->pair(id);
    // A body disabled since the step touches nothing any more.
    return p && p->touched && impl_->watched(*p);
}

void PhysicsWorld::step() {
    impl_->step();
}

PhysicsWorld::Contacts PhysicsWorld::contacts() const {
    Contacts c;
    for (const Body& b : impl_->bodies)
        c.enabled.push_back(b.enabled ? 1 : 0);
    for (const Pair& p : impl_->pairs)
        c.touched.push_back(p.touched ? 1 : 0);
    return c;
}

bool PhysicsWorld::setContacts(const Contacts& c) {
    if (c.enabled.size() != impl_->bodies.size() || c.touched.size() != impl_->pairs.size()) return false;
    for (size_t i = 0; i < c.enabled.size(); ++i)
        impl_->bodies[i].enabled = c.enabled[i] != 0;
    for (size_t i = 0; i < c.touched.size(); ++i)
        impl_->pairs[i].touched = c.touched[i] != 0;
    return true;
}

void PhysicsWorld::forgetContacts() {
    for (Pair& p : impl_->pairs) {
        impl_->clearPoints(p);
        impl_->freeAlgorithm(p);
        p.touched = false;
    }
}

size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}
size_t PhysicsWorld::pairCount() const {
    return impl_->pairs.size();
}
size_t PhysicsWorld::narrowPhasedPairs() const {
    return impl_->narrowPhased;
}

} // namespace eng
