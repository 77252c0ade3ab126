#include "SettingsContainerDialogsSpr.h"

#include "DialogRunner.h"
#include "EventGuard.h"
#include "LanguageStrings.h"
#include "QorControlHelpers.h"
#include "QtBridge.h"
#include "OptionsDialogSupport.h"
#include "OptionsWheel.h"
#include "QorDialogs.h"
#include "TabPanel.h"
#include "VirtualListView.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <climits>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <malloc.h>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr int32_t kTextError = 7;
constexpr int32_t kTextOK = 149;
constexpr int32_t kTextFileNotCreated = 128; // "This file could not be created:"
constexpr int32_t kTextYes = 150;
constexpr int32_t kTextNo = 151;

// A button as both forms place them: left in its bar, at least 100 wide.
QPushButton* MakeButton(QWidget* AParent, const QString& ACaption)
{
    auto* button = new QPushButton(ACaption, AParent);
    button->setMinimumWidth(100);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// ---------------------------------------------------------------------------
// Memo dialog

TSettingsContainerMemoDialogSpr::TSettingsContainerMemoDialogSpr(QWidget* AOwner) : QDialog(AOwner)
{
    SetToolWindowFlags(*this);
    setWindowTitle(LanguageText(23));
    resize(500, 250);
    setMinimumSize(400, 200);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FMemo = new QPlainTextEdit(this);
    FMemo->setObjectName(QStringLiteral("m_text"));
    // The wheel only scrolls a text; the window has nothing else to scroll.
    TOptionsWheelRule::MarkViewWithoutValue(FMemo);
    auto* memoLayout = new QVBoxLayout();
    memoLayout->setContentsMargins(10, 10, 10, 5);
    memoLayout->addWidget(FMemo);
    layout->addLayout(memoLayout, 1);

    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(7, 5, 0, 10);
    bar->setSpacing(0);
    FCancelButton = MakeButton(this, LanguageText(157));
    FCancelButton->setObjectName(QStringLiteral("bt_cancel"));
    FOKButton = MakeButton(this, LanguageText(149));
    FOKButton->setObjectName(QStringLiteral("bt_ok"));
    bar->addWidget(FCancelButton);
    bar->addSpacing(20);
    bar->addWidget(FOKButton);
    bar->addStretch(1);
    layout->addLayout(bar);
    setTabOrder(FOKButton, FCancelButton);
    setTabOrder(FCancelButton, FMemo);

    connect(FMemo, &QPlainTextEdit::textChanged, this, [this] {
        FChanged = true;
        Report(PlainTextOf(*FMemo));
    });
    connect(FOKButton, &QPushButton::clicked, this, &TSettingsContainerMemoDialogSpr::accept);
    connect(FCancelButton, &QPushButton::clicked, this, &TSettingsContainerMemoDialogSpr::reject);
}

void TSettingsContainerMemoDialogSpr::accept()
{
    // The text as it started is no change, also after typing that came back
    // to it: the item keeps what it held, unset included.
    if (PlainTextOf(*FMemo) == FStartText)
        TakeBack();
    else
        Report(PlainTextOf(*FMemo));
    QDialog::accept();
}

// Escape, the title bar's close button and Cancel all end here.
void TSettingsContainerMemoDialogSpr::reject()
{
    TakeBack();
    QDialog::reject();
}

// Takes back what this window changed, and only that: a text the item was
// given elsewhere meanwhile became the window's starting text.
void TSettingsContainerMemoDialogSpr::TakeBack()
{
    if (!FChanged)
        return;
    FChanged = false;
    if (OnCancel)
        FireGuarded("memo dialog cancel", OnCancel, this, FControlIndex);
    else
        Report(FStartText);
}

void TSettingsContainerMemoDialogSpr::TakeItemText(const QString& AText)
{
    FStartText = AText;
    FChanged = false;
    if (AText == PlainTextOf(*FMemo))
        return;
    const QSignalBlocker blocker(FMemo);
    FMemo->setPlainText(AText);
}

void TSettingsContainerMemoDialogSpr::Relabel(const QString& ACaption)
{
    if (!ACaption.isEmpty())
        setWindowTitle(ACaption);
    FCancelButton->setText(LanguageText(157));
    FOKButton->setText(LanguageText(149));
}

TSettingsContainerMemoDialogSpr::~TSettingsContainerMemoDialogSpr() = default;

void TSettingsContainerMemoDialogSpr::SetData(int32_t AControlIndex, const QString& ACaption, const QString& AText)
{
    if (!ACaption.isEmpty())
        setWindowTitle(ACaption);
    FControlIndex = AControlIndex;
    FStartText = AText;
    FChanged = false;
    const QSignalBlocker blocker(FMemo);
    FMemo->setPlainText(AText);
}

void TSettingsContainerMemoDialogSpr::Report(const QString& AText)
{
    FireGuarded("memo dialog change", OnChange, this, FControlIndex, AText);
}

TSettingsContainerMemoDialogSpr* ShowMemoDialog(int32_t AControlIndex, const QString& ACaption, const QString& AText,
                                                QObject* AReceiver, TSettingsContainerMemoDialogSprChange AOnChange)
{
    auto* form = new TSettingsContainerMemoDialogSpr();
    form->SetData(AControlIndex, ACaption, AText);
    form->OnChange = GuardedByReceiver(AReceiver, std::move(AOnChange));
    ShowToolWindow(*form);
    return form;
}

// ---------------------------------------------------------------------------
// Action-list editor

namespace {

constexpr int kSpacing = 10;
// A list up to this size is read and shown before the editor appears; a
// longer one is read on a thread.
constexpr uint64_t kReadAtOnceBytes = 64u << 10;
// What is shown in one step: rows, and characters of text (up to the next
// line break); steps go on until the time of one turn of the event loop is
// used up.
constexpr size_t kRowsPerStep = 1024;
constexpr qsizetype kCharsPerStep = 16 << 10;
constexpr qint64 kShowTurnMs = 15;
// A text up to this size is saved, and freed with the editor, at once; a
// longer one is gathered from the view and emptied from it a part at a time
// from the event loop, and written on a thread.
constexpr int kSaveAtOnceChars = 64 << 10;
// A list of more rows than this leaves with the editor's list view, which
// is emptied a part at a time from the event loop, then freed.
constexpr int32_t kFreeRowsAtOnce = 16384;
// What a closed editor leaves is freed in parts of these sizes, all of it in
// one turn of the event loop of at most this long.
constexpr int kFreeBlocksPerStep = 1024;
constexpr int32_t kFreeRowsPerStep = 4096;
constexpr qint64 kFreeTurnMs = 10;

// From the first long list on, buffers of this size and more are mappings of
// their own, in the whole process. The text view's document grows its
// buffers by doubling them, and glibc, whose threshold for mappings rises as
// large blocks are freed, copies a grown block on the heap whole into new
// pages: at 16 MiB of text one such step kept the window from answering for
// 300 ms. A mapping grows in place (mremap), and a fixed threshold stays
// where it is.
constexpr int kMappedBufferBytes = 1 << 20;

void KeepLargeBuffersMapped()
{
    static const bool kept = mallopt(M_MMAP_THRESHOLD, kMappedBufferBytes) == 1;
    (void)kept;
}

constexpr const char* kOptionsCell = "-cr";

// What a closed editor leaves that takes long to free in one piece: each
// step frees a part and says whether all of it is gone. The steps of every
// editor take turns in one queue, run from the event loop a short time at a
// time, so parts of different things never add up in one turn.
using TFreeStep = std::function<bool()>;

struct TFreeSteps {
    std::deque<TFreeStep> Steps;
    bool Posted = false;
};

TFreeSteps& FreeSteps()
{
    // Never destroyed: what is still queued when the program ends stays
    // reachable, and the application frees the documents it holds.
    static auto* steps = new TFreeSteps;
    return *steps;
}

void PostFreeSteps();

void RunFreeSteps(qint64 ATurnMs)
{
    TFreeSteps& queue = FreeSteps();
    QElapsedTimer turn;
    turn.start();
    while (!queue.Steps.empty() && (ATurnMs < 0 || turn.elapsed() < ATurnMs)) {
        TFreeStep step = std::move(queue.Steps.front());
        queue.Steps.pop_front();
        if (!step())
            queue.Steps.push_back(std::move(step));
    }
    if (!queue.Steps.empty())
        PostFreeSteps();
}

void PostFreeSteps()
{
    TFreeSteps& queue = FreeSteps();
    if (queue.Posted)
        return;
    queue.Posted = true;
    QTimer::singleShot(0, qApp, [] {
        FreeSteps().Posted = false;
        Guarded("action list freeing", [] { RunFreeSteps(kFreeTurnMs); });
    });
    // A program that ends through its event loop frees the rest on its way out.
    static const bool atQuit = [] {
        QObject::connect(qApp, &QCoreApplication::aboutToQuit,
                         [] { Guarded("action list freeing", [] { RunFreeSteps(-1); }); });
        return true;
    }();
    (void)atQuit;
}

void FreeInParts(TFreeStep AStep)
{
    FreeSteps().Steps.push_back(std::move(AStep));
    PostFreeSteps();
}

// Empties a document no view shows any more from its end, then frees it.
// Undo is off first: otherwise every part taken away would be kept for it.
void FreeDocumentInParts(QTextDocument* ADocument)
{
    ADocument->setUndoRedoEnabled(false);
    FreeInParts([document = QPointer<QTextDocument>(ADocument)] {
        if (!document)
            return true;
        const int blocks = document->blockCount();
        if (blocks <= kFreeBlocksPerStep) {
            delete document.data();
            return true;
        }
        QTextCursor cursor(document->findBlockByNumber(blocks - kFreeBlocksPerStep));
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        return false;
    });
}

// Empties a list view no window shows any more from its end, then frees it.
void FreeListViewInParts(TVirtualListView* AView)
{
    FreeInParts([view = QPointer<TVirtualListView>(AView)] {
        if (!view)
            return true;
        const int32_t rows = view->GetItemCount();
        if (rows <= kFreeRowsPerStep) {
            delete view.data();
            return true;
        }
        view->SetItemLimit(rows - kFreeRowsPerStep);
        return false;
    });
}

// A definition as its radio button offers it: the caption and, in brackets, the name.
QString DefinitionCaption(const TActionListDefinitionRecord& ADefinition)
{
    return LanguageText(ADefinition.CaptionTextId) + QStringLiteral(" (") + Utf8ToQString(ADefinition.Name) +
        QStringLiteral(")");
}

// Why a list with a line too long for the editor gets none.
std::string LongLineMessage(const std::string& AFileName, size_t ALine, size_t ALength)
{
    return "The action list \"" + AFileName + "\" was not opened: its line " + std::to_string(ALine) + " is " +
        std::to_string(ALength) + " bytes long, and the editor shows lines of up to " +
        std::to_string(kMaxActionListEditorLine) + " bytes.";
}

// Why Add refuses a parameter, naming the character the line cannot carry.
std::string UnwritableParameterMessage(const TActionLineProblem& AProblem)
{
    const std::string parameter = "Parameter " + std::to_string(AProblem.Param);
    if (AProblem.Letter == 0)
        return parameter +
            " ends in a backslash (\\), which an action list cannot store before another "
            "parameter: it would read back as part of that parameter. Nothing was added.";
    const char* meaning = AProblem.Letter == 'n' ? "a line break"
        : AProblem.Letter == 'r'                 ? "a carriage return"
                                                 : "a tab";
    return parameter + " holds a backslash (\\) before the letter \"" + std::string(1, AProblem.Letter) +
        "\", which an action list cannot store: the two would read back as " + meaning + ". Nothing was added.";
}

// Threads whose editor went before they ended (a read, a write, freeing):
// they are let run to their end and joined when the application ends, so
// none outlives it.
std::mutex gDroppedThreadsMutex;
std::vector<std::thread> gDroppedThreads;

void JoinDroppedThreads()
{
    std::vector<std::thread> threads;
    {
        const std::lock_guard lock(gDroppedThreadsMutex);
        threads.swap(gDroppedThreads);
    }
    for (std::thread& thread : threads)
        thread.join();
}

void KeepDroppedThread(std::thread AThread)
{
    const std::lock_guard lock(gDroppedThreadsMutex);
    static const bool joinedAtExit = [] {
        qAddPostRoutine(JoinDroppedThreads);
        return true;
    }();
    (void)joinedAtExit;
    gDroppedThreads.push_back(std::move(AThread));
}

} // namespace

// The receiver is changed on the UI thread and read by the working thread
// under the mutex, so the receiver cannot go between the check and the
// posting; the posted call runs on the UI thread, as Drop does.
struct TSettingsContainerActionListEditorSpr::THandBack::TState {
    std::mutex Mutex;
    QObject* Receiver = nullptr;
    std::thread Thread;
    std::function<void()> Take;
};

TSettingsContainerActionListEditorSpr::THandBack::~THandBack() { Drop(); }

bool TSettingsContainerActionListEditorSpr::THandBack::Start(QObject* AReceiver, std::function<void()> ARun,
                                                             std::function<void()> ATake)
{
    Drop();
    auto state = std::make_shared<TState>();
    state->Receiver = AReceiver;
    state->Take = std::move(ATake);
    try {
        state->Thread = std::thread([state, run = std::move(ARun)] {
            run();
            try {
                const std::lock_guard lock(state->Mutex);
                if (state->Receiver)
                    QMetaObject::invokeMethod(
                        state->Receiver,
                        [state] {
                            {
                                const std::lock_guard lock(state->Mutex);
                                if (!state->Receiver)
                                    return;
                                state->Receiver = nullptr;
                            }
                            state->Thread.join();
                            const std::function<void()> take = std::move(state->Take);
                            take();
                        },
                        Qt::QueuedConnection);
            } catch (...) {
                // Not handed back: the receiver was not touched.
            }
        });
    } catch (const std::system_error&) {
        return false;
    }
    FState = std::move(state);
    return true;
}

void TSettingsContainerActionListEditorSpr::THandBack::Drop()
{
    if (!FState)
        return;
    {
        const std::lock_guard lock(FState->Mutex);
        FState->Receiver = nullptr;
    }
    if (FState->Thread.joinable())
        KeepDroppedThread(std::move(FState->Thread));
    FState.reset();
}

// One read of a list: given the file and the editor's definitions, it reads
// and decodes the file, looks for a line too long to show, and parses the
// actions into rows. It runs on its own thread for a long list; the editor
// takes the result on the UI thread.
struct TSettingsContainerActionListEditorSpr::TRead {
    std::string FileName;
    // A copy of the editor's definitions (or null); the read adds the file's actions.
    std::unique_ptr<TActionListObj> Model;

    // What the read found.
    bool Exists = false;
    // Why the list is refused, "" when it is not.
    std::string Error;
    // The text with LF line breaks, and a row per action.
    QString Text;
    std::vector<TStrArray> Rows;

    // Set when the editor no longer wants the result: the read stops early.
    std::atomic<bool> Dropped{false};

    // Nothing leaves it: a failure is a message that refuses the list.
    void Run() noexcept
    {
        try {
            std::string text;
            Exists = LoadActionListFile(FileName, text, &Error);
            if (!Exists || !Error.empty() || Dropped)
                return;
            size_t length = 0;
            if (const size_t line = FirstLineLongerThan(text, kMaxActionListEditorLine, length); line > 0) {
                Error = LongLineMessage(FileName, line, length);
                return;
            }
            if (Model) {
                // Room for a row per line at once: growing by doubling would copy every row so far.
                const auto lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
                Model->Actions.reserve(lines);
                Model->LoadFromText(text);
                Rows.reserve(Model->Actions.size());
                std::string name;
                for (int32_t i = 0; i < Model->ActionCount() && !Dropped; ++i) {
                    const TActionListActionRecord& action = Model->Actions[static_cast<size_t>(i)];
                    Model->GetActionName(i, name);
                    Rows.push_back({name, action.Scope, action.Param1, action.Param2, kOptionsCell});
                }
            }
            if (Dropped)
                return;
            Text = Utf8ToQString(text);
            Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        } catch (const std::exception& e) {
            Fail(e.what());
        } catch (...) {
            Fail("unknown error");
        }
    }

private:
    void Fail(const char* AReason) noexcept
    {
        try {
            Exists = true;
            Text.clear();
            Rows.clear();
            Error = "The action list \"" + FileName + "\" could not be read: " + AReason;
        } catch (...) {
            Error.clear();
        }
    }
};

// One write of a long list: the text gathered from the view, written on its
// own thread; the editor takes the result on the UI thread.
struct TSettingsContainerActionListEditorSpr::TWrite {
    std::string FileName;
    std::string Text;
    bool Ok = false;
    std::string Error;

    void Run() noexcept
    {
        try {
            Ok = SaveActionListFile(FileName, Text, &Error);
            // The large text goes here, not on the UI thread.
            std::string().swap(Text);
        } catch (...) {
            Ok = false;
            Error = "unknown error";
        }
    }
};

TSettingsContainerActionListEditorSpr::TSettingsContainerActionListEditorSpr(QWidget* AOwner) : QDialog(AOwner)
{
    BuildForm();
}

TSettingsContainerActionListEditorSpr::~TSettingsContainerActionListEditorSpr()
{
    DropRead();
    // A write under way goes on to its end: the user asked for it.
    FWriting.Drop();
    FreeTextInParts();
    // A long list's rows leave with the list view, freed in parts later. It
    // no longer tells this editor anything, and it lets go of its rows first:
    // taken out of the window, it would lay every row out once more.
    if (FListView->GetItemCount() > kFreeRowsAtOnce) {
        FListView->OnSelectVirtualListItem = nullptr;
        FListView->setModel(nullptr);
        FListView->setParent(nullptr);
        FreeListViewInParts(FListView);
        FListView = nullptr;
    }
    // Rows read and not yet shown, and a long list's actions, are freed on a thread.
    if (FPendingRows.size() - std::min(FPendingRows.size(), FPendingRowsAt) > static_cast<size_t>(kFreeRowsAtOnce)) {
        try {
            KeepDroppedThread(std::thread([rows = std::make_shared<std::vector<TStrArray>>(
                                               std::move(FPendingRows))]() mutable { rows.reset(); }));
        } catch (const std::system_error&) {
            // No thread to be had: freed here.
        }
    }
    if (FModel && FModel->ActionCount() > kFreeRowsAtOnce) {
        try {
            KeepDroppedThread(
                std::thread([model = std::shared_ptr<TActionListObj>(std::move(FModel))]() mutable { model.reset(); }));
        } catch (const std::system_error&) {
            // No thread to be had: freed here.
        }
    }
}

void TSettingsContainerActionListEditorSpr::DropRead()
{
    if (!FRead)
        return;
    FRead->Dropped = true;
    FReading.Drop();
    FRead.reset();
}

void TSettingsContainerActionListEditorSpr::BuildForm()
{
    SetToolWindowFlags(*this);
    setWindowTitle(LanguageText(602));
    resize(1000, 500);
    setMinimumSize(400, 200);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Client panel: the two views and Cancel / Save.
    auto* client = new QWidget(this);
    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 7, 0, 0);
    clientLayout->setSpacing(0);
    FTabs = new TTabPanel(client);
    FTabs->SetTabsStartPosition(kSpacing);
    clientLayout->addWidget(FTabs, 1);

    TTabPanelTab* listPage = FTabs->AddTab("List View");
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(kSpacing, 0, 0, 0);
    FListView = new TVirtualListView(listPage);
    FListView->setObjectName(QStringLiteral("lv_actions"));
    // It shows the actions read; Save writes the text view alone.
    TOptionsWheelRule::MarkViewWithoutValue(FListView);
    FListView->Clear();
    const TStrArray none;
    FListView->AddColumn(TVirtualListViewColumnType::vlvColCustomStr, 0, LanguageStrings[600], 110, 0, taLeftJustify,
                         TVirtualListViewEditType::vlvEditNone, TVirtualListViewFormatType::vlvFormatDefault, none);
    FListView->AddColumn(TVirtualListViewColumnType::vlvColCustomStr, 1, "Scope", 110, 1, taLeftJustify,
                         TVirtualListViewEditType::vlvEditNone, TVirtualListViewFormatType::vlvFormatDefault, none);
    FListView->AddColumn(TVirtualListViewColumnType::vlvColCustomStr, 2, "Parameter 1", 180, 2, taLeftJustify,
                         TVirtualListViewEditType::vlvEditText, TVirtualListViewFormatType::vlvFormatDefault, none);
    FListView->AddColumn(TVirtualListViewColumnType::vlvColCustomStr, 3, "Parameter 2", 180, 3, taLeftJustify,
                         TVirtualListViewEditType::vlvEditText, TVirtualListViewFormatType::vlvFormatDefault, none);
    FListView->AddColumn(TVirtualListViewColumnType::vlvColCustomStr, 4, LanguageStrings[19], 100, 4, taLeftJustify,
                         TVirtualListViewEditType::vlvEditText, TVirtualListViewFormatType::vlvFormatDefault, none);
    FListView->OnSelectVirtualListItem = [this](QObject*, int32_t, bool, int32_t AIndex, int32_t AID) {
        ListItemSelected(AIndex, AID);
    };
    listLayout->addWidget(FListView);

    TTabPanelTab* textPage = FTabs->AddTab("Text View");
    auto* textLayout = new QVBoxLayout(textPage);
    textLayout->setContentsMargins(kSpacing, 0, kSpacing, 0);
    FTextView = new QPlainTextEdit(textPage);
    FTextView->setObjectName(QStringLiteral("m_textview"));
    // The wheel only scrolls a text, so it needs no click first.
    TOptionsWheelRule::MarkViewWithoutValue(FTextView);
    FTextView->setLineWrapMode(QPlainTextEdit::NoWrap);
    textLayout->addWidget(FTextView);
    FTabs->SetTabIndex(1);

    auto* clientBar = new QHBoxLayout();
    clientBar->setContentsMargins(0, 7, 0, 10);
    clientBar->setSpacing(0);
    FCancelButton = MakeButton(client, LanguageText(157));
    FCancelButton->setObjectName(QStringLiteral("bt_cancel"));
    FSaveButton = MakeButton(client, LanguageText(161));
    FSaveButton->setObjectName(QStringLiteral("bt_save"));
    clientBar->addWidget(FCancelButton);
    clientBar->addSpacing(7 + kSpacing);
    clientBar->addWidget(FSaveButton);
    FLoadingLabel = new QLabel(QStringLiteral("Loading the list..."), client);
    FLoadingLabel->setObjectName(QStringLiteral("la_loading"));
    FLoadingLabel->hide();
    clientBar->addSpacing(7 + kSpacing);
    clientBar->addWidget(FLoadingLabel);
    clientBar->addStretch(1);
    clientLayout->addLayout(clientBar);
    layout->addWidget(client, 1);

    // Definition column: heading, radio buttons, detail rows, Add.
    auto* column = new QWidget(this);
    column->setMinimumWidth(250 + 2 * kSpacing);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    FHeading = new QLabel(LanguageText(608), column);
    QFont bold = FHeading->font();
    bold.setBold(true);
    FHeading->setFont(bold);
    FHeading->setMinimumWidth(250);
    auto* headingLayout = new QVBoxLayout();
    headingLayout->setContentsMargins(kSpacing, kSpacing, kSpacing, 7);
    headingLayout->addWidget(FHeading);
    columnLayout->addLayout(headingLayout);

    FDefinitionPanel = new QWidget(column);
    FDefinitionPanel->setObjectName(QStringLiteral("p_definitions"));
    FDefinitionGroup = new QButtonGroup(FDefinitionPanel);
    FDefinitionGroup->setExclusive(true);
    auto* definitionLayout = new QVBoxLayout(FDefinitionPanel);
    definitionLayout->setContentsMargins(kSpacing, 0, kSpacing, 0);
    columnLayout->addWidget(FDefinitionPanel);

    const char* captions[4] = {"Scope 1", "Scope 2", "Param 1", "Param 2"};
    for (int32_t i = 0; i < 4; ++i) {
        TDetailRow& row = FRows[i];
        row.Row = new QWidget(column);
        auto* rowLayout = new QVBoxLayout(row.Row);
        rowLayout->setContentsMargins(kSpacing, kSpacing, kSpacing, 0);
        rowLayout->setSpacing(5);
        row.Caption = new QLabel(QString::fromLatin1(captions[i]), row.Row);
        rowLayout->addWidget(row.Caption);
        if (i >= 2) {
            row.Memo = new QPlainTextEdit(row.Row);
            row.Memo->setObjectName(QStringLiteral("m_param%1").arg(i - 1));
            TOptionsWheelRule::MarkViewWithoutValue(row.Memo);
            rowLayout->addWidget(row.Memo);
        }
        row.Edit = new QLineEdit(row.Row);
        row.Edit->setObjectName(i >= 2 ? QStringLiteral("e_param%1").arg(i - 1) : QStringLiteral("e_scope%1").arg(i + 1));
        rowLayout->addWidget(row.Edit);
        row.Row->hide();
        columnLayout->addWidget(row.Row);
    }
    columnLayout->addStretch(1);

    auto* columnBar = new QHBoxLayout();
    columnBar->setContentsMargins(kSpacing, 7, 7, 10);
    FAddButton = MakeButton(column, LanguageText(444));
    FAddButton->setObjectName(QStringLiteral("bt_add"));
    columnBar->addWidget(FAddButton);
    columnBar->addStretch(1);
    columnLayout->addLayout(columnBar);
    layout->addWidget(column);

    SetMonospaceFont(FHeading, FTextView, FRows[2].Memo, FRows[3].Memo);

    connect(FCancelButton, &QPushButton::clicked, this, [this] { close(); });
    connect(FSaveButton, &QPushButton::clicked, this, [this] { Guarded("action list save", [this] { SaveClick(); }); });
    connect(FAddButton, &QPushButton::clicked, this, [this] { Guarded("action list add", [this] { AddClick(); }); });
}

TActionListObj* TSettingsContainerActionListEditorSpr::Model() const { return FModel.get(); }

void TSettingsContainerActionListEditorSpr::Relabel()
{
    if (FKind == kOpenNew)
        setWindowTitle(LanguageText(604) + QStringLiteral(" - ") + FFileName);
    else if (FKind == kOpenEdit)
        setWindowTitle(LanguageText(605) + QStringLiteral(" - ") + FFileName);
    else
        setWindowTitle(LanguageText(602));
    FListView->SetColumnCaption(TVirtualListViewColumnType::vlvColCustomStr, 0, LanguageStrings[600]);
    FListView->SetColumnCaption(TVirtualListViewColumnType::vlvColCustomStr, 4, LanguageStrings[19]);
    FListView->viewport()->update();
    FHeading->setText(LanguageText(608));
    FCancelButton->setText(LanguageText(157));
    FSaveButton->setText(LanguageText(161));
    FAddButton->setText(LanguageText(444));
    if (const TActionListObj* model = Model()) {
        for (const auto& [index, button] : FRadioButtons) {
            const TActionListDefinitionRecord& definition = model->Definitions[static_cast<size_t>(index)];
            button->setText(DefinitionCaption(definition));
        }
        if (const int32_t checked = CheckedDefinition(); checked >= 0)
            ShowDefinitionFields(checked);
    }
}

bool TSettingsContainerActionListEditorSpr::OpenFile(const QString& AFileName, TActionListObj* AModel, int32_t AKind)
{
    DropRead();
    FFileName = AFileName;
    FKind = AKind;
    // The editor's own definitions: it goes on working when the caller's model is gone.
    FModel.reset();
    if (AModel) {
        FModel = std::make_unique<TActionListObj>();
        for (int32_t d = 1; d < AModel->DefinitionCount(); ++d)
            FModel->AddDefinition(AModel->Definitions[static_cast<size_t>(d)]);
    }
    ListDefinitions();
    Relabel();

    FPendingText = QString();
    FPendingTextAt = 0;
    FPendingRows = std::vector<TStrArray>();
    FPendingRowsAt = 0;
    FListView->ClearItemsNoEvent();
    FListView->EndUpdate();
    FTextView->clear();
    FRefused = false;
    FSaveButton->setEnabled(true);
    FLoadingLabel->hide();
    FTextView->setReadOnly(false);
    if (AFileName.isEmpty())
        return false;

    auto read = std::make_shared<TRead>();
    read->FileName = QStringToUtf8(AFileName);
    if (FModel)
        read->Model = std::make_unique<TActionListObj>(*FModel);
    // Taken before the read: a change in between makes Save ask, never write over it unseen.
    FReadStamp = ActionListFileStamp(read->FileName);
    std::error_code error;
    const bool onThread = FReadStamp.Exists && FReadStamp.Size > kReadAtOnceBytes &&
        FReadStamp.Size <= kMaxActionListFileSize && std::filesystem::is_regular_file(read->FileName, error);
    if (!onThread) {
        // Short, missing, or refused without reading it all: at once.
        read->Run();
        TakeRead(*read);
        return read->Exists && read->Error.empty();
    }

    KeepLargeBuffersMapped();
    FTextView->document()->setUndoRedoEnabled(false);
    FTextView->setReadOnly(true);
    FSaveButton->setEnabled(false);
    FAddButton->setEnabled(false);
    FLoadingLabel->show();
    FRead = read;
    if (FReading.Start(
            this, [read] { read->Run(); },
            [this, read] {
                FRead.reset();
                Guarded("action list read", [this, &read] { TakeRead(*read); });
            }))
        return true;
    // No thread to be had: read here, as a short list is.
    FRead.reset();
    read->Run();
    TakeRead(*read);
    return read->Exists && read->Error.empty();
}

void TSettingsContainerActionListEditorSpr::TakeRead(TRead& ARead)
{
    if (!ARead.Error.empty()) {
        // The list is there but was not read: saving the empty view would
        // replace it with nothing.
        FRefused = true;
        FSaveButton->setEnabled(false);
        FAddButton->setEnabled(false);
        FLoadingLabel->hide();
        const QPointer<TSettingsContainerActionListEditorSpr> self(this);
        ShowOKDialog(QStringToUtf8(LanguageText(kTextError)), ARead.Error, QStringToUtf8(LanguageText(kTextOK)));
        // Refused after the editor was shown: it has nothing to offer.
        if (self && isVisible())
            close();
        return;
    }
    if (!ARead.Exists) {
        ShowNextPart();
        return;
    }
    if (ARead.Model)
        FModel = std::move(ARead.Model);
    FPendingText = std::move(ARead.Text);
    FPendingRows = std::move(ARead.Rows);
    FTextView->document()->setUndoRedoEnabled(false);
    FTextView->setReadOnly(true);
    FSaveButton->setEnabled(false);
    FAddButton->setEnabled(false);
    ReserveListRows(*FListView, FPendingRows.size());
    FListView->BeginUpdate();
    ShowNextPart();
}

bool TSettingsContainerActionListEditorSpr::Loading() const
{
    return FRead || FPendingTextAt < FPendingText.size() || FPendingRowsAt < FPendingRows.size();
}

void TSettingsContainerActionListEditorSpr::ShowNextPart()
{
    // A read under way starts its own showing when it is done.
    if (FRead)
        return;
    QElapsedTimer turn;
    turn.start();
    do {
        for (const size_t end = std::min(FPendingRows.size(), FPendingRowsAt + kRowsPerStep); FPendingRowsAt < end;
             ++FPendingRowsAt)
            FListView->AddItem(static_cast<int32_t>(FPendingRowsAt), false, std::move(FPendingRows[FPendingRowsAt]), {});
        if (FPendingTextAt < FPendingText.size()) {
            const qsizetype lineBreak = FPendingText.indexOf(QLatin1Char('\n'), FPendingTextAt + kCharsPerStep);
            const qsizetype end = lineBreak < 0 ? FPendingText.size() : lineBreak + 1;
            const QSignalBlocker blocker(FTextView);
            QTextCursor cursor(FTextView->document());
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(FPendingText.mid(FPendingTextAt, end - FPendingTextAt));
            FPendingTextAt = end;
        }
    } while (Loading() && turn.elapsed() < kShowTurnMs);
    if (Loading()) {
        QTimer::singleShot(0, this, [this] { Guarded("action list loading", [this] { ShowNextPart(); }); });
        return;
    }
    // Shown whole: from here the user edits, adds and saves. The rows reach
    // the view once, as laying out a growing view after every part would
    // take the longer the more rows it holds.
    FListView->EndUpdate();
    FPendingText = QString();
    FPendingTextAt = 0;
    FPendingRows = std::vector<TStrArray>();
    FPendingRowsAt = 0;
    FLoadingLabel->hide();
    FTextView->document()->setUndoRedoEnabled(true);
    FTextView->moveCursor(QTextCursor::Start);
    FTextView->setReadOnly(false);
    FSaveButton->setEnabled(!FRefused);
    FAddButton->setEnabled(CheckedDefinition() >= 0);
}

bool TSettingsContainerActionListEditorSpr::SaveToFile(const QString& AFileName)
{
    FSaveError.clear();
    return SaveActionListFile(QStringToUtf8(AFileName), QStringToUtf8(PlainTextOf(*FTextView)), &FSaveError);
}

bool TSettingsContainerActionListEditorSpr::MayReplaceFile()
{
    const TActionListFileStamp now = ActionListFileStamp(QStringToUtf8(FFileName));
    if (now == FReadStamp)
        return true;
    const std::string name = QStringToUtf8(FFileName);
    const std::string what = now.Exists
        ? "The action list \"" + name + "\" was changed since this editor read it, by this program or another one."
        : "The action list \"" + name + "\" was deleted since this editor read it, by this program or another one.";
    const std::string question = now.Exists ? "Replace it with the text shown here?" : "Save the text shown here as a new list?";
    return AskYesNo(QStringToUtf8(windowTitle()), what + "\n\n" + question, QStringToUtf8(LanguageText(kTextYes)),
                    QStringToUtf8(LanguageText(kTextNo)), TButtonIcons::Shown, TDefaultAnswer::No);
}

void TSettingsContainerActionListEditorSpr::SaveClick()
{
    if (FRefused || Loading() || Saving())
        return;
    // No answers No: the editor stays open with its text, so nothing is lost either way.
    if (!MayReplaceFile())
        return;
    if (FTextView->document()->characterCount() > kSaveAtOnceChars) {
        StartSavingInParts();
        return;
    }
    const bool ok = SaveToFile(FFileName);
    FinishSave(ok, FSaveError);
}

void TSettingsContainerActionListEditorSpr::FinishSave(bool AOk, const std::string& AError)
{
    if (!AOk) {
        // A failed write is told with its reason and the editor stays open,
        // so the text the user wrote is not lost with it.
        std::string message = QStringToUtf8(LanguageText(kTextFileNotCreated)) + "\r\n" + QStringToUtf8(FFileName);
        if (!AError.empty())
            message += "\r\n\r\n" + AError;
        ShowOKDialog(QStringToUtf8(LanguageText(kTextError)), message, QStringToUtf8(LanguageText(kTextOK)));
        return;
    }
    FReadStamp = ActionListFileStamp(QStringToUtf8(FFileName));
    FireGuarded("action list change", OnChange, this, ControlIndex);
    close();
}

bool TSettingsContainerActionListEditorSpr::Saving() const { return FGathering || FWrite; }

void TSettingsContainerActionListEditorSpr::ShowSaving(bool ASaving)
{
    FTextView->setReadOnly(ASaving);
    FSaveButton->setEnabled(!ASaving && !FRefused);
    FAddButton->setEnabled(!ASaving && CheckedDefinition() >= 0);
    FCancelButton->setEnabled(!ASaving);
    FLoadingLabel->setText(ASaving ? QStringLiteral("Saving the list...") : QStringLiteral("Loading the list..."));
    FLoadingLabel->setVisible(ASaving);
}

void TSettingsContainerActionListEditorSpr::StartSavingInParts()
{
    FGathering = true;
    FGatherBlock = 0;
    FGathered.clear();
    FGathered.reserve(static_cast<size_t>(FTextView->document()->characterCount()) + 16);
    ShowSaving(true);
    GatherNextPart();
}

void TSettingsContainerActionListEditorSpr::GatherNextPart()
{
    if (!FGathering)
        return;
    // The text as PlainTextOf gives it: blocks joined by LF, line separators
    // inside a block as LF, every other character as it is.
    QElapsedTimer turn;
    turn.start();
    QTextBlock block = FTextView->document()->findBlockByNumber(FGatherBlock);
    QString part;
    do {
        part.clear();
        for (; block.isValid() && part.size() < kCharsPerStep; block = block.next(), ++FGatherBlock) {
            part += block.text();
            if (block.next().isValid())
                part += QLatin1Char('\n');
        }
        part.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        part.replace(QChar::LineSeparator, QLatin1Char('\n'));
        FGathered += QStringToUtf8(part);
    } while (block.isValid() && turn.elapsed() < kShowTurnMs);
    if (block.isValid()) {
        QTimer::singleShot(0, this, [this] { Guarded("action list saving", [this] { GatherNextPart(); }); });
        return;
    }
    FGathering = false;
    auto write = std::make_shared<TWrite>();
    write->FileName = QStringToUtf8(FFileName);
    write->Text = std::move(FGathered);
    FGathered = std::string();
    FWrite = write;
    if (FWriting.Start(
            this, [write] { write->Run(); },
            [this, write] {
                FWrite.reset();
                ShowSaving(false);
                Guarded("action list save", [this, &write] { FinishSave(write->Ok, write->Error); });
            }))
        return;
    // No thread to be had: written here.
    FWrite.reset();
    write->Run();
    ShowSaving(false);
    FinishSave(write->Ok, write->Error);
}

void TSettingsContainerActionListEditorSpr::closeEvent(QCloseEvent* AEvent)
{
    // Closed when the save is done; the text stays until it is written.
    if (Saving()) {
        AEvent->ignore();
        return;
    }
    QDialog::closeEvent(AEvent);
}

void TSettingsContainerActionListEditorSpr::done(int AResult)
{
    if (Saving())
        return;
    QDialog::done(AResult);
}

void TSettingsContainerActionListEditorSpr::FreeTextInParts()
{
    QTextDocument* document = FTextView->document();
    if (document->characterCount() <= kSaveAtOnceChars)
        return;
    // A large document takes long to free in one piece: the view gets an
    // empty one, and the old one is emptied a part at a time from the event
    // loop, then freed. The application holds it meanwhile, so a run that
    // ends before the last part still frees it.
    document->setParent(qApp);
    auto* empty = new QTextDocument(FTextView);
    empty->setDocumentLayout(new QPlainTextDocumentLayout(empty));
    FTextView->setDocument(empty);
    FreeDocumentInParts(document);
}

void TSettingsContainerActionListEditorSpr::ListDefinitions()
{
    for (auto& [index, button] : FRadioButtons)
        delete button;
    FRadioButtons.clear();
    const TActionListObj* model = Model();
    FAddButton->setEnabled(false);
    if (!model)
        return;
    int32_t first = -1;
    // Index 0 is the model's placeholder, never offered.
    for (int32_t d = 1; d < model->DefinitionCount(); ++d) {
        const TActionListDefinitionRecord& definition = model->Definitions[static_cast<size_t>(d)];
        if (FilterMode > 0 && definition.Code != FilterMode)
            continue;
        auto* button = new QRadioButton(DefinitionCaption(definition), FDefinitionPanel);
        button->setObjectName(QStringLiteral("rb_definition%1").arg(d));
        FDefinitionPanel->layout()->addWidget(button);
        // One group, so that a click on the checked button keeps it checked,
        // also when it is the only one offered.
        FDefinitionGroup->addButton(button);
        connect(button, &QRadioButton::clicked, this, [this, d] { ShowDefinitionFields(d); });
        FRadioButtons.emplace_back(d, button);
        if (first < 0) {
            first = d;
            SetCheckedWithoutEvents(button, true);
        }
    }
    if (first >= 0)
        ShowDefinitionFields(first);
    FAddButton->setEnabled(first >= 0);
}

int32_t TSettingsContainerActionListEditorSpr::CheckedDefinition() const
{
    for (const auto& [index, button] : FRadioButtons)
        if (button->isChecked())
            return index;
    return -1;
}

QRadioButton* TSettingsContainerActionListEditorSpr::DefinitionRadioButton(int32_t ADefinitionIndex) const
{
    for (const auto& [index, button] : FRadioButtons)
        if (index == ADefinitionIndex)
            return button;
    return nullptr;
}

void TSettingsContainerActionListEditorSpr::ShowDefinitionFields(int32_t ADefinitionIndex)
{
    const TActionListObj* model = Model();
    if (!model || ADefinitionIndex < 0 || ADefinitionIndex >= model->DefinitionCount())
        return;
    const TActionListDefinitionRecord& definition = model->Definitions[static_cast<size_t>(ADefinitionIndex)];
    const int32_t textIds[4] = {definition.Scope1TextId, definition.Scope2TextId, definition.Param1TextId,
                                definition.Param2TextId};
    for (int32_t i = 0; i < 4; ++i)
        if (textIds[i] >= 0)
            FRows[i].Caption->setText(CaptionWithColon(LanguageText(textIds[i])));

    const int32_t scopeFields = ActionListScopeKind(definition.ScopeKind).EditorFields;
    FRows[0].Row->setVisible(scopeFields >= 1);
    FRows[1].Row->setVisible(scopeFields >= 2);

    const TActionListParamKind kinds[2] = {definition.Param1Kind, definition.Param2Kind};
    for (int32_t p = 0; p < 2; ++p) {
        TDetailRow& row = FRows[2 + p];
        const TActionListParamKindRow& kind = ActionListParamKind(kinds[p]);
        row.Row->setVisible(kind.OnLine);
        row.Edit->setVisible(kind.FieldShown && kind.Field == TActionListParamField::Edit);
        row.Memo->setVisible(kind.FieldShown && kind.Field == TActionListParamField::Memo);
    }
}

void TSettingsContainerActionListEditorSpr::ListItemSelected(int32_t AIndex, int32_t AID)
{
    const TActionListObj* model = Model();
    if (!model)
        return;
    FLastSelectedID = AID;
    const TVirtualListViewItems& items = FListView->GetItems();
    if (AIndex < 0 || AIndex >= static_cast<int32_t>(items.size()))
        return;
    const TStrArray& cells = items[static_cast<size_t>(AIndex)].StrCells;
    const auto cell = [&](size_t AColumn) { return AColumn < cells.size() ? cells[AColumn] : std::string(); };

    const int32_t index = model->FindDefinition(cell(0));
    ShowDefinitionFields(index);
    if (QRadioButton* button = DefinitionRadioButton(index))
        SetCheckedWithoutEvents(button, true);

    const TActionListDefinitionRecord& definition = model->Definitions[static_cast<size_t>(index)];
    const TActionListParamKind kinds[2] = {definition.Param1Kind, definition.Param2Kind};
    for (int32_t p = 0; p < 2; ++p) {
        TDetailRow& row = FRows[2 + p];
        const QString value = Utf8ToQString(cell(2 + static_cast<size_t>(p)));
        switch (ActionListParamKind(kinds[p]).Field) {
        case TActionListParamField::None:
            row.Memo->clear();
            row.Edit->clear();
            break;
        case TActionListParamField::Memo:
            row.Memo->setPlainText(value);
            break;
        case TActionListParamField::Edit:
            row.Edit->setText(value);
            break;
        }
    }
}

QString TSettingsContainerActionListEditorSpr::ParameterText(TActionListParamKind AKind, const TDetailRow& ARow) const
{
    switch (ActionListParamKind(AKind).Field) {
    case TActionListParamField::None:
        return {};
    case TActionListParamField::Memo:
        return PlainTextOf(*ARow.Memo);
    case TActionListParamField::Edit:
        break;
    }
    return ARow.Edit->text();
}

void TSettingsContainerActionListEditorSpr::AddClick()
{
    if (Loading())
        return;
    const TActionListObj* model = Model();
    const int32_t d = CheckedDefinition();
    if (!model || d < 0 || d >= model->DefinitionCount())
        return;
    const TActionListDefinitionRecord& definition = model->Definitions[static_cast<size_t>(d)];
    const std::string param1 = QStringToUtf8(ParameterText(definition.Param1Kind, FRows[2]));
    const std::string param2 = QStringToUtf8(ParameterText(definition.Param2Kind, FRows[3]));

    // The line must read back as the row shows it: what it cannot carry is
    // refused before anything is added.
    TActionLineProblem problem;
    if (!model->ActionLineWritable(d, param1, param2, &problem)) {
        ShowOKDialog(QStringToUtf8(LanguageText(kTextError)), UnwritableParameterMessage(problem),
                     QStringToUtf8(LanguageText(kTextOK)));
        return;
    }
    FListView->AddItem(FListView->GetNextFreeID(1), false,
                       {definition.Name, kActionListWholeTextScope, param1, param2, kOptionsCell}, {});
    AppendLine(*FTextView, Utf8ToQString(model->ActionLineText(d, param1, param2)));
}

namespace {

bool SameFile(const QString& A, const QString& B)
{
    return QDir::cleanPath(QFileInfo(A).absoluteFilePath()) == QDir::cleanPath(QFileInfo(B).absoluteFilePath());
}

} // namespace

TSettingsContainerActionListEditorSpr* OpenActionListEditorOf(const QString& AFileName)
{
    if (AFileName.isEmpty())
        return nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* editor = dynamic_cast<TSettingsContainerActionListEditorSpr*>(window))
            if (editor->isVisible() && !editor->FileName().isEmpty() && SameFile(editor->FileName(), AFileName))
                return editor;
    return nullptr;
}

void RelabelActionListEditors()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* editor = dynamic_cast<TSettingsContainerActionListEditorSpr*>(window); editor && editor->isVisible())
            editor->Relabel();
}

void CloseActionListEditorsOf(const QString& AFileName)
{
    while (TSettingsContainerActionListEditorSpr* editor = OpenActionListEditorOf(AFileName))
        editor->close();
}

TSettingsContainerActionListEditorSpr* ShowActionListEditor(
    int32_t AControlIndex, TActionListObj* AModel, const QString& AFileName, int32_t AFilterMode, int32_t AKind,
    QObject* AReceiver, TSettingsContainerActionListEditorSprChangeNotification AOnChange)
{
    // One editor per list: two would each save their own text over the other's.
    if (TSettingsContainerActionListEditorSpr* open = OpenActionListEditorOf(AFileName)) {
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* form = new TSettingsContainerActionListEditorSpr();
    form->ControlIndex = AControlIndex;
    form->FilterMode = AFilterMode;
    form->OnChange = GuardedByReceiver(AReceiver, std::move(AOnChange));
    form->OpenFile(AFileName, AModel, AKind);
    if (form->Refused()) {
        // The user was told why; an editor on a list it could not read has nothing to offer.
        delete form;
        return nullptr;
    }
    ShowToolWindow(*form);
    return form;
}
