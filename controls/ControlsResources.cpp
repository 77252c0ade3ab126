/*
 * Registers the library's Qt resources a single time and loads its pictures by lower-cased name.
 */
#include "ControlsResources.h"

#include <QFile>
#include <QString>

// Q_INIT_RESOURCE must be expanded outside any namespace.
static void RegisterControlsQrc() { Q_INIT_RESOURCE(controls); }

void InitControlsResources()
{
    // A function-local static is initialised only once, even with concurrent callers, so the
    // resource is registered a single time.
    static const bool registered = [] {
        RegisterControlsQrc();
        return true;
    }();
    (void)registered;
}

QPixmap LoadControlsPicture(const std::string& AName)
{
    InitControlsResources();
    const QString path =
        QStringLiteral(":/controls/") + QString::fromStdString(AName).toLower() + QStringLiteral(".png");
    if (!QFile::exists(path))
        return {};
    return QPixmap(path);
}
