#pragma once
// The adding-filter dialog of a file list: name filter, extension filter (a
// free list, or check boxes over the offered extensions), adding options,
// whether the filters also apply to single files, and what happens to listed
// files that no longer match. The caller sets the properties, calls Execute
// and reads them back when it gives OK: every close copies the controls back,
// Cancel included. The window is built at the first Execute and kept, so a
// second Execute shows the controls as they were left.

#include "QorTypes.h"

#include <memory>
#include <string>

class QCheckBox;
class QDialog;
class QLineEdit;
class QRadioButton;
class TOptionsPanel;

class TFileFilterOptionsDialog {
public:
    TFileFilterOptionsDialog();
    ~TFileFilterOptionsDialog();
    TFileFilterOptionsDialog(const TFileFilterOptionsDialog&) = delete;
    TFileFilterOptionsDialog& operator=(const TFileFilterOptionsDialog&) = delete;

    std::string FilterNameStr;
    bool FilterNameMatchCase = true;
    bool FilterNameIsRegEx = false;
    std::string FilterExtensionCurrent;
    std::string FilterExtensionGeneral;
    bool SearchSubDirs = true;
    bool AddHiddenFiles = false;
    bool AddOnlyTextFiles = false;
    bool ShowOptionOnlyTextFiles = false;
    bool ApplyFilterForSingleFiles = false;
    TAlwaysNeverAskOption UpdateFileListAfterFilterChange = anaOptAsk;

    std::string StrCaption, StrOk = "OK", StrCancel = "Cancel", StrName = "Name", StrMatchCase = "Match Case",
                            StrInterpretAsRegex = "Interpret as Regular Expression", StrExtension = "Extension",
                            StrFilterDesMultiCommaSemicolon, StrFormat = "Format", StrOptionen = "Options",
                            StrSearchSubDirs = "Search Subfolders",
                            StrIncludeHiddenFilesAndFolders = "Include Hidden Files and Folders",
                            StrOnlyTextFiles = "Only Text Files", StrSettings = "Settings",
                            StrApplicationApply = "Application", StrApplyFilterOnlyForFolderSearch,
                            StrApplyFilterAlsoForSingleFiles, StrUpdateN = "Update",
                            StrUpdateFileListAfterFilterChange = "Update File List after Filter Change",
                            StrAlways = "Always", StrNever = "Never", StrAsk = "Ask";

    // The modal result (kModalOK, kModalCancel, or 0 when closed otherwise).
    int Execute();
    QDialog* Window() const { return window_.get(); }

private:
    void Build();
    void CopyBack();

    std::unique_ptr<QDialog> window_;
    QLineEdit* nameEdit_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QCheckBox* regex_ = nullptr;
    QLineEdit* extensionEdit_ = nullptr;
    TOptionsPanel* extensionBoxes_ = nullptr;
    QCheckBox* subDirs_ = nullptr;
    QCheckBox* hidden_ = nullptr;
    QCheckBox* onlyText_ = nullptr;
    QRadioButton* onlyFolders_ = nullptr;
    QRadioButton* alsoSingle_ = nullptr;
    QRadioButton* always_ = nullptr;
    QRadioButton* never_ = nullptr;
    QRadioButton* ask_ = nullptr;
};
