#include "animatorrunner.h"

#include <QtCore/private/qhooks_p.h>
#include <QtQml/private/qanimationgroupjob_p.h>
#include <QtQml/private/qqmlproperty_p.h>
#include <QtQuick/private/qquickanimatorcontroller_p.h>
#include <QtQuick/private/qquickanimatorjob_p.h>
#include <QtQuick/private/qquickwindow_p.h>

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>
#include <unordered_set>

// Qt's animator controller lets a friend class of this name, its own test, reach its lists of jobs to
// start and to stop, which only the scene graph's synchronisation empties. That never runs here: without
// the runner emptying them, each start of an animator (a restart makes a new job) would be kept for good.
class tst_Animators
{
public:
    static void dropPendingJobs(QQuickAnimatorController& controller)
    {
        controller.m_rootsPendingStart.clear();
        controller.m_rootsPendingStop.clear();
    }
};

namespace {

// Qt's proxy of an animator is found when it is made: Qt's hooks for watching tools tell of every object
// made and destroyed. The objects made on the main thread, where QML makes animations, wait until the next
// look for proxies among them (an object is not yet of its class while it is made). Hooks installed
// before stay called.
struct MadeObjects
{
    std::mutex mutex;
    std::unordered_set<QObject*> objects;
    std::thread::id mainThread;
    quintptr previousAdd = 0;
    quintptr previousRemove = 0;
    int watchers = 0;
};

MadeObjects& madeObjects()
{
    static MadeObjects made;
    return made;
}

void objectMade(QObject* object)
{
    MadeObjects& made = madeObjects();
    if (std::this_thread::get_id() == made.mainThread) {
        const std::lock_guard<std::mutex> lock(made.mutex);
        made.objects.insert(object);
    }
    if (made.previousAdd)
        reinterpret_cast<QHooks::AddQObjectCallback>(made.previousAdd)(object);
}

void objectDestroyed(QObject* object)
{
    MadeObjects& made = madeObjects();
    {
        const std::lock_guard<std::mutex> lock(made.mutex);
        made.objects.erase(object);
    }
    if (made.previousRemove)
        reinterpret_cast<QHooks::RemoveQObjectCallback>(made.previousRemove)(object);
}

void watchMadeObjects()
{
    MadeObjects& made = madeObjects();
    if (made.watchers++ > 0)
        return;
    made.mainThread = std::this_thread::get_id();
    made.previousAdd = qtHookData[QHooks::AddQObject];
    made.previousRemove = qtHookData[QHooks::RemoveQObject];
    qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(&objectMade);
    qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(&objectDestroyed);
}

void unwatchMadeObjects()
{
    MadeObjects& made = madeObjects();
    if (--made.watchers > 0)
        return;
    qtHookData[QHooks::AddQObject] = made.previousAdd;
    qtHookData[QHooks::RemoveQObject] = made.previousRemove;
    const std::lock_guard<std::mutex> lock(made.mutex);
    made.objects.clear();
}

// The animator proxies made since the last call.
std::vector<QQuickAnimatorProxyJob*> madeProxies()
{
    MadeObjects& made = madeObjects();
    std::vector<QQuickAnimatorProxyJob*> proxies;
    // Held while the objects are looked at: one destroyed meanwhile on another thread waits.
    const std::lock_guard<std::mutex> lock(made.mutex);
    for (QObject* object : made.objects) {
        if (auto* proxy = qobject_cast<QQuickAnimatorProxyJob*>(object))
            proxies.push_back(proxy);
    }
    // clear() wipes every bucket, and the buckets stay as many as a scene's load needed (thousands of
    // objects): that wiped a large table twice a frame. A set grown large starts again small.
    constexpr size_t kFewBuckets = 64;
    if (made.objects.bucket_count() > kFewBuckets)
        std::unordered_set<QObject*>().swap(made.objects);
    else if (!made.objects.empty())
        made.objects.clear();
    return proxies;
}

// Whether one of the job's animators animates an item of the window: another window draws its own.
bool animatesIn(QAbstractAnimationJob* job, const QQuickWindow& window)
{
    if (job->isGroup()) {
        for (QAbstractAnimationJob* child : *static_cast<QAnimationGroupJob*>(job)->children()) {
            if (animatesIn(child, window))
                return true;
        }
        return false;
    }
    const auto* animator = dynamic_cast<QQuickAnimatorJob*>(job);
    // A target out of any window (not yet shown, or taken out) is animated by the animator's window.
    return animator && animator->target() &&
           (!animator->target()->window() || animator->target()->window() == &window);
}

// The property an animator job animates on its target.
QByteArray animatedProperty(const QQuickAnimatorJob& job)
{
    if (const auto* uniform = dynamic_cast<const QQuickUniformAnimatorJob*>(&job))
        return uniform->uniform();
    if (dynamic_cast<const QQuickXAnimatorJob*>(&job))
        return QByteArrayLiteral("x");
    if (dynamic_cast<const QQuickYAnimatorJob*>(&job))
        return QByteArrayLiteral("y");
    if (dynamic_cast<const QQuickScaleAnimatorJob*>(&job))
        return QByteArrayLiteral("scale");
    if (dynamic_cast<const QQuickRotationAnimatorJob*>(&job))
        return QByteArrayLiteral("rotation");
    if (dynamic_cast<const QQuickOpacityAnimatorJob*>(&job))
        return QByteArrayLiteral("opacity");
    return {};
}

// The angle a rotation from `from` heads for in the given direction; it ends at `to` all the same.
double rotationEnd(double from, double to, QQuickRotationAnimator::RotationDirection direction)
{
    switch (direction) {
    case QQuickRotationAnimator::Clockwise:
        return to >= from ? to : to + 360.0 * std::ceil((from - to) / 360.0);
    case QQuickRotationAnimator::Counterclockwise:
        return to <= from ? to : to - 360.0 * std::ceil((to - from) / 360.0);
    case QQuickRotationAnimator::Shortest:
        return from + std::remainder(to - from, 360.0);
    case QQuickRotationAnimator::Numerical:
        break;
    }
    return to;
}

// Qt writes a job's value back into its target when its animation is stopped; the job never computed
// one here, so it is made to hold the value last written (a job keeps its value between from and to).
void holdValue(QQuickAnimatorJob& job, double value)
{
    job.setFrom(value);
    job.setTo(value);
}

} // namespace

AnimatorRunner::AnimatorRunner(QQuickWindow& window) : m_window(window)
{
    watchMadeObjects();
}

AnimatorRunner::~AnimatorRunner()
{
    unwatchMadeObjects();
    for (const auto& run : m_runs)
        detach(*run);
    for (const auto& watched : m_watched) {
        if (watched.second)
            watched.second->removeAnimationChangeListener(this, QAbstractAnimationJob::StateChange);
    }
}

void AnimatorRunner::startWaitingAnimators()
{
    dropEndedRuns();
    adoptStartedProxies();
}

void AnimatorRunner::adoptStartedProxies()
{
    for (QQuickAnimatorProxyJob* proxy : madeProxies())
        watch(proxy);
    // A proxy is made before its animation starts it, and is started at once when its animation starts
    // from a script; one its group starts is taken in as it starts.
    std::vector<QPointer<QQuickAnimatorProxyJob>> started;
    for (const auto& watched : m_watched) {
        if (watched.second && !watched.second->isStopped() && !runOfProxy(watched.second))
            started.push_back(watched.second);
    }
    // Starting a job writes its target, whose handlers may end another proxy.
    for (const QPointer<QQuickAnimatorProxyJob>& proxy : started) {
        if (proxy && !proxy->isStopped() && !runOfProxy(proxy))
            adopt(proxy);
    }
}

void AnimatorRunner::endFinishedAnimators()
{
    std::vector<QPointer<QQuickAnimatorProxyJob>> finished;
    for (const auto& run : m_runs) {
        if (run->jobEnded && !run->proxyEnded)
            finished.push_back(run->proxyObject);
    }
    // Ending an animation runs its handlers, and may start the next loop of its group.
    for (const QPointer<QQuickAnimatorProxyJob>& proxy : finished) {
        if (proxy)
            proxy->stop();
    }
    dropEndedRuns();
    // Animators started by the step's handlers (an animator restarted when it ends) move their targets to
    // their start now, as a property animation does, instead of showing this frame where they were.
    adoptStartedProxies();
    // The jobs that run are the runner's, which holds a share of each.
    if (QQuickAnimatorController* controller = QQuickWindowPrivate::get(&m_window)->animationController.data())
        tst_Animators::dropPendingJobs(*controller);
}

void AnimatorRunner::watch(QQuickAnimatorProxyJob* proxy)
{
    QPointer<QQuickAnimatorProxyJob>& watched = m_watched[proxy];
    if (watched == proxy)
        return;
    watched = proxy;
    proxy->addAnimationChangeListener(this, QAbstractAnimationJob::StateChange);
}

void AnimatorRunner::adopt(QQuickAnimatorProxyJob* proxy)
{
    if (!proxy->job() || !animatesIn(proxy->job().data(), m_window))
        return;
    auto owned = std::make_unique<Run>();
    Run& run = *owned;
    run.proxy = proxy;
    run.proxyObject = proxy;
    run.job = proxy->job();
    m_runs.push_back(std::move(owned));

    collectLeaves(run, run.job.data());
    const bool rootIsLeaf = m_leaves.count(run.job.data()) != 0;
    run.jobListened = QAbstractAnimationJob::Completion;
    if (rootIsLeaf)
        run.jobListened |= QAbstractAnimationJob::CurrentTime;
    run.job->addAnimationChangeListener(this, run.jobListened);
    for (QQuickAnimatorJob* leaf : run.leaves) {
        if (leaf != run.job.data())
            leaf->addAnimationChangeListener(this, QAbstractAnimationJob::CurrentTime);
    }

    // Starting writes the targets, whose handlers may stop, restart or delete the proxy.
    const QPointer<QQuickAnimatorProxyJob> guard(proxy);
    run.job->start();
    if (guard && guard->isPaused()) {
        if (Run* again = runOfProxy(guard))
            again->job->pause();
    }
}

void AnimatorRunner::collectLeaves(Run& run, QAbstractAnimationJob* job)
{
    if (job->isGroup()) {
        for (QAbstractAnimationJob* child : *static_cast<QAnimationGroupJob*>(job)->children())
            collectLeaves(run, child);
        return;
    }
    auto* animator = dynamic_cast<QQuickAnimatorJob*>(job);
    if (!animator)
        return;
    Leaf leaf{&run, animator, animatedProperty(*animator), animator->from(), animator->to(), animator->to(), {}};
    if (const auto* rotation = dynamic_cast<const QQuickRotationAnimatorJob*>(animator))
        leaf.end = rotationEnd(leaf.from, leaf.to, rotation->direction());
    if (leaf.property.isEmpty())
        return;
    const QQuickItem* target = animator->target();
    holdValue(*animator, target ? target->property(leaf.property).toDouble() : leaf.to);
    m_leaves.emplace(animator, leaf);
    run.leaves.push_back(animator);
}

void AnimatorRunner::animationCurrentTimeChanged(QAbstractAnimationJob* job, int)
{
    const auto found = m_leaves.find(job);
    if (found == m_leaves.end())
        return;
    Leaf& leaf = found->second;
    const int duration = leaf.job->duration();
    const int time = leaf.job->currentLoopTime();
    if (duration <= 0 || time >= duration) {
        write(leaf, leaf.to);
        return;
    }
    const double progress = leaf.job->easingCurve().valueForProgress(double(time) / double(duration));
    write(leaf, leaf.from + (leaf.end - leaf.from) * progress);
}

void AnimatorRunner::write(Leaf& leaf, double value)
{
    QQuickItem* target = leaf.job->target();
    if (!target)
        return;
    // Every job of the run on this property holds the value, so that a stop writes it back unchanged.
    for (QQuickAnimatorJob* other : leaf.run->leaves) {
        if (other->target() == target && m_leaves.at(other).property == leaf.property)
            holdValue(*other, value);
    }
    // Last: the property's handlers may start and end other animators. Written past a Behavior on the
    // property, as a property animation writes: through it, each step started the Behavior's animator
    // again, in place of the one running.
    if (leaf.written.object() != target)
        leaf.written = QQmlProperty(target, QString::fromLatin1(leaf.property));
    // A copy: a handler ending this animator removes its leaf while the write is under way.
    const QQmlProperty property = leaf.written;
    QQmlPropertyPrivate::write(property, value,
                               QQmlPropertyData::BypassInterceptor | QQmlPropertyData::DontRemoveBinding);
}

void AnimatorRunner::animationStateChanged(QAbstractAnimationJob* job, QAbstractAnimationJob::State newState,
                                           QAbstractAnimationJob::State)
{
    Run* run = runOfProxy(job);
    if (newState == QAbstractAnimationJob::Running && (!run || run->proxyEnded)) {
        // Started by its group within the animation step, or again for the group's next loop.
        if (run)
            endRun(run);
        adopt(static_cast<QQuickAnimatorProxyJob*>(job));
        return;
    }
    if (!run)
        return;
    // The proxy may be in its destructor: only the job is touched here.
    switch (newState) {
    case QAbstractAnimationJob::Stopped:
        run->proxyEnded = true;
        if (!run->job->isStopped())
            run->job->stop();
        break;
    case QAbstractAnimationJob::Paused:
        if (run->job->isRunning())
            run->job->pause();
        break;
    case QAbstractAnimationJob::Running:
        if (run->job->isPaused())
            run->job->resume();
        break;
    }
}

void AnimatorRunner::animationFinished(QAbstractAnimationJob* job)
{
    if (Run* run = runOfJob(job))
        run->jobEnded = true;
}

void AnimatorRunner::dropEndedRuns()
{
    for (const auto& run : m_runs) {
        // A proxy deleted while stopped said nothing.
        if (!run->proxyObject && !run->proxyEnded) {
            run->proxyEnded = true;
            if (!run->job->isStopped())
                run->job->stop();
        }
    }
    const auto ended = std::stable_partition(
        m_runs.begin(), m_runs.end(), [](const std::unique_ptr<Run>& run) { return !run->proxyEnded; });
    for (auto it = ended; it != m_runs.end(); ++it)
        detach(**it);
    m_runs.erase(ended, m_runs.end());
    for (auto it = m_watched.begin(); it != m_watched.end();) {
        if (it->second)
            ++it;
        else
            it = m_watched.erase(it);
    }
}

void AnimatorRunner::endRun(Run* run)
{
    detach(*run);
    m_runs.erase(std::find_if(m_runs.begin(), m_runs.end(),
                              [run](const std::unique_ptr<Run>& owned) { return owned.get() == run; }));
}

void AnimatorRunner::detach(Run& run)
{
    // A proxy of a looping group runs again with the same job: the job gets back what it was made with.
    for (QQuickAnimatorJob* leaf : run.leaves) {
        const Leaf& values = m_leaves.at(leaf);
        leaf->setFrom(values.from);
        leaf->setTo(values.to);
        if (leaf != run.job.data())
            leaf->removeAnimationChangeListener(this, QAbstractAnimationJob::CurrentTime);
        m_leaves.erase(leaf);
    }
    run.job->removeAnimationChangeListener(this, run.jobListened);
}

AnimatorRunner::Run* AnimatorRunner::runOfProxy(const QAbstractAnimationJob* proxy) const
{
    // A run whose proxy went is not the run of another proxy made at the same address.
    for (const auto& run : m_runs) {
        if (run->proxy == proxy && run->proxyObject)
            return run.get();
    }
    return nullptr;
}

AnimatorRunner::Run* AnimatorRunner::runOfJob(const QAbstractAnimationJob* job) const
{
    for (const auto& run : m_runs) {
        if (run->job.data() == job)
            return run.get();
    }
    return nullptr;
}
