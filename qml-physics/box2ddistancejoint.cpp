/*
 * Turns the QML DistanceJoint's pixel properties into a Box2D distance joint. Lengths are kept in
 * metres. createJoint fills the definition from both bodies, and later changes go straight to the
 * live joint. A frequency above zero makes the joint a spring with open limits, while zero pins
 * both limits to the rest length. The setters store the new value and then call applySpring, so
 * the limits and the stiffness are set again together.
 */
#include "box2ddistancejoint.h"

#include "box2dbody.h"
#include "inputcheck.h"
#include "physicsunits.h"

#include <box2d/b2_body.h>

namespace {
const char* const kClass = "Box2DDistanceJoint";
} // namespace

Box2DDistanceJoint::Box2DDistanceJoint(QObject* parent) : Box2DJoint(parent) {}

b2DistanceJoint* Box2DDistanceJoint::distanceJoint() const
{
    return static_cast<b2DistanceJoint*>(m_joint);
}

float Box2DDistanceJoint::length() const
{
    // Until setLength is called, this reads the definition's length, which Initialize fills at
    // creation; a stored 2 m reads as 2 × kPixelsPerMeter pixels.
    return (m_lengthSet ? m_length : m_def.length) * PhysicsUnits::kPixelsPerMeter;
}

void Box2DDistanceJoint::setLength(float length)
{
    if (!InputCheck::isFiniteNonNegative(kClass, "length", length))
        return;
    // Stored in metres for Box2D. The equality test only counts once a length was set, so the
    // first write always emits, even for the default value.
    const float meters = length / PhysicsUnits::kPixelsPerMeter;
    if (m_lengthSet && meters == m_length)
        return;
    m_length = meters;
    m_lengthSet = true;
    // Without a live joint the value waits for createJoint. With one, the rest length changes
    // first, so applySpring reads it back as the new rigid limit.
    if (m_joint) {
        distanceJoint()->SetLength(meters);
        applySpring();
    }
    emit lengthChanged();
}

void Box2DDistanceJoint::setFrequencyHz(float frequencyHz)
{
    // applySpring does nothing until the joint exists; createJoint reads the stored value instead.
    if (!acceptSetting(m_frequencyHz, frequencyHz, "frequencyHz"))
        return;
    applySpring();
    emit frequencyHzChanged();
}

void Box2DDistanceJoint::setDampingRatio(float dampingRatio)
{
    if (!acceptSetting(m_dampingRatio, dampingRatio, "dampingRatio"))
        return;
    applySpring();
    emit dampingRatioChanged();
}

QPointF Box2DDistanceJoint::localAnchorA() const
{
    return m_anchorA.read(m_def.localAnchorA);
}

void Box2DDistanceJoint::setLocalAnchorA(const QPointF& anchor)
{
    if (m_anchorA.write(anchor))
        emit localAnchorAChanged();
}

QPointF Box2DDistanceJoint::localAnchorB() const
{
    return m_anchorB.read(m_def.localAnchorB);
}

void Box2DDistanceJoint::setLocalAnchorB(const QPointF& anchor)
{
    if (m_anchorB.write(anchor))
        emit localAnchorBChanged();
}

void Box2DDistanceJoint::createJoint()
{
    if (refuseSameBody(kClass))
        return;
    b2Body* a = bodyA()->body();
    b2Body* b = bodyB()->body();
    // Initialize takes world-space anchors and sets the length to their current distance; a set
    // length then replaces it.
    m_def.Initialize(a, b, worldAnchor(bodyA(), m_anchorA), worldAnchor(bodyB(), m_anchorB));
    if (m_lengthSet)
        m_def.length = m_length;
    // A spring stretches and compresses freely around its rest length; a rigid joint holds it.
    const bool spring = m_frequencyHz > 0.0f;
    // For example, frequency 0 and length 3 m give minimum = maximum = 3 m, a rod; frequency 2
    // gives 0 and b2_maxFloat, so only the spring acts.
    m_def.minLength = spring ? 0.0f : m_def.length;
    m_def.maxLength = spring ? b2_maxFloat : m_def.length;
    // Box2D derives stiffness and damping from the frequency, the damping ratio and both bodies'
    // masses; a frequency of 0 gives zero stiffness.
    b2LinearStiffness(m_def.stiffness, m_def.damping, m_frequencyHz, m_dampingRatio, a, b);
    createInWorld(m_def);
}

void Box2DDistanceJoint::applySpring()
{
    b2DistanceJoint* joint = distanceJoint();
    if (!joint)
        return;
    const bool spring = m_frequencyHz > 0.0f;
    // The rest length, already updated by setLength when called from there.
    const float rest = joint->GetLength();
    // Limits clamp against each other: open the maximum first.
    joint->SetMaxLength(b2_maxFloat);
    joint->SetMinLength(spring ? 0.0f : rest);
    joint->SetMaxLength(spring ? b2_maxFloat : rest);
    float stiffness = 0.0f;
    float damping = 0.0f;
    b2LinearStiffness(stiffness, damping, m_frequencyHz, m_dampingRatio, joint->GetBodyA(),
                      joint->GetBodyB());
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
    wakeBodies();
}
