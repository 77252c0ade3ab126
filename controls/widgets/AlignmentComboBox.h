#pragma once
// A drop-down list of the horizontal alignments: "Left", "Right", "Center",
// stored as "left", "right" and "center".

#include "EnumPickerComboBox.h"
#include "QorTypes.h"

using TAlignmentComboBoxChangeNotification = std::function<void(QObject* Sender, TAlignment AAlignment)>;

class TAlignmentComboBox : public TEnumPickerComboBox<TAlignment> {
public:
    explicit TAlignmentComboBox(QWidget* AOwner = nullptr);

    TAlignment GetAlignment() const { return Value(); }
    void SetAlignment(TAlignment AValue);
    std::string GetAlignmentAsText() const;
    // Only the exact stored texts are taken; anything else is ignored.
    void SetAlignmentAsText(const std::string& AText);

    const std::string& GetStrAlignLeft() const { return strAlignLeft_; }
    void SetStrAlignLeft(const std::string& AText) { SetStoredCaption(strAlignLeft_, taLeftJustify, AText); }
    const std::string& GetStrAlignRight() const { return strAlignRight_; }
    void SetStrAlignRight(const std::string& AText) { SetStoredCaption(strAlignRight_, taRightJustify, AText); }
    const std::string& GetStrAlignCenter() const { return strAlignCenter_; }
    void SetStrAlignCenter(const std::string& AText) { SetStoredCaption(strAlignCenter_, taCenter, AText); }
    // Replaces the three captions; the caption properties keep their texts.
    void SetCaptions(const std::string& ALeft, const std::string& ARight, const std::string& ACenter);

private:
    std::string strAlignLeft_ = "Left";
    std::string strAlignRight_ = "Right";
    std::string strAlignCenter_ = "Center";
};
