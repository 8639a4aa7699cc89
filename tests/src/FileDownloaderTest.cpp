/*
 * Tests FileDownloader against local servers: following redirects, mapping HTTP statuses,
 * cancelling, refusing an existing target, size limits and bodies cut short. fetch drives one
 * transfer through download(), waits for downloadFinished, then records whatever file is left at
 * the target path. LoopbackHttpServer answers by request path and records the paths asked for.
 * RawAnswerServer writes raw bytes for answers that end early or never end. MessageLog captures
 * the logged lines, which several tests count or match.
 */
#include <gtest/gtest.h>

#include "CoreApplication.h"
#include "FixtureDir.h"
#include "LoopbackHttpServer.h"
#include "MessageLog.h"
#include "TestCertificateAuthority.h"
#include "filedownloader.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <optional>

namespace {

// The target lies two folders deep inside the fixture directory, and every test in a case uses the
// same path.
QString path(const FixtureDir& dir)
{
    return QString::fromStdString(dir.path("sub/folder/pkg.zip"));
}

// Runs one transfer to its end and gives its status and the file it left (empty when it left none).
struct Transfer
{
    // Stays empty when downloadFinished did not arrive within fetch's wait, so a hang shows as a
    // status mismatch.
    std::optional<FileDownloader::DownloadStatus> status;
    QByteArray file;
    // Kept apart from file because an existing empty file and a missing file both read as an empty
    // array.
    bool fileExists = false;
};

// cancelAfterMs >= 0 cancels the transfer that long after it started.
Transfer fetch(const QString& url, const QString& filePath, int cancelAfterMs = -1, qint64 sizeLimit = 0)
{
    // The downloader lives on fetch's stack, so the transfer has to end, or the wait run out,
    // before fetch returns and destroys it.
    FileDownloader downloader(url, filePath, nullptr);
    // The default of 0 is passed on as it is. The size-limit tests pass 100000.
    downloader.setSizeLimit(sizeLimit);
    Transfer result;
    QObject::connect(&downloader, &FileDownloader::downloadFinished,
                     [&result](FileDownloader::DownloadStatus status) { result.status = status; });
    // The downloader is the timer's context object, so the cancel is dropped if the downloader is
    // destroyed first.
    if (cancelAfterMs >= 0)
        QTimer::singleShot(cancelAfterMs, &downloader, &FileDownloader::cancelDownload);
    // download() can emit downloadFinished before it returns, as with an existing target. The
    // isEmpty check keeps wait from then blocking for its full 20 seconds.
    QSignalSpy finished(&downloader, &FileDownloader::downloadFinished);
    downloader.download();
    if (finished.isEmpty())
        finished.wait(20000);
    // Read only after the signal, so it shows what the downloader left behind and not a file still
    // being written.
    QFile file(filePath);
    result.fileExists = file.exists();
    if (file.open(QIODevice::ReadOnly))
        result.file = file.readAll();
    return result;
}

// Writes one raw answer to every connection on 127.0.0.1: a head and a body, then closes the connection
// (so a body shorter than its Content-Length is cut short), or, endless, writes more of the body every
// few milliseconds until the client goes away.
class RawAnswerServer
{
public:
    RawAnswerServer(const QByteArray& head, const QByteArray& body, bool endless = false)
    {
        // head, body and endless are captured by value because the constructor's arguments are
        // gone by the time connections arrive.
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, [this, head, body, endless] {
            // Drains every pending connection. Parenting each socket to m_server frees it along
            // with the server.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(&m_server);
                socket->write(head + body);
                // Counts body bytes only, not the head. The endless-page test checks this total to
                // show that the client stopped reading.
                written += body.size();
                if (!endless) {
                    socket->disconnectFromHost();
                    continue;
                }
                // The timer is a child of the socket, so it dies with the socket and stops
                // writing.
                auto* more = new QTimer(socket);
                QObject::connect(more, &QTimer::timeout, [this, socket, body] {
                    // A new body is queued only while fewer than body.size() bytes wait to be
                    // sent. A client that stops reading therefore leaves at most about two bodies
                    // buffered, and nothing is written once the connection is gone.
                    if (socket->state() == QAbstractSocket::ConnectedState &&
                        socket->bytesToWrite() < body.size()) {
                        socket->write(body);
                        written += body.size();
                    }
                });
                // Every 2 ms, so with the 16384-byte bodies an endless answer passes a 100000-byte
                // limit within about a dozen ticks.
                more->start(2);
            }
        });
        // No port is given, so QTcpServer picks a free one. url() reads it back through
        // serverPort().
        m_server.listen(QHostAddress::LocalHost);
    }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

    qint64 written = 0;

private:
    QTcpServer m_server;
};

// A 302 answer with a Location header. The default body lets the tests show that the redirect's
// own page is never stored.
LoopbackAnswer redirectTo(const QByteArray& location, const QByteArray& body = "redirect page")
{
    return LoopbackAnswer{302, body, {{"Location", location}}, false};
}

// The relative Location "mirror/world2.zip" resolves against /pkgs/world2.zip to
// /pkgs/mirror/world2.zip. Only that second body reaches the file.
TEST(FileDownloaderRedirects, relativeRedirectStoresOnlyTheFinalBody)
{
    LoopbackHttpServer server;
    FixtureDir dir;
    server.answer("/pkgs/world2.zip", redirectTo("mirror/world2.zip"));
    server.answer("/pkgs/mirror/world2.zip", LoopbackAnswer{200, "PK archive bytes", {}, false});
    const Transfer transfer = fetch(server.baseUrl() + "/pkgs/world2.zip", path(dir));
    EXPECT_EQ(transfer.status, FileDownloader::Success);
    EXPECT_EQ(transfer.file, QByteArray("PK archive bytes"));
    EXPECT_EQ(server.requests(), (QList<QByteArray>{"/pkgs/world2.zip", "/pkgs/mirror/world2.zip"}));
}

// /a and /b redirect to each other. The first request plus ten followed redirects make eleven
// before the failure, and exactly one line is logged.
TEST(FileDownloaderRedirects, loopFailsWithinElevenRequests)
{
    LoopbackHttpServer server;
    FixtureDir dir;
    server.answer("/a", redirectTo("/b"));
    server.answer("/b", redirectTo("/a"));
    MessageLog log;
    const Transfer transfer = fetch(server.baseUrl() + "/a", path(dir));
    EXPECT_EQ(transfer.status, FileDownloader::NetworkFailure);
    EXPECT_FALSE(transfer.fileExists);
    EXPECT_EQ(server.requests().size(), 11);
    EXPECT_EQ(log.lines().size(), 1) << log.lines().join('\n').toStdString();
}

// A redirect back to the very URL just requested ends the chain at the second request, instead of
// after the eleven of a longer loop.
TEST(FileDownloaderRedirects, redirectToTheTargetJustFollowedEndsTheChainAsAFailure)
{
    LoopbackHttpServer server;
    FixtureDir dir;
    server.answer("/self", redirectTo("/self"));
    const Transfer transfer = fetch(server.baseUrl() + "/self", path(dir));
    EXPECT_EQ(transfer.status, FileDownloader::NetworkFailure);
    EXPECT_FALSE(transfer.fileExists);
    EXPECT_EQ(server.requests().size(), 2);
}

TEST(FileDownloaderRedirects, neverLeavesHttpsOrHttp)
{
    TestCertificateAuthority authority;
    ASSERT_TRUE(authority.isValid());
    // Trusting the test authority lets the HTTPS server's certificate pass. The failures below
    // therefore come from the scheme change, not from TLS.
    authority.trust();
    LoopbackHttpServer secure(authority.serverCertificate(), authority.serverKey());
    LoopbackHttpServer plain;
    FixtureDir dir;
    secure.answer("/down", redirectTo((plain.baseUrl() + "/pkg.zip").toUtf8()));
    secure.answer("/local", redirectTo("file:///etc/hostname"));
    plain.answer("/pkg.zip", LoopbackAnswer{200, "PK", {}, false});
    // Both redirects fail: one leads from https to http and the other to a file: URL. The plain
    // server never sees a request and no file is written.
    EXPECT_EQ(fetch(secure.baseUrl() + "/down", path(dir)).status, FileDownloader::NetworkFailure);
    EXPECT_EQ(fetch(secure.baseUrl() + "/local", path(dir)).status, FileDownloader::NetworkFailure);
    EXPECT_TRUE(plain.requests().isEmpty());
    EXPECT_FALSE(QFile::exists(path(dir)));
}

TEST(FileDownloaderStatus, httpErrorsMapToUnauthorizedOrNetworkFailureAndDeleteTheFile)
{
    LoopbackHttpServer server;
    FixtureDir dir;
    const QList<QPair<int, FileDownloader::DownloadStatus>> cases{{401, FileDownloader::Unauthorized},
                                                                  {403, FileDownloader::Unauthorized},
                                                                  {404, FileDownloader::NetworkFailure},
                                                                  {500, FileDownloader::NetworkFailure}};
    // Each case reuses the same target path. The error page must not be left there, whether the
    // status maps to Unauthorized or NetworkFailure.
    for (const auto& [code, expected] : cases) {
        server.answer("/pkg.zip", LoopbackAnswer{code, "<html>error page</html>", {}, false});
        const Transfer transfer = fetch(server.baseUrl() + "/pkg.zip", path(dir));
        EXPECT_EQ(transfer.status, expected) << code;
        EXPECT_FALSE(transfer.fileExists) << code;
    }
}

TEST(FileDownloaderStatus, closedPortIsANetworkFailure)
{
    FixtureDir dir;
    quint16 port = 0;
    {
        // The server is destroyed at the end of this block, so its port is closed by the time
        // fetch connects to it.
        LoopbackHttpServer gone;
        port = QUrl(gone.baseUrl()).port();
    }
    const Transfer transfer = fetch(QStringLiteral("http://127.0.0.1:%1/pkg.zip").arg(port), path(dir));
    EXPECT_EQ(transfer.status, FileDownloader::NetworkFailure);
    EXPECT_FALSE(transfer.fileExists);
}

TEST(FileDownloaderStatus, existingTargetFailsBeforeDownloadReturns)
{
    FixtureDir dir;
    dir.write("sub/folder/pkg.zip", "earlier");
    // Port 1 is never contacted. FilePathFailure is already emitted when download() returns, and
    // the earlier content stays as it was.
    FileDownloader downloader(QStringLiteral("http://127.0.0.1:1/pkg.zip"), path(dir), nullptr);
    QSignalSpy finished(&downloader, &FileDownloader::downloadFinished);
    downloader.download();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).value<FileDownloader::DownloadStatus>(), FileDownloader::FilePathFailure);
    EXPECT_EQ(dir.read("sub/folder/pkg.zip"), "earlier");
}

TEST(FileDownloaderStatus, cancellingAStalledTransferDeletesThePartialFile)
{
    LoopbackHttpServer server;
    FixtureDir dir;
    // The last field set to true gives an answer that stalls, so only the cancel 300 ms later can
    // end the transfer.
    server.answer("/slow.zip", LoopbackAnswer{200, QByteArray(64 * 1024, 'z'), {}, true});
    const Transfer transfer = fetch(server.baseUrl() + "/slow.zip", path(dir), 300);
    EXPECT_EQ(transfer.status, FileDownloader::Cancelled);
    EXPECT_FALSE(transfer.fileExists);
}

// The body is refused as soon as its Content-Length, or the bytes received so far, pass the limit: no
// endless answer fills the disk, and the partial file goes.
TEST(FileDownloaderSizeLimit, bodyPastTheLimitIsRefusedByItsLengthOrItsBytesAndLeavesNoFile)
{
    LoopbackHttpServer server;
    FixtureDir dir;
    // A 200000-byte body against a 100000 limit is refused by its Content-Length, as the logged
    // line shows.
    server.answer("/big.zip", LoopbackAnswer{200, QByteArray(200000, 'z'), {}, false});
    server.answer("/fits.zip", LoopbackAnswer{200, QByteArray(100000, 'f'), {}, false});
    MessageLog log;
    Transfer transfer = fetch(server.baseUrl() + "/big.zip", path(dir), -1, 100000);
    EXPECT_EQ(transfer.status, FileDownloader::SizeLimitExceeded);
    EXPECT_FALSE(transfer.fileExists);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(
        log.lines().first().contains("size limit of 100000 bytes (its Content-Length of 200000 bytes)"))
        << log.lines().first().toStdString();

    // No Content-Length header here, so the limit can only be reached by counting the bytes as
    // they arrive.
    RawAnswerServer endless("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", QByteArray(16384, 'e'), true);
    transfer = fetch(endless.url("/endless.zip"), path(dir), -1, 100000);
    EXPECT_EQ(transfer.status, FileDownloader::SizeLimitExceeded);
    EXPECT_FALSE(transfer.fileExists);
    EXPECT_TRUE(log.lines().last().contains("(more than 100000 received bytes)"))
        << log.lines().last().toStdString();

    // A body of exactly 100000 bytes succeeds, so a size equal to the limit is still allowed.
    transfer = fetch(server.baseUrl() + "/fits.zip", path(dir), -1, 100000);
    EXPECT_EQ(transfer.status, FileDownloader::Success);
    EXPECT_EQ(transfer.file.size(), 100000);
}

// The page of an error or a redirect is dropped, but one that never ends is cut off at the size limit:
// the transfer fails instead of running for good.
TEST(FileDownloaderSizeLimit, endlessPageOfAnErrorOrARedirectIsCutOffAtTheLimit)
{
    FixtureDir dir;
    const QList<QPair<QByteArray, QString>> cases{
        {"HTTP/1.1 500 Internal Server Error\r\nConnection: close\r\n\r\n", "HTTP 500"},
        {"HTTP/1.1 302 Found\r\nLocation: /elsewhere.zip\r\nConnection: close\r\n\r\n", "HTTP 302"}};
    for (const auto& [head, failure] : cases) {
        // Endless error and redirect pages are both NetworkFailure. The log names the HTTP status
        // and the cut-off at the limit.
        RawAnswerServer endless(head, QByteArray(16384, 'p'), true);
        MessageLog log;
        const Transfer transfer = fetch(endless.url("/pkg.zip"), path(dir), -1, 100000);
        EXPECT_EQ(transfer.status, FileDownloader::NetworkFailure) << failure.toStdString();
        EXPECT_FALSE(transfer.fileExists);
        // Staying under 10 million written bytes shows that the client closed the connection
        // instead of reading forever.
        EXPECT_LT(endless.written, 10000000);
        ASSERT_FALSE(log.lines().isEmpty());
        EXPECT_TRUE(log.lines().last().endsWith(
            "failed: " + failure + " (its page was cut off past the size limit of 100000 bytes)"))
            << log.lines().last().toStdString();
    }
}

// A 200 whose body stops short is a network failure whose line says what the network said, not only
// the status.
TEST(FileDownloaderStatus, bodyCutShortIsANetworkFailureThatKeepsTheNetworksReason)
{
    // Content-Length promises 100000 bytes, but the server closes after 1000. The logged reason is
    // the network's "Connection closed", followed by the status.
    RawAnswerServer server("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n", QByteArray(1000, 'c'));
    FixtureDir dir;
    MessageLog log;
    const Transfer transfer = fetch(server.url("/cut.zip"), path(dir));
    EXPECT_EQ(transfer.status, FileDownloader::NetworkFailure);
    EXPECT_FALSE(transfer.fileExists);
    ASSERT_EQ(log.lines().size(), 1);
    const QString line = log.lines().first();
    EXPECT_TRUE(line.endsWith("failed: Connection closed (HTTP 200)")) << line.toStdString();
}

} // namespace
