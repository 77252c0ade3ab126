#pragma once
// A collapsible group: a header with a check box on the left and an arrow on
// the right, and a content tab below that holds the group's controls. Checking
// the header opens the group and unchecking closes it; the arrow and a click
// on the header's free area only open and close it.
//
// The panel takes as children only its header, content tabs and raw panels; a
// widget of any other class is moved out again (see ChildGuard.h). The content
// tab is made at once; a tab given to a panel without content becomes its
// content, and a content tab that moves away leaves the panel without one.

#include "CheckBoxML.h"
#include "ImageCheckBox.h"
#include "QtBridge.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

class QCheckBox;
class QHBoxLayout;
class QVBoxLayout;
class TCheckPanel;

class TCheckPanelTab : public QWidget {
    Q_OBJECT
public:
    explicit TCheckPanelTab(QWidget* AParent = nullptr);

    bool CreatedByPanel() const { return FCreatedByPanel; }

protected:
    bool event(QEvent* AEvent) override;

private:
    friend class TCheckPanel;
    void ParentChanged();

    QPointer<TCheckPanel> FPanel;
    bool FCreatedByPanel = false;
};

class TCheckPanel : public QWidget {
    Q_OBJECT
public:
    explicit TCheckPanel(QWidget* AParent = nullptr);
    ~TCheckPanel() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& AValue);
    bool Open() const { return FOpen; }
    void SetOpen(bool AValue);
    bool Checked() const { return FChecked; }
    // Acts as a click on the header check box: it opens or closes the group and fires OnChange.
    void SetChecked(bool AValue);
    int CaptionBorderSpacingLeft() const { return FSpacingLeft; }
    void SetCaptionBorderSpacingLeft(int AValue);
    int CaptionBorderSpacingRight() const { return FSpacingRight; }
    void SetCaptionBorderSpacingRight(int AValue);
    int CaptionBorderSpacingTop() const { return FSpacingTop; }
    void SetCaptionBorderSpacingTop(int AValue);
    int CaptionBorderSpacingBottom() const { return FSpacingBottom; }
    void SetCaptionBorderSpacingBottom(int AValue);

    // The tab that callers put the group's controls on; null while there is none.
    TCheckPanelTab* GetContentPanel() const { return FContent; }
    QWidget* Header() const { return FHeader; }
    QCheckBox* HeaderCheckBox() const { return FCheckBox; }
    TImageCheckBox* Arrow() const { return FArrow; }

    std::function<void(QObject* Sender)> OnChange;
    std::function<void(QObject* Sender)> OnClick;

protected:
    void mousePressEvent(QMouseEvent* AEvent) override;
    void childEvent(QChildEvent* AEvent) override;

private:
    friend class TCheckPanelTab;
    void EnsureContent();
    void AdoptContent(TCheckPanelTab* ATab);
    void ForgetContent(const TCheckPanelTab* ATab);
    void ApplyCaptionSpacing();
    void StoreCaptionSpacing(int& AField, int AValue);
    void CheckBoxToggled(bool AChecked);

    QWidget* FHeader;
    TCheckBoxML* FCheckBox;
    TImageCheckBox* FArrow;
    QVBoxLayout* FLayout;
    QHBoxLayout* FHeaderLayout;
    QPointer<TCheckPanelTab> FContent;
    std::string FCaption = "CheckPanel";
    bool FOpen = true;
    bool FChecked = false;
    int FSpacingLeft = 0;
    int FSpacingRight = 0;
    int FSpacingTop = 0;
    int FSpacingBottom = 0;
    bool FDestroying = false;
};
