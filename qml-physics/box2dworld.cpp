/*
 * Owns the Box2D world and drives it from an external scheduler. On completion it creates the
 * b2World, publishes itself as a root context property, registers the body items found under its
 * top-level item, and schedules itself. Each update steps the world, runs work deferred while it
 * was locked, emits queued contact events, then per-pair contactChanged, then synchronizes each
 * body and emits stepped. Destroying Box2D bodies, fixtures and joints goes through a queue, so
 * none happens inside a step or inside another destruction. Handlers may delete this world
 * mid-update, so each phase checks a QPointer before going on.
 */
#include "box2dworld.h"

#include "box2dbody.h"
#include "box2ddebugdraw.h"
#include "box2ddestructionlistener.h"
#include "box2dfixture.h"
#include "contactlistener.h"
#include "physicsunits.h"
#include "zanthscheduler.h"

#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {
const char* const kPhysicsWorld = "physicsWorld";
} // namespace

Box2DWorld::Box2DWorld(QQuickItem* parent)
    : QQuickItem(parent), m_contactListener(std::make_unique<ContactListener>()),
      m_destructionListener(std::make_unique<Box2DDestructionListener>())
{
    // Fixture destruction reported by Box2D purges that fixture's queued contact events.
    connect(m_destructionListener.get(), &Box2DDestructionListener::fixtureDestroyed, this,
            &Box2DWorld::fixtureDestroyed);
}

Box2DWorld::~Box2DWorld()
{
    // The item destructor after this one takes the child items away, and a debug view below this world
    // pictures its world again when its ancestors change: it must not find this half-destroyed one.
    for (Box2DDebugDraw* view : findChildren<Box2DDebugDraw*>())
        if (view->world() == this)
            view->setWorld(nullptr);
    // Removed from the scheduler so no later update reaches this object.
    if (m_scheduler && m_scheduler->isScheduled(this))
        m_scheduler->unschedule(this);
    // Bodies completing later must not find a world that is gone.
    if (m_publishedIn && m_publishedIn->contextProperty(kPhysicsWorld).value<QObject*>() == this)
        m_publishedIn->setContextProperty(kPhysicsWorld, QVariant::fromValue<QObject*>(nullptr));
    // A body may own another body item: guarded, so that none is deleted twice.
    QList<QPointer<Box2DBody>> bodies;
    for (Box2DBody* body : std::as_const(m_bodies))
        bodies.append(body);
    // The list is emptied before the deletes, so the walk goes over the guarded copy alone.
    m_bodies.clear();
    for (const QPointer<Box2DBody>& body : std::as_const(bodies))
        delete body.data();
    // Queued work captures this world and Box2D pointers about to be freed, so it is dropped
    // unrun.
    m_deferred.clear();
    // The b2World goes before the listeners it was given.
    m_world.reset();
    m_contactListener.reset();
    m_destructionListener.reset();
}

void Box2DWorld::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    emit runningChanged();
    // Before completion, or without a scheduler, only the flag changes; componentComplete
    // schedules if it is still set then. Pausing keeps the registration, so resuming does not
    // schedule twice.
    if (!isComponentComplete() || !m_scheduler)
        return;
    if (running) {
        if (m_scheduler->isScheduled(this))
            m_scheduler->setPauseState(this, false);
        else
            m_scheduler->schedule(this, m_timeStep);
    } else if (m_scheduler->isScheduled(this)) {
        m_scheduler->setPauseState(this, true);
    }
}

void Box2DWorld::setTimeStep(float timeStep)
{
    if (timeStep == m_timeStep)
        return;
    m_timeStep = timeStep;
    // Only a scheduled world passes the rate on; otherwise schedule reads m_timeStep later.
    if (m_scheduler && m_scheduler->isScheduled(this))
        m_scheduler->setUpdateRate(this, m_timeStep);
}

void Box2DWorld::setGravity(const QPointF& gravity)
{
    // Each component must differ by more than 1e-12 to count as a change.
    if (std::fabs(gravity.x() - m_gravity.x()) <= 1e-12 && std::fabs(gravity.y() - m_gravity.y()) <= 1e-12)
        return;
    m_gravity = gravity;
    if (m_world)
        m_world->SetGravity(b2Vec2(float(gravity.x()), float(gravity.y())));
    emit gravityChanged();
}

void Box2DWorld::componentComplete()
{
    QQuickItem::componentComplete();
    QQmlEngine* engine = qmlEngine(this);
    QQmlContext* root = engine ? engine->rootContext() : nullptr;
    if (root) {
        root->setContextProperty(kPhysicsWorld, this);
        m_publishedIn = root;
    }

    // Created before the bodies are registered, because registerBody ignores bodies while there is
    // no world.
    m_world = std::make_unique<b2World>(b2Vec2(float(m_gravity.x()), float(m_gravity.y())));
    m_world->SetAllowSleeping(true);
    m_world->SetContactListener(m_contactListener.get());
    m_world->SetDestructionListener(m_destructionListener.get());

    // Searching from the top-level item rather than this item's children lets bodies anywhere in
    // the same scene join; registerBody skips bodies bound to another world.
    const auto bodies = topLevelItem()->findChildren<Box2DBody*>();
    for (Box2DBody* body : bodies)
        registerBody(body);

    if (root)
        m_scheduler =
            qobject_cast<ZanthScheduler*>(root->contextProperty("zanthScheduler").value<QObject*>());
    // Without a scheduler the world and its bodies exist but are never stepped.
    if (!m_scheduler) {
        qWarning("Box2DWorld: WARNING: Zanth Scheduler was not found in Context Property!");
        return;
    }
    if (m_running)
        m_scheduler->schedule(this, m_timeStep);
}

QQuickItem* Box2DWorld::topLevelItem()
{
    // The root item of a view hangs below the window's own content item, which belongs to no scene.
    const QQuickItem* windowRoot = window() ? window()->contentItem() : nullptr;
    // Example: world W under view root R, under the window's contentItem C. The walk moves from W
    // to R and stops there, since R's parent is C.
    QQuickItem* item = this;
    while (item->parentItem() && item->parentItem() != windowRoot)
        item = item->parentItem();
    return item;
}

void Box2DWorld::registerBody(Box2DBody* body)
{
    // Null and duplicate bodies are ignored, and so is any body arriving before the world exists.
    if (!m_world || !body || m_bodies.contains(body))
        return;
    if (body->worldItem() && body->worldItem() != this)
        return;
    m_bodies.append(body);
    body->initialize(this);
}

void Box2DWorld::unregisterBody(Box2DBody* body)
{
    m_bodies.removeOne(body);
}

Box2DBody* Box2DWorld::bodyAt(const QPointF& point)
{
    // The first registered active body that has a fixture containing the point wins; overlapping
    // bodies later in the list are not returned.
    const b2Vec2 position = PhysicsUnits::toMeters(point);
    const QList<Box2DBody*> bodies = m_bodies;
    for (Box2DBody* body : bodies) {
        if (!body->isActive() || !body->body())
            continue;
        for (b2Fixture* fixture = body->body()->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            if (fixture->TestPoint(position))
                return body;
        }
    }
    return nullptr;
}

bool Box2DWorld::isLocked() const
{
    return m_world && m_world->IsLocked();
}

void Box2DWorld::runUnlocked(QObject* owner, std::function<void()> work)
{
    // Runs at once when unlocked. Otherwise it is queued and dropped if the owner is destroyed
    // before runDeferred reaches it.
    if (!isLocked()) {
        work();
        return;
    }
    m_deferred.push_back([guard = QPointer<QObject>(owner), work = std::move(work)] {
        if (guard)
            work();
    });
}

void Box2DWorld::destroyBody(b2Body* body)
{
    if (!m_world || !body)
        return;
    // The existence check runs again when queued work is finally run, so a body Box2D already
    // freed is not destroyed twice.
    destroyWhenAllowed([this, body] { return hasBody(body); }, [this, body] { m_world->DestroyBody(body); });
}

void Box2DWorld::destroyFixture(b2Body* body, b2Fixture* fixture)
{
    if (!m_world || !body || !fixture)
        return;
    // A fixture counts as live only while its body is still in the world and still lists it; a
    // fixture whose body was destroyed meanwhile is skipped.
    const auto exists = [this, body, fixture] {
        if (!hasBody(body))
            return false;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            if (f == fixture)
                return true;
        }
        return false;
    };
    destroyWhenAllowed(exists, [body, fixture] { body->DestroyFixture(fixture); });
}

void Box2DWorld::destroyJoint(b2Joint* joint)
{
    if (!m_world || !joint)
        return;
    const auto exists = [this, joint] {
        for (b2Joint* j = m_world->GetJointList(); j; j = j->GetNext()) {
            if (j == joint)
                return true;
        }
        return false;
    };
    destroyWhenAllowed(exists, [this, joint] { m_world->DestroyJoint(joint); });
}

void Box2DWorld::destroyWhenAllowed(const std::function<bool()>& exists, const std::function<void()>& destroy)
{
    // Box2D refuses inside the step; and inside a destruction it still walks what a nested one would free.
    if (isLocked() || m_destroying > 0) {
        // When the entry runs, it checks existence again and re-enters, which may queue it once
        // more if a destruction is still running.
        m_deferred.push_back([this, exists, destroy] {
            if (exists())
                destroyWhenAllowed(exists, destroy);
        });
        return;
    }
    // A counter rather than a flag, since destroy may call back into this method through the
    // destruction listener.
    ++m_destroying;
    destroy();
    --m_destroying;
    // Flushes work queued while destroy ran.
    runDeferred();
}

bool Box2DWorld::hasBody(b2Body* body) const
{
    for (b2Body* b = m_world->GetBodyList(); b; b = b->GetNext()) {
        if (b == body)
            return true;
    }
    return false;
}

void Box2DWorld::runDeferred()
{
    // Stops as soon as the world locks or a destruction starts; the rest stay queued. Each entry
    // leaves the queue before it runs, so work that queues more goes behind it.
    while (!m_deferred.empty() && !isLocked() && m_destroying == 0) {
        const std::function<void()> work = std::move(m_deferred.front());
        m_deferred.pop_front();
        work();
    }
}

void Box2DWorld::scheduledUpdate(double dt)
{
    if (!m_running || !m_world)
        return;
    const QPointer<Box2DWorld> alive(this);
    // Step length is dt scaled by m_timeScale; a scale of 0.5 with dt 1/60 steps 1/120 s.
    m_world->Step(float(m_timeScale * dt), m_velocityIterations, m_positionIterations);
    // Runs the work that handlers called during the step had to queue.
    runDeferred();

    emitQueuedEvents();
    if (!alive)
        return;

    // Taken after the begin and end handlers ran: a pair they parted (a body turned inactive) has no
    // contact left. The contactChanged handlers may part pairs too, so the pairs are taken first and
    // one that ended meanwhile is passed over.
    std::vector<std::pair<QPointer<Box2DFixture>, QPointer<Box2DFixture>>> touching;
    for (b2Contact* contact = m_world->GetContactList(); contact; contact = contact->GetNext()) {
        if (!contact->IsTouching())
            continue;
        Box2DFixture* a = Box2DFixture::fromFixture(contact->GetFixtureA());
        Box2DFixture* b = Box2DFixture::fromFixture(contact->GetFixtureB());
        if (a && b)
            touching.emplace_back(a, b);
    }
    // emitQueuedEvents cleared the queue, so this holds only events raised since, such as
    // EndContact from contactChanged handlers.
    const std::vector<ContactEvent>& ended = m_contactListener->events();
    const auto stillTouching = [&ended](const QPointer<Box2DFixture>& a, const QPointer<Box2DFixture>& b) {
        if (!a || !b || !a->fixture() || !b->fixture())
            return false;
        return std::none_of(ended.begin(), ended.end(), [&a, &b](const ContactEvent& event) {
            return event.type == ContactEvent::EndContact && ((event.fixtureA == a && event.fixtureB == b) ||
                                                              (event.fixtureA == b && event.fixtureB == a));
        });
    };
    // Each fixture of a pair hears about the other. The check repeats between halves because the
    // first handler may end the contact or destroy a fixture.
    for (const auto& [a, b] : touching) {
        if (stillTouching(a, b))
            a->emitContactChanged(b);
        if (!alive)
            return;
        if (stillTouching(a, b))
            b->emitContactChanged(a);
        if (!alive)
            return;
    }

    // A guarded copy, since synchronize may delete bodies or this world.
    QList<QPointer<Box2DBody>> bodies;
    for (Box2DBody* body : std::as_const(m_bodies))
        bodies.append(body);
    for (const QPointer<Box2DBody>& body : std::as_const(bodies)) {
        if (body)
            body->synchronize();
        if (!alive)
            return;
    }
    emit stepped();
}

void Box2DWorld::emitQueuedEvents()
{
    const QPointer<Box2DWorld> alive(this);
    std::vector<ContactEvent>& events = m_contactListener->events();
    // Handlers may queue more events (a destroyed or deactivated body ends its contacts) or destroy fixtures
    // (their events are blanked): the walk goes by index up to the current end.
    m_walkingEvents = true;
    // The bound is read again on each pass, so events appended by handlers are emitted in the same
    // walk.
    for (size_t i = 0; i < events.size(); ++i) {
        for (int half = 0; half < 2; ++half) {
            // Read again for each half, since the first handler may have blanked it; a blanked
            // event skips both halves.
            const ContactEvent event = events[i];
            if (!event.fixtureA || !event.fixtureB)
                break;
            Box2DFixture* self = half == 0 ? event.fixtureA : event.fixtureB;
            Box2DFixture* other = half == 0 ? event.fixtureB : event.fixtureA;
            switch (event.type) {
            case ContactEvent::BeginContact:
                // B receives the negated normal, so each fixture sees the normal from its own
                // side.
                self->emitBeginContact(other, half == 0 ? event.normal : -event.normal);
                break;
            case ContactEvent::EndContact:
                self->emitEndContact(other);
                break;
            case ContactEvent::PostSolve:
                self->emitPostSolve(other);
                break;
            default:
                break;
            }
            if (!alive)
                return;
        }
    }
    // Reached only after a full walk; if the world was deleted the early return skips it.
    m_walkingEvents = false;
    events.clear();
}

void Box2DWorld::fixtureDestroyed(Box2DFixture* fixture)
{
    std::vector<ContactEvent>& events = m_contactListener->events();
    // During a walk, entries are blanked in place, since erasing would shift the indices the walk
    // is using; otherwise they are erased.
    if (m_walkingEvents) {
        for (ContactEvent& event : events) {
            if (event.fixtureA == fixture || event.fixtureB == fixture) {
                event.fixtureA = nullptr;
                event.fixtureB = nullptr;
            }
        }
        return;
    }
    events.erase(std::remove_if(events.begin(), events.end(),
                                [fixture](const ContactEvent& event) {
                                    return event.fixtureA == fixture || event.fixtureB == fixture;
                                }),
                 events.end());
}
