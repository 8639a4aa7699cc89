/*
 * Declares the property editor's native base on top of ZTNodeItem. Its nine delegate properties
 * are plain component pointers, each with its own change signal, and their setters emit only when
 * the pointer actually changes. setup overrides the base's setup and is reached only through
 * m_setupTimer, which the constructor starts, so the node is attached after construction returns.
 * The colour slots are pure functions of their argument and keep no state, so QML can call them on
 * any colour value.
 */
#pragma once

#include "ztnodeitem.h"

#include <QColor>
#include <QQmlComponent>
#include <QTimer>

// The native base of the property editor (QML type ItemEditorBase): one plain scene-graph node under
// which the editor's frame, pages and widgets are drawn, the components the editor builds its widgets
// from, and the colour channels the colour widget reads.
class ItemEditor : public ZTNodeItem
{
    Q_OBJECT
    Q_PROPERTY(QQmlComponent* contentDelegate READ contentDelegate WRITE setContentDelegate NOTIFY contentDelegateChanged)
    Q_PROPERTY(QQmlComponent* groupDelegate READ groupDelegate WRITE setGroupDelegate NOTIFY groupDelegateChanged)
    Q_PROPERTY(QQmlComponent* boolDelegate READ boolDelegate WRITE setBoolDelegate NOTIFY boolDelegateChanged)
    Q_PROPERTY(QQmlComponent* numberDelegate READ numberDelegate WRITE setNumberDelegate NOTIFY numberDelegateChanged)
    Q_PROPERTY(QQmlComponent* stringDelegate READ stringDelegate WRITE setStringDelegate NOTIFY stringDelegateChanged)
    Q_PROPERTY(QQmlComponent* pointDelegate READ pointDelegate WRITE setPointDelegate NOTIFY pointDelegateChanged)
    Q_PROPERTY(QQmlComponent* colorDelegate READ colorDelegate WRITE setColorDelegate NOTIFY colorDelegateChanged)
    Q_PROPERTY(QQmlComponent* textureDelegate READ textureDelegate WRITE setTextureDelegate NOTIFY textureDelegateChanged)
    Q_PROPERTY(QQmlComponent* arrayDelegate READ arrayDelegate WRITE setArrayDelegate NOTIFY arrayDelegateChanged)

public:
    // Starts the setup timer; the scene-graph node does not exist yet when the constructor
    // returns.
    explicit ItemEditor(QQuickItem* parent = nullptr);

    QQmlComponent* contentDelegate() const { return m_contentDelegate; }
    QQmlComponent* groupDelegate() const { return m_groupDelegate; }
    QQmlComponent* boolDelegate() const { return m_boolDelegate; }
    QQmlComponent* numberDelegate() const { return m_numberDelegate; }
    QQmlComponent* stringDelegate() const { return m_stringDelegate; }
    QQmlComponent* pointDelegate() const { return m_pointDelegate; }
    QQmlComponent* colorDelegate() const { return m_colorDelegate; }
    QQmlComponent* textureDelegate() const { return m_textureDelegate; }
    QQmlComponent* arrayDelegate() const { return m_arrayDelegate; }
    // Each setter stores the pointer as given; nothing here parents or deletes the component.
    void setContentDelegate(QQmlComponent* component);
    void setGroupDelegate(QQmlComponent* component);
    void setBoolDelegate(QQmlComponent* component);
    void setNumberDelegate(QQmlComponent* component);
    void setStringDelegate(QQmlComponent* component);
    void setPointDelegate(QQmlComponent* component);
    void setColorDelegate(QQmlComponent* component);
    void setTextureDelegate(QQmlComponent* component);
    void setArrayDelegate(QQmlComponent* component);

public slots:
    // A channel of the colour as a real in 0..1.
    qreal readColorPropertyWithRed(const QColor& color) const { return color.redF(); }
    // Each channel slot reads only its argument; for example, QColor(255, 0, 0, 128) gives green 0
    // and alpha 128/255, about 0.502.
    qreal readColorPropertyWithGreen(const QColor& color) const { return color.greenF(); }
    qreal readColorPropertyWithBlue(const QColor& color) const { return color.blueF(); }
    qreal readColorPropertyWithAlpha(const QColor& color) const { return color.alphaF(); }

signals:
    // Each change signal is emitted only when its setter receives a pointer different from the
    // stored one.
    void contentDelegateChanged();
    void groupDelegateChanged();
    void boolDelegateChanged();
    void numberDelegateChanged();
    void stringDelegateChanged();
    void pointDelegateChanged();
    void colorDelegateChanged();
    void textureDelegateChanged();
    void arrayDelegateChanged();

private slots:
    // Connected to m_setupTimer's timeout in the constructor instead of being called directly.
    void setup() override;

private:
    // Started in the constructor and stopped by setup on its first timeout.
    QTimer m_setupTimer;
    // Each delegate stays null until QML assigns a component; the editor then works with whichever
    // component was set last.
    QQmlComponent* m_contentDelegate = nullptr;
    QQmlComponent* m_groupDelegate = nullptr;
    QQmlComponent* m_boolDelegate = nullptr;
    QQmlComponent* m_numberDelegate = nullptr;
    QQmlComponent* m_stringDelegate = nullptr;
    QQmlComponent* m_pointDelegate = nullptr;
    QQmlComponent* m_colorDelegate = nullptr;
    QQmlComponent* m_textureDelegate = nullptr;
    QQmlComponent* m_arrayDelegate = nullptr;
};
