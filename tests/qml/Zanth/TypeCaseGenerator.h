/*
 * Writes one case of the type generator for a catalogued type as the kept text that TypeCaseFile
 * reads back. The type's properties are first put in a seed-fixed order that is the same for every
 * case index, so each index takes a different slice of that order. The generator is then reseeded
 * per case, and values, run-time writes and signal handlers are drawn from it. Drawing a value for
 * an object property can declare a helper instance as a side effect, which is why m_helpers is
 * cleared at the start of generate and read at its end.
 */
#pragma once

// Writes one case of the type generator: a QML file that declares the type with some of its writable
// properties set to values from the edges of their kind, in two orders, lists the changes a game makes at
// run time, and declares the type once more with handlers of its own signals that disable, hide, destroy
// or move it and its parent. The case runner reads everything it needs from the file, so the file alone
// replays the case (TypeCaseFile: how it is written).

#include "TypeCaseFile.h"
#include "TypeCatalogue.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <random>

// Keeps a reference to the catalogue, so the list passed in must outlive the generator.
class TypeCaseGenerator
{
public:
    // existingImage: a URL of an image the engine has, for the values that are valid.
    TypeCaseGenerator(const QList<TypeInfo>& catalogue, QString existingImage)
        : m_catalogue(catalogue), m_existingImage(std::move(existingImage))
    {
    }

    // The most properties one case sets; a type with more gets more cases, so that every property is set.
    static constexpr int kPropertiesPerCase = 28;

    // Ceiling division with a floor of one: 60 properties give (60 + 27) / 28 = 3 cases, and a
    // type with no properties still gets one case.
    static int casesToCoverAll(const TypeInfo& type)
    {
        return std::max<int>(1, int((type.properties.size() + kPropertiesPerCase - 1) / kPropertiesPerCase));
    }

    QByteArray generate(const TypeInfo& type, quint64 seed, int caseIndex)
    {
        // The type's properties in an order fixed by the seed; case n takes the n-th slice of each kind.
        m_random.seed(seed ^ (qHash(type.module + "." + type.name) * 0x9E3779B97F4A7C15ull));
        QList<PropertyInfo> own, inherited;
        for (const PropertyInfo& property : type.properties)
            (property.engineOwned ? own : inherited).append(property);
        std::shuffle(own.begin(), own.end(), m_random);
        std::shuffle(inherited.begin(), inherited.end(), m_random);
        // Reseeded with the case index, so cases of one type draw different values, changes and
        // handlers.
        m_random.seed(seed * 1000003u + quint64(caseIndex) + qHash(type.name));
        // The engine's own properties and those Qt Quick gives every item, shared out over the cases.
        const int cases = casesToCoverAll(type);
        // Each kind is cut into slices of its own size so both kinds are spread over the cases.
        // For example, with 30 own and 40 inherited properties there are 3 cases, giving slices of
        // 10 and 14. Case 2 takes own[20..29] and inherited[28..39, 0, 1], because slice wraps
        // round the list.
        QList<PropertyInfo> chosen = slice(own, caseIndex, int((own.size() + cases - 1) / cases)) +
                                     slice(inherited, caseIndex, int((inherited.size() + cases - 1) / cases));
        // helperFor fills this while values are drawn below; clearing it keeps helpers of the
        // previous call out of this case.
        m_helpers.clear();

        // The declared values, with minimum-maximum pairs turned round.
        QList<QPair<QString, QString>> declarations;
        for (const PropertyInfo& property : chosen)
            declarations.append({property.name, declaration(property, value(property))});
        // Overwrites the drawn text of a matched minimum-maximum pair with a bare literal, so both
        // declaration orders carry the inverted values.
        invertNeighbours(chosen, [&](const QString& name, const QString& text) {
            for (auto& entry : declarations)
                if (entry.first == name)
                    entry.second = name + ": " + text;
        });
        // Copied after the inversion, so the second order holds exactly the same texts as the
        // first and only the order differs.
        QList<QPair<QString, QString>> secondOrder = declarations;
        std::shuffle(declarations.begin(), declarations.end(), m_random);
        std::shuffle(secondOrder.begin(), secondOrder.end(), m_random);

        // Run-time writes: each chosen property once from the edges, some once more with a usual value,
        // and the pairs turned round again.
        QStringList changes;
        for (const PropertyInfo& property : chosen) {
            changes.append(property.name + " = " + value(property).text);
            if (chance(0.3))
                changes.append(property.name + " = " + usual(property).text);
        }
        // The inverted pair is appended after the edge writes, but the shuffle below can place its
        // two writes anywhere among them.
        invertNeighbours(
            chosen, [&](const QString& name, const QString& text) { changes.append(name + " = " + text); });
        std::shuffle(changes.begin(), changes.end(), m_random);

        // No live order is set, so TypeCaseFile's QML declares the handler instance in the first
        // order.
        TypeCaseFile out;
        out.comments
            << QString("// %1.%2, seed %3, case %4: replay with RegisteredTypesProgram --run <this file>")
                   .arg(type.module, type.name)
                   .arg(seed)
                   .arg(caseIndex);
        out.typeName = type.module + "." + type.name;
        // The B. and Z. prefixes match the import aliases that TypeCaseFile::toQml writes.
        out.element = (type.module == "Box2D" ? "B." : "Z.") + type.name;
        out.isItem = type.isItem;
        out.declarations = declarations;
        for (const auto& entry : secondOrder)
            out.secondOrder << entry.first;
        out.changes = changes;
        out.handlers = handlers(type);
        // Always set, so the QML declares the helpers Item even when no helper was drawn
        // ("helpers" alone in the file).
        out.hasHelpers = true;
        // m_helpers is a QMap, so the helpers come out sorted by id.
        for (auto it = m_helpers.cbegin(); it != m_helpers.cend(); ++it)
            out.helpers.append({it.key(), it.value()});
        return out.text();
    }

private:
    // A drawn value. Brace initialisation with the text alone leaves literal false, which forces
    // the value into parentheses in a declaration.
    struct Value
    {
        QString text;
        bool literal = false; // may stand as a literal in a declaration
    };

    // Takes size entries starting at caseIndex * size, wrapping with the modulo. A list no longer
    // than size comes back whole, and this also covers an empty list, whose size is 0.
    static QList<PropertyInfo> slice(const QList<PropertyInfo>& all, int caseIndex, int size)
    {
        if (all.size() <= size)
            return all;
        QList<PropertyInfo> out;
        for (int i = 0; i < size; ++i)
            out.append(all[(caseIndex * size + i) % all.size()]);
        return out;
    }

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_random) < p; }
    // The list must not be empty; each caller passes a fixed list or one it has checked.
    template <typename T> const T& pick(const QList<T>& list)
    {
        return list[int(std::uniform_int_distribution<qsizetype>(0, list.size() - 1)(m_random))];
    }

    // A literal stays bare 70% of the time; anything else, and 30% of literals, is wrapped in
    // parentheses.
    QString declaration(const PropertyInfo& property, const Value& v)
    {
        // A literal is set as the object is made, an expression is a binding evaluated after all
        // literals: both kinds are tried.
        return property.name + ": " + (v.literal && chance(0.7) ? v.text : "(" + v.text + ")");
    }

    // Wrong types every kind is given now and then.
    Value wrongType()
    {
        // These have no literal flag, so a wrong type is always declared in parentheses.
        static const QStringList texts = {
            "\"abc\"", "true",       "null", "undefined", "({})",
            "[]",      "[1, \"a\"]", "-1",   "NaN",       "(function() { return 1 })"};
        return {pick(texts)};
    }

    // The odds are 20% usual, then 16% (0.8 × 0.2) wrong type, and the remaining 64% an edge of
    // the kind.
    Value value(const PropertyInfo& property)
    {
        if (chance(0.2))
            return usual(property);
        if (chance(0.2))
            return wrongType();
        return edge(property);
    }

    Value edge(const PropertyInfo& p)
    {
        static const QStringList numbers = {"-1",   "0",     "1",     "-32", "2147483647", "-2147483648",
                                            "1e12", "-1e12", "1e308", "0.5", "1e-300",     "4000000"};
        static const QStringList specials = {"NaN", "Infinity", "-Infinity", "Number.MAX_VALUE", "-0"};
        switch (p.kind) {
        case ValueKind::Bool:
            return {pick(QStringList{"true", "false"}), true};
        case ValueKind::Int:
        case ValueKind::Real: {
            // The specials are expressions rather than literals.
            if (chance(0.3))
                return {pick(specials)};
            // The compiler refuses a literal out of an int's range for an int.
            const QString number = pick(numbers);
            // toInt decides the literal flag for Int. For example, "2147483647" and "4000000"
            // parse and stay literal, while "1e12" and "0.5" do not and are parenthesised. Every
            // number is a literal for Real.
            bool isInt = false;
            number.toInt(&isInt);
            return {number, p.kind == ValueKind::Real || isInt};
        }
        case ValueKind::String:
            // The generated strings ("x".repeat, String(NaN)) are expressions, so they are not
            // literal.
            return pick(QList<Value>{{"\"\"", true},
                                     {"\"x\".repeat(100000)"},
                                     {"\"%s%n%x\"", true},
                                     {"\"\\u0000\"", true},
                                     {"\"../../../../../etc/passwd\"", true},
                                     {"\"ünïcødé 文字 \\n\\t\"", true},
                                     {"\"null\"", true},
                                     {"String(NaN)"}});
        case ValueKind::Url:
            return pick(QList<Value>{{"\"\"", true},
                                     {"\"file:///nonexistent/nothing.png\"", true},
                                     {"\"qrc:/nonexistent/nothing.json\"", true},
                                     {"\"missing-file.png\"", true},
                                     {"\"../../missing/../x.plist\"", true},
                                     {"\"nowhere:nothing\"", true},
                                     {"\"file:///tmp\"", true},
                                     {"\"file:///\" + \"x\".repeat(5000)"},
                                     {"\"image://nothing/x\"", true},
                                     {"\"data:image/png;base64,AAAA\"", true}});
        case ValueKind::Color:
            // Only the two valid colours are literals; the invalid ones, including "" and "#12",
            // are always parenthesised.
            return pick(QList<Value>{{"\"#80ff0000\"", true},
                                     {"\"transparent\"", true},
                                     {"\"notacolor\""},
                                     {"\"\""},
                                     {"\"#12\""},
                                     {"Qt.rgba(2, -1, NaN, 0.5)"},
                                     {"Qt.rgba(NaN, NaN, NaN, NaN)"},
                                     {"Qt.rgba(0, 0, 0, -1)"}});
        case ValueKind::Point:
            return {pick(QStringList{"Qt.point(0, 0)", "Qt.point(-1, -1)", "Qt.point(NaN, Infinity)",
                                     "Qt.point(1e12, -1e12)", "Qt.point(-Infinity, NaN)",
                                     "Qt.point(4000000, 4000000)"})};
        case ValueKind::Size:
            return {pick(QStringList{"Qt.size(-5, -5)", "Qt.size(0, 0)", "Qt.size(NaN, 1)",
                                     "Qt.size(1e9, 1e9)", "Qt.size(Infinity, -Infinity)"})};
        case ValueKind::Rect:
            return {pick(QStringList{"Qt.rect(0, 0, 0, 0)", "Qt.rect(-10, -10, -5, -5)",
                                     "Qt.rect(NaN, 0, Infinity, 1)", "Qt.rect(0, 0, 1e9, 1e9)"})};
        case ValueKind::Font:
            return {pick(QStringList{"Qt.font({pixelSize: -1})", "Qt.font({pointSize: 0})",
                                     "Qt.font({pixelSize: 2000})", "Qt.font({family: \"\"})",
                                     "Qt.font({family: \"x\".repeat(1000), bold: true, pointSize: NaN})"})};
        case ValueKind::List:
            return {pick(QStringList{"[]", "[1, \"a\", null, undefined]", "[NaN, Infinity]",
                                     "new Array(1000).fill(1)", "[\"x\".repeat(100000)]", "[[1, [2, [3]]]]",
                                     "[Qt.point(1, 2), ({})]", "[host, null]"})};
        case ValueKind::Map:
            return {pick(QStringList{"({})", "({a: NaN, b: undefined, c: null})",
                                     "({nested: {deep: [1, 2]}})", "({\"\": \"\"})"})};
        // Draws an edge of a random concrete kind. Clearing objectClass makes the Object branch
        // skip helperFor and pick from the fixed ids, and the literal flag is dropped.
        case ValueKind::Var: {
            static const QList<ValueKind> kinds = {ValueKind::Int,    ValueKind::String, ValueKind::Url,
                                                   ValueKind::Point,  ValueKind::List,   ValueKind::Map,
                                                   ValueKind::Object, ValueKind::Color};
            PropertyInfo as = p;
            as.kind = pick(kinds);
            as.objectClass.clear();
            return {edge(as).text};
        }
        case ValueKind::Enum:
            // Half the time a real enumerator value, when the enum has any; otherwise an
            // out-of-range number or a string.
            return chance(0.5) && !p.enumValues.isEmpty()
                       ? Value{QString::number(pick(p.enumValues))}
                       : Value{pick(QStringList{"-1", "99", "2147483647", "\"notakey\""})};
        case ValueKind::Object:
            // The fixed names are ids that TypeCaseFile::toQml declares in every case (host,
            // fuzzRoot, elsewhere, plainObject).
            if (chance(0.4))
                if (const QString helper = helperFor(p.objectClass); !helper.isEmpty())
                    return {helper};
            return {pick(QStringList{"null", "undefined", "host", "fuzzRoot", "elsewhere", "plainObject"})};
        case ValueKind::Component:
            return {pick(QStringList{"null", "undefined", "plainComponent", "plainObject"})};
        case ValueKind::Other:
            break;
        }
        // ValueKind::Other, which the catalogue leaves out, falls through to undefined.
        return {"undefined"};
    }

    // Values a game usually gives.
    Value usual(const PropertyInfo& p)
    {
        switch (p.kind) {
        case ValueKind::Bool:
            return {pick(QStringList{"true", "false"}), true};
        case ValueKind::Int:
            return {pick(QStringList{"2", "3", "10", "16", "64"}), true};
        case ValueKind::Real:
            return {pick(QStringList{"0.25", "0.5", "2.5", "10", "40"}), true};
        case ValueKind::String:
            return {pick(QStringList{"\"abc\"", "\"hello world\"", "\"level1\""}), true};
        case ValueKind::Url:
            // The one value in this file that points at an image the engine has.
            return {"\"" + m_existingImage + "\"", true};
        case ValueKind::Color:
            return {pick(QStringList{"\"#336699\"", "\"red\"", "\"#ff00ff00\""}), true};
        case ValueKind::Point:
            return {"Qt.point(10, 20)"};
        case ValueKind::Size:
            return {"Qt.size(32, 24)"};
        case ValueKind::Rect:
            return {"Qt.rect(1, 2, 30, 40)"};
        case ValueKind::Font:
            return {"Qt.font({pixelSize: 12})"};
        case ValueKind::List:
            return {"[1, 2, 3]"};
        case ValueKind::Map:
            return {"({a: 1, b: \"two\"})"};
        case ValueKind::Var:
            return {pick(QStringList{"1", "\"abc\"", "[1, 2]", "({a: 1})"})};
        case ValueKind::Enum:
            return {p.enumValues.isEmpty() ? QString("0") : QString::number(pick(p.enumValues))};
        case ValueKind::Object: {
            const QString helper = helperFor(p.objectClass);
            // elsewhere is an Item id in every case, used when no registered type fits the class.
            return {helper.isEmpty() ? QString("elsewhere") : helper};
        }
        case ValueKind::Component:
            return {"plainComponent"};
        case ValueKind::Other:
            break;
        }
        return {"undefined"};
    }

    // An instance of a registered type of the class the property takes, declared beside the case.
    QString helperFor(const QString& objectClass)
    {
        // Qt's own classes and untyped objects get no helper, so the caller falls back to the
        // fixed ids.
        if (objectClass.isEmpty() || objectClass == "QObject" || objectClass.startsWith("QQuick"))
            return {};
        QList<const TypeInfo*> fitting;
        // Components from the qmldir are skipped; only registered C++ types are declared as
        // helpers.
        for (const TypeInfo& type : m_catalogue)
            if (!type.fromQmldir && (type.className == objectClass || inherits(type, objectClass)))
                fitting.append(&type);
        if (fitting.isEmpty())
            return {};
        const TypeInfo* type = pick(fitting);
        // The id comes from the type name, so picking the same type twice reuses one instance;
        // insert writes the same element again.
        const QString id = "helper" + type->name;
        m_helpers.insert(id, (type->module == "Box2D" ? "B." : "Z.") + type->name);
        return id;
    }

    static bool inherits(const TypeInfo& type, const QString& className)
    {
        // Looks up the registered type at version 1.0 and walks its meta-object chain, comparing
        // each class name with the wanted one.
        const QQmlType qmlType =
            QQmlMetaType::qmlType(type.module + "/" + type.name, QTypeRevision::fromVersion(1, 0));
        for (const QMetaObject* m = qmlType.metaObject(); m; m = m->superClass())
            if (className == QLatin1String(m->className()))
                return true;
        return false;
    }

    // Pairs such as minimumX and maximumX get a minimum above the maximum.
    template <typename Apply> void invertNeighbours(const QList<PropertyInfo>& chosen, Apply apply)
    {
        // The alternation tries "minimum" before "min" at each position, so the whole word is
        // captured when present.
        static const QRegularExpression minimum(QStringLiteral("(minimum|min)"),
                                                QRegularExpression::CaseInsensitiveOption);
        for (const PropertyInfo& low : chosen) {
            if (low.kind != ValueKind::Int && low.kind != ValueKind::Real && low.kind != ValueKind::Point)
                continue;
            const QRegularExpressionMatch match = minimum.match(low.name);
            if (!match.hasMatch())
                continue;
            for (const PropertyInfo& high : chosen) {
                QString expected = low.name;
                // For example, "minimumX" becomes "maximumX" and "minZoom" becomes "maxZoom". A
                // capitalised word keeps its capital, so "zoomMin" becomes "zoomMax". The pair
                // counts only if a property of that exact name and the same kind was chosen.
                const QString word = match.captured(1);
                const bool capital = word[0].isUpper();
                const QString replacement = (word.size() > 3 ? QString("maximum") : QString("max"));
                expected.replace(match.capturedStart(1), word.size(),
                                 capital ? replacement.left(1).toUpper() + replacement.mid(1) : replacement);
                if (high.name != expected || high.kind != low.kind)
                    continue;
                const bool point = low.kind == ValueKind::Point;
                // The minimum gets 100 and the maximum 10 (or the Qt.point equivalents), so the
                // minimum lies above the maximum.
                apply(low.name, point ? "Qt.point(100, 100)" : "100");
                apply(high.name, point ? "Qt.point(10, 10)" : "10");
            }
        }
    }

    // Handlers of the type's own signals (and of its creation and destruction) that change the object
    // and its parent from inside.
    QStringList handlers(const TypeInfo& type)
    {
        QStringList signalNames = type.signalNames;
        // The creation and destruction attachments are added to the type's own signals, and at
        // most 5 of the shuffled list get handlers.
        signalNames << "Component.completed"
                    << "Component.destruction";
        std::shuffle(signalNames.begin(), signalNames.end(), m_random);
        const QStringList itemActions = {
            "enabled = false",    "visible = false",           "destroy()",
            "parent = elsewhere", "parent.visible = false",    "parent.enabled = false",
            "parent.destroy()",   "parent.parent = elsewhere", "parent = null"};
        const QStringList objectActions = {"destroy()", "host.visible = false", "host.destroy()"};
        QStringList out;
        for (int i = 0; i < std::min<qsizetype>(signalNames.size(), 5); ++i) {
            QString name = signalNames[i];
            QString prefix;
            // Strips the 10-character "Component." so the name can be capitalised, then puts it
            // back. For example, "completed" becomes "Component.onCompleted" and "runningChanged"
            // becomes "onRunningChanged".
            if (name.startsWith("Component.")) {
                prefix = "Component.";
                name = name.mid(10);
            }
            // Plain objects have no parent or visibility of their own, so their actions reach the
            // host Item by id instead.
            const QString action = pick(type.isItem ? itemActions : objectActions);
            out.append(prefix + "on" + name.left(1).toUpper() + name.mid(1) + ": { " + action + " }");
        }
        return out;
    }

    const QList<TypeInfo>& m_catalogue;
    QString m_existingImage;
    std::mt19937_64 m_random;
    QMap<QString, QString> m_helpers;
};
