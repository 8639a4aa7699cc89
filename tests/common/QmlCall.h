#pragma once

#include <QJSValue>
#include <QMetaMethod>
#include <QObject>
#include <QVariant>

#include <gtest/gtest.h>

#include <initializer_list>

// Calls a QML function; arguments left out are undefined, as in QML. A JS object or array result comes
// back as a variant map or list.
inline QVariant callQml(QObject* object, const char* function, const QVariantList& arguments = {})
{
    const QMetaObject* meta = object->metaObject();
    for (int index = meta->methodCount() - 1; index >= 0; --index) {
        const QMetaMethod method = meta->method(index);
        if (method.name() != function || method.parameterCount() < arguments.size() ||
            method.parameterCount() > 8)
            continue;
        QVariant values[8];
        for (qsizetype i = 0; i < arguments.size(); ++i)
            values[i] = arguments[i];
        QGenericArgument passed[8];
        for (int i = 0; i < method.parameterCount(); ++i)
            passed[i] = Q_ARG(QVariant, values[i]);
        QVariant result;
        if (!method.invoke(object, Q_RETURN_ARG(QVariant, result), passed[0], passed[1], passed[2],
                           passed[3], passed[4], passed[5], passed[6], passed[7]))
            ADD_FAILURE() << "the QML function " << function << " could not be called";
        if (result.metaType() == QMetaType::fromType<QJSValue>())
            return result.value<QJSValue>().toVariant();
        return result;
    }
    ADD_FAILURE() << "no QML function " << function << " taking " << arguments.size() << " arguments";
    return QVariant();
}

// The value at a path of keys through nested maps (a JS object's properties); invalid past a missing key.
inline QVariant valueAt(QVariant value, std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
        value = value.toMap().value(QString::fromUtf8(key));
    return value;
}
