#pragma once
// Progress windows for long operations on the UI thread. The operation
// writes the progress properties; the component mirrors them in a window it
// builds on the first Show and shows without blocking. A refresh writes the
// labels at most once per RefreshGUIInterval milliseconds (the first at once)
// and processes the pending events at most once per EventInterval, so the
// window repaints, Cancel works and the program's timers keep running
// however often the operation refreshes; the operation polls Canceled.
//
// The folder-search variant is application-modal while it is shown: during
// its refreshes only its own Cancel button takes input, so the user cannot
// sort, remove or start another search while the search appends to the list.
// Queued calls (the readers' hand-overs) are still delivered.

#include "FileListViewStore.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QDialog;
class QLabel;
class QProgressBar;

class TBaseProgressDialogObj {
public:
    explicit TBaseProgressDialogObj(int32_t AFileCount);
    virtual ~TBaseProgressDialogObj();
    TBaseProgressDialogObj(const TBaseProgressDialogObj&) = delete;
    TBaseProgressDialogObj& operator=(const TBaseProgressDialogObj&) = delete;

    const std::string& CurrentFile() const { return currentFile_; }
    void SetCurrentFile(const std::string& AValue);
    const std::string& TargetFile() const { return targetFile_; }
    void SetTargetFile(const std::string& AValue);
    const std::string& CurrentFolder() const { return currentFolder_; }
    void SetCurrentFolder(const std::string& AValue);
    int32_t SearchedFiles() const { return searchedFiles_; }
    void SetSearchedFiles(int32_t AValue);
    int32_t SearchedFolders() const { return searchedFolders_; }
    void SetSearchedFolders(int32_t AValue);
    int32_t FileCount() const { return fileCount_; }
    int32_t CurrentFileNumber() const { return currentFileNumber_; }
    bool IsCanceled() const { return canceled_; }
    // What the Cancel button does; the window's close request (its title
    // bar's button, Alt+F4, Escape, close()) does the same and leaves the
    // window up until the operation ends.
    void Cancel() { canceled_ = true; }

    bool ShowLabelStatus = false, ShowLabelCurrentFile = false, ShowLabelTargetFile = false,
         ShowLabelCurrentFolder = false, ShowLabelSearchedFiles = false, ShowLabelSearchedFolders = false;
    bool AutoRefreshGUIOnValueChange = true;
    int32_t RefreshGUIInterval = 200;
    // Milliseconds from the end of one pass over the pending events to the
    // next; below RefreshGUIInterval, so the UI thread is never busy long.
    int32_t EventInterval = 50;

    std::string StrCaption = "Caption", StrCancel = "Cancel", StrStatus = "Status:", StrCurrentFile = "Current File:",
                StrSourceFile = "Source File:", StrTargetFile = "Target File:", StrCurrentFolder = "Current Folder:",
                StrSearchedFiles = "Searched Files:", StrSearchedFolders = "Searched Folders:", StrYes = "Yes",
                StrYesToAll = "Yes to all", StrNo = "No", StrNoToAll = "No to all",
                StrFileAlreadyExists = "File already exists",
                StrQuestionHeader = "Do you want to overwrite this file?",
                StrRememberDecisionForFurtherConflicts = "Remember decision for further conflicts";
    std::string StrQuestionDesc;

    // Milliseconds of a monotonic clock; tests replace it.
    std::function<int64_t()> Clock;
    // Counts the refreshes that got past the interval and wrote the labels.
    int32_t RefreshCount() const { return refreshCount_; }

    void ShowWindow();
    // Writes the texts of the Str properties into the built window (a
    // language switch while it exists).
    void Relabel();
    void RefreshGUI();
    QDialog* Window() const { return window_.get(); }

protected:
    virtual void Build();

private:
    void Changed();
    void WriteLabels();

    std::string currentFile_, targetFile_, currentFolder_;
    int32_t searchedFiles_ = 0, searchedFolders_ = 0, fileCount_ = 0, currentFileNumber_ = 0;
    bool canceled_ = false;
    bool refreshed_ = false;
    int64_t lastRefresh_ = 0;
    int64_t lastEvents_ = 0;
    int32_t refreshCount_ = 0;
    std::unique_ptr<QDialog> window_;
    QProgressBar* bar_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* currentFileLabel_ = nullptr;
    QLabel* targetFileLabel_ = nullptr;
    QLabel* searchedFilesLabel_ = nullptr;
    QLabel* currentFolderLabel_ = nullptr;
    QLabel* searchedFoldersLabel_ = nullptr;
};

// The folder search's progress window (the store's progress interface).
class TFileSearchProgressObj : public TBaseProgressDialogObj, public TFileSearchProgress {
public:
    TFileSearchProgressObj();

    void Show() override;
    void Relabel() override;
    void SetCurrentFile(const std::string& APath) override;
    void SetCurrentFolder(const std::string& AFolder) override;
    void SetSearchedFiles(int64_t ACount) override;
    void SetSearchedFolders(int64_t ACount) override;
    void Refresh() override { RefreshGUI(); }
    bool Canceled() const override { return IsCanceled(); }
    void Cancel() override { TBaseProgressDialogObj::Cancel(); }
};
