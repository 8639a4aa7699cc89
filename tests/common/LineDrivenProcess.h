#pragma once

#include "Deadline.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

// This test program run again as a child with other arguments (its own main() tells the mode), with its
// home and XDG folders in a folder of the test's, so that a child started again finds what the last one
// stored. The test writes commands to its standard input, one a line, and reads the lines it prints.
// A child is killed at once, whatever it does, as a player's game may be; its memory's high-water mark
// is kept. A child that ended by itself with a failure is noted in crashes().
class LineDrivenProcess
{
public:
    explicit LineDrivenProcess(const QString& home) : m_home(home) {}
    ~LineDrivenProcess() { stop(); }
    LineDrivenProcess(const LineDrivenProcess&) = delete;
    LineDrivenProcess& operator=(const LineDrivenProcess&) = delete;

    // Starts the child and waits until it prints readyLine.
    bool start(const QStringList& arguments, const QString& readyLine, int milliseconds = 60000)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home);
        environment.insert("XDG_DATA_HOME", m_home + "/.local/share");
        environment.insert("XDG_CACHE_HOME", m_home + "/.cache");
        environment.insert("XDG_CONFIG_HOME", m_home + "/.config");
        m_process = std::make_unique<QProcess>();
        m_process->setProcessEnvironment(environment);
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(m_process.get(), &QProcess::readyRead, [this] { readLines(); });
        const qsizetype first = m_lines.size();
        m_process->start(QCoreApplication::applicationFilePath(), arguments);
        return waitForLine(readyLine, first, milliseconds).has_value();
    }
    void stop()
    {
        if (!m_process)
            return;
        notePeakMemory();
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(10000);
        } else if (m_process->exitStatus() != QProcess::NormalExit || m_process->exitCode() != 0) {
            m_crashes.append(
                QStringLiteral("the child ended by itself (exit %1)").arg(m_process->exitCode()));
        }
        readLines();
        m_process.reset();
    }
    void send(const QString& command)
    {
        if (m_process)
            m_process->write(command.toUtf8() + '\n');
    }
    // The first line from the index `from` on that begins with prefix; nothing when none came in time or
    // the child ended.
    std::optional<QString> waitForLine(const QString& prefix, qsizetype from, int milliseconds = 10000)
    {
        std::optional<QString> found;
        (void)QTest::qWaitFor(
            [&] {
                for (qsizetype i = from; i < m_lines.size() && !found; ++i) {
                    if (m_lines[i].startsWith(prefix))
                        found = m_lines[i];
                }
                return found.has_value() || !m_process || m_process->state() == QProcess::NotRunning;
            },
            int(milliseconds * deadlineScale()));
        return found;
    }
    // Sends the command and reads the answer "<prefix> name=value name=value ..." it prints.
    QMap<QString, qint64> ask(const QString& command, const QString& prefix)
    {
        const qsizetype from = m_lines.size();
        send(command);
        QMap<QString, qint64> values;
        const std::optional<QString> line = waitForLine(prefix + ' ', from);
        if (!line)
            return values;
        for (const QString& pair : line->mid(prefix.size() + 1).split(' ', Qt::SkipEmptyParts))
            values[pair.section('=', 0, 0)] = pair.section('=', 1).toLongLong();
        return values;
    }

    const QStringList& lines() const { return m_lines; }
    QStringList crashes() const { return m_crashes; }
    qint64 peakKb() const { return m_peakKb; }

    // The high-water mark of a process's resident memory (VmHWM), 0 when unknown.
    static qint64 residentPeakKb(qint64 pid = 0)
    {
        QFile status(pid ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        const QRegularExpressionMatch peak =
            QRegularExpression("VmHWM:\\s+(\\d+) kB").match(status.readAll());
        return peak.hasMatch() ? peak.captured(1).toLongLong() : 0;
    }

private:
    void readLines()
    {
        if (!m_process)
            return;
        m_partial += m_process->readAll();
        qsizetype end;
        while ((end = m_partial.indexOf('\n')) >= 0) {
            m_lines.append(QString::fromUtf8(m_partial.left(end)));
            m_partial.remove(0, end + 1);
        }
    }
    void notePeakMemory() { m_peakKb = std::max(m_peakKb, residentPeakKb(m_process->processId())); }

    QString m_home;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_partial;
    QStringList m_lines;
    QStringList m_crashes;
    qint64 m_peakKb = 0;
};
