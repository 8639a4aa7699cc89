// The game network against a server that fails in every way the delivery rules name, driven by schedules
// a seed generates: faults, scores and achievements, sync(), reads, outages, forgotten sessions, and kills
// and restarts of the game (a new process on the same storage) between the steps. Then the server heals,
// and one invariant must hold: every write the game made was taken exactly once, except those dropped
// with their error line (taken at most once) and those the client itself named as possibly taken twice
// because the server forgot its session while the write's packet was on its way (counted; the aim is
// none, and nothing else may take a write twice); the stored queue is empty; the client logged in again soon
// after the healing; its memory stayed bounded; no request waited in the queue, or was in flight, longer than
// the rules allow, and none went a third time in a row while others waited.
//
// CI runs the seeds of kCiSeeds and the schedules of kReplayedSchedules. ZANTH_CHAOS_SEEDS="1,2,3" runs
// other seeds, ZANTH_CHAOS_SCHEDULE=<file> one schedule as text; scripts/chaos.sh runs random seeds and
// prints the schedule of a failing one, to be added to kReplayedSchedules.

#include "GameNetworkHost.h"
#include "GameServer.h"
#include "LineDrivenProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSocketNotifier>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <random>
#include <unistd.h>

namespace {

constexpr int kAnswerDeadlineMs = 800;
constexpr int kRetryMaxMs = 400;
// A request waits at most for the one ahead (its packet twice) and the request that tells what that was
// (also twice): four deadlines, and time for the logins and reads between them on a loaded machine.
constexpr int kQueueWaitBoundMs = 4 * kAnswerDeadlineMs + 3000;
constexpr int kFlightBoundMs = kAnswerDeadlineMs + 1500;
constexpr int kLoginBoundMs = 3 * kAnswerDeadlineMs + kRetryMaxMs + 5000;
constexpr qint64 kMemoryBoundKb = 640 * 1024;

// What an endless answer may get out before the client, stopping at its size limit (4 MiB), closes the
// connection: the limit, the server's own write window and what the kernel's socket buffers may grow to on
// both ends (on a loaded machine the client reads late, and loopback buffers grow to tens of MiB). A client
// reading on would take the whole GiB.
qint64 streamBoundBytes()
{
    auto largestBuffer = [](const char* path) {
        QFile file(QString::fromLatin1(path));
        const QList<QByteArray> sizes = file.open(QIODevice::ReadOnly) ? file.readAll().simplified().split(' ')
                                                                       : QList<QByteArray>();
        return sizes.size() == 3 ? sizes[2].toLongLong() : qint64(8) << 20;
    };
    return (qint64(4) << 20) + (qint64(512) << 10) + largestBuffer("/proc/sys/net/ipv4/tcp_rmem") +
           largestBuffer("/proc/sys/net/ipv4/tcp_wmem");
}

// The seeds CI runs; the last four once failed: a score taken before an outage closed its connection, whose
// copy met an HTTP 500 while later requests of its session went on (taken twice); two writes the
// server never answers taking turns ahead of the writes made after them; a write refused while the game
// was killed (dropped, its error line never written); sync() given while the login the server refused
// for the device was still on its way.
// 60002 drops a write and 60005 flags one as possibly taken twice: their lines must reach the invariant in
// a release build too.
const std::vector<unsigned> kCiSeeds = {1,  2,  3,  6,  8,       10,      12,      13,    17,
                                        22, 25, 29, 7690927, 7691131, 7691195, 7690780, 60002, 60005};
// Schedules that once failed and no seed makes (printed by a failing run, or written by hand).
const std::vector<const char*> kReplayedSchedules = {};

// ---- The schedule ----

GameFault faultNamed(const QString& name)
{
    const std::optional<GameFault> fault = GameFault::named(name);
    if (!fault)
        ADD_FAILURE() << "no fault " << name.toStdString();
    return fault.value_or(GameFault());
}

QStringList generateSchedule(unsigned seed)
{
    std::mt19937 random(seed);
    const auto below = [&](int n) { return int(random() % unsigned(n)); };
    const QStringList faults =
        QStringLiteral("taken-then-closed closed http-500 http-502 http-503 http-504 "
                       "gateway-after-acting garbage-0 garbage-1 garbage-2 garbage-3 garbage-4 trickle "
                       "oversize endless shape-0 shape-1 shape-2 silence silence-after-acting "
                       "refusal-12 refusal-14 refusal-21 refusal-40 refusal-100 refusal-101 refusal-111 "
                       "refusal-112")
            .split(' ');
    // What a server may do to one write, every time it comes, while it answers the others.
    const QStringList poisons = {
        "silence", "silence-after-acting", "trickle",  "silence", "trickle", "garbage-0",
        "shape-0", "taken-then-closed",    "oversize", "endless"};
    QStringList steps;
    const int count = 12 + below(19);
    for (int i = 0; i < count; ++i) {
        const int r = below(100);
        if (r < 24)
            steps << QStringList{"score", "relative", "achievement"}[below(3)];
        else if (r < 41)
            steps << QStringLiteral("fault %1 %2").arg(faults[below(int(faults.size()))]).arg(1 + below(3));
        else if (r < 46)
            // The write poisoned, and one behind it.
            steps << QStringLiteral("poison %1 %2").arg(poisons[below(int(poisons.size()))]).arg(4 + below(9))
                  << QStringList{"score", "relative", "achievement"}[below(3)]
                  << QStringList{"score", "relative", "achievement"}[below(3)];
        else if (r < 52)
            // An outage, with what the player does meanwhile.
            steps << QStringLiteral("down")
                  << QStringList{"score", "achievement", "sync", "restart"}[below(4)]
                  << QStringLiteral("idle %1").arg(100 * (1 + below(15))) << QStringLiteral("up");
        else if (r < 60)
            steps << QStringLiteral("restart");
        else if (r < 67)
            steps << QStringLiteral("sync");
        else if (r < 71)
            steps << QStringLiteral("read");
        else if (r < 73)
            steps << QStringLiteral("expire");
        else
            steps << QStringLiteral("idle %1").arg(50 * (1 + below(30)));
    }
    return steps;
}

// ---- The game: a process of its own, driven through its standard input ----

// The game's state as it reports it, and the worst of each bound seen so far.
class ChaosGame : public LineDrivenProcess
{
public:
    using LineDrivenProcess::LineDrivenProcess;

    bool start(const QString& hostingUrl)
    {
        return LineDrivenProcess::start({"--chaos-game", hostingUrl}, "ready");
    }
    // auth, conn, waiting, stored, queueWait, flight (ms), repeats, memory (kB).
    QMap<QString, qint64> state()
    {
        const QMap<QString, qint64> values = ask("state", "state");
        m_peakKb = std::max(m_peakKb, values.value("memory"));
        m_queueWaitMs = std::max(m_queueWaitMs, values.value("queueWait"));
        m_flightMs = std::max(m_flightMs, values.value("flight"));
        m_repeats = std::max(m_repeats, values.value("repeats"));
        return values;
    }
    qint64 peakKb() const { return std::max(m_peakKb, LineDrivenProcess::peakKb()); }
    qint64 queueWaitMs() const { return m_queueWaitMs; }
    qint64 flightMs() const { return m_flightMs; }
    qint64 repeats() const { return m_repeats; }

private:
    qint64 m_peakKb = 0;
    qint64 m_queueWaitMs = 0;
    qint64 m_flightMs = 0;
    qint64 m_repeats = 0;
};

// ---- One schedule against the server, and the invariant ----

struct ChaosResult
{
    QStringList failures;
    int requests = 0;
    int writes = 0;
    int dropped = 0;
    int possiblyTwice = 0;
    int takenTwice = 0;
    qint64 loginAfterHealingMs = 0;
    qint64 peakKb = 0;
    qint64 queueWaitMs = 0;
    qint64 flightMs = 0;
};

// The write a log line names: a score's data, an achievement's key.
QString writeIn(const QString& line)
{
    const QRegularExpressionMatch match = QRegularExpression("\"(?:data|key)\":\"(w\\d+)\"").match(line);
    return match.hasMatch() ? match.captured(1) : QString();
}

ChaosResult runSchedule(const QStringList& schedule)
{
    ChaosResult result;
    GameServer server(QStringLiteral("secret"));
    server.checkSessions = true;
    server.trickleIntervalMs = 150;
    server.oversizeBytes = qint64(256) << 20;
    std::deque<GameFault> pending;
    // A fault for the next write that comes, and then for each of its arrivals, so many times.
    std::deque<std::pair<GameFault, int>> poisons;
    QMap<QString, std::pair<GameFault, int>> poisoned;
    // The last login was refused for the device: the client waits for sync() or a start.
    bool deviceRefused = false;
    server.fault = [&](const QJsonObject& request, bool firstArrival) {
        const QString action = request.value("action").toString();
        const bool login = action == "login";
        if (login)
            deviceRefused = false;
        const QString id = action == "add_achievement_progress" ? request.value("key").toString()
                                                                : request.value("data").toString();
        if (id.startsWith('w') && !poisoned.contains(id) && !poisons.empty() && firstArrival) {
            poisoned.insert(id, poisons.front());
            poisons.pop_front();
        }
        if (poisoned.contains(id) && poisoned[id].second > 0) {
            --poisoned[id].second;
            return poisoned[id].first;
        }
        if (pending.empty())
            return GameFault();
        GameFault fault = pending.front();
        pending.pop_front();
        // A refusal is the server's own word on a packet it sees for the first time.
        if (fault.kind == GameFault::Refusal && !firstArrival)
            return GameFault();
        if (login && fault.kind == GameFault::Refusal && (fault.code == 111 || fault.code == 112))
            deviceRefused = true;
        return fault;
    };

    QTemporaryDir home;
    ChaosGame game(home.path());
    const QString url = server.hostingUrl();
    if (!game.start(url)) {
        result.failures << "the game did not start";
        return result;
    }
    std::mt19937 values(unsigned(schedule.size()));
    QStringList made;
    // Writes made before the server forgot its sessions: if one's packet was on its way then, nobody
    // can tell whether the server has it.
    QSet<QString> forgotten;
    for (const QString& step : schedule) {
        const QString verb = step.section(' ', 0, 0);
        if (verb == "score" || verb == "relative" || verb == "achievement") {
            const QString id = QStringLiteral("w%1").arg(++result.writes);
            const qsizetype from = game.lines().size();
            game.send(QStringLiteral("%1 %2 %3").arg(verb, id).arg(1 + values() % 999));
            if (game.waitForLine("made " + id, from))
                made << id;
        } else if (verb == "fault") {
            for (int i = 0; i < step.section(' ', 2, 2).toInt(); ++i)
                pending.push_back(faultNamed(step.section(' ', 1, 1)));
        } else if (verb == "poison") {
            poisons.emplace_back(faultNamed(step.section(' ', 1, 1)), step.section(' ', 2, 2).toInt());
        } else if (verb == "down" || verb == "up") {
            server.setReachable(verb == "up");
        } else if (verb == "restart") {
            game.stop();
            if (!game.start(url)) {
                result.failures << "the game did not start again";
                return result;
            }
        } else if (verb == "sync" || verb == "read") {
            game.send(verb);
        } else if (verb == "expire") {
            server.forgetSessions();
            for (const QString& id : std::as_const(made))
                forgotten.insert(id);
        } else if (verb == "idle") {
            // The player plays on for a while: the time itself is the step.
            QElapsedTimer idle;
            idle.start();
            eventually([&] { return idle.elapsed() >= step.section(' ', 1, 1).toInt(); }, 60000);
        }
        game.state();
    }

    // The server heals. A client whose last login was refused for the device waits for sync(): the player
    // gives it once that refusal has reached the client (a sync() before it would change nothing).
    pending.clear();
    poisons.clear();
    poisoned.clear();
    server.setReachable(true);
    QElapsedTimer healing;
    healing.start();
    QMap<QString, qint64> state;
    eventually(
        [&] {
            state = game.state();
            if (deviceRefused && state.value("waiting") == 0) {
                deviceRefused = false;
                game.send("sync");
            }
            return state.value("auth") == 1;
        },
        kLoginBoundMs);
    result.loginAfterHealingMs = healing.elapsed();
    if (state.value("auth") != 1)
        result.failures << QStringLiteral("not logged in %1 ms after the server healed").arg(kLoginBoundMs);
    // Writes set aside wait for the next session: the game syncs, as at its next level, until none is left.
    for (int round = 0; round < 5; ++round) {
        eventually(
            [&] {
                state = game.state();
                return state.value("waiting") == 0 && state.value("conn") == 0;
            },
            20000);
        if (state.value("stored") == 0)
            break;
        game.send("sync");
    }
    if (state.value("stored") != 0)
        result.failures << QStringLiteral("%1 writes still stored").arg(state.value("stored"));
    game.stop();

    // The invariant, write by write.
    QMap<QString, int> taken;
    for (const QJsonObject& request : server.accepted) {
        const QString action = request.value("action").toString();
        if (action == "submit_score" || action == "add_score")
            ++taken[request.value("data").toString()];
        else if (action == "add_achievement_progress")
            ++taken[request.value("key").toString()];
    }
    QMap<QString, int> drops;
    QSet<QString> flagged;
    for (const QString& line : game.lines()) {
        if (line.contains(" write was dropped ("))
            ++drops[writeIn(line)];
        else if (line.contains("the server may have taken it already"))
            flagged.insert(writeIn(line));
    }
    for (int i = 1; i <= result.writes; ++i) {
        const QString id = QStringLiteral("w%1").arg(i);
        const int times = taken.value(id);
        if (drops.value(id) > 1)
            result.failures << id + " has more than one error line";
        if (times > 1 && flagged.contains(id) && forgotten.contains(id))
            ++result.takenTwice;
        else if (times > 1)
            result.failures << QStringLiteral("%1 was taken %2 times").arg(id).arg(times);
        if (times == 0 && drops.value(id) == 0 && made.contains(id))
            result.failures << id + " was lost: never taken, never dropped";
    }
    result.requests = int(server.requests.size());
    result.dropped = int(drops.size());
    result.possiblyTwice = int(flagged.size());
    result.peakKb = game.peakKb();
    result.queueWaitMs = game.queueWaitMs();
    result.flightMs = game.flightMs();
    if (game.queueWaitMs() > kQueueWaitBoundMs)
        result.failures << QStringLiteral("a request waited %1 ms in the queue").arg(game.queueWaitMs());
    // The same packet goes once more, not a third time, while others wait and the service answers.
    if (game.repeats() > 2)
        result.failures
            << QStringLiteral("a request went %1 times in a row while others waited").arg(game.repeats());
    if (game.flightMs() > kFlightBoundMs)
        result.failures << QStringLiteral("a request was in flight %1 ms").arg(game.flightMs());
    if (server.largestStream() > streamBoundBytes())
        result.failures << QStringLiteral("an endless answer got %1 bytes out").arg(server.largestStream());
    if (game.peakKb() > kMemoryBoundKb)
        result.failures << QStringLiteral("the game took %1 kB").arg(game.peakKb());
    result.failures << game.crashes();
    if (!result.failures.isEmpty() || qEnvironmentVariableIsSet("ZANTH_CHAOS_PRINT")) {
        for (const QString& line : game.lines()) {
            if (!line.startsWith("state ") && !line.startsWith("made "))
                std::fprintf(stderr, "  game: %s\n", qPrintable(line.left(400)));
        }
    }
    return result;
}

void runAndCheck(const QString& name, const QStringList& schedule)
{
    const ChaosResult result = runSchedule(schedule);
    std::printf(
        "%s: %lld steps, %d requests, %d writes, %d dropped, %d possibly taken twice (%d taken twice), "
        "login %lld ms after healing, %lld kB, waits %lld ms in the queue and %lld ms in flight\n",
        qPrintable(name), static_cast<long long>(schedule.size()), result.requests, result.writes,
        result.dropped, result.possiblyTwice, result.takenTwice,
        static_cast<long long>(result.loginAfterHealingMs), static_cast<long long>(result.peakKb),
        static_cast<long long>(result.queueWaitMs), static_cast<long long>(result.flightMs));
    std::fflush(stdout);
    EXPECT_TRUE(result.failures.isEmpty()) << "CHAOS FAILED " << name.toStdString() << ": "
                                           << result.failures.join("; ").toStdString() << "\nschedule:\n"
                                           << schedule.join('\n').toStdString();
}

std::vector<unsigned> seeds()
{
    std::vector<unsigned> chosen;
    const QString given = qEnvironmentVariable("ZANTH_CHAOS_SEEDS");
    for (const QString& seed : given.split(',', Qt::SkipEmptyParts))
        chosen.push_back(seed.trimmed().toUInt());
    return chosen.empty() && !qEnvironmentVariableIsSet("ZANTH_CHAOS_SCHEDULE") ? kCiSeeds : chosen;
}

TEST(GameNetworkChaos, everyWriteIsTakenOnceWhateverTheNetworkDoes)
{
    for (const unsigned seed : seeds()) {
        const QStringList schedule = generateSchedule(seed);
        if (qEnvironmentVariableIsSet("ZANTH_CHAOS_PRINT"))
            std::printf("seed %u:\n%s\n", seed, qPrintable(schedule.join('\n')));
        runAndCheck(QStringLiteral("seed %1").arg(seed), schedule);
    }
    QStringList schedules;
    for (const char* schedule : kReplayedSchedules)
        schedules << QString::fromUtf8(schedule);
    const QString file = qEnvironmentVariable("ZANTH_CHAOS_SCHEDULE");
    if (!file.isEmpty()) {
        QFile text(file);
        ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << file.toStdString();
        schedules = {QString::fromUtf8(text.readAll())};
    }
    for (const QString& schedule : schedules)
        runAndCheck(QStringLiteral("schedule"), schedule.split('\n', Qt::SkipEmptyParts));
}

// ---- The game's side ----

// Keeps the longest time a request waited in the api's queue and the longest one was in flight.
const char* kGameScene = R"(Item {
    property alias network: network
    property real queueWait: 0
    property real flight: 0
    property var since: ({})
    property var told: ({})
    property real sentAt: 0
    property string lastSent
    property int run: 0
    property int repeats: 0
    property bool printSent: %4
    ZanthGameNetwork {
        id: network
        gameId: 42
        secret: "secret"
        hostingUrl: "%1"
        errorReportingLevel: 0
        answerDeadline: %2
        offlineRetryInterval: 50
        offlineRetryMaxInterval: %3
    }
    Timer {
        interval: 20; repeat: true; running: true
        onTriggered: {
            var now = Date.now()
            var queue = network.api.getSendRequestQueue()
            var seen = {}
            for (var i = 0; i < queue.length; ++i) {
                var id = queue[i].__requestId
                seen[id] = true
                if (since[id] === undefined)
                    since[id] = now
                // A long wait is told with what waited, for the log of a failing schedule.
                if (now - since[id] > 2000 && !told[id]) {
                    told[id] = true
                    console.log("waiting", now - since[id], "ms:", queue[i].action, queue[i].key, queue[i].data)
                }
                queueWait = Math.max(queueWait, now - since[id])
            }
            for (var waiting in since) {
                if (!seen[waiting])
                    delete since[waiting]
            }
            if (network.api.currentlySendingRequest)
                flight = Math.max(flight, now - sentAt)
        }
    }
    Connections {
        target: network.api
        function onRequestSent(request) {
            if (printSent)
                console.log("sent", Date.now() % 100000, request.action, request.key, request.data, request.timestamp)
            sentAt = Date.now()
            run = request.__requestId === lastSent ? run + 1 : 1
            lastSent = request.__requestId
            if (network.api.getSendRequestQueue().length > 0 && !network.api.connectionError)
                repeats = Math.max(repeats, run)
        }
    }
})";

int chaosGame(int argc, char** argv, const QString& hostingUrl)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    GameNetworkHost host(argc, argv);
    // The invariant reads the game's own lines (a write dropped, a write that may go twice), which a
    // release build keeps quiet unless the game turns them on.
    QObject* system = host.engine()->rootContext()->contextProperty("system").value<QObject*>();
    if (!system || !system->setProperty("logOutputEnabled", true))
        return 1;
    auto scene = host.create(QString::fromLatin1(kGameScene)
                                 .arg(hostingUrl)
                                 .arg(kAnswerDeadlineMs)
                                 .arg(kRetryMaxMs)
                                 .arg(qEnvironmentVariableIsSet("ZANTH_CHAOS_PRINT") ? "true" : "false")
                                 .toUtf8());
    if (!scene)
        return 1;
    QObject* network = scene->property("network").value<QObject*>();
    QByteArray input;
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t size = ::read(STDIN_FILENO, buffer, sizeof(buffer));
        if (size <= 0) {
            commands.setEnabled(false);
            return;
        }
        input.append(buffer, size);
        qsizetype end;
        while ((end = input.indexOf('\n')) >= 0) {
            const QStringList words = QString::fromUtf8(input.left(end)).split(' ');
            input.remove(0, end + 1);
            const QString& verb = words.first();
            if (verb == "score")
                callQml(network, "reportScore",
                        {words[2].toInt(), "board", QVariant(), QVariant(), words[1]});
            else if (verb == "relative")
                callQml(network, "reportRelativeScore", {words[2].toInt(), "coins", QVariant(), words[1]});
            else if (verb == "achievement")
                callQml(network, "incrementAchievement", {words[1], 1});
            else if (verb == "sync")
                callQml(network, "sync");
            else if (verb == "read")
                callQml(network, "getLeaderboardScores", {});
            if (verb == "score" || verb == "relative" || verb == "achievement")
                std::printf("made %s\n", qPrintable(words[1]));
            if (verb == "state") {
                auto storage = host.create("Storage { databaseName: \"ztgn\" }\n");
                const qsizetype stored =
                    callQml(storage.get(), "getValue", {"offlineSendingQueue"}).toList().size();
                QObject* api = network->property("api").value<QObject*>();
                std::printf(
                    "state auth=%d conn=%d waiting=%d stored=%lld queueWait=%lld flight=%lld repeats=%d "
                    "memory=%lld\n",
                    int(network->property("authenticated").toBool()),
                    int(network->property("connectionError").toBool()),
                    int(api->property("waitingForResponse").toBool()), static_cast<long long>(stored),
                    static_cast<long long>(scene->property("queueWait").toDouble()),
                    static_cast<long long>(scene->property("flight").toDouble()),
                    scene->property("repeats").toInt(),
                    static_cast<long long>(LineDrivenProcess::residentPeakKb()));
            }
        }
    });
    std::printf("ready\n");
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--chaos-game") == 0)
        return chaosGame(argc, argv, QString::fromUtf8(argv[2]));
    return GameNetworkHost::runTests(argc, argv);
}
