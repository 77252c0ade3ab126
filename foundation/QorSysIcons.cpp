/*
 * Turns extensions and paths into 16 x 16 pixmaps appended to one growing list whose positions
 * serve as image indexes. AddIcon is the single entry: mode 0 looks an icon up by extension alone
 * and caches its index in FExtensionCache, mode 1 classes an existing path with KindOfPath and
 * picks a drive, folder, special or file icon. Icons come from the desktop theme through the MIME
 * database, else from the style's standard icons, and ToListImage pads them to the list's square.
 * Images are only appended, so an index once returned stays valid.
 */
#include "QorSysIcons.h"

#include "QorBasic.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <QStyle>

#include <sys/stat.h>

namespace {

QString ToQString(const std::string& AText) { return QString::fromStdString(AText); }

// Special: pipes, sockets and devices, whose content is never read.
enum class PathKind { Missing, Drive, Folder, File, Special };

// A mount point stands in for a drive.
PathKind KindOfPath(const std::string& APath)
{
    // stat follows symbolic links, so a link is classed by its target and a dangling one is
    // Missing.
    struct stat st;
    if (APath.empty() || stat(APath.c_str(), &st) != 0)
        return PathKind::Missing;
    if (S_ISREG(st.st_mode))
        return PathKind::File;
    if (!S_ISDIR(st.st_mode))
        return PathKind::Special;
    struct stat parent;
    // A directory whose ".." lies on another device, or is the same inode as at the root, counts
    // as a drive, as does one whose ".." cannot be read.
    const std::string up = APath + (APath.back() == '/' ? ".." : "/..");
    if (stat(up.c_str(), &parent) != 0 || parent.st_dev != st.st_dev || parent.st_ino == st.st_ino)
        return PathKind::Drive;
    return PathKind::Folder;
}

QIcon ThemeIcon(const QMimeType& AMime)
{
    if (!AMime.isValid())
        return {};
    QIcon icon = QIcon::fromTheme(AMime.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(AMime.genericIconName());
    return icon;
}

// The theme's icon, else the style's standard one: a machine without an icon
// theme still gets a picture for every file, folder and drive.
QIcon IconOrStandard(QIcon AIcon, QStyle::StandardPixmap AStandard)
{
    if (!AIcon.isNull())
        return AIcon;
    if (QStyle* style = QApplication::style())
        return style->standardIcon(AStandard);
    return {};
}

QIcon IconForExtension(const std::string& AExtension)
{
    QMimeDatabase mimes;
    // The extension is matched on a made-up name only, so no file needs to exist; an empty
    // extension takes the generic byte-stream type.
    const QString name = "file." + ToQString(AExtension).toLower();
    const QMimeType mime = AExtension.empty() ? mimes.mimeTypeForName("application/octet-stream")
                                              : mimes.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    return IconOrStandard(ThemeIcon(mime), QStyle::SP_FileIcon);
}

QIcon IconForPath(const std::string& APath)
{
    switch (KindOfPath(APath)) {
    case PathKind::Missing:
        return {};
    case PathKind::Drive:
        return IconOrStandard(QIcon::fromTheme("drive-harddisk"), QStyle::SP_DriveHDIcon);
    case PathKind::Folder:
        return IconOrStandard(QIcon::fromTheme("folder"), QStyle::SP_DirIcon);
    case PathKind::Special:
        // Pipes, sockets and devices are matched by name only, so their content is never opened.
        return IconOrStandard(
            ThemeIcon(QMimeDatabase().mimeTypeForFile(ToQString(APath), QMimeDatabase::MatchExtension)),
            QStyle::SP_FileIcon);
    case PathKind::File:
        break;
    }
    const QString path = ToQString(APath);
    // An icon file shows itself.
    if (UTF8UpperCase(GetFileExtNoDot(APath)) == "ICO") {
        // The format is decided from the content; an unreadable icon file falls through to the
        // MIME icon below.
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        const QImage image = reader.read();
        if (!image.isNull())
            return QIcon(QPixmap::fromImage(image));
    }
    QMimeDatabase mimes;
    return IconOrStandard(ThemeIcon(mimes.mimeTypeForFile(path)), QStyle::SP_FileIcon);
}

// Exactly ASize x ASize, the icon centred when it comes smaller.
QPixmap ToListImage(const QIcon& AIcon, int ASize)
{
    QPixmap pixmap = AIcon.pixmap(ASize, ASize);
    if (pixmap.isNull())
        return pixmap;
    // With the ratio reset, width and height compare in device pixels, so a 32 x 32 high-DPI
    // pixmap gets scaled down.
    pixmap.setDevicePixelRatio(1.0);
    if (pixmap.width() == ASize && pixmap.height() == ASize)
        return pixmap;
    const QPixmap scaled = pixmap.scaled(ASize, ASize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap image(ASize, ASize);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // A 16 x 12 image at size 16 is drawn at (0, 2) onto the transparent square.
    painter.drawPixmap((ASize - scaled.width()) / 2, (ASize - scaled.height()) / 2, scaled);
    return image;
}

} // namespace

TSysIconsImageList::TSysIconsImageList(QObject* AOwner) : QObject(AOwner) { }

int32_t TSysIconsImageList::AddIcon(const std::string& AText, int32_t AMode)
{
    if (AMode == 0) {
        // -1 marks an extension not yet cached; only successes are cached, so a failing extension
        // is tried again on every call.
        const int32_t cached = FExtensionCache.Get(AText, -1);
        if (cached >= 0)
            return cached;
    }
    const QIcon icon = AMode == 0 ? IconForExtension(AText) : IconForPath(AText);
    if (icon.isNull())
        return -1;
    const QPixmap image = ToListImage(icon, FIconSize);
    if (image.isNull())
        return -1;
    FImages.append(image);
    const int32_t index = static_cast<int32_t>(FImages.size()) - 1;
    if (AMode == 0)
        FExtensionCache.Put(AText, index);
    return index;
}

int32_t TSysIconsImageList::GetIconIndex(const std::string& AFileName)
{
    // The extension of the name part only: a dot in a folder name is no extension.
    const std::string extension = UTF8UpperCase(GetFileExtNoDot(AFileName));
    // EXE and ICO files are fetched by path in mode 1, so each call adds a new image.
    if (extension == "EXE" || extension == "ICO")
        return AddIcon(AFileName, 1);
    return AddIcon(extension, 0);
}

int32_t TSysIconsImageList::GetFolderIconIndex(const std::string& AFolder)
{
    // A failed first attempt leaves -1, so the next call tries again with its own folder.
    if (FFolderIconIndex == -1)
        FFolderIconIndex = AddIcon(AFolder, 1);
    return FFolderIconIndex;
}

int32_t TSysIconsImageList::GetPathIconIndex(const std::string& APath) { return AddIcon(APath, 1); }

QPixmap TSysIconsImageList::Image(int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= FImages.size())
        return {};
    return FImages.at(AIndex);
}
