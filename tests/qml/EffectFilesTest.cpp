// The rules for the names of saved effects: a name becomes a file of the effects folder itself, so
// nothing that leaves the folder, hides the file or reads as part of a URL is taken.

#include <gtest/gtest.h>

#include "QmlCall.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>

namespace {

QString problemOf(const QString& name)
{
    static int argc = 1;
    static char arg[] = "EffectFilesTest";
    static char* argv[] = {arg, nullptr};
    static QGuiApplication app(argc, argv);
    static QQmlEngine engine;
    static std::unique_ptr<QObject> checker = [] {
        QQmlComponent component(&engine);
        component.setData("import QtQml 2.15\nimport \"qrc:/qml/EffectFiles.js\" as Files\n"
                          "QtObject { function check(n) { return Files.nameProblem(n) } }\n",
                          QUrl("qrc:/qml/EffectFilesCheck.qml"));
        return std::unique_ptr<QObject>(component.create());
    }();
    if (!checker)
        return "no checker";
    return callQml(checker.get(), "check", {name}).toString();
}

} // namespace

TEST(EffectFiles, plainNamesAreTaken)
{
    for (const char* name : {"Blue", "My Fire 2", "fire_ball-3", "Größer"})
        EXPECT_EQ(problemOf(QString::fromUtf8(name)), "") << name;
}

TEST(EffectFiles, namesThatLeaveTheFolderOrBreakAUrlAreRefusedWithAReason)
{
    for (const char* name : {"", "   ", "../Blue", "a/b", "a\\b", "..", "a..b", ".hidden", "a#b", "a?b",
                             "100%", " Blue", "Blue ", "a:b", "a\nb", "a\"b"})
        EXPECT_NE(problemOf(QString::fromUtf8(name)), "") << name;
    EXPECT_NE(problemOf(QString(101, 'x')), "");
    EXPECT_EQ(problemOf(QString(100, 'x')), "");
    // A file name holds 255 bytes: the name's bytes count, not its characters.
    const QString sun = QString::fromUtf8("\u65e5"), star = QString::fromUtf8("\U0001F31F");
    EXPECT_EQ(problemOf(sun.repeated(66)), "");
    EXPECT_NE(problemOf(sun.repeated(67)), "");
    EXPECT_EQ(problemOf(star.repeated(50)), "");
    EXPECT_EQ(problemOf(QString::fromUtf8("\u00e9").repeated(100)), "");
}
