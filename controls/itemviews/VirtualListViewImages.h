#pragma once
// A list of equally sized row images, shared by the list views that draw
// icons or check boxes in their first column, and the two check-box state
// images those lists draw (unchecked at index 0, checked at index 1).

#include <QList>
#include <QPixmap>
#include <cstdint>

class TImageList {
public:
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // Sets the size of the images added from now on.
    void SetSize(int32_t AWidth, int32_t AHeight);
    // Appends the image and gives its index.
    int32_t Add(const QPixmap& AImage);
    void Clear() { images_.clear(); }
    int32_t Count() const { return static_cast<int32_t>(images_.size()); }
    // The image at AIndex; a null pixmap outside the list.
    QPixmap Image(int32_t AIndex) const;

private:
    int32_t width_ = 16;
    int32_t height_ = 16;
    QList<QPixmap> images_;
};

// Sets the list's image size to the style's check-box size and appends the
// check box drawn unchecked and checked on white; callers clear the list first.
void CheckBoxStateImages(TImageList& AImageList);
