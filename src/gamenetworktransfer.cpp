/*
 * Runs one HTTP/1.1 GET over a QSslSocket of its own and turns it into a single outcome map.
 * send() starts the deadline and connectTo() opens the socket. writeRequest() sends the request
 * once the connection or TLS handshake is up. readAnswer() feeds bytes to parse(), a stage machine
 * (head, body or chunks, trailer, done) that may start a redirect on a new socket. Every ending
 * goes through finish(), which drops the socket, clears the answer state and emits busyChanged and
 * then finished. busy is simply "a socket exists", so the order in which m_socket is set and
 * cleared matters throughout.
 */
#include "gamenetworktransfer.h"

#include "qmltyperegistry.h"

#include <QQmlEngine>
#include <QSslConfiguration>
#include <QSslSocket>

namespace {

const QmlTypeRegistrar gameNetworkTransferRow(QmlTypeRows::DownloadablePackage, [] {
    qmlRegisterType<GameNetworkTransfer>("Zanth", 1, 0, "GameNetworkTransfer");
});

// A head longer than this is no answer of the service.
constexpr qsizetype kLongestHead = 64 * 1024;

// The URL without its query, which holds the encrypted request.
QString shownUrl(const QUrl& url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

GameNetworkTransfer::GameNetworkTransfer(QObject* parent) : QObject(parent)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        // The timer runs from send() and is not restarted on a redirect, so the deadline covers
        // the whole chain.
        finish(QStringLiteral("timeout"), QStringLiteral("no whole answer within %1 ms").arg(m_deadlineMs));
    });
}

GameNetworkTransfer::~GameNetworkTransfer()
{
    dropSocket();
}

void GameNetworkTransfer::setDeadline(int milliseconds)
{
    if (milliseconds < 1) {
        qWarning("GameNetworkTransfer: WARNING: the deadline must be at least 1 ms, it stays %d",
                 m_deadlineMs);
        return;
    }
    if (milliseconds == m_deadlineMs)
        return;
    m_deadlineMs = milliseconds;
    emit deadlineChanged();
}

void GameNetworkTransfer::setSizeLimit(double bytes)
{
    // Written negated so that NaN is refused too.
    if (!(bytes >= 1.0)) {
        qWarning("GameNetworkTransfer: WARNING: the size limit must be at least 1 byte, it stays %lld",
                 static_cast<long long>(m_sizeLimit));
        return;
    }
    // Values past 2^62 are capped: 1e19 becomes 2^62.
    const qint64 limit = bytes < 4.6e18 ? qint64(bytes) : qint64(1) << 62;
    if (limit == m_sizeLimit)
        return;
    m_sizeLimit = limit;
    emit sizeLimitChanged();
}

bool GameNetworkTransfer::send(const QString& url)
{
    // A redirect reuses m_socket, so this also refuses a send() made in the middle of a redirect
    // chain.
    if (m_socket) {
        qWarning("GameNetworkTransfer: WARNING: a transfer is under way, the next one was not started");
        return false;
    }
    m_url = QUrl::fromEncoded(url.toUtf8());
    m_redirects = 0;
    m_deadline.start(m_deadlineMs);
    // connectTo() always leaves a socket behind, even on a bad address, so busy is already true
    // when busyChanged is emitted.
    connectTo(m_url);
    emit busyChanged();
    return true;
}

void GameNetworkTransfer::abort()
{
    const bool wasBusy = busy();
    m_deadline.stop();
    dropSocket();
    if (wasBusy)
        emit busyChanged();
}

void GameNetworkTransfer::connectTo(const QUrl& url)
{
    resetAnswer();
    m_requestWritten = false;
    m_tlsFailure.clear();
    const bool secure = url.scheme() == QLatin1String("https");
    // The socket is created before the address is checked, so that finishLater() has an object to
    // schedule on and busy reads true until the deferred finish.
    m_socket = new QSslSocket(this);
    if (!url.isValid() || url.host().isEmpty() || (!secure && url.scheme() != QLatin1String("http"))) {
        // Deferred so that finished comes after send() returns; if the socket is dropped first
        // (abort), the queued call is dropped with it.
        finishLater(QStringLiteral("unreachable"), QStringLiteral("no http or https address"));
        return;
    }
    connect(m_socket, &QSslSocket::readyRead, this, &GameNetworkTransfer::readAnswer);
    connect(m_socket, &QSslSocket::disconnected, this, &GameNetworkTransfer::connectionEnded);
    // Both signals may fire for one failure; the second finds m_socket null once finish() has run.
    connect(m_socket, &QSslSocket::errorOccurred, this, &GameNetworkTransfer::connectionEnded);
    connect(m_socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
        if (!errors.isEmpty())
            m_tlsFailure = errors.first().errorString();
    });
    if (secure) {
        m_socket->setSslConfiguration(QSslConfiguration::defaultConfiguration());
        connect(m_socket, &QSslSocket::encrypted, this, &GameNetworkTransfer::writeRequest);
        m_socket->connectToHostEncrypted(url.host(), quint16(url.port(443)));
    } else {
        connect(m_socket, &QSslSocket::connected, this, &GameNetworkTransfer::writeRequest);
        m_socket->connectToHost(url.host(), quint16(url.port(80)));
    }
}

void GameNetworkTransfer::writeRequest()
{
    QByteArray target = m_url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty() || target.startsWith('?'))
        target.prepend('/');
    QByteArray host = m_url.host(QUrl::FullyEncoded).toUtf8();
    // An IPv6 host is bracketed in the Host header.
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = m_url.scheme() == QLatin1String("https") ? 443 : 80;
    // The port is written only if it differs from the scheme's default: h:8443 gives "h:8443", and
    // h:443 over https gives just "h".
    if (m_url.port(defaultPort) != defaultPort)
        host += ':' + QByteArray::number(m_url.port());
    m_socket->write("GET " + target + " HTTP/1.1\r\nHost: " + host +
                    "\r\nAccept: */*\r\nUser-Agent: Zanth\r\nConnection: close\r\n\r\n");
    m_requestWritten = true;
    emit sent();
}

void GameNetworkTransfer::readAnswer()
{
    if (!m_socket)
        return;
    const QByteArray data = m_socket->readAll();
    // The count covers the head as well as the body, and goes up before the bytes are parsed, so
    // an oversized answer is cut off without being parsed.
    m_received += data.size();
    if (m_received > m_sizeLimit) {
        finish(QStringLiteral("oversize"), QStringLiteral("the answer passed %1 bytes").arg(m_sizeLimit));
        return;
    }
    m_buffer += data;
    if (parse())
        finish(QStringLiteral("answer"));
}

bool GameNetworkTransfer::parse()
{
    // The loop stops as soon as finish() or a redirect's dropSocket() clears m_socket.
    while (m_socket) {
        switch (m_stage) {
        case Stage::Head: {
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                // With no end of head in the first 64 KiB, the answer is declared garbled.
                if (m_buffer.size() > kLongestHead)
                    finish(QStringLiteral("garbled"), QStringLiteral("the answer has no HTTP head"));
                return false;
            }
            const QByteArray head = m_buffer.left(end);
            m_buffer.remove(0, end + 4);
            if (!parseHead(head))
                return false;
            break;
        }
        case Stage::Body:
            if (m_contentLength >= 0) {
                // Takes only what the declared length still needs; any extra bytes after the body
                // are discarded.
                m_body += m_buffer.left(m_contentLength - m_body.size());
                m_buffer.clear();
                if (m_body.size() < m_contentLength)
                    return false;
                m_stage = Stage::Done;
                break;
            }
            // Without a length the body ends with the connection.
            m_body += m_buffer;
            m_buffer.clear();
            return false;
        case Stage::ChunkSize: {
            const qsizetype end = m_buffer.indexOf("\r\n");
            if (end < 0)
                return false;
            QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 2);
            const qsizetype extension = line.indexOf(';');
            if (extension >= 0)
                line.truncate(extension);
            bool ok = false;
            // The chunk size is hexadecimal with any ";extension" cut off, so "1a;x" gives 26
            // bytes.
            m_chunkLeft = line.trimmed().toLongLong(&ok, 16);
            if (!ok || m_chunkLeft < 0) {
                finish(QStringLiteral("garbled"), QStringLiteral("the answer's chunks are broken"));
                return false;
            }
            // A zero-size chunk ends the data; trailer lines follow.
            m_stage = m_chunkLeft == 0 ? Stage::Trailer : Stage::ChunkData;
            break;
        }
        case Stage::ChunkData: {
            // Waits for the chunk's data plus the CRLF that closes it.
            if (m_buffer.size() < m_chunkLeft + 2)
                return false;
            m_body += m_buffer.left(m_chunkLeft);
            m_buffer.remove(0, m_chunkLeft + 2);
            m_stage = Stage::ChunkSize;
            break;
        }
        case Stage::Trailer: {
            const qsizetype end = m_buffer.indexOf("\r\n");
            if (end < 0)
                return false;
            // An empty line ends the trailer.
            const bool last = end == 0;
            m_buffer.remove(0, end + 2);
            if (last)
                m_stage = Stage::Done;
            break;
        }
        case Stage::Done:
            if (!isRedirect(m_status) || m_location.isEmpty())
                return true;
            {
                const QUrl next = m_url.resolved(QUrl::fromEncoded(m_location));
                // A redirect may go to https from anywhere, but to http only from http.
                const bool allowed =
                    (next.scheme() == QLatin1String("https") ||
                     (next.scheme() == QLatin1String("http") && m_url.scheme() == QLatin1String("http")));
                // When the limit is used up or the target is not allowed, the redirect answer
                // itself is the outcome.
                if (m_redirects >= kMaxRedirects || !allowed)
                    return true;
                ++m_redirects;
                m_url = next;
                dropSocket();
                // connectTo() resets the answer state; returning false keeps finish() from
                // running.
                connectTo(m_url);
            }
            return false;
        }
    }
    return false;
}

bool GameNetworkTransfer::parseHead(const QByteArray& head)
{
    const QList<QByteArray> lines = head.split('\n');
    // Lines are split on LF and trimmed, so CRLF heads work. "HTTP/1.1 200 OK" gives status 200.
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    bool ok = false;
    const int status = statusLine.value(1).toInt(&ok);
    if (!statusLine.first().startsWith("HTTP/1.") || !ok || status < 100 || status > 999) {
        finish(QStringLiteral("garbled"), QStringLiteral("the answer has no HTTP status line"));
        return false;
    }
    // An interim answer (100 Continue) is followed by the real one.
    if (status < 200)
        return true;
    // Header fields from an earlier interim answer are forgotten here.
    m_status = status;
    m_contentLength = -1;
    m_chunked = false;
    m_location.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            m_contentLength = value.toLongLong(&ok);
            if (!ok || m_contentLength < 0) {
                finish(QStringLiteral("garbled"), QStringLiteral("the answer's length is broken"));
                return false;
            }
        } else if (name == "transfer-encoding") {
            m_chunked = value.toLower().contains("chunked");
        } else if (name == "location") {
            m_location = value;
        }
    }
    // A declared length over the limit fails before any body is read.
    if (m_contentLength > m_sizeLimit) {
        finish(QStringLiteral("oversize"), QStringLiteral("the answer says it has %1 bytes, more than %2")
                                               .arg(m_contentLength)
                                               .arg(m_sizeLimit));
        return false;
    }
    // These two statuses never carry a body.
    if (m_status == 204 || m_status == 304)
        m_stage = Stage::Done;
    else if (m_chunked)
        m_stage = Stage::ChunkSize;
    else
        m_stage = Stage::Body;
    return true;
}

void GameNetworkTransfer::connectionEnded()
{
    if (!m_socket)
        return;
    // What the socket still holds belongs to the answer.
    if (m_socket->bytesAvailable() > 0) {
        readAnswer();
        if (!m_socket)
            return;
    }
    // An answer without Content-Length that is not chunked ends here. parse() then runs the Done
    // stage, which may still follow a redirect.
    if (m_stage == Stage::Body && m_contentLength < 0 && m_status > 0) {
        // An answer without a length ends with its connection.
        m_stage = Stage::Done;
        if (parse())
            finish(QStringLiteral("answer"));
        return;
    }
    // Nothing was sent, so the failure is unreachable, with the TLS error appended when there was
    // one.
    if (!m_requestWritten) {
        QString reason = m_socket->errorString();
        if (!m_tlsFailure.isEmpty())
            reason += QStringLiteral(" (") + m_tlsFailure + QLatin1Char(')');
        finish(QStringLiteral("unreachable"), reason);
        return;
    }
    finish(QStringLiteral("closed"), m_status > 0 ? QStringLiteral("the connection ended inside the answer")
                                                  : QStringLiteral("the connection ended before an answer"));
}

void GameNetworkTransfer::finish(const QString& kind, const QString& error)
{
    // Built before resetAnswer() clears the status and body. Status and text are filled only for
    // "answer"; every other kind reports status 0 and empty text.
    QVariantMap outcome{
        {QStringLiteral("kind"), kind},
        {QStringLiteral("status"), kind == QLatin1String("answer") ? m_status : 0},
        {QStringLiteral("text"), kind == QLatin1String("answer") ? QString::fromUtf8(m_body) : QString()},
        {QStringLiteral("error"), error}};
    if (!error.isEmpty() && kind != QLatin1String("answer"))
        qDebug().noquote() << "GameNetworkTransfer: the request to" << shownUrl(m_url) << "ended:" << kind
                           << "-" << error;
    m_deadline.stop();
    dropSocket();
    resetAnswer();
    // Last: a handler may start the next transfer.
    emit busyChanged();
    emit finished(outcome);
}

void GameNetworkTransfer::finishLater(const QString& kind, const QString& error)
{
    // m_socket is the context, so abort() or a redirect cancels the pending call.
    QTimer::singleShot(0, m_socket, [this, kind, error] { finish(kind, error); });
}

void GameNetworkTransfer::dropSocket()
{
    if (!m_socket)
        return;
    QSslSocket* socket = m_socket;
    m_socket = nullptr;
    // Disconnecting first keeps abort() from re-entering connectionEnded(). The socket is deleted
    // later because this may run inside one of its own signals.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void GameNetworkTransfer::resetAnswer()
{
    m_buffer.clear();
    m_body.clear();
    m_received = 0;
    m_stage = Stage::Head;
    m_status = 0;
    m_contentLength = -1;
    m_chunkLeft = 0;
    m_chunked = false;
    m_location.clear();
}
