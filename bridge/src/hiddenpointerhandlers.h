#pragma once

#include <QList>
#include <QPointer>

#include <vector>

class QQuickItem;
class QQuickPointerHandler;
class QQuickWindow;

// While it lives, Qt Quick sees no pointer handler on any item of the window; at its end each item gets its
// handlers back, after those added to it meanwhile. The mouse events the input forwarder makes from a touch
// pass while it lives: on a touch screen Qt Quick gives such mouse events to items only, for the handlers
// have had the touch itself (seeing both, a pinch ends at every move of its first finger).
class HiddenPointerHandlers
{
public:
    explicit HiddenPointerHandlers(QQuickWindow& window);
    ~HiddenPointerHandlers();
    HiddenPointerHandlers(const HiddenPointerHandlers&) = delete;
    HiddenPointerHandlers& operator=(const HiddenPointerHandlers&) = delete;

private:
    struct Hidden
    {
        QPointer<QQuickItem> item;
        QList<QPointer<QQuickPointerHandler>> handlers;
    };

    void hide(QQuickItem* item);

    std::vector<Hidden> m_hidden;
};
