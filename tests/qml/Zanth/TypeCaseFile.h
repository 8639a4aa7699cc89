#pragma once

// A case of the type generator as it is kept: one line per fact, the QML the case runner loads made from
// it. The three declarations of the type (two orders, then once more with handlers) hold the same values,
// so each value is written once:
//
//   // what the case shows
//   case "Zanth.Sprite" Z.Sprite item        type name, element, item or object
//   declare width: 10                        in the first order
//   second width ...                         the declared names in the second order
//   live width ...                           the order of the last declaration (else the first's)
//   change width = NaN                       run-time writes, in order
//   on onRunningChanged: { visible = false } handlers added to the last declaration
//   child B.DebugDraw { world: parent }      declared inside every instance, the one with nothing too
//   helper helperBody B.Body                 instances beside the case ("helpers" alone: none)
//
// A file that is QML already (a case written by hand) loads as it stands.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTextStream>

struct TypeCaseFile
{
    QStringList comments;
    QString typeName;
    QString element;
    bool isItem = true;
    QList<QPair<QString, QString>> declarations; // name, declaration
    QStringList secondOrder;
    QStringList liveOrder;
    QStringList changes;
    QStringList handlers;
    QStringList children;
    bool hasHelpers = false;
    QList<QPair<QString, QString>> helpers; // id, element

    QByteArray text() const
    {
        QString out;
        QTextStream s(&out);
        for (const QString& comment : comments)
            s << comment << "\n";
        s << "case \"" << typeName << "\" " << element << (isItem ? " item\n" : " object\n");
        for (const auto& entry : declarations)
            s << "declare " << entry.second << "\n";
        s << "second " << secondOrder.join(' ') << "\n";
        if (!liveOrder.isEmpty())
            s << "live " << liveOrder.join(' ') << "\n";
        for (const QString& change : changes)
            s << "change " << change << "\n";
        for (const QString& handler : handlers)
            s << "on " << handler << "\n";
        for (const QString& child : children)
            s << "child " << child << "\n";
        if (hasHelpers && helpers.isEmpty())
            s << "helpers\n";
        for (const auto& helper : helpers)
            s << "helper " << helper.first << " " << helper.second << "\n";
        s.flush();
        return out.toUtf8();
    }

    // The QML of a kept case; QML as it stands; empty for a line of neither.
    static QByteArray toQml(const QByteArray& file)
    {
        TypeCaseFile c;
        QHash<QString, QString> byName;
        for (const QString& line : QString::fromUtf8(file).split('\n')) {
            const QString keyword = line.section(' ', 0, 0);
            const QString rest = line.section(' ', 1);
            if (line.startsWith("//") && c.typeName.isEmpty()) {
                c.comments.append(line);
            } else if (line.startsWith("import ")) {
                return file;
            } else if (keyword == "case") {
                c.typeName = rest.section('"', 1, 1);
                c.element = rest.section('"', 2).section(' ', 1, 1);
                c.isItem = rest.endsWith(" item");
            } else if (keyword == "declare") {
                c.declarations.append({rest.section(':', 0, 0), rest});
                byName.insert(rest.section(':', 0, 0), rest);
            } else if (keyword == "second") {
                c.secondOrder = rest.split(' ', Qt::SkipEmptyParts);
            } else if (keyword == "live") {
                c.liveOrder = rest.split(' ', Qt::SkipEmptyParts);
            } else if (keyword == "change") {
                c.changes.append(rest);
            } else if (keyword == "on") {
                c.handlers.append(rest);
            } else if (keyword == "child") {
                c.children.append(rest);
            } else if (keyword == "helpers" || keyword == "helper") {
                c.hasHelpers = true;
                if (keyword == "helper")
                    c.helpers.append({rest.section(' ', 0, 0), rest.section(' ', 1)});
            } else if (!line.isEmpty()) {
                return {};
            }
        }
        if (c.typeName.isEmpty())
            return {};
        QStringList names, first, second, live;
        for (const auto& entry : c.declarations) {
            names << "\"" + entry.first + "\"";
            first << entry.second;
        }
        for (const QString& name : c.secondOrder)
            second << byName.value(name);
        for (const QString& name : c.liveOrder)
            live << byName.value(name);
        if (c.liveOrder.isEmpty())
            live = first;
        QString out;
        QTextStream s(&out);
        for (const QString& comment : c.comments)
            s << comment << "\n";
        s << "import QtQuick 2.15\nimport Zanth 1.0 as Z\nimport Box2D 1.0 as B\n\n";
        s << "Z.GameWindow {\n    id: fuzzRoot\n    width: 320; height: 240; displayFpsEnabled: false\n";
        s << "    readonly property string typeName: \"" << c.typeName << "\"\n";
        s << "    readonly property bool isItem: " << (c.isItem ? "true" : "false") << "\n";
        s << "    readonly property var declared: [" << names.join(", ") << "]\n";
        s << "    readonly property int changeCount: " << c.changes.size() << "\n";
        s << "    function change(target, step) {\n        switch (step) {\n";
        for (int i = 0; i < c.changes.size(); ++i)
            s << "        case " << i << ": target." << c.changes[i] << "; break\n";
        s << "        }\n    }\n";
        s << "    function make(component) { return component.createObject(host) }\n";
        if (c.children.isEmpty())
            s << "    property Component pristine: Component { " << c.element << " {} }\n";
        else
            s << "    property Component pristine: Component { " << c.element << " {\n            "
              << c.children.join("\n            ") << "\n        } }\n";
        const auto component = [&](const char* name, const QStringList& lines) {
            s << "    property Component " << name << ": Component {\n        " << c.element << " {\n";
            for (const QString& line : lines)
                s << "            " << line << "\n";
            s << "        }\n    }\n";
        };
        component("first", first + c.children);
        component("second", second + c.children);
        component("live", live + c.handlers + c.children);
        s << "    Component { id: plainComponent; Item { width: 10; height: 10 } }\n";
        s << "    QtObject { id: plainObject; objectName: \"plainObject\" }\n";
        s << "    Item { id: host; objectName: \"host\"; width: 200; height: 200 }\n";
        s << "    Item { id: elsewhere; objectName: \"elsewhere\"; x: 40; y: 40; width: 100; height: 100 }\n";
        if (c.hasHelpers) {
            s << "    Item {\n        id: helpers\n";
            for (const auto& helper : c.helpers)
                s << "        " << helper.second << " { id: " << helper.first << "; objectName: \""
                  << helper.first << "\" }\n";
            s << "    }\n";
        }
        s << "}\n";
        s.flush();
        return out.toUtf8();
    }
};
