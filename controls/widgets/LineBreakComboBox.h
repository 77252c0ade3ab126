#pragma once
// A drop-down list of line-break styles by their codes: CRLF, LF and CR, the
// extended breaks (NL, FF, NEL, LS, PS, VT) unless switched off, and on
// request "Auto Detect" (2), "Keep" (3) and "System" (4) first.

#include "CodeListComboBox.h"

using TLineBreakComboBoxChangeNotification = std::function<void(QObject* Sender, int32_t ALineBreak)>;

class TLineBreakComboBox : public TCodeListComboBox {
    Q_OBJECT
public:
    explicit TLineBreakComboBox(QWidget* AOwner = nullptr);

    TLineBreakComboBoxChangeNotification OnSelectionChange;

    int32_t GetLineBreak() const { return Value(); }
    // Selects the item of the code; a code that no item carries changes nothing.
    void SetLineBreak(int32_t ALineBreak) { SelectCode(ALineBreak); }

    bool GetShowItemSystem() const { return showItemSystem_; }
    void SetShowItemSystem(bool AValue);
    bool GetShowExtendedItems() const { return showExtendedItems_; }
    void SetShowExtendedItems(bool AValue);

    // Short name of the code; written through a key or a description.
    std::string GetLineBreakAsString() const;
    void SetLineBreakAsString(const std::string& AText);
    // Key of the code ("CRLF", "LF", "CR", ...).
    std::string GetLineBreakAsIsoString() const;
    void SetLineBreakAsIsoString(const std::string& AText);

protected:
    void CollectCodes(TIntArray& ACodes) const override;
    void NotifySelection(int32_t ACode) override;

private:
    bool showItemSystem_ = false;
    bool showExtendedItems_ = true;
};
