#pragma once

class QObject;
class QString;

// Where Qt Quick would draw something the engine cannot, the engine draws nothing there rather than
// something else, and says so in the log once per kind of thing for the whole run.
class NotDrawnLog
{
public:
    NotDrawnLog() = delete;

    // Logs "Zanth does not draw " and what, the first time this what is told; false when it was already.
    static bool tell(const QString& what);
    // Tells of an item of a kind Qt Quick draws and the engine does not (a BorderImage, a TextInput, a
    // ShaderEffect, ...), the first time one is met; false for every other item.
    static bool tellItem(QObject* item);
};
