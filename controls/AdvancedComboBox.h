#pragma once
// A combo box that can drop every item with a given text.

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
};
