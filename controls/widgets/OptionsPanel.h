#pragma once
// A panel of check boxes built from a list of options: in one column
// (Columns 1), in one row (Columns 0), or in rows of Columns boxes, each row a
// TRawPanel. Options with a user object get no check box: the caller shows
// them its own way. Building again (SetOptionList, SetOptions) removes the
// check boxes and rows of the earlier build first.

#include "QorTypes.h"
#include "RawPanel.h"

#include <QCheckBox>
#include <QObject>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TOptionsPanelOption {
    QObject* UserObject = nullptr; // when set, no check box is made
    std::string Caption;
    std::string Name;             // reported when checked
    int32_t UserValue = 0;        // kept for the caller
    bool Checked = false;         // the initial state
    QCheckBox* Control = nullptr; // the box made for it, owned by the panel
};
using TOptionsPanelOptions = std::vector<TOptionsPanelOption>;

class TOptionsPanel : public QWidget {
    Q_OBJECT

public:
    explicit TOptionsPanel(QWidget* AParent = nullptr);

    int32_t Columns() const { return columns_; }
    // Takes effect at the next build.
    void SetColumns(int32_t AColumns);
    int32_t FixedControlWidth() const { return fixedControlWidth_; }
    void SetFixedControlWidth(int32_t AWidth) { fixedControlWidth_ = AWidth; }

    // Fires when any option's check box changes.
    std::function<void(QObject* Sender)> OnChange;

    // Appends an option without a control to AOptions; returns its index.
    static int32_t AddOption(TOptionsPanelOptions& AOptions, QObject* AUserObject, const std::string& ACaption,
                             bool AChecked, int32_t AUserValue, const std::string& AName);

    // Replaces the options by copies of the given ones and builds the boxes.
    void SetOptionList(const TOptionsPanelOptions& AOptions);
    // One option per item of AAllNames (split at "," and ";", trimmed, empty
    // items dropped), checked when the same text is among ACheckedNames.
    void SetOptions(const std::string& ACheckedNames, const std::string& AAllNames);

    const TOptionsPanelOptions& Options() const { return options_; }

    // The names of the options whose box exists and is checked, in order.
    void GetCheckedOptions(TStrArray& ANames) const;
    void GetCheckedOptionsText(const std::string& ASeparator, std::string& AResult) const;

protected:
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void ClearControls();
    void BuildControls();
    void ApplyColumnWidths();

    int32_t columns_ = 1;
    int32_t fixedControlWidth_ = 0;
    TOptionsPanelOptions options_;
    std::vector<TRawPanel*> rows_;
};
