/*
 * Shows a file's properties without blocking the caller. It first asks the desktop file manager,
 * over the D-Bus session bus, to open its own properties window for the path. When there is no
 * bus, or that call returns an error, it opens a small dialog of its own instead. That dialog is
 * built from QFileInfo and shows the path, the size, the modified and accessed times in the
 * locale's long format, and a permissions string. The D-Bus reply is handled by a watcher whenever
 * it arrives.
 */
#include "FileListViewProperties.h"

#include "QtBridge.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDateTime>
#include <QDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QUrl>

namespace {

// Builds nine characters in owner, group and other order, each a letter when its bit is set and
// '-' otherwise; for example, read and write for the owner plus read for group and other gives
// "rw-r--r--".
QString PermissionText(QFile::Permissions APermissions)
{
    const std::pair<QFile::Permission, char> bits[] = {
        {QFile::ReadOwner, 'r'}, {QFile::WriteOwner, 'w'}, {QFile::ExeOwner, 'x'},
        {QFile::ReadGroup, 'r'}, {QFile::WriteGroup, 'w'}, {QFile::ExeGroup, 'x'},
        {QFile::ReadOther, 'r'}, {QFile::WriteOther, 'w'}, {QFile::ExeOther, 'x'},
    };
    QString text;
    for (const auto& [bit, letter] : bits)
        text += APermissions.testFlag(bit) ? QChar(letter) : QChar('-');
    return text;
}

} // namespace

QWidget* ShowOwnFilePropertiesWindow(const std::string& APath, QWidget* AParent)
{
    auto* window = new QDialog(AParent, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    const QFileInfo info(Utf8ToQString(APath));
    // fileName() is empty for a path that ends in a separator, so the title falls back to the
    // whole path.
    window->setWindowTitle(info.fileName().isEmpty() ? info.filePath() : info.fileName());
    auto* form = new QFormLayout(window);
    const QLocale locale;
    // Each value is a selectable label with its own object name, so the text can be copied and the
    // label found by name.
    auto addRow = [&](const char* ACaption, const QString& AValue, const char* AName) {
        auto* value = new QLabel(AValue, window);
        value->setObjectName(AName);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(QString::fromLatin1(ACaption), value);
    };
    addRow("Path:", info.absoluteFilePath(), "path");
    // A folder gets an empty size row instead of a number.
    addRow("Size:", info.isDir() ? QString() : locale.formattedDataSize(info.size()), "size");
    addRow("Modified:", locale.toString(info.lastModified(), QLocale::LongFormat), "modified");
    addRow("Accessed:", locale.toString(info.lastRead(), QLocale::LongFormat), "accessed");
    addRow("Permissions:", PermissionText(info.permissions()), "permissions");
    window->show();
    return window;
}

void ShowFileProperties(const std::string& APath, QWidget* AParent)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                       "org.freedesktop.FileManager1", "ShowItemProperties");
    // ShowItemProperties takes a list of URIs and a startup id; the id is sent empty.
    message << QStringList{QUrl::fromLocalFile(Utf8ToQString(APath)).toString()} << QString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus no file manager can answer, so our own window opens at once.
    if (!bus.isConnected()) {
        ShowOwnFilePropertiesWindow(APath, AParent);
        return;
    }
    // The call gives up after 3000 ms and then finishes with an error. The watcher is a child of
    // AParent, so it is freed with the parent.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, 3000), AParent);
    // The QPointer turns null if the parent is destroyed before the reply, and APath is copied
    // into the lambda because the caller's string may be gone by then.
    QPointer<QWidget> parent(AParent);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, parent, APath] {
        watcher->deleteLater();
        // Any error reply, including a timeout or no service on the bus, opens our own window, but
        // only while the parent still exists.
        if (watcher->isError() && parent)
            ShowOwnFilePropertiesWindow(APath, parent);
    });
}
