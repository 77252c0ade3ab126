#pragma once
// A picker of an output file format by its extension. The profile chooses the
// items: none (custom), the three default or all 29 image formats as a
// drop-down list ("JPG - JPEG-Image", ...), or "TXT", "LOG", "DAT" with an
// edit field in which any extension can be typed. Extension is the shown text
// up to " - ", trimmed.
//
// A user's pick or typing fires OnChange; the setters fire nothing.

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <string>

enum TFileFormatComboBoxProfile {
    ffpCustom,
    ffpImgDefFromFile,
    ffpImgDefNew,
    ffpImgAllFromFile,
    ffpImgAllNew,
    ffpTextDefFromFile,
    ffpTextDefNew
};

class TFileFormatComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TFileFormatComboBox(QWidget* AOwner = nullptr);

    std::function<void(QObject* Sender)> OnChange;

    TFileFormatComboBoxProfile GetProfile() const { return profile_; }
    void SetProfile(TFileFormatComboBoxProfile AProfile);
    // 0 to 6 refill even when unchanged; other numbers are ignored.
    void SetProfileIndex(int32_t AIndex);

    std::string GetExtension() const;
    // Selects the first item that is the extension or begins with it and a
    // blank (ASCII case ignored); without one, a box with an edit field shows
    // the extension as given.
    void SetExtension(const std::string& AExtension);

    // Refills the items with English captions adapted to the language
    // (1 German, 4 Spanish, 6 French); a later refill is English again.
    void SetLanguage(int32_t ALanguage);
    // Replaces a text in every item and in the shown text; the selected
    // position stays.
    void ReplaceInItems(const std::string& ASearch, const std::string& AReplacement);

    void FillItems();

protected:
    virtual void Change();

private:
    void SetEditField(bool AEditable);

    TFileFormatComboBoxProfile profile_ = ffpCustom;
};
