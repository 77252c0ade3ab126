#pragma once
// An image list of 16 x 16 file, folder and drive icons that fills itself on
// demand from the desktop's icon theme, so list and tree controls can show
// file icons by image index. Icons of ordinary files are cached per
// extension; executables and icon files are fetched per file. For the GUI
// thread only; needs a QApplication.

#include "QorHashTables.h"

#include <QList>
#include <QObject>
#include <QPixmap>

#include <cstdint>
#include <string>

class TSysIconsImageList : public QObject {
public:
    explicit TSysIconsImageList(QObject* AOwner = nullptr);

    // Mode 0: the icon of files with the extension AText (no file needed),
    // cached; mode 1: the icon of the existing path AText. The new image
    // index, or -1 when there is no icon (a path that does not exist).
    int32_t AddIcon(const std::string& AText, int32_t AMode);
    // Per upper-case extension; EXE and ICO files per path.
    int32_t GetIconIndex(const std::string& AFileName);
    // The first folder asked for provides the icon of every folder.
    int32_t GetFolderIconIndex(const std::string& AFolder);
    // Drive, folder or file; never cached, so every call adds an image.
    int32_t GetPathIconIndex(const std::string& APath);

    int32_t FolderIconIndex() const { return FFolderIconIndex; }
    void SetFolderIconIndex(int32_t AValue) { FFolderIconIndex = AValue; }

    int32_t Width() const { return FIconSize; }
    int32_t Height() const { return FIconSize; }
    int32_t Count() const { return static_cast<int32_t>(FImages.size()); }
    // The image at AIndex; a null pixmap for an index outside the list.
    QPixmap Image(int32_t AIndex) const;

private:
    TStrIntHashTable FExtensionCache{263};
    int32_t FFolderIconIndex = -1;
    int32_t FIconSize = 16;
    QList<QPixmap> FImages;
};
