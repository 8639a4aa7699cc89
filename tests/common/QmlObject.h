#pragma once

#include <QByteArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

// The object the QML text describes, made in the engine as if read from url (relative imports and file
// lookups start there); null, and a test failure naming the component's errors, when it cannot be made.
inline std::unique_ptr<QObject> createQml(QQmlEngine* engine, const QByteArray& qml, const QUrl& url = QUrl())
{
    QQmlComponent component(engine);
    component.setData(qml, url);
    std::unique_ptr<QObject> object(component.create());
    if (!object)
        ADD_FAILURE() << component.errorString().toStdString();
    return object;
}
