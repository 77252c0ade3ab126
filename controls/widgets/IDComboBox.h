#pragma once
// A combo box whose items stand for values known by a text id and an integer
// id, so captions can follow the language while the stored value stays. Each
// item is a record (caption text id, string id, integer id, fixed caption);
// the owner sets the shown texts after adding items and after every language
// change: the language table's text of the caption text id when it is 0 or
// more, else the fixed caption.
//
// A user's pick sets both selected ids, fires OnSelectionChange and then
// OnChange; the selection setters fire nothing.

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using TIDComboBoxChangeNotification =
    std::function<void(QObject* Sender, const std::string& AElementStrID, int32_t AElementIntID)>;

struct TIDComboBoxItem {
    int32_t CaptionTextId = -1;
    std::string StrId;
    int32_t IntId = 0;
    std::string Caption;
};

using TIDComboBoxItems = std::vector<TIDComboBoxItem>;

class TIDComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TIDComboBox(QWidget* AOwner = nullptr);

    TIDComboBoxChangeNotification OnSelectionChange;
    std::function<void(QObject* Sender)> OnChange;

    // Appends a record and an item with an empty text; returns its index.
    int32_t AddItem(int32_t ACaptionTextId, const std::string& ACaption, const std::string& AStrId, int32_t AIntId);
    int32_t AddItemByTextId(int32_t ACaptionTextId, const std::string& AStrId, int32_t AIntId);

    // Index of the first record with the id (text compared with case), or -1.
    int32_t FindIntId(int32_t AIntId) const;
    int32_t FindStrId(const std::string& AStrId) const;

    const std::string& GetSelectedStrId() const { return selectedStrId_; }
    void SetSelectedStrId(const std::string& AStrId);
    int32_t GetSelectedIntId() const { return selectedIntId_; }
    void SetSelectedIntId(int32_t AIntId);

    // -1 and the empty text outside the records.
    int32_t GetCaptionTextIdAt(int32_t AIndex) const;
    std::string GetCaptionAt(int32_t AIndex) const;
    int32_t GetCount() const { return static_cast<int32_t>(items_.size()); }
    int32_t Count() const { return GetCount(); }

    bool GetAllowEditing() const { return isEditable(); }
    void SetAllowEditing(bool AValue);

protected:
    virtual void Change();

private:
    void SelectRecord(int32_t AIndex);

    TIDComboBoxItems items_;
    std::string selectedStrId_;
    int32_t selectedIntId_ = -1;
};
