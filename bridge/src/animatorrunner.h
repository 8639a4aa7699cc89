#pragma once

#include <QtQml/private/qabstractanimationjob_p.h>

#include <QByteArray>
#include <QQmlProperty>
#include <QPointer>
#include <QSharedPointer>

#include <memory>
#include <unordered_map>
#include <vector>

class QQuickAnimatorJob;
class QQuickAnimatorProxyJob;
class QQuickWindow;

// Runs Qt Quick's Animators (XAnimator, OpacityAnimator, ...) as property animations on the game clock.
// An Animator's animation drives a proxy job, which hands the real job to the window's animator
// controller; only the scene graph's synchronisation drives that, which never happens here, so the job
// never started and the animation stayed running. The runner learns of every proxy Qt makes, and when one
// starts, runs its job on the animation timer that every QML animation goes by, writes the job's value
// into its target's property on every tick, and ends the proxy, and with it the animation, with its job.
// Pauses, stops, loops and alwaysRunToEnd act on the proxy as usual and reach the job here.
// Main thread only; the jobs stay Qt's, the runner holds a share of each while it runs it. One runner
// at a time learns of the proxies.
class AnimatorRunner : public QAnimationJobChangeListener
{
public:
    // The window is not owned and must outlive the runner.
    explicit AnimatorRunner(QQuickWindow& window);
    ~AnimatorRunner() override;

    AnimatorRunner(const AnimatorRunner&) = delete;
    AnimatorRunner& operator=(const AnimatorRunner&) = delete;

    // Before the animation step: takes in the proxies made since the last call and starts the jobs of
    // those started.
    void startWaitingAnimators();
    // After the animation step: ends the animators whose jobs ran to their end in it, and starts the jobs
    // of those the step's handlers started.
    void endFinishedAnimators();

    void animationFinished(QAbstractAnimationJob* job) override;
    void animationStateChanged(QAbstractAnimationJob* job, QAbstractAnimationJob::State newState,
                               QAbstractAnimationJob::State oldState) override;
    void animationCurrentTimeChanged(QAbstractAnimationJob* job, int currentTime) override;

private:
    struct Run;

    // One animator job of a run (a group of animators runs as one job), with the values it was made with.
    struct Leaf
    {
        Run* run;
        QQuickAnimatorJob* job;
        QByteArray property;
        double from;
        double to;
        // Where the animation really heads: a RotationAnimator's direction may turn the other way.
        double end;
        // The target's property, looked up at the first write rather than at every frame's.
        QQmlProperty written;
    };

    // One started animator: Qt's proxy, which the animation drives, and the job run in its stead.
    struct Run
    {
        // The proxy as a job is only a key: it may be half destroyed when it reports its end.
        const QAbstractAnimationJob* proxy;
        QPointer<QQuickAnimatorProxyJob> proxyObject;
        QSharedPointer<QAbstractAnimationJob> job;
        QAbstractAnimationJob::ChangeTypes jobListened;
        std::vector<QQuickAnimatorJob*> leaves;
        bool proxyEnded = false;
        bool jobEnded = false;
    };

    void adoptStartedProxies();
    void watch(QQuickAnimatorProxyJob* proxy);
    void adopt(QQuickAnimatorProxyJob* proxy);
    void endRun(Run* run);
    void collectLeaves(Run& run, QAbstractAnimationJob* job);
    void write(Leaf& leaf, double value);
    void dropEndedRuns();
    void detach(Run& run);
    Run* runOfProxy(const QAbstractAnimationJob* proxy) const;
    Run* runOfJob(const QAbstractAnimationJob* job) const;

    QQuickWindow& m_window;
    // The proxies this runner listens to; a proxy's address may come again after it went.
    std::unordered_map<const QQuickAnimatorProxyJob*, QPointer<QQuickAnimatorProxyJob>> m_watched;
    std::vector<std::unique_ptr<Run>> m_runs;
    std::unordered_map<const QAbstractAnimationJob*, Leaf> m_leaves;
};
