#pragma once
// A folder chooser built in code: a path edit over a folder tree, OK and
// Cancel, and, as a file-search dialog, a column of search options (name
// filter, extension filter or extension boxes, sub-folders, hidden files,
// text files only). Callers set the properties, call Execute and read the
// results when it gives True.
//
// InitialDir and SelectedDir are one stored text: the start folder going in,
// the folder chosen or typed coming out, so a second Execute starts where the
// first ended. The properties follow the controls while the form is open, so
// after Cancel they hold the state at closing. SelectedDir keeps a typed text
// exactly as typed.
//
// With MultiSelect the edit may hold several folders joined by
// MultiSelectSeparator ("|" by default; a legal character in a Linux file
// name, so a folder whose name holds one cannot be typed alongside others).

#include "QorTypes.h"

#include <QDialog>

#include <memory>
#include <string>

class QLineEdit;
class QPushButton;
class QWidget;
class TCheckBoxML;
class TDirTreeView;
class TOptionsPanel;
class TDirSelectForm;

enum TDirSelectDialogFilterOptions { dsfoNone, dsfoCollapsible, dsfoVisible };

class TDirSelectDialog {
public:
    explicit TDirSelectDialog(bool AFileSearchDialog);
    virtual ~TDirSelectDialog();
    TDirSelectDialog(const TDirSelectDialog&) = delete;
    TDirSelectDialog& operator=(const TDirSelectDialog&) = delete;

    // Builds a fresh form from the properties and shows it modally; True when
    // it was closed with OK.
    bool Execute();

    bool AddOnlyTextFiles = false;
    bool FileSearchDialog;
    bool AddHiddenFiles = false;
    std::string FilterExtensionCurrent;
    std::string FilterExtensionGeneral;
    bool FilterNameIsRegEx = false;
    bool FilterNameMatchCase = true;
    std::string FilterNameStr;
    bool MultiSelect = false;
    char MultiSelectSeparator = '|';
    bool SearchSubDirs = true;
    TDirSelectDialogFilterOptions FilterOptions;
    bool ShowOptionOnlyTextFiles = false;

    const std::string& InitialDir() const { return FSelectedDir; }
    void SetInitialDir(const std::string& AValue) { FSelectedDir = AValue; }
    const std::string& SelectedDir() const { return FSelectedDir; }
    void SetSelectedDir(const std::string& AValue) { FSelectedDir = AValue; }
    const TStrArray& SelectedDirs() const { return FSelectedDirs; }

    std::string StrMatchCase = "Match Case";
    std::string StrCancel = "Cancel";
    std::string StrCaption;
    std::string StrOk = "OK";
    std::string StrSearchSubDirs = "Search Subfolders";
    std::string StrExtension = "Extension";
    std::string StrFilterDesMultiCommaSemicolon;
    std::string StrIncludeHiddenFilesAndFolders = "Include Hidden Files and Folders";
    std::string StrInterpretAsRegex = "Interpret as Regular Expression";
    std::string StrName = "Name";
    std::string StrOptionen = "Options";
    std::string StrFilter = "Filter";
    std::string StrFormat = "Format";
    std::string StrOnlyTextFiles = "Only Text Files";

    // The form while Execute runs, else null.
    QDialog* Form() const;

private:
    void BuildForm();
    void FormShown();
    void TreeSelectionChanged();
    void ControlChanged(QObject* ASender);
    void MoveTreeTo(const std::string& AText);
    void ShowOptions();

    std::string FSelectedDir;
    TStrArray FSelectedDirs;

    std::unique_ptr<TDirSelectForm> FForm;
    QLineEdit* FPathEdit = nullptr;
    TDirTreeView* FTree = nullptr;
    TCheckBoxML* FSubDirsShort = nullptr;
    QWidget* FOptionsColumn = nullptr;
    TCheckBoxML* FSubDirsOption = nullptr;
    TCheckBoxML* FHiddenFiles = nullptr;
    QLineEdit* FNameEdit = nullptr;
    QLineEdit* FExtensionEdit = nullptr;
    TOptionsPanel* FExtensionBoxes = nullptr;
    TCheckBoxML* FMatchCase = nullptr;
    TCheckBoxML* FRegEx = nullptr;
    TCheckBoxML* FTextFiles = nullptr;
    QPushButton* FOk = nullptr;
    QPushButton* FCancel = nullptr;
    QPushButton* FOptionsButton = nullptr;
    bool FPathEditAttached = false;
};
