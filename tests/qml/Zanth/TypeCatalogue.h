#pragma once

// The QML types the engine registers, found where a game finds them: the C++ types in Qt's type registry
// under the modules "Zanth" and "Box2D" 1.0, and the components the engine library's qmldir lists. For
// each: the writable properties (with their value kinds) and the signals a game can handle.

#include <private/qqmlmetatype_p.h>

#include <QFile>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <memory>

// What kind of value a property takes; the generator draws its values by kind.
enum class ValueKind
{
    Bool,
    Int,
    Real,
    String,
    Url,
    Color,
    Point,
    Size,
    Rect,
    Font,
    List,
    Map,
    Var,
    Enum,
    Object,
    Component,
    Other
};

struct PropertyInfo
{
    QString name;
    ValueKind kind = ValueKind::Other;
    QString typeName;
    // The engine's own (its C++ classes or its QML), not one Qt Quick gives every item.
    bool engineOwned = false;
    QList<int> enumValues;
    // For objects: the class the value must be (or derive from).
    QString objectClass;
};

struct TypeInfo
{
    QString name;
    QString module; // "Zanth" or "Box2D"
    bool fromQmldir = false;
    bool isItem = false;
    QList<PropertyInfo> properties;
    QStringList signalNames; // of the engine's own classes and QML, handlers can be declared for them
    QString className;       // the C++ class behind it (or the QML file's base)
    QString error;           // why it could not be examined
};

inline bool isQtClass(const QMetaObject* metaObject)
{
    const QByteArray name = metaObject->className();
    return name.startsWith("QQuick") || name.startsWith("QQml") || name == "QObject";
}

inline ValueKind kindOf(const QMetaProperty& property)
{
    if (property.isEnumType())
        return ValueKind::Enum;
    const QMetaType type = property.metaType();
    if (type.flags() & QMetaType::PointerToQObject) {
        const QMetaObject* metaObject = type.metaObject();
        return metaObject && metaObject->inherits(&QQmlComponent::staticMetaObject) ? ValueKind::Component
                                                                                    : ValueKind::Object;
    }
    switch (type.id()) {
    case QMetaType::Bool:
        return ValueKind::Bool;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UShort:
        return ValueKind::Int;
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueKind::Real;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return ValueKind::String;
    case QMetaType::QUrl:
        return ValueKind::Url;
    case QMetaType::QColor:
        return ValueKind::Color;
    case QMetaType::QPointF:
    case QMetaType::QPoint:
        return ValueKind::Point;
    case QMetaType::QSizeF:
    case QMetaType::QSize:
        return ValueKind::Size;
    case QMetaType::QRectF:
    case QMetaType::QRect:
        return ValueKind::Rect;
    case QMetaType::QFont:
        return ValueKind::Font;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return ValueKind::List;
    case QMetaType::QVariantMap:
        return ValueKind::Map;
    case QMetaType::QVariant:
        return ValueKind::Var;
    default:
        break;
    }
    const QByteArray name = type.name();
    if (name == "QJSValue")
        return ValueKind::Var;
    if (name.startsWith("QList<") || name.startsWith("QVector<"))
        return ValueKind::List;
    return ValueKind::Other;
}

// The properties a game may write and the signals it may handle, from the object's meta-object.
// Names starting with "_" are the QML library's private state and QObject's own are left out.
inline void examineMetaObject(const QMetaObject* metaObject, TypeInfo& type)
{
    // The most derived class's declaration of a name is the one QML sees (Column's read-only
    // implicitWidth hides Item's writable one).
    QSet<QString> names;
    for (int i = metaObject->propertyCount() - 1; i >= QObject::staticMetaObject.propertyCount(); --i) {
        const QMetaProperty property = metaObject->property(i);
        const QString name = QString::fromLatin1(property.name());
        if (names.contains(name))
            continue;
        names.insert(name);
        // Revisioned properties come with later imports than a game's.
        if (!property.isWritable() || property.revision() || name.startsWith('_') || name == "parent")
            continue;
        PropertyInfo info;
        info.name = name;
        info.kind = kindOf(property);
        if (info.kind == ValueKind::Other)
            continue;
        info.typeName = QString::fromLatin1(property.typeName());
        const QMetaObject* owner = metaObject;
        while (owner->superClass() && i < owner->propertyOffset())
            owner = owner->superClass();
        info.engineOwned = !isQtClass(owner);
        if (info.kind == ValueKind::Enum) {
            const QMetaEnum enumerator = property.enumerator();
            for (int k = 0; k < enumerator.keyCount(); ++k)
                info.enumValues.append(enumerator.value(k));
        }
        if (info.kind == ValueKind::Object && property.metaType().metaObject())
            info.objectClass = QString::fromLatin1(property.metaType().metaObject()->className());
        type.properties.prepend(info);
    }
    QSet<QString> seen;
    for (int i = QObject::staticMetaObject.methodCount(); i < metaObject->methodCount(); ++i) {
        const QMetaMethod method = metaObject->method(i);
        const QString name = QString::fromLatin1(method.name());
        if (method.methodType() != QMetaMethod::Signal || name.startsWith('_') || seen.contains(name))
            continue;
        const QMetaObject* owner = metaObject;
        while (owner->superClass() && i < owner->methodOffset())
            owner = owner->superClass();
        if (isQtClass(owner))
            continue;
        seen.insert(name);
        type.signalNames.append(name);
    }
    type.isItem = metaObject->inherits(&QQuickItem::staticMetaObject);
    const QMetaObject* cppClass = metaObject;
    while (cppClass->superClass() && QByteArray(cppClass->className()).contains("_QML"))
        cppClass = cppClass->superClass();
    type.className = QString::fromLatin1(cppClass->className());
}

// The creatable C++ types of the two modules (one entry per class: "Image" and "SimpleImage" are one).
inline QList<TypeInfo> registeredCppTypes()
{
    QList<TypeInfo> types;
    QSet<const QMetaObject*> seen;
    QList<QQmlType> all = QQmlMetaType::qmlAllTypes();
    std::sort(all.begin(), all.end(), [](const QQmlType& a, const QQmlType& b) {
        return a.module() + a.elementName() < b.module() + b.elementName();
    });
    for (const QQmlType& qmlType : all) {
        const QString module = qmlType.module();
        if ((module != "Zanth" && module != "Box2D") || qmlType.isComposite() ||
            qmlType.elementName().isEmpty() ||
            !qmlType.availableInVersion(QTypeRevision::fromVersion(1, 0)) || !qmlType.isCreatable() ||
            qmlType.isSingleton())
            continue;
        const QMetaObject* metaObject = qmlType.metaObject();
        if (!metaObject || seen.contains(metaObject))
            continue;
        seen.insert(metaObject);
        TypeInfo type;
        type.name = qmlType.elementName();
        type.module = module;
        examineMetaObject(metaObject, type);
        types.append(type);
    }
    return types;
}

// The registered names the catalogue leaves out, with the reason (uncreatable, singleton, a second name).
inline QStringList registeredButNotDeclarable()
{
    QStringList names;
    for (const QQmlType& qmlType : QQmlMetaType::qmlAllTypes()) {
        const QString module = qmlType.module();
        if ((module != "Zanth" && module != "Box2D") || qmlType.isComposite() ||
            qmlType.elementName().isEmpty())
            continue;
        if (qmlType.isSingleton())
            names.append(module + "." + qmlType.elementName() + " (singleton)");
        else if (!qmlType.isCreatable())
            names.append(module + "." + qmlType.elementName() + " (uncreatable)");
    }
    names.sort();
    return names;
}

// The component names the engine library's qmldir lists for games (not its internal ones).
inline QStringList qmldirComponents(const QString& qmldirPath)
{
    QStringList names;
    QFile file(qmldirPath);
    if (!file.open(QIODevice::ReadOnly))
        return names;
    QTextStream in(&file);
    static const QRegularExpression entry(QStringLiteral("^([A-Z]\\w*)\\s+\\d+\\.\\d+\\s+\\S+\\.qml$"));
    while (!in.atEnd()) {
        const QRegularExpressionMatch match = entry.match(in.readLine().trimmed());
        if (match.hasMatch())
            names.append(match.captured(1));
    }
    return names;
}

// A component of the library, examined through an instance made with nothing declared.
inline TypeInfo examineComponent(QQmlEngine& engine, const QString& name)
{
    TypeInfo type;
    type.name = name;
    type.module = QStringLiteral("Zanth");
    type.fromQmldir = true;
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.15\nimport Zanth 1.0 as Z\nZ." + name.toUtf8() + " {}\n",
                      QUrl(QStringLiteral("qrc:/catalogue/") + name + ".qml"));
    std::unique_ptr<QObject> instance(component.create());
    if (!instance) {
        type.error = component.errorString();
        return type;
    }
    examineMetaObject(instance->metaObject(), type);
    return type;
}
