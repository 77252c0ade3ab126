#pragma once
// The two editing windows of the options pages, built in code and shown
// without a modal loop: the caller goes on at once and hears back through an
// event. Both stay above other windows and free themselves when closed.
//
// - TSettingsContainerMemoDialogSpr edits the multi-line text of one item in a
//   larger window. Every user change of the text is reported at once, OK
//   reports the current text unless it is the starting one (then OK takes
//   back what typing reported, as Cancel does); Cancel, Escape and the title
//   bar's close report the text the window started with when the user
//   changed it there, and nothing otherwise. A text the
//   item is given elsewhere while the window is open (a reset, a loaded
//   profile, the program's write, a language switch) is handed to the window
//   with TakeItemText: the window shows it, and it becomes the text Cancel
//   goes back to, so Cancel takes back only the window's own change. A
//   holder that keeps more of the item than its text (whether it was set at
//   all) takes the change back itself through OnCancel; the window then
//   reports no text on Cancel.
// - TSettingsContainerActionListEditorSpr edits one action-list file: a list
//   of the parsed actions, the file's text, and a column for adding actions of
//   the offered definitions. The list holds no value (Save writes the text),
//   so it scrolls under the wheel without the focus (OptionsWheel.h). The list and the text are not kept in step; Save
//   writes the text view only, and Add writes a line that reads back as the
//   row it adds byte for byte. Parameters the line form cannot carry
//   (QorActionListObjetcs.h) are refused with a message naming the character,
//   and nothing is added. The definitions offered are one exclusive group, so
//   one stays checked; without any, Add is disabled. One editor is open per
//   file: a second Show raises the open one. Save asks before it writes over
//   a file that was changed, replaced or deleted since the editor read it (by
//   this program or another), so no Save undoes what another one wrote. A
//   line longer than kMaxActionListEditorLine is refused with a message, like
//   a file too large, and the list gets no editor. The editor copies the
//   definitions it is given, so it keeps working when its caller is gone. A
//   list longer than one part is read, decoded, checked for long lines and
//   parsed on a reading thread while the editor says it is loading; then it
//   is shown a few milliseconds' worth at a time from the event loop, so the
//   program keeps answering. Save and Add wait until all of it is shown.
//   Closing the editor (or opening another file in it) drops a read under
//   way: its result is never handed to the editor.
//
// Captions come from LanguageStrings when a window is built and again on
// Relabel (a language switch); "List View",
// "Text View", the column and detail captions, "Gesamter Text", "-cr" and
// "Loading the list..." are fixed literals. The Show functions take the object behind the handler: once
// it is destroyed the handler is never called again.

#include "QorActionListObjetcs.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QButtonGroup;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TTabPanel;
class TVirtualListView;

using TSettingsContainerMemoDialogSprChange =
    std::function<void(QObject* Sender, int32_t AControlIndex, const QString& AText)>;
using TSettingsContainerMemoDialogSprCancel = std::function<void(QObject* Sender, int32_t AControlIndex)>;

class TSettingsContainerMemoDialogSpr : public QDialog {
public:
    explicit TSettingsContainerMemoDialogSpr(QWidget* AOwner = nullptr);
    ~TSettingsContainerMemoDialogSpr() override;

    // An empty caption keeps the window's caption; the text is shown without
    // an event and kept for Cancel.
    void SetData(int32_t AControlIndex, const QString& ACaption, const QString& AText);
    // A new caption (when not empty) and the buttons in the language now in use.
    void Relabel(const QString& ACaption);
    // A text the item was given elsewhere: shown without an event, it
    // becomes the starting text, and the window counts as unchanged.
    void TakeItemText(const QString& AText);

    TSettingsContainerMemoDialogSprChange OnChange;
    // Cancel after the user changed the text in the window: the handler gives
    // the item back what it held before. Without one, Cancel reports the
    // starting text through OnChange.
    TSettingsContainerMemoDialogSprCancel OnCancel;

    QPlainTextEdit* Memo() const { return FMemo; }
    QPushButton* OKButton() const { return FOKButton; }

    // OK: the text, when it is not the starting one; every other way out
    // (Cancel, Escape, the title bar's close) is a Cancel.
    void accept() override;
    void reject() override;
    QPushButton* CancelButton() const { return FCancelButton; }
    int32_t ControlIndex() const { return FControlIndex; }

private:
    void Report(const QString& AText);
    void TakeBack();

    QPlainTextEdit* FMemo = nullptr;
    QPushButton* FOKButton = nullptr;
    QPushButton* FCancelButton = nullptr;
    int32_t FControlIndex = 0;
    QString FStartText;
    bool FChanged = false;
};

// A new memo window on every call, shown at once; the handler is skipped once
// AReceiver (when given) is destroyed.
TSettingsContainerMemoDialogSpr* ShowMemoDialog(int32_t AControlIndex, const QString& ACaption, const QString& AText,
                                                QObject* AReceiver, TSettingsContainerMemoDialogSprChange AOnChange);

using TSettingsContainerActionListEditorSprChangeNotification =
    std::function<void(QObject* Sender, int32_t AControlIndex)>;

class TSettingsContainerActionListEditorSpr : public QDialog {
public:
    explicit TSettingsContainerActionListEditorSpr(QWidget* AOwner = nullptr);
    ~TSettingsContainerActionListEditorSpr() override;

    // Opening kinds: the caption names the file as a new or an edited list.
    static constexpr int32_t kOpenNew = 1;
    static constexpr int32_t kOpenEdit = 2;

    // Stores the file and the model, lists the definitions and loads the file:
    // True when it exists. A missing file leaves both views empty; without a
    // model the definition column and the list stay empty. A file that exists
    // but cannot be read (too large, no access) or has a line too long to
    // show is named with the reason in a message, and leaves Save disabled.
    // A list of one part is shown whole before OpenFile returns; a longer one
    // is read on a thread (Loading() until all is shown), and one refused
    // after its read closes the editor once the user was told.
    bool OpenFile(const QString& AFileName, TActionListObj* AModel, int32_t AKind);
    // Writes the text view as UTF-8 without a mark, replacing the file; the
    // write's real result.
    bool SaveToFile(const QString& AFileName);

    // The definition of the checked radio button, -1 when none is checked.
    int32_t CheckedDefinition() const;
    // The radio button of a definition; null when it is not listed.
    QRadioButton* DefinitionRadioButton(int32_t ADefinitionIndex) const;

    // The editor's own copy of the definitions of the model it was given
    // (with the actions of the file it read), or null when none was given.
    TActionListObj* Model() const;

    int32_t ControlIndex = -1;
    // 0 or less offers every definition, any other value those of that code.
    int32_t FilterMode = 0;
    TSettingsContainerActionListEditorSprChangeNotification OnChange;

    const QString& FileName() const { return FFileName; }
    // True after OpenFile met a list that exists but was not read (too large
    // or unreadable): the user was told, and Save writes nothing over it.
    bool Refused() const { return FRefused; }
    // True while a long list is still being read or shown part by part (the
    // window answers meanwhile; Save and Add wait for the end).
    bool Loading() const;
    // The note shown while a list loads.
    QLabel* LoadingLabel() const { return FLoadingLabel; }
    int32_t LastSelectedID() const { return FLastSelectedID; }
    TTabPanel* TabPanel() const { return FTabs; }
    TVirtualListView* ListView() const { return FListView; }
    QPlainTextEdit* TextView() const { return FTextView; }
    QPushButton* SaveButton() const { return FSaveButton; }
    QPushButton* CancelButton() const { return FCancelButton; }
    QPushButton* AddButton() const { return FAddButton; }
    // Detail rows: scope 1 and 2 (0, 1), parameter 1 and 2 (2, 3).
    QWidget* DetailRow(int32_t ARow) const { return FRows[ARow].Row; }
    QLabel* DetailCaption(int32_t ARow) const { return FRows[ARow].Caption; }
    QLineEdit* DetailEdit(int32_t ARow) const { return FRows[ARow].Edit; }
    // Null for the scope rows.
    QPlainTextEdit* DetailMemo(int32_t ARow) const { return FRows[ARow].Memo; }

    // The user's commands, callable as the buttons call them. Save writes a
    // text of one part at once; a longer one is gathered from the view a few
    // milliseconds' worth at a time and written on a thread (Saving()
    // meanwhile: the text is read-only and the editor stays open), so the
    // program keeps answering. A failed write is told with its reason.
    void AddClick();
    void SaveClick();
    bool Saving() const;

    // The caption, buttons, columns and definitions in the language now in use.
    void Relabel();

protected:
    void closeEvent(QCloseEvent* AEvent) override;
    void done(int AResult) override;

private:
    struct TDetailRow {
        QWidget* Row = nullptr;
        QLabel* Caption = nullptr;
        QLineEdit* Edit = nullptr;
        QPlainTextEdit* Memo = nullptr;
    };

    void BuildForm();
    void ListDefinitions();
    void ShowDefinitionFields(int32_t ADefinitionIndex);
    void ListItemSelected(int32_t AIndex, int32_t AID);
    // Whether the file may be written: unchanged since it was read, or the user says so.
    bool MayReplaceFile();
    // Work done on a thread of its own (a read, a write), handed back to this
    // editor on the UI thread.
    class THandBack {
    public:
        THandBack() = default;
        THandBack(const THandBack&) = delete;
        THandBack& operator=(const THandBack&) = delete;
        ~THandBack();
        // Runs ARun on a thread of its own; when it is done, ATake runs on
        // the UI thread in AReceiver's turn, unless Drop came first or
        // AReceiver is gone. False, with nothing started, when no thread is
        // to be had.
        bool Start(QObject* AReceiver, std::function<void()> ARun, std::function<void()> ATake);
        // The result is not wanted any more: the thread is let run to its
        // end and joined when the application ends.
        void Drop();

    private:
        struct TState;
        std::shared_ptr<TState> FState;
    };
    struct TRead;
    // Drops the read under way, if any: its thread ends on its own.
    void DropRead();
    // Takes what a read found (on the UI thread): refuses the list with a
    // message, or starts showing it.
    void TakeRead(TRead& ARead);
    // Shows the next parts of the list read, as many as fit in a short time,
    // and goes on from the event loop until all is shown; then Save and Add
    // are enabled.
    void ShowNextPart();
    QString ParameterText(TActionListParamKind AKind, const TDetailRow& ARow) const;
    struct TWrite;
    void StartSavingInParts();
    void GatherNextPart();
    void ShowSaving(bool ASaving);
    // Tells a failed write with its reason, or reports the change and closes.
    void FinishSave(bool AOk, const std::string& AError);
    // A large text leaves the view at once and is freed in parts later.
    void FreeTextInParts();

    QString FFileName;
    int32_t FKind = 0;
    std::unique_ptr<TActionListObj> FModel;
    TActionListFileStamp FReadStamp;
    // The read under way on its thread, shared with it.
    std::shared_ptr<TRead> FRead;
    // The text and rows read, while they are shown part by part.
    QString FPendingText;
    qsizetype FPendingTextAt = 0;
    std::vector<TStrArray> FPendingRows;
    size_t FPendingRowsAt = 0;
    int32_t FLastSelectedID = -1;
    bool FRefused = false;
    // A save in parts: the block gathered next, the text so far, then the write.
    bool FGathering = false;
    int FGatherBlock = 0;
    std::string FGathered;
    std::shared_ptr<TWrite> FWrite;
    THandBack FReading;
    THandBack FWriting;
    std::string FSaveError;

    TTabPanel* FTabs = nullptr;
    TVirtualListView* FListView = nullptr;
    QPlainTextEdit* FTextView = nullptr;
    QPushButton* FSaveButton = nullptr;
    QPushButton* FCancelButton = nullptr;
    QPushButton* FAddButton = nullptr;
    QLabel* FLoadingLabel = nullptr;
    QWidget* FDefinitionPanel = nullptr;
    QButtonGroup* FDefinitionGroup = nullptr;
    QLabel* FHeading = nullptr;
    TDetailRow FRows[4];
    std::vector<std::pair<int32_t, QRadioButton*>> FRadioButtons;
};

// The editor open on the file (a path naming the same file in another form
// counts too), or null.
TSettingsContainerActionListEditorSpr* OpenActionListEditorOf(const QString& AFileName);
// Relabels every open editor in the language now in use.
void RelabelActionListEditors();

// Closes every open editor on the file (a path naming the same file in
// another form counts too), without saving: for a list that was deleted.
void CloseActionListEditorsOf(const QString& AFileName);

// An editor shown at once: the one already open on the file, raised, or a new
// one; null, after the user was told why, when the list exists but could not
// be read or shown. Once AReceiver (when given) is destroyed the editor no
// longer calls the handler.
TSettingsContainerActionListEditorSpr* ShowActionListEditor(
    int32_t AControlIndex, TActionListObj* AModel, const QString& AFileName, int32_t AFilterMode, int32_t AKind,
    QObject* AReceiver, TSettingsContainerActionListEditorSprChangeNotification AOnChange);
