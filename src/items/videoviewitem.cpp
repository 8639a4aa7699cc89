/*
 * Declares the QML type Video and forwards each property change and each geometry, rotation,
 * visibility and opacity change to a platform hook. Every setter follows one order: it returns
 * when the value is unchanged, stores the value, passes it to its hook, then emits the change
 * signal. So QML only sees a change after the hook has had it, and writing the same value twice
 * reaches neither the hook nor QML.
 */
#include "videoviewitem.h"

#include "qmltyperegistry.h"

#include <QtQml>

namespace {
// The registration is handed to QmlTypeRegistrar as a lambda that registers the type as Video in
// module Zanth 1.0.
const QmlTypeRegistrar videoRow(23, [] { qmlRegisterType<VideoViewItem>("Zanth", 1, 0, "Video"); });
}

VideoViewItem::VideoViewItem(QQuickItem* parent) : QQuickItem(parent)
{
    // Without ItemHasContents the scene graph never asks this item for a node.
    setFlag(ItemHasContents);
    connect(this, &QQuickItem::opacityChanged, this, &VideoViewItem::platform_opacityChanged);
    platform_init();
}

VideoViewItem::~VideoViewItem()
{
    platform_destroy();
}

void VideoViewItem::setSource(const QUrl& source)
{
    if (m_source == source)
        return;
    m_source = source;
    platform_setSource(source);
    emit sourceChanged();
}

void VideoViewItem::setAutoPlay(bool autoPlay)
{
    if (m_autoPlay == autoPlay)
        return;
    m_autoPlay = autoPlay;
    platform_setAutoPlay(autoPlay);
    emit autoPlayChanged();
}

void VideoViewItem::setLooping(bool looping)
{
    if (m_looping == looping)
        return;
    m_looping = looping;
    platform_setLooping(looping);
    emit loopingChanged();
}

void VideoViewItem::setFullscreen(bool fullscreen)
{
    if (m_fullscreen == fullscreen)
        return;
    m_fullscreen = fullscreen;
    platform_setFullscreen(fullscreen);
    emit fullscreenChanged();
}

void VideoViewItem::setControlsEnabled(bool enabled)
{
    if (m_controlsEnabled == enabled)
        return;
    m_controlsEnabled = enabled;
    platform_setControlsEnabled(enabled);
    emit controlsEnabledChanged();
}

void VideoViewItem::setFillMode(FillMode mode)
{
    if (m_fillMode == mode)
        return;
    // QML can write any int into the property. For example, 7 is refused here, logged, and leaves
    // both the stored mode and the hook untouched.
    if (mode < PreserveAspectFit || mode > None) {
        qWarning("Video: WARNING: fillMode %d is none of the fill modes, it stays %d", int(mode),
                 int(m_fillMode));
        return;
    }
    m_fillMode = mode;
    platform_setFillMode(mode);
    emit fillModeChanged();
}

void VideoViewItem::componentComplete()
{
    // The base class finishes first, so the hook sees every property that QML set at creation.
    QQuickItem::componentComplete();
    platform_componentComplete();
}

void VideoViewItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    platform_frameChanged();
    QQuickItem::geometryChange(newGeometry, oldGeometry);
}

void VideoViewItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    // boolValue is only meaningful for the visibility change, so rotation goes to its hook without
    // a value.
    if (change == ItemRotationHasChanged)
        platform_rotationChanged();
    else if (change == ItemVisibleHasChanged)
        platform_visibleChanged(value.boolValue);
    QQuickItem::itemChange(change, value);
}
