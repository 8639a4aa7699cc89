#pragma once

#include <QObject>

// What the game window's closing signal hands QML: setting accepted to false keeps the window open.
class WindowCloseEvent : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool accepted READ accepted WRITE setAccepted NOTIFY acceptedChanged)

public:
    using QObject::QObject;

    bool accepted() const { return m_accepted; }
    void setAccepted(bool accepted);

signals:
    void acceptedChanged();

private:
    bool m_accepted = true;
};
