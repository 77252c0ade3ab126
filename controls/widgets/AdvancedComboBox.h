#pragma once
// A combo box that can drop every item with a given text. Like a plain combo
// box it starts with an edit field; OnChange fires on a pick and on typing.

#include <QComboBox>
#include <functional>
#include <string>

class TAdvancedComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TAdvancedComboBox(QWidget* AOwner = nullptr);

    std::function<void(QObject* Sender)> OnChange;

    // Removes every item equal to the text (exact). When the shown text was
    // that text, the first remaining item is selected, or the shown text is
    // cleared when none is left.
    void DeleteItemsWithText(const std::string& AText);

protected:
    void childEvent(QChildEvent* AEvent) override;

private:
    void FireChange();
    void ConnectEditField();
};
