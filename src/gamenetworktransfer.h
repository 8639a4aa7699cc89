#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

class QSslSocket;

// One request of the game network on its way: an HTTP/1.1 GET of one URL on a connection of its own. The
// request is written once; nothing below the client ever sends it again (a network layer that repeats a
// request after a closed connection makes the server see a packet the client does not know it sent). The
// whole answer must come within the deadline, a trickle too, and may not pass the size limit. The
// transfer ends in one outcome, a map {kind, status, text, error}, whose kind tells what happened:
// - "answer": a whole HTTP answer came (status, text);
// - "unreachable": no connection (refused, no such host, no verified TLS peer): the request never left;
// - "closed": the connection ended after the request had left, before a whole answer;
// - "garbled": what came back is no HTTP answer;
// - "timeout": no whole answer within the deadline;
// - "oversize": the answer passed the size limit, and was cut off there.
// Redirects are followed (at most kMaxRedirects, never from https to http). Certificates are verified.
class GameNetworkTransfer : public QObject
{
    Q_OBJECT
    // Milliseconds for the whole answer, from the start of the request.
    Q_PROPERTY(int deadline READ deadline WRITE setDeadline NOTIFY deadlineChanged)
    // The most bytes an answer may have, its head included (a real number: QML has no 64-bit integers).
    Q_PROPERTY(double sizeLimit READ sizeLimitProperty WRITE setSizeLimit NOTIFY sizeLimitChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    static constexpr int kDefaultDeadlineMs = 30000;
    static constexpr qint64 kDefaultSizeLimit = qint64(4) * 1024 * 1024;
    static constexpr int kMaxRedirects = 5;

    explicit GameNetworkTransfer(QObject* parent = nullptr);
    // A transfer under way is ended without an outcome.
    ~GameNetworkTransfer() override;

    int deadline() const { return m_deadlineMs; }
    // A deadline below 1 ms is refused with a warning.
    void setDeadline(int milliseconds);
    qint64 sizeLimit() const { return m_sizeLimit; }
    double sizeLimitProperty() const { return double(m_sizeLimit); }
    // A limit below 1 byte, or not a number, is refused with a warning.
    void setSizeLimit(double bytes);
    bool busy() const { return m_socket != nullptr; }

    // Starts the GET of the already-encoded URL; finished follows, never before this returns. False, with
    // a warning, while a transfer is under way.
    Q_INVOKABLE bool send(const QString& url);
    // Ends the transfer under way without an outcome.
    Q_INVOKABLE void abort();

signals:
    void deadlineChanged();
    void sizeLimitChanged();
    void busyChanged();
    // The request has been handed to the connection: from now on the server may have it.
    void sent();
    void finished(const QVariantMap& outcome);

private:
    enum class Stage
    {
        Head,
        Body,
        ChunkSize,
        ChunkData,
        Trailer,
        Done
    };

    void connectTo(const QUrl& url);
    void writeRequest();
    void readAnswer();
    // False when the answer is not complete yet.
    bool parse();
    bool parseHead(const QByteArray& head);
    void connectionEnded();
    void finish(const QString& kind, const QString& error = QString());
    void finishLater(const QString& kind, const QString& error);
    void dropSocket();
    void resetAnswer();

    int m_deadlineMs = kDefaultDeadlineMs;
    qint64 m_sizeLimit = kDefaultSizeLimit;
    QSslSocket* m_socket = nullptr;
    QTimer m_deadline;
    QUrl m_url;
    int m_redirects = 0;
    bool m_requestWritten = false;
    QString m_tlsFailure;

    QByteArray m_buffer;
    qint64 m_received = 0;
    Stage m_stage = Stage::Head;
    int m_status = 0;
    qint64 m_contentLength = -1;
    qint64 m_chunkLeft = 0;
    bool m_chunked = false;
    QByteArray m_location;
    QByteArray m_body;
};
