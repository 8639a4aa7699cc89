/*
 * Reveals textSource one character per tick of a typing timer, which setup creates and starts
 * after a zero-interval timer has deferred it past construction. Each tick appends the character
 * at m_index to typeWriterText. The tick after the last character stops the timer, clears the
 * shown text and rewinds the index before emitting typeWriterFinished. start, pause and stop act
 * only once that typing timer exists.
 */
#include "typewriteritem.h"

#include "qmltyperegistry.h"
#include "scenegraphwrapper.h"

#include <QTimer>
#include <QtQml>

namespace {
const QmlTypeRegistrar typeWriterRow(24, [] {
    qmlRegisterType<TypeWriterItem>("Zanth", 1, 0, "TypeWriterItem");
});
}

TypeWriterItem::TypeWriterItem(QQuickItem* parent) : ZTNodeItem(parent), m_setupTimer(new QTimer(this))
{
    connect(m_setupTimer, &QTimer::timeout, this, &TypeWriterItem::setup);
    m_setupTimer->start(0);
}

bool TypeWriterItem::hasTimer() const
{
    if (m_typingTimer)
        return true;
    qWarning("TypeWriterItem: The timer of this item was not available. The function setup() may not be "
             "called before from the system.");
    return false;
}

void TypeWriterItem::setup()
{
    m_setupTimer->stop();
    createBaseNodeAndAddToParent();
    if (!getZTNode()) {
        qWarning("TypeWriterItem: The node of this item was not available. The function "
                 "createBaseNodeAndAddToParent() may not be called before.");
        return;
    }
    m_typingTimer = new QTimer(this);
    connect(m_typingTimer, &QTimer::timeout, this, &TypeWriterItem::updateTypeWriter);
    m_typingTimer->setInterval(m_typeDelay);
    m_typingTimer->start();
}

void TypeWriterItem::updateTypeWriter()
{
    // For a 3-character source the fourth tick finishes, so the signal comes one delay after the
    // last character; an empty source finishes on the first tick.
    if (m_index >= m_textSource.length()) {
        m_typingTimer->stop();
        m_index = 0;
        m_typeWriterText.clear();
        emit typeWriterFinished();
        return;
    }
    m_typeWriterText.append(m_textSource.at(m_index));
    ++m_index;
    emit typeWriterTextChanged();
}

void TypeWriterItem::start()
{
    if (hasTimer())
        m_typingTimer->start();
}

void TypeWriterItem::pause()
{
    if (hasTimer() && m_typingTimer->isActive())
        m_typingTimer->stop();
}

void TypeWriterItem::stop()
{
    // Unlike reaching the end, stop emits no finished signal; a paused, inactive timer is left as
    // it is, keeping its index and shown text.
    if (!hasTimer() || !m_typingTimer->isActive())
        return;
    m_typingTimer->stop();
    m_index = 0;
    m_typeWriterText.clear();
}

void TypeWriterItem::setTypeDelay(int milliseconds)
{
    if (m_typeDelay == milliseconds)
        return;
    m_typeDelay = milliseconds;
    if (hasTimer()) {
        if (m_typingTimer->isActive()) {
            m_typingTimer->stop();
            m_typingTimer->setInterval(milliseconds);
            m_typingTimer->start();
        } else {
            m_typingTimer->setInterval(milliseconds);
        }
    }
    emit typeDelayChanged();
}

void TypeWriterItem::setTextSource(const QString& text)
{
    if (m_textSource == text)
        return;
    m_textSource = text;
    emit textSourceChanged();
}
