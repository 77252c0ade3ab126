/*
 * Builds a panel of check boxes from a list of options and reads their checked state back.
 * SetOptionList copies the options and rebuilds the panel. ClearControls deletes the boxes, row
 * panels and layout of the earlier build. BuildControls then lays the boxes out in one row
 * (Columns 0), in one column (1), or in rows of Columns boxes each. Options with a UserObject get
 * no box, so their Control stays null and the readers pass them over. ApplyColumnWidths shares the
 * width among the columns on each resize unless a fixed control width is set.
 */
#include "OptionsPanel.h"

#include "QorBasic.h"
#include "QtBridge.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

TOptionsPanel::TOptionsPanel(QWidget* AParent) : QWidget(AParent)
{
    resize(300, 50);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The count is only stored; boxes already built keep their layout until SetOptionList builds them
// again.
void TOptionsPanel::SetColumns(int32_t AColumns)
{
    if (AColumns != columns_)
        columns_ = AColumns;
}

// Appends to the caller's list, not the panel's, and returns the new option's index; the list
// reaches the panel through SetOptionList.
int32_t TOptionsPanel::AddOption(TOptionsPanelOptions& AOptions, QObject* AUserObject, const std::string& ACaption,
                                 bool AChecked, int32_t AUserValue, const std::string& AName)
{
    TOptionsPanelOption option;
    option.UserObject = AUserObject;
    option.Caption = ACaption;
    option.Name = AName;
    option.UserValue = AUserValue;
    option.Checked = AChecked;
    AOptions.push_back(option);
    return static_cast<int32_t>(AOptions.size()) - 1;
}

void TOptionsPanel::SetOptionList(const TOptionsPanelOptions& AOptions)
{
    ClearControls();
    options_ = AOptions;
    // Copied Control pointers belong to no build of this panel; they are cleared so that
    // ClearControls never deletes them.
    for (TOptionsPanelOption& option : options_)
        option.Control = nullptr;
    BuildControls();
}

void TOptionsPanel::SetOptions(const std::string& ACheckedNames, const std::string& AAllNames)
{
    const TCharSet separators(",;");
    TStrArray checked, all;
    SplitByCharSet(ACheckedNames, true, true, true, separators, checked);
    SplitByCharSet(AAllNames, true, true, true, separators, all);
    TOptionsPanelOptions options;
    // The order follows AAllNames, and a name is checked when it appears anywhere in
    // ACheckedNames.
    for (const std::string& name : all) {
        const bool isChecked = std::find(checked.begin(), checked.end(), name) != checked.end();
        AddOption(options, nullptr, name, isChecked, 0, name);
    }
    SetOptionList(options);
}

void TOptionsPanel::GetCheckedOptions(TStrArray& ANames) const
{
    for (const TOptionsPanelOption& option : options_) {
        if (option.Control && option.Control->isChecked())
            ANames.push_back(option.Name);
    }
}

void TOptionsPanel::GetCheckedOptionsText(const std::string& ASeparator, std::string& AResult) const
{
    TStrArray names;
    GetCheckedOptions(names);
    AResult.clear();
    // Example: names "a" and "b" with ", " give "a, b"; no checked box gives an empty text.
    for (size_t i = 0; i < names.size(); ++i)
        AResult += (i > 0 ? ASeparator : "") + names[i];
}

// Controls of an earlier build would stay on the panel, shown but never read.
void TOptionsPanel::ClearControls()
{
    for (TOptionsPanelOption& option : options_) {
        delete option.Control;
        option.Control = nullptr;
    }
    for (TRawPanel* row : rows_)
        delete row;
    rows_.clear();
    // The old layout must go, because Qt installs no second layout on a widget that still has one.
    delete layout();
}

void TOptionsPanel::BuildControls()
{
    // Columns 0 lines the boxes up side by side; any other count stacks boxes or rows from top to
    // bottom.
    QBoxLayout* main = columns_ == 0 ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                                     : static_cast<QBoxLayout*>(new QVBoxLayout(this));
    // Every box keeps 2 pixels above and below it.
    constexpr int kBoxSpacing = 2;
    if (columns_ == 1) {
        main->setContentsMargins(0, kBoxSpacing, 0, kBoxSpacing);
        main->setSpacing(2 * kBoxSpacing);
    } else if (columns_ == 0) {
        main->setContentsMargins(0, kBoxSpacing, 0, kBoxSpacing);
        main->setSpacing(0);
    } else {
        main->setContentsMargins(0, 0, 0, 0);
        main->setSpacing(0);
    }
    QBoxLayout* rowLayout = nullptr;
    QWidget* rowParent = this;
    for (size_t k = 0; k < options_.size(); ++k) {
        TOptionsPanelOption& option = options_[k];
        // A row starts at each multiple of the count. With 3 columns and 7 options, rows start at
        // 0, 3 and 6, and the last row holds one box. Rows are started before options with a
        // UserObject are skipped, so a row may hold fewer boxes.
        if (columns_ > 1 && k % static_cast<size_t>(columns_) == 0) {
            auto* row = new TRawPanel(this);
            rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, kBoxSpacing, 0, kBoxSpacing);
            rowLayout->setSpacing(0);
            main->addWidget(row);
            if (isVisible())
                row->show();
            rows_.push_back(row);
            rowParent = row;
        }
        if (option.UserObject)
            continue;
        auto* box = new QCheckBox(Utf8ToQString(option.Caption), rowParent);
        box->setChecked(option.Checked);
        // Tag holds the option's index in options_.
        box->setProperty("Tag", static_cast<int>(k));
        box->setMinimumWidth(fixedControlWidth_);
        connect(box, &QCheckBox::toggled, this, [this] {
            if (OnChange)
                OnChange(this);
        });
        option.Control = box;
        // A box added to a shown panel would only appear after the next event loop pass.
        if (isVisible())
            box->show();
        if (columns_ > 1)
            rowLayout->addWidget(box);
        else
            main->addWidget(box);
    }
    // The closing stretch packs the boxes toward the start of each row or of the panel.
    if (columns_ > 1) {
        for (TRawPanel* row : rows_)
            static_cast<QBoxLayout*>(row->layout())->addStretch(1);
    } else {
        main->addStretch(1);
    }
    ApplyColumnWidths();
    // The panel sizes itself to its boxes, inside a container's layout or alone.
    updateGeometry();
    resize(width(), sizeHint().height());
}

void TOptionsPanel::ApplyColumnWidths()
{
    if (fixedControlWidth_ != 0 || columns_ <= 1)
        return;
    // Example: 300 pixels over 3 columns gives 300 / 3 - 3 = 97 pixels per box.
    const int width = this->width() / columns_ - columns_;
    for (TOptionsPanelOption& option : options_) {
        if (option.Control)
            option.Control->setMinimumWidth(width);
    }
}

void TOptionsPanel::resizeEvent(QResizeEvent* AEvent)
{
    // Widths are set before the base class handles the resize.
    ApplyColumnWidths();
    QWidget::resizeEvent(AEvent);
}
