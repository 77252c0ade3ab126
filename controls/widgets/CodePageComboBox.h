#pragma once
// A drop-down list of the text encodings a program can write, by their codes:
// ASCII, the ISO and Windows pages, UTF-7, UTF-8, UTF-16 and UTF-32, and on
// request "Auto Detect" (2) and "Keep" (3) first. UTF-8 with byte-order mark
// (65002) and UTF-7 ANSI (64999) are never offered. "WINDOWS" in a caption is
// shortened to "WIN".

#include "CodeListComboBox.h"

using TCodePageComboBoxChangeNotification = std::function<void(QObject* Sender, int32_t ACodePage)>;

class TCodePageComboBox : public TCodeListComboBox {
    Q_OBJECT
public:
    explicit TCodePageComboBox(QWidget* AOwner = nullptr);

    TCodePageComboBoxChangeNotification OnSelectionChange;

    int32_t GetCodePage() const { return Value(); }
    // Selects the item of the code; a code that no item carries changes nothing.
    void SetCodePage(int32_t ACodePage) { SelectCode(ACodePage); }

    // Short name of the code ("UTF-8"); written through any name the text
    // files know.
    std::string GetCodePageAsString() const;
    void SetCodePageAsString(const std::string& AText);
    // Character-set name of the code ("utf-8").
    std::string GetCodePageAsIsoString() const;
    void SetCodePageAsIsoString(const std::string& AText);

protected:
    void CollectCodes(TIntArray& ACodes) const override;
    std::string AdjustCaption(const std::string& ACaption) const override;
    void NotifySelection(int32_t ACode) override;
};
