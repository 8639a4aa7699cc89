#include "notdrawnlog.h"

#include <QSet>
#include <QString>
#include <QtDebug>

bool NotDrawnLog::tell(const QString& what)
{
    static QSet<QString> told;
    if (told.contains(what))
        return false;
    told.insert(what);
    qWarning().noquote() << "Zanth does not draw" << what;
    return true;
}
