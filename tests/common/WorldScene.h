#pragma once

#include <QByteArray>

// A game window of 120 x 90 points whose `world` item (shown, filling it) holds the body, with `away` for an
// item in no window and act(step) passed on to world.act(step). moreImports: import lines the body needs.
inline QByteArray worldSceneText(const char* body, const char* moreImports = "")
{
    return QByteArray("import QtQuick 2.15\nimport QtQuick.Window 2.15\n") + moreImports + R"(import Zanth 1.0
GameWindow { id: game; width: 120; height: 90; displayFpsEnabled: false
    property Item away: null
    function act(step) { world.act(step) }
    Item { id: world; objectName: "world"; width: 120; height: 90
)" + body + "\n    }\n}\n";
}
