#pragma once
// A drop-down list of the vertical alignments. The items read "Top",
// "Bottom", "Center" in this order, which is not the order of the values;
// they are stored as "top", "center" and "bottom".

#include "EnumPickerComboBox.h"
#include "QorTypes.h"

using TAlignmentVerticalComboBoxChangeNotification =
    std::function<void(QObject* Sender, TAlignmentVertical AVerticalAlignment)>;

class TAlignmentVerticalComboBox : public TEnumPickerComboBox<TAlignmentVertical> {
public:
    explicit TAlignmentVerticalComboBox(QWidget* AOwner = nullptr);

    TAlignmentVertical GetAlignment() const { return Value(); }
    void SetAlignment(TAlignmentVertical AValue);
    std::string GetAlignmentAsText() const;
    // Only the exact stored texts are taken; anything else is ignored.
    void SetAlignmentAsText(const std::string& AText);

    const std::string& GetStrAlignTop() const { return strAlignTop_; }
    void SetStrAlignTop(const std::string& AText) { SetStoredCaption(strAlignTop_, tavTop, AText); }
    const std::string& GetStrAlignBottom() const { return strAlignBottom_; }
    void SetStrAlignBottom(const std::string& AText) { SetStoredCaption(strAlignBottom_, tavBottom, AText); }
    const std::string& GetStrAlignCenter() const { return strAlignCenter_; }
    void SetStrAlignCenter(const std::string& AText) { SetStoredCaption(strAlignCenter_, tavCenter, AText); }
    // Replaces the three captions; the caption properties keep their texts.
    void SetCaptions(const std::string& ATop, const std::string& ABottom, const std::string& ACenter);

private:
    std::string strAlignTop_ = "Top";
    std::string strAlignBottom_ = "Bottom";
    std::string strAlignCenter_ = "Center";
};
