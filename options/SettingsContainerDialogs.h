#pragma once
// The form in which the user fills in a new entry of an options page's list:
// one field per column (a memo, a single-line edit or a check box), built the
// first time Execute shows it and shown without a modal loop.
//
// The object is short-lived: the page fills it, calls Execute and frees it.
// The form outlives it, stays above other windows and frees itself when
// closed. OK hands the fields' values, in record order, to OnOK (check boxes
// "1" or "0", records of no known kind their own Value); the handler is
// skipped once the caller given to the constructor is destroyed. A page
// relabels a form still open after a language switch with RelabelForm.

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

struct TSettingsContainerVirtualListViewDialogControl {
    // 0 multi-line text, 1 single-line text, 2 check box; others show nothing.
    int32_t Kind = 0;
    QString Caption;
    // The initial content; "1" checks a check box.
    QString Value;
};
using TSettingsContainerVirtualListViewDialogControls = std::vector<TSettingsContainerVirtualListViewDialogControl>;

inline constexpr int32_t kListDialogMemo = 0;
inline constexpr int32_t kListDialogEdit = 1;
inline constexpr int32_t kListDialogCheckBox = 2;

using TSettingsContainerVirtualListViewDialogOK = std::function<void(QObject* Sender, const QStringList& AValues)>;

class TSettingsContainerVirtualListViewForm;

class TSettingsContainerVirtualListViewDialog {
public:
    // ACaller, when given, keeps OnOK: once it is destroyed OK calls nothing.
    explicit TSettingsContainerVirtualListViewDialog(QObject* ACaller = nullptr);
    ~TSettingsContainerVirtualListViewDialog();
    TSettingsContainerVirtualListViewDialog(const TSettingsContainerVirtualListViewDialog&) = delete;
    TSettingsContainerVirtualListViewDialog& operator=(const TSettingsContainerVirtualListViewDialog&) = delete;

    // Appends a record; its index.
    int32_t AddControl(int32_t AKind, const QString& ACaption, const QString& AValue);
    // Builds the form when it does not exist yet (records added later do not
    // change a built form), hands it the current OnOK and shows it; True.
    bool Execute();

    const TSettingsContainerVirtualListViewDialogControls& Controls() const { return FControls; }
    // The form while it is open; null before the first Execute and once closed.
    QDialog* Form() const;
    // An open form of this kind (another dialog's Form()) takes this
    // dialog's texts: its title, its buttons, the heading above the check
    // boxes and the records' captions, in record order; what the user typed
    // stays. False for another window.
    bool RelabelForm(QDialog* AForm) const;

    // The form's title, its buttons and the heading above the check boxes;
    // a page sets them in its language.
    QString StrCancel;
    QString StrCaption;
    QString StrOk = QStringLiteral("OK");
    QString StrOptions = QStringLiteral("Options");
    QString StrSearchSubDirs;
    TSettingsContainerVirtualListViewDialogOK OnOK;

private:
    void BuildForm();

    TSettingsContainerVirtualListViewDialogControls FControls;
    QPointer<QObject> FCaller;
    bool FCallerGiven = false;
    QPointer<TSettingsContainerVirtualListViewForm> FForm;
};
