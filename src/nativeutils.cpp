/*
 * Shows desktop dialogs modally and reports their results as signals, plus URL opening, e-mail and
 * cache clearing. Every dialog method runs the same sequence: it disables the view's items, runs
 * the dialog's own event loop, re-enables the items, and then emits the result. So the signal
 * reaches QML while the calling slot is still on the stack. Text input can also come from the text
 * field delegate, whose signal is forwarded to the same textInputFinished.
 */
#include "nativeutils.h"

#include "items/textfielddelegateqobject.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFocusEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QUrl>
#include <QUrlQuery>

NativeUtils::NativeUtils(QQuickView* view, QObject* parent) : QObject(parent), m_view(view)
{
    // A default delegate is installed at construction, so textInputFinished is always connected to
    // one source. A later call to setTextFieldDelegate adds another.
    setTextFieldDelegate(new TextFieldDelegateQObject(nullptr, false));
}

void NativeUtils::setDisplaySleepEnabled(bool enabled)
{
    if (enabled == m_displaySleepEnabled) {
        return;
    }
    m_displaySleepEnabled = enabled;
    emit displaySleepEnabledChanged(enabled);
}

void NativeUtils::setTextFieldDelegate(QObject* delegate)
{
    // Parenting makes this object delete the delegate. The string-based connect accepts any
    // QObject, but Qt only logs a warning at runtime if it lacks the signal.
    delegate->setParent(this);
    connect(delegate, SIGNAL(textInputFinished(bool, QString)), this,
            SIGNAL(textInputFinished(bool, QString)));
}

void NativeUtils::setSceneGraphCacheClearer(std::function<void()> clearer)
{
    m_sceneGraphCacheClearer = std::move(clearer);
}

void NativeUtils::displayTextInput(const QString& title, const QString& description,
                                   const QString& placeholder, const QString& text)
{
    // For example, text "" with placeholder "Name" opens the dialog holding "Name". Text "Bob"
    // opens it holding "Bob".
    const QString initialText = text.isEmpty() ? placeholder : text;
    bool accepted = false;
    setViewInputEnabled(false);
    const QString entered =
        QInputDialog::getText(nullptr, title, description, QLineEdit::Normal, initialText, &accepted);
    setViewInputEnabled(true);
    emit textInputFinished(accepted, entered);
}

void NativeUtils::displayFileDialog(const QString& title, const QString& nameFilter)
{
    QFileDialog dialog(nullptr, title, QString(), nameFilter);
    // Qt's own dialog: the same on every desktop, and one the program's tests can drive.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    setViewInputEnabled(false);
    // Accepting with no selection still counts as cancelled, so an accepted result always carries
    // a URL.
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedUrls().isEmpty();
    setViewInputEnabled(true);
    emit fileDialogFinished(accepted, accepted ? dialog.selectedUrls().first() : QUrl());
}

void NativeUtils::displayMessageBox(const QString& title, const QString& description, int buttons)
{
    QMessageBox box;
    box.setText(title);
    box.setInformativeText(description);
    // For example, buttons 1 gives Ok alone, while 2 or 3 gives Ok and Cancel. Only bit value 2 is
    // tested.
    box.setStandardButtons((buttons & 2) ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
    setViewInputEnabled(false);
    const int result = box.exec();
    setViewInputEnabled(true);
    // Any answer other than Cancel counts as accepted. With Ok alone, every way of closing the box
    // reports true.
    emit messageBoxFinished(result != QMessageBox::Cancel);
}

void NativeUtils::openUrl(const QString& urlString)
{
    // TolerantMode lets a typed URL with stray spaces or unencoded characters still parse.
    QDesktopServices::openUrl(QUrl(urlString, QUrl::TolerantMode));
}

void NativeUtils::sendEmail(const QString& to, const QString& subject, const QString& message)
{
    QUrl url(QStringLiteral("mailto:") + to, QUrl::TolerantMode);
    QUrlQuery query;
    if (!subject.isEmpty()) {
        query.addQueryItem(QStringLiteral("subject"), QString::fromLatin1(QUrl::toPercentEncoding(subject)));
    }
    if (!message.isEmpty()) {
        query.addQueryItem(QStringLiteral("body"), QString::fromLatin1(QUrl::toPercentEncoding(message)));
    }
    // With no subject and no body the URL stays a bare "mailto:" plus the address, with no
    // trailing "?".
    if (!query.isEmpty()) {
        url.setQuery(query);
    }
    QDesktopServices::openUrl(url);
}

void NativeUtils::clearComponentCache()
{
    // With no view there is no engine to clear, so the call does nothing.
    if (m_view) {
        m_view->engine()->clearComponentCache();
    }
}

void NativeUtils::clearSceneGraphTextureCache()
{
    if (m_sceneGraphCacheClearer) {
        m_sceneGraphCacheClearer();
    }
}

void NativeUtils::vibrate() {}

void NativeUtils::setViewInputEnabled(bool enabled)
{
    if (!m_view) {
        return;
    }
    // Disabling the content item stops mouse and key delivery to every item below it, so the QML
    // can't be used behind the dialog.
    m_view->contentItem()->setEnabled(enabled);
    if (enabled) {
        // The unshown view loses its focus item while a dialog is open; without this keys go nowhere.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(m_view, &focusIn);
    }
}
