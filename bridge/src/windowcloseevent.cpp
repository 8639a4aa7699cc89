/*
 * Holds the accepted flag of a window close request and signals only when the value really
 * changes.
 */
#include "windowcloseevent.h"

void WindowCloseEvent::setAccepted(bool accepted)
{
    if (m_accepted == accepted)
        return;
    m_accepted = accepted;
    emit acceptedChanged();
}
