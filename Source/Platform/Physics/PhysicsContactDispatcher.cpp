// Contact processing of the physics layer: material pairs and contact callbacks per point.
#include "Platform/Physics/PhysicsContactDispatcher.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsBullet.h"

namespace Platform {

namespace {

// Bullet keeps a contact point while the surfaces stay within about 0.02 units of it, a distance
// made for metre-sized worlds under 9.8 m/s^2. Under the game's 98 units/s^2 a body sliding over
// triangles moves further than that every step, loses its points and sinks in; keeping and
// finding points up to this distance holds it up.
constexpr btScalar kContactBreakingDistance = 0.3f;

// The group of one side of a contact: a tree contacts as the face it was hit on.
int ContactGroup(const PhysicsBody& body, int triangle) {
  const PhysicsCollision& collision = body.Collision();
  return collision.Kind() == PhysicsCollisionKind::Tree ? collision.FaceAttribute(triangle)
                                                        : body.MaterialGroupID();
}

// Bullet finds contacts on a triangle's edges with normals across the edge, even where the
// neighboring face continues the surface: a body sliding or landing there is kicked sideways or
// pulled in. Every contact on a tree therefore takes its triangle's normal, turned toward the
// other body's center, at the same depth.
void UseFaceNormal(btManifoldPoint& point, const btPersistentManifold& manifold, bool treeIsBody0) {
  const btCollisionObject& tree = *(treeIsBody0 ? manifold.getBody0() : manifold.getBody1());
  const btCollisionObject& other = *(treeIsBody0 ? manifold.getBody1() : manifold.getBody0());
  const auto& treeBody = *static_cast<const PhysicsBody*>(tree.getUserPointer());
  btVector3 face =
      ToBullet(treeBody.Collision().FaceNormal(treeIsBody0 ? point.m_index0 : point.m_index1));
  if (face.isZero()) return;
  const btVector3& onTree = treeIsBody0 ? point.m_positionWorldOnA : point.m_positionWorldOnB;
  if (face.dot(other.getWorldTransform().getOrigin() - onTree) < 0) face = -face;
  // The normal runs from body 1 toward body 0; body 0's point stays where it is.
  point.m_normalWorldOnB = treeIsBody0 ? -face : face;
  point.m_positionWorldOnB = point.m_positionWorldOnA - point.m_normalWorldOnB * point.m_distance1;
  point.m_localPointB = manifold.getBody1()->getWorldTransform().invXform(point.m_positionWorldOnB);
}

btVector3 VelocityAt(const btCollisionObject& object, const btVector3& point) {
  const btRigidBody* rigid = btRigidBody::upcast(&object);
  if (!rigid) return btVector3(0, 0, 0);
  return rigid->getVelocityInLocalPoint(point - rigid->getCenterOfMassPosition());
}

}  // namespace

PhysicsContactDispatcher::PhysicsContactDispatcher(btCollisionConfiguration& configuration,
                                                   const PhysicsMaterials& materials)
    : btCollisionDispatcher(&configuration), materials_(materials) {
  setNearCallback(&PhysicsContactDispatcher::NearCallback);
}

void PhysicsContactDispatcher::NearCallback(btBroadphasePair& pair,
                                            btCollisionDispatcher& dispatcher,
                                            const btDispatcherInfo& info) {
  auto* object0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* object1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  // A pair that Bullet skips (both asleep) keeps its old points: they must not be reported again.
  if (!dispatcher.needsCollision(object0, object1)) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  if (!pair.m_algorithm) return;
  auto& self = static_cast<PhysicsContactDispatcher&>(dispatcher);
  self.manifolds_.resizeNoInitialize(0);
  pair.m_algorithm->getAllContactManifolds(self.manifolds_);
  for (int i = 0; i < self.manifolds_.size(); ++i) self.ProcessManifold(*self.manifolds_[i]);
}

void PhysicsContactDispatcher::ProcessManifold(btPersistentManifold& manifold) {
  manifold.setContactBreakingThreshold(
      std::max(manifold.getContactBreakingThreshold(), kContactBreakingDistance));
  const int count = manifold.getNumContacts();
  if (count == 0) return;
  auto* body0 = static_cast<PhysicsBody*>(manifold.getBody0()->getUserPointer());
  auto* body1 = static_cast<PhysicsBody*>(manifold.getBody1()->getUserPointer());
  if (!body0 || !body1) {  // a body destroyed during this update
    manifold.clearManifold();
    return;
  }
  const bool tree0 = body0->Collision().Kind() == PhysicsCollisionKind::Tree;
  const bool tree1 = body1->Collision().Kind() == PhysicsCollisionKind::Tree;
  if (tree0 != tree1) {
    for (int i = 0; i < count; ++i) UseFaceNormal(manifold.getContactPoint(i), manifold, tree0);
  }
  const PhysicsMaterialPair* pairs[MANIFOLD_CACHE_SIZE];
  bool remove[MANIFOLD_CACHE_SIZE] = {};
  for (int i = 0; i < count; ++i) {
    const btManifoldPoint& point = manifold.getContactPoint(i);
    pairs[i] = &materials_.Pair(ContactGroup(*body0, point.m_index0),
                                ContactGroup(*body1, point.m_index1));
  }
  // Points of one material pair (several only where a tree's faces differ) are handled together:
  // begin, each point, end.
  for (int first = 0; first < count; ++first) {
    const PhysicsMaterialPair& pair = *pairs[first];
    bool handled = false;
    for (int earlier = 0; earlier < first && !handled; ++earlier) handled = pairs[earlier] == &pair;
    if (handled) continue;
    PhysicsMaterial material;
    material.userData_ = pair.userData;
    const bool keep = pair.collidable && (!pair.begin || pair.begin(material, *body0, *body1));
    for (int i = first; i < count; ++i) {
      if (pairs[i] != &pair) continue;
      if (!keep) {
        remove[i] = true;
        continue;
      }
      PrepareContact(manifold, manifold.getContactPoint(i), pair, material);
      if (pair.process && !pair.process(material)) remove[i] = true;
    }
    if (keep && pair.end) pair.end(material);
  }
  // Removing moves the last point into the freed place, so go from the back.
  for (int i = count - 1; i >= 0; --i) {
    if (remove[i]) manifold.removeContactPoint(i);
  }
}

void PhysicsContactDispatcher::PrepareContact(const btPersistentManifold& manifold,
                                              btManifoldPoint& point,
                                              const PhysicsMaterialPair& pair,
                                              PhysicsMaterial& material) const {
  const btVector3& normal = point.m_normalWorldOnB;  // from body 1 toward body 0
  const btVector3 relative = VelocityAt(*manifold.getBody0(), point.m_positionWorldOnA) -
                             VelocityAt(*manifold.getBody1(), point.m_positionWorldOnB);
  const btScalar normalVelocity = relative.dot(normal);
  const btScalar slidingSpeed = (relative - normal * normalVelocity).length();
  material.position_ = FromBullet((point.m_positionWorldOnA + point.m_positionWorldOnB) / 2);
  material.normal_ = FromBullet(normal);
  material.normalSpeed_ = float(-normalVelocity);
  material.slidingSpeed_ = float(slidingSpeed);

  point.m_combinedRestitution = pair.elasticity;
  point.m_combinedFriction = slidingSpeed < PhysicsMaterials::kStaticFrictionSpeed
                                 ? pair.staticFriction
                                 : pair.kineticFriction;
  const bool splitImpulse = solverInfo_->m_splitImpulse &&
                            point.getDistance() < solverInfo_->m_splitImpulsePenetrationThreshold;
  const btScalar bulletCorrection = splitImpulse ? solverInfo_->m_erp2 : solverInfo_->m_erp;
  point.m_contactERP = bulletCorrection * (1 - pair.softness);
  point.m_contactPointFlags |= BT_CONTACT_FLAG_HAS_CONTACT_ERP;
}

}  // namespace Platform
