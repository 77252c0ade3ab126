#pragma once
// An edit field with a "..." button on its right (for a path or a value picked
// in a dialog). The composite never takes the focus itself: it forwards it to
// the edit. Value is the edit's text; its setter writes the edit, so OnChange
// fires for a new value exactly as it does for typing, and not at all for the
// value it already holds.

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <string>

class TEditWithButton : public QWidget {
    Q_OBJECT

public:
    explicit TEditWithButton(QWidget* AParent = nullptr);

    std::string Value() const { return value_; }
    // Also shown as the edit's hint, so a long path can be read in full.
    void SetValue(const std::string& AValue);

    std::function<void(QObject* Sender)> OnChange;
    std::function<void(QObject* Sender)> OnButtonClick;

    // With AutoSize the height follows the edit's preferred height.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool AAutoSize);

    bool Focused() const;
    void SetFocus();

    QLineEdit* Edit() const { return edit_; }
    QToolButton* Button() const { return button_; }

    // Only a height is preferred; the width is left to the container.
    QSize sizeHint() const override;

private:
    void EditChanged(const QString& AText);

    QLineEdit* edit_;
    QToolButton* button_;
    std::string value_;
    bool autoSize_ = false;
};
