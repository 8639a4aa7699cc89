/*
 * Binds a QQuickItem to one Box2D body and keeps the two in step in both directions. Properties
 * set before the body exists are stored and copied into the b2BodyDef when initialize creates it,
 * and it runs only once both a world is known and the component is complete. synchronize copies
 * the body's pose and velocities onto the item, or onto the target item that the body adds its own
 * offset to, and applies the standing force and torque. The item's own moves and turns go to the
 * body through geometryChange and onRotationChanged; m_synchronizing keeps synchronize's writes
 * from coming back. Changes made while the world is locked are collected as bits in
 * m_pendingChanges and applied once the step returns.
 */
#include "box2dbody.h"

#include "box2dfixture.h"
#include "box2dworld.h"
#include "inputcheck.h"
#include "physicsunits.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <QDebug>
#include <QQmlContext>
#include <QQmlEngine>

#include <cmath>

using PhysicsUnits::toMeters;
using PhysicsUnits::toPixels;

namespace {
// The class name InputCheck puts in its warnings for rejected values.
const char* const kClass = "Box2DBody";

// Absolute tolerance of 1e-12 per coordinate; used both to skip unchanged setter values and to
// tell whether something other than synchronize moved the target.
bool nearlyEqual(const QPointF& a, const QPointF& b)
{
    return std::fabs(a.x() - b.x()) <= 1e-12 && std::fabs(a.y() - b.y()) <= 1e-12;
}

bool isFinitePoint(const QPointF& point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

// Anything other than Static or Kinematic becomes a dynamic body.
b2BodyType toBodyType(Box2DBody::BodyType type)
{
    switch (type) {
    case Box2DBody::Static:
        return b2_staticBody;
    case Box2DBody::Kinematic:
        return b2_kinematicBody;
    default:
        return b2_dynamicBody;
    }
}
} // namespace

// The item's top-left corner is its position, and the body sits at that position, so turning about
// the top-left keeps the item's rotation and the body's angle about the same point. The
// rotationChanged connection is how a QML rotation reaches the body.
Box2DBody::Box2DBody(QQuickItem* parent) : QQuickItem(parent)
{
    setTransformOrigin(QQuickItem::TopLeft);
    connect(this, &QQuickItem::rotationChanged, this, &Box2DBody::onRotationChanged);
}

Box2DBody::~Box2DBody()
{
    // Fixtures lose their body first, so nothing they do during their own teardown reaches this
    // half-destroyed item.
    for (Box2DFixture* fixture : std::as_const(m_fixtures))
        fixture->setBody(nullptr);
    if (!m_worldItem)
        return;
    m_worldItem->unregisterBody(this);
    if (!m_body)
        return;
    if (m_worldItem->isLocked()) {
        qWarning("Box2DBody: WARNING: destroyed inside preSolve; its Box2D body goes when the step returns");
        // Box2D still reports these fixtures until then: nothing may reach the items being destroyed.
        for (b2Fixture* fixture = m_body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            if (Box2DFixture* qmlFixture = Box2DFixture::fromFixture(fixture)) {
                qmlFixture->nullifyFixture();
                m_worldItem->fixtureDestroyed(qmlFixture);
            }
            fixture->GetUserData().pointer = 0;
        }
    }
    // Unregistered above before this, so the world no longer treats this item as one of its
    // bodies.
    m_worldItem->destroyBody(m_body);
}

void Box2DBody::setLinearDamping(qreal damping)
{
    // An equal or rejected value returns without a signal; with no body yet, the stored value goes
    // into the body definition later.
    if (damping == m_linearDamping || !InputCheck::isFiniteNonNegative(kClass, "linearDamping", damping))
        return;
    m_linearDamping = damping;
    if (m_body)
        m_body->SetLinearDamping(float(damping));
    emit linearDampingChanged();
}

void Box2DBody::setAngularDamping(qreal damping)
{
    if (damping == m_angularDamping || !InputCheck::isFiniteNonNegative(kClass, "angularDamping", damping))
        return;
    m_angularDamping = damping;
    if (m_body)
        m_body->SetAngularDamping(float(damping));
    emit angularDampingChanged();
}

void Box2DBody::setBodyType(BodyType type)
{
    if (type == m_bodyType)
        return;
    // A value from QML may be any integer, so the enum is checked here rather than trusted.
    if (type != Static && type != Kinematic && type != Dynamic) {
        qWarning("Box2DBody: WARNING: bodyType %d is none of Static, Kinematic and Dynamic, it stays %d",
                 int(type), int(m_bodyType));
        return;
    }
    m_bodyType = type;
    // The stored value and the signal change even when the Box2D call is deferred;
    // applyDeferredChanges reads m_bodyType when the step returns.
    if (m_body && changeNowOrAfterStep("bodyType", TypeChange))
        m_body->SetType(toBodyType(type));
    emit bodyTypeChanged();
}

void Box2DBody::setBullet(bool bullet)
{
    if (bullet == m_bullet)
        return;
    m_bullet = bullet;
    if (m_body)
        m_body->SetBullet(bullet);
    emit bulletChanged();
}

void Box2DBody::setSleepingAllowed(bool allowed)
{
    if (allowed == m_sleepingAllowed)
        return;
    m_sleepingAllowed = allowed;
    if (m_body)
        m_body->SetSleepingAllowed(allowed);
    emit sleepingAllowedChanged();
}

void Box2DBody::setFixedRotation(bool fixedRotation)
{
    if (fixedRotation == m_fixedRotation)
        return;
    m_fixedRotation = fixedRotation;
    if (m_body)
        m_body->SetFixedRotation(fixedRotation);
    emit fixedRotationChanged();
}

void Box2DBody::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (m_body && changeNowOrAfterStep("active", ActiveChange)) {
        m_body->SetEnabled(active);
        // Re-enabled, the body and the item are reconciled at once instead of on the next
        // synchronize.
        if (active)
            synchronize();
    }
    emit activeChanged();
}

void Box2DBody::setLinearVelocity(const QPointF& velocity)
{
    if (nearlyEqual(velocity, m_linearVelocity) ||
        !InputCheck::isFinite(kClass, "linearVelocity.x", velocity.x()) ||
        !InputCheck::isFinite(kClass, "linearVelocity.y", velocity.y()))
        return;
    m_linearVelocity = velocity;
    // During synchronize the value comes from Box2D: handing it back would wake the body, which in Box2D 2.4
    // restarts its way to sleep on every step.
    if (m_body && m_bodyType != Static && !m_synchronizing)
        m_body->SetLinearVelocity(toMeters(velocity));
    emit linearVelocityChanged();
}

void Box2DBody::setAngularVelocity(float velocity)
{
    if (velocity == m_angularVelocity || !InputCheck::isFinite(kClass, "angularVelocity", velocity))
        return;
    m_angularVelocity = velocity;
    // A static body keeps its stored velocity, but the velocity is not handed to Box2D.
    if (m_body && m_bodyType != Static)
        m_body->SetAngularVelocity(velocity);
    emit angularVelocityChanged();
}

QQmlListProperty<Box2DFixture> Box2DBody::fixtures()
{
    // QML can append to, count and index the list; the fixtures live in m_fixtures.
    return QQmlListProperty<Box2DFixture>(this, nullptr, &Box2DBody::appendFixture, &Box2DBody::fixtureCount,
                                          &Box2DBody::fixtureAt, nullptr);
}

void Box2DBody::appendFixture(QQmlListProperty<Box2DFixture>* list, Box2DFixture* fixture)
{
    auto* body = static_cast<Box2DBody*>(list->object);
    // A null or already-listed fixture is ignored, so a fixture is never listed twice.
    if (!fixture || body->m_fixtures.contains(fixture))
        return;
    // Parented to the body item, the fixture moves and turns with it.
    fixture->setParentItem(body);
    fixture->setBody(body);
    body->m_fixtures.append(fixture);
}

qsizetype Box2DBody::fixtureCount(QQmlListProperty<Box2DFixture>* list)
{
    return static_cast<Box2DBody*>(list->object)->m_fixtures.size();
}

Box2DFixture* Box2DBody::fixtureAt(QQmlListProperty<Box2DFixture>* list, qsizetype index)
{
    // An index out of range gives null.
    return static_cast<Box2DBody*>(list->object)->m_fixtures.value(index);
}

void Box2DBody::setTarget(QQuickItem* target)
{
    if (target == m_target)
        return;
    // m_target is guarded, so a dead target is already null here and is not disconnected.
    if (m_target && !disconnect(m_target, &QObject::destroyed, this, &Box2DBody::onTargetDestroyed))
        qWarning() << "Box2DBody: WARNING: disconnecting the old target" << m_target.data()
                   << "from its destroyed signal failed";
    m_target = target;
    // UniqueConnection keeps a target set again from getting a second connection.
    if (target)
        connect(target, &QObject::destroyed, this, &Box2DBody::onTargetDestroyed, Qt::UniqueConnection);
    emit targetChanged();
}

void Box2DBody::onTargetDestroyed()
{
    // The guard has already let go of the dying target.
    m_target = nullptr;
    emit targetChanged();
}

void Box2DBody::setCollisionTestingOnlyMode(bool on)
{
    if (on == m_collisionTestingOnlyMode)
        return;
    m_collisionTestingOnlyMode = on;
    // In collision-testing-only mode the item leads and the body follows it; leaving the mode puts
    // the body at the item's pose, target included, right away.
    if (!on && m_body && changeNowOrAfterStep("collisionTestingOnlyMode", PoseChange)) {
        moveBodyTo(getPositionWithTarget());
        turnBodyTo(getRotationWithTarget());
    }
    emit collisionTestingOnlyModeChanged();
}

void Box2DBody::setForce(const QPointF& force)
{
    if (nearlyEqual(force, m_force) || !InputCheck::isFinite(kClass, "force.x", force.x()) ||
        !InputCheck::isFinite(kClass, "force.y", force.y()))
        return;
    // Only stored: synchronize applies it on every call while the body is active and dynamic.
    m_force = force;
    emit forceChanged();
}

void Box2DBody::setTorque(float torque)
{
    if (double(torque) == m_torque || !InputCheck::isFinite(kClass, "torque", torque))
        return;
    m_torque = torque;
    emit torqueChanged();
}

void Box2DBody::setGravityScale(float scale)
{
    if (scale == m_gravityScale || !InputCheck::isFinite(kClass, "gravityScale", scale))
        return;
    m_gravityScale = scale;
    if (m_body)
        m_body->SetGravityScale(scale);
    emit gravityScaleChanged();
}

void Box2DBody::applyForce(const QPointF& force, const QPointF& point)
{
    // Only a dynamic body with finite inputs is pushed; the point is in world pixels, and the body
    // is woken.
    if (!m_body || m_bodyType != Dynamic || !isFinitePoint(force) || !isFinitePoint(point))
        return;
    m_body->ApplyForce(toMeters(force), toMeters(point), true);
}

void Box2DBody::applyLinearImpulse(const QPointF& impulse, const QPointF& point)
{
    if (!m_body || m_bodyType != Dynamic || !isFinitePoint(impulse) || !isFinitePoint(point))
        return;
    m_body->ApplyLinearImpulse(toMeters(impulse), toMeters(point), true);
}

void Box2DBody::applyTorque(qreal torque)
{
    if (!m_body || m_bodyType != Dynamic || !std::isfinite(torque))
        return;
    // The sign is flipped, as for the standing torque in synchronize.
    m_body->ApplyTorque(float(-torque), true);
}

QPointF Box2DBody::getWorldCenter() const
{
    // Without a body both queries give the origin.
    return m_body ? toPixels(m_body->GetWorldCenter()) : QPointF();
}

QPointF Box2DBody::getWorldVector(const QPointF& localVector) const
{
    return m_body ? toPixels(m_body->GetWorldVector(toMeters(localVector))) : QPointF();
}

void Box2DBody::componentComplete()
{
    QQuickItem::componentComplete();
    // initialize ran before the component was complete and recorded the world; the body is made
    // now.
    if (m_initializePending) {
        initialize(m_worldItem);
        return;
    }
    QQmlEngine* engine = qmlEngine(this);
    if (!engine)
        return;
    // Otherwise the world is found through the root context's "physicsWorld" property; without one
    // the body stays unregistered.
    auto* world =
        qobject_cast<Box2DWorld*>(engine->rootContext()->contextProperty("physicsWorld").value<QObject*>());
    if (world)
        world->registerBody(this);
}

void Box2DBody::initialize(Box2DWorld* world)
{
    if (!world)
        return;
    // The world is recorded even when the component is incomplete, so componentComplete can finish
    // the job.
    m_worldItem = world;
    m_world = world->world();
    if (!isComponentComplete()) {
        m_initializePending = true;
        return;
    }
    m_initializePending = false;
    // A second call never makes a second body.
    if (m_body || !m_world)
        return;
    if (world->isLocked()) {
        qWarning("Box2DBody: WARNING: created inside preSolve; its Box2D body is made when the step returns");
        // The body is made after the step, through the same method, with the recorded world.
        world->runUnlocked(this, [this] { initialize(m_worldItem); });
        return;
    }

    QPointF position = getPositionWithTarget();
    qreal rotation = getRotationWithTarget();
    if (!isFinitePoint(position) || !std::isfinite(rotation)) {
        qWarning(
            "Box2DBody: WARNING: position or rotation is not a finite number; the body starts at the origin");
        position = QPointF();
        rotation = 0.0;
    }
    b2BodyDef def;
    def.type = toBodyType(m_bodyType);
    def.position = toMeters(position);
    def.angle = PhysicsUnits::toRadians(rotation);
    def.linearVelocity = toMeters(m_linearVelocity);
    def.angularVelocity = m_angularVelocity;
    def.linearDamping = float(m_linearDamping);
    def.angularDamping = float(m_angularDamping);
    def.allowSleep = m_sleepingAllowed;
    // Every new body starts awake, whatever sleepingAllowed says.
    def.awake = true;
    def.fixedRotation = m_fixedRotation;
    def.bullet = m_bullet;
    def.enabled = m_active;
    def.gravityScale = m_gravityScale;
    m_body = m_world->CreateBody(&def);

    // The fixtures are made only once the body exists.
    for (Box2DFixture* fixture : std::as_const(m_fixtures))
        fixture->createFixture(m_body);
    emit bodyCreated();
}

void Box2DBody::synchronize()
{
    if (!m_body)
        return;
    // While set, the item's own moves, turns and velocity writes are not sent back to the body.
    m_synchronizing = true;

    if (m_body->IsAwake() != m_isAwake) {
        m_isAwake = m_body->IsAwake();
        emit isAwakeChanged();
    }

    if (m_active) {
        const b2Vec2 bodyPosition = m_body->GetPosition();
        const float angle = m_body->GetAngle();
        const double bodyRotation = PhysicsUnits::toDegrees(angle);
        const QPointF pixels = toPixels(bodyPosition);

        const QPointF itemPosition = getPositionWithTarget();
        qreal itemRotation = rotation();
        // With a target and fixed rotation the item's rotation is read as the body's, so dr is
        // zero and the target's rotation is left alone.
        if (m_target)
            itemRotation = m_fixedRotation ? bodyRotation : rotation() + m_target->rotation();
        const double dx = std::fabs(itemPosition.x() - pixels.x());
        const double dy = std::fabs(itemPosition.y() - pixels.y());
        const double dr = std::fabs(itemRotation - bodyRotation);

        if (!m_collisionTestingOnlyMode) {
            // Differences of up to 0.001 pixels or degrees are ignored: a body at (100.0005, 50)
            // leaves an item at (100, 50) where it is.
            if (dx > 0.001 || dy > 0.001) {
                if (!m_target) {
                    setPosition(pixels);
                } else if (nearlyEqual(m_target->position(), m_lastTargetPosition)) {
                    m_lastTargetPosition = pixels - position();
                    m_target->setPosition(m_lastTargetPosition);
                } else {
                    // Something else moved the target: the body follows it.
                    m_lastTargetPosition = m_target->position();
                    moveBodyTo(itemPosition);
                }
            }
            if (dr > 0.001) {
                if (!m_target) {
                    setRotation(bodyRotation);
                } else if (m_lastTargetRotationValid && m_lastTargetRotation == m_target->rotation()) {
                    m_lastTargetRotation = bodyRotation - rotation();
                    m_target->setRotation(m_lastTargetRotation);
                } else {
                    m_lastTargetRotation = m_target->rotation();
                    m_lastTargetRotationValid = true;
                    turnBodyTo(itemRotation);
                }
            }
        } else if (dx > 0.001 || dy > 0.001 || dr > 0.001) {
            moveBodyTo(itemPosition);
            turnBodyTo(itemRotation);
        }

        if (!m_force.isNull() && m_bodyType == Dynamic) {
            const double fx = m_force.x();
            const double fy = m_force.y();
            // The standing force is turned by the body's angle with its y flipped: at angle 0, a
            // force (3, 4) is applied as (3, -4).
            const b2Vec2 turned(float(fx * std::cos(angle) + fy * std::sin(angle)),
                                float(fx * std::sin(angle) - fy * std::cos(angle)));
            m_body->ApplyForceToCenter(turned, true);
        }
        if (m_torque != 0.0 && m_bodyType == Dynamic)
            m_body->ApplyTorque(float(-m_torque), true);
    }

    // The velocity comes from Box2D and, with m_synchronizing set, is only stored and signalled.
    setLinearVelocity(toPixels(m_body->GetLinearVelocity()));
    if (m_body->GetAngularVelocity() != m_angularVelocity) {
        m_angularVelocity = m_body->GetAngularVelocity();
        emit angularVelocityChanged();
    }

    m_synchronizing = false;
}

void Box2DBody::cleanup(b2World* world)
{
    // Only the world the body was made in can remove it.
    if (!m_body || world != m_world || !m_worldItem)
        return;
    if (m_worldItem->isLocked()) {
        qWarning("Box2DBody: WARNING: cleanup inside preSolve is refused; the body stays");
        return;
    }
    Box2DWorld* worldItem = m_worldItem;
    b2Body* body = m_body;
    // The fields are cleared before the world is called, so nothing reached from there finds the
    // body through this item.
    m_body = nullptr;
    m_world = nullptr;
    m_worldItem = nullptr;
    worldItem->unregisterBody(this);
    worldItem->destroyBody(body);
}

void Box2DBody::resetVelocities()
{
    // The stored velocities follow at the next synchronize.
    if (!m_body || m_bodyType == Static)
        return;
    m_body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    m_body->SetAngularVelocity(0.0f);
}

QPointF Box2DBody::getPositionWithTarget() const
{
    // With a target, the body's position is the item's offset plus the target's position.
    return m_target ? position() + m_target->position() : position();
}

qreal Box2DBody::getRotationWithTarget() const
{
    return m_target ? rotation() + m_target->rotation() : rotation();
}

void Box2DBody::removeFixture(Box2DFixture* fixture)
{
    // The fixture leaves the list even when there is no Box2D fixture to destroy.
    m_fixtures.removeOne(fixture);
    b2Fixture* boxFixture = fixture->fixture();
    if (!boxFixture || !m_body || !m_worldItem)
        return;
    // Cleared first, so callbacks Box2D still makes for this fixture reach no QML object.
    boxFixture->GetUserData().pointer = 0;
    fixture->nullifyFixture();
    m_worldItem->fixtureDestroyed(fixture);
    if (m_worldItem->isLocked())
        qWarning(
            "Box2DFixture: WARNING: destroyed inside preSolve; its Box2D fixture goes when the step returns");
    m_worldItem->destroyFixture(m_body, boxFixture);
}

void Box2DBody::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Only a change of x or y moves the body; a size change leaves it where it is.
    if (m_synchronizing || !m_body)
        return;
    if (std::fabs(newGeometry.x() - oldGeometry.x()) > 1e-12 ||
        std::fabs(newGeometry.y() - oldGeometry.y()) > 1e-12) {
        if (changeNowOrAfterStep("position", PositionChange))
            moveBodyTo(getPositionWithTarget());
    }
}

void Box2DBody::onRotationChanged()
{
    if (m_synchronizing || !m_body)
        return;
    // The body turns to the item's own rotation.
    if (changeNowOrAfterStep("rotation", RotationChange))
        turnBodyTo(rotation());
}

// Returns true when the caller may change the body now. While the world is locked it warns and
// queues applyDeferredChanges once, for the first pending bit, and ORs in the rest: a type and a
// position change in one preSolve give one call with both bits set.
bool Box2DBody::changeNowOrAfterStep(const char* what, PendingChange change)
{
    if (!m_worldItem || !m_worldItem->isLocked())
        return true;
    qWarning(
        "Box2DBody: WARNING: %s changed inside preSolve; it reaches the Box2D body when the step returns",
        what);
    if (m_pendingChanges == 0)
        m_worldItem->runUnlocked(this, [this] { applyDeferredChanges(); });
    m_pendingChanges |= change;
    return false;
}

void Box2DBody::applyDeferredChanges()
{
    // The bits are cleared before anything is applied, so a change made while applying them queues
    // anew.
    const int changes = m_pendingChanges;
    m_pendingChanges = 0;
    if (!m_body)
        return;
    // The current values are applied, not those at the time of the change, in a fixed order: type,
    // position, rotation, pose, then enabling.
    if (changes & TypeChange)
        m_body->SetType(toBodyType(m_bodyType));
    if (changes & PositionChange)
        moveBodyTo(getPositionWithTarget());
    if (changes & RotationChange)
        turnBodyTo(rotation());
    if (changes & PoseChange) {
        moveBodyTo(getPositionWithTarget());
        turnBodyTo(getRotationWithTarget());
    }
    if ((changes & ActiveChange) && m_body->IsEnabled() != m_active) {
        m_body->SetEnabled(m_active);
        if (m_active)
            synchronize();
    }
}

// The body's angle is kept; turnBodyTo likewise keeps its position. Both need a body, which every
// caller checks first.
void Box2DBody::moveBodyTo(const QPointF& position)
{
    if (!isFinitePoint(position)) {
        qWarning("Box2DBody: WARNING: position is not a finite number; the body stays");
        return;
    }
    m_body->SetTransform(toMeters(position), m_body->GetAngle());
}

void Box2DBody::turnBodyTo(qreal degrees)
{
    if (!std::isfinite(degrees)) {
        qWarning("Box2DBody: WARNING: rotation is not a finite number; the body stays");
        return;
    }
    m_body->SetTransform(m_body->GetPosition(), PhysicsUnits::toRadians(degrees));
}
