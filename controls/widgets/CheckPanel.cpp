#include "CheckPanel.h"

#include "ChildGuard.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QChildEvent>
#include <QEvent>
#include <QMouseEvent>

namespace {

// The header strip: a press on its free area opens or closes the group.
class TCheckPanelHeader : public QWidget {
public:
    explicit TCheckPanelHeader(QWidget* AParent) : QWidget(AParent) {}
    std::function<void()> OnClick;

protected:
    void mousePressEvent(QMouseEvent* AEvent) override
    {
        QWidget::mousePressEvent(AEvent);
        AEvent->accept();
        if (OnClick)
            OnClick();
    }
};

} // namespace

TCheckPanelTab::TCheckPanelTab(QWidget* AParent) : QWidget(AParent) { ParentChanged(); }

bool TCheckPanelTab::event(QEvent* AEvent)
{
    const bool result = QWidget::event(AEvent);
    if (AEvent->type() == QEvent::ParentChange)
        ParentChanged();
    return result;
}

void TCheckPanelTab::ParentChanged()
{
    auto* newPanel = qobject_cast<TCheckPanel*>(parentWidget());
    if (FPanel && FPanel != newPanel) {
        TCheckPanel* oldPanel = FPanel;
        FPanel = nullptr;
        oldPanel->ForgetContent(this);
    }
    if (newPanel != nullptr && newPanel != FPanel && !newPanel->FDestroying && !newPanel->FContent) {
        FPanel = newPanel;
        newPanel->AdoptContent(this);
    }
}

TCheckPanel::TCheckPanel(QWidget* AParent)
    : QWidget(AParent), FHeader(nullptr), FCheckBox(nullptr), FArrow(nullptr), FLayout(nullptr), FHeaderLayout(nullptr)
{
    resize(150, 100);
    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);

    auto* header = new TCheckPanelHeader(this);
    header->OnClick = [this] { SetOpen(!FOpen); };
    FHeader = header;
    FHeaderLayout = new QHBoxLayout(FHeader);
    FHeaderLayout->setSpacing(0);

    // A long caption wraps within the panel's width instead of widening it.
    FCheckBox = new TCheckBoxML(FHeader);
    FCheckBox->SetCaption(FCaption);
    FCheckBox->setChecked(FChecked);
    // toggled, not clicked: a change from code must act as the user's click.
    connect(FCheckBox, &QCheckBox::toggled, this, [this](bool AChecked) { CheckBoxToggled(AChecked); });

    FArrow = new TImageCheckBox(FHeader);
    FArrow->SetIconSize(10);
    FArrow->setFixedSize(FArrow->sizeHint());
    FArrow->SetChecked(FOpen);
    FArrow->OnChange = [this](QObject*) { SetOpen(FArrow->Checked()); };

    FHeaderLayout->addWidget(FCheckBox);
    FHeaderLayout->addStretch(1);
    FHeaderLayout->addWidget(FArrow);
    FLayout->addWidget(FHeader);
    // Any room the content leaves stays below the header.
    FLayout->addStretch(0);
    ApplyCaptionSpacing();
    EnsureContent();
}

TCheckPanel::~TCheckPanel()
{
    FDestroying = true;
    // Qt frees the content with the panel; it must not call back into it then.
    if (FContent)
        FContent->FPanel = nullptr;
}

void TCheckPanel::EnsureContent()
{
    if (FDestroying || FContent)
        return;
    // Made with the panel as parent rather than moved in, so that it can be
    // shown at once.
    auto* tab = new TCheckPanelTab(this);
    tab->FCreatedByPanel = true;
}

void TCheckPanel::AdoptContent(TCheckPanelTab* ATab)
{
    FContent = ATab;
    // Between the header and the stretch: open, the content's stretch factor
    // takes the room; closed, the stretch keeps the header at the top.
    FLayout->insertWidget(1, ATab, 1);
    ATab->setVisible(FOpen);
    // QWidget::setParent hides the widget after telling it of its new parent,
    // so a tab moved in gets its visibility again once the move is complete.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (FContent)
                FContent->setVisible(FOpen);
        },
        Qt::QueuedConnection);
}

void TCheckPanel::ForgetContent(const TCheckPanelTab* ATab)
{
    if (FContent != ATab)
        return;
    FContent = nullptr;
    FLayout->removeWidget(const_cast<TCheckPanelTab*>(ATab));
}

void TCheckPanel::childEvent(QChildEvent* AEvent)
{
    QWidget::childEvent(AEvent);
    if (AEvent->added())
        RefuseChildLater(*this, AEvent->child(), [this](const QWidget& AChild) {
            return &AChild == FHeader || AChild.inherits("TCheckPanelTab") || AChild.inherits("TRawPanel");
        });
}

void TCheckPanel::CheckBoxToggled(bool AChecked)
{
    FChecked = AChecked;
    SetOpen(AChecked);
    if (OnChange)
        OnChange(this);
}

void TCheckPanel::SetOpen(bool AValue)
{
    if (AValue == FOpen)
        return;
    FOpen = AValue;
    FArrow->SetChecked(AValue);
    if (FContent)
        FContent->setVisible(AValue);
}

void TCheckPanel::SetChecked(bool AValue)
{
    if (AValue == FChecked)
        return;
    FChecked = AValue;
    FCheckBox->setChecked(AValue);
}

void TCheckPanel::SetCaption(const std::string& AValue)
{
    if (AValue == FCaption)
        return;
    FCaption = AValue;
    FCheckBox->SetCaption(AValue);
}

void TCheckPanel::ApplyCaptionSpacing()
{
    // Left goes before the check box, right after the arrow; top and bottom around both.
    FHeaderLayout->setContentsMargins(FSpacingLeft, FSpacingTop, FSpacingRight, FSpacingBottom);
}

void TCheckPanel::StoreCaptionSpacing(int& AField, int AValue)
{
    if (AValue == AField)
        return;
    AField = AValue;
    ApplyCaptionSpacing();
}

void TCheckPanel::SetCaptionBorderSpacingLeft(int AValue) { StoreCaptionSpacing(FSpacingLeft, AValue); }
void TCheckPanel::SetCaptionBorderSpacingRight(int AValue) { StoreCaptionSpacing(FSpacingRight, AValue); }
void TCheckPanel::SetCaptionBorderSpacingTop(int AValue) { StoreCaptionSpacing(FSpacingTop, AValue); }
void TCheckPanel::SetCaptionBorderSpacingBottom(int AValue) { StoreCaptionSpacing(FSpacingBottom, AValue); }

void TCheckPanel::mousePressEvent(QMouseEvent* AEvent)
{
    QWidget::mousePressEvent(AEvent);
    // Presses that a header or content widget ignored arrive here too; only
    // the panel's own surface counts as a click.
    if (childAt(AEvent->position().toPoint()) != nullptr)
        return;
    if (OnClick)
        OnClick(this);
}
