/*
 * Builds and drives a non-blocking progress window for long operations on the UI thread. The
 * operation calls the setters, each of which stores its value and, through Changed, refreshes the
 * window when AutoRefreshGUIOnValueChange is set. RefreshGUI uses Clock to throttle how often
 * labels are written and events processed. The window is built lazily by ShowWindow or by the
 * search variant's Show, and each built value label is remembered in a member, so WriteLabels
 * fills only the rows that exist. TFileSearchProgressObj maps the store's progress interface onto
 * the base: it copies the interface's texts into the base before each Show and clamps its 64-bit
 * counts to 32 bits.
 */
#include "QorProgressDialogs.h"

#include "QtBridge.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <limits>
#include <tuple>
#include <utility>

namespace {

// Negative counts become 0 and counts above INT32_MAX become INT32_MAX, so 3000000000 shows as
// 2147483647 instead of wrapping to a negative number.
int32_t ClampCount(int64_t ACount)
{
    return static_cast<int32_t>(std::clamp<int64_t>(ACount, 0, std::numeric_limits<int32_t>::max()));
}

// Elides the text in the middle to fit the label's current width minus 15 pixels: a label 115 px
// wide gets 100 px of text, and one narrower than 15 px gets 0. A null label, meaning a row that
// was not built, is skipped, so callers need not check which rows are shown.
void SetElided(QLabel* ALabel, const std::string& AText)
{
    if (!ALabel)
        return;
    const int width = std::max(ALabel->width() - 15, 0);
    ALabel->setText(ALabel->fontMetrics().elidedText(Utf8ToQString(AText), Qt::ElideMiddle, width));
}

// The progress window: a window manager may give it a close button whatever
// its hints ask for, so a close request is turned into the operation's
// Cancel instead of hiding the window while the operation runs on.
class TProgressWindow : public QDialog {
public:
    TProgressWindow(std::function<void()> ACancel, Qt::WindowFlags AFlags)
        : QDialog(nullptr, AFlags), cancel_(std::move(ACancel))
    {
    }

    // Escape and the other reject paths set the cancel flag instead of closing, so the window
    // stays up while the operation finishes.
    void reject() override { cancel_(); }

protected:
    void closeEvent(QCloseEvent* AEvent) override
    {
        // Ignoring the event keeps the window open; the close request only cancels.
        AEvent->ignore();
        cancel_();
    }

private:
    std::function<void()> cancel_;
};

} // namespace

// The timer starts here, so Clock returns milliseconds since construction. The lambda owns the
// timer through a shared_ptr, so every copy of Clock reads the same timer.
TBaseProgressDialogObj::TBaseProgressDialogObj(int32_t AFileCount)
    : StrQuestionDesc("Eine Datei mit dem Namen \"<X>\" existiert bereits im Ordner \"<Y>\". "
                      "Wenn Sie diese Datei durch die ge\u00e4nderte Datei ersetzen und damit \u00fcberschreiben "
                      "m\u00f6chten, klicken Sie bitte auf \"Ja\". "
                      "Bitte beachten Sie, dass \u00fcberschriebene Dateien nicht wiederhergestellt werden k\u00f6nnen."),
      fileCount_(AFileCount)
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    Clock = [timer] { return timer->elapsed(); };
}

TBaseProgressDialogObj::~TBaseProgressDialogObj() = default;

// Every setter ends here; with AutoRefreshGUIOnValueChange off, the operation has to call
// RefreshGUI itself.
void TBaseProgressDialogObj::Changed()
{
    if (AutoRefreshGUIOnValueChange)
        RefreshGUI();
}

void TBaseProgressDialogObj::SetCurrentFile(const std::string& AValue)
{
    currentFile_ = AValue;
    // Each call counts one file, even when the same path is set again, because this number drives
    // both the bar and the status text.
    ++currentFileNumber_;
    Changed();
}

void TBaseProgressDialogObj::SetTargetFile(const std::string& AValue)
{
    targetFile_ = AValue;
    Changed();
}

void TBaseProgressDialogObj::SetCurrentFolder(const std::string& AValue)
{
    // An unchanged value returns early, so setting the same folder repeatedly triggers no refresh;
    // the counters below follow the same rule.
    if (currentFolder_ == AValue)
        return;
    currentFolder_ = AValue;
    Changed();
}

void TBaseProgressDialogObj::SetSearchedFiles(int32_t AValue)
{
    if (searchedFiles_ == AValue)
        return;
    searchedFiles_ = AValue;
    Changed();
}

void TBaseProgressDialogObj::SetSearchedFolders(int32_t AValue)
{
    if (searchedFolders_ == AValue)
        return;
    searchedFolders_ = AValue;
    Changed();
}

void TBaseProgressDialogObj::Build()
{
    // The flags ask for a title bar without system buttons and keep the window on top; any close
    // request that still arrives is routed into Cancel.
    window_ = std::make_unique<TProgressWindow>([this] { Cancel(); },
                                                Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                    Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    QDialog& window = *window_;
    window.setWindowTitle(Utf8ToQString(StrCaption));
    window.setMinimumWidth(700);
    auto* outer = new QHBoxLayout(&window);
    auto* icon = new QLabel(&window);
    icon->setObjectName("icon");
    icon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    icon->setFixedSize(48, 48);
    icon->setScaledContents(true);
    outer->addWidget(icon, 0, Qt::AlignTop);
    outer->setContentsMargins(20, 20, 0, 0);
    outer->addSpacing(26 - outer->spacing());
    auto* right = new QVBoxLayout();
    right->setContentsMargins(0, 0, 20, 20);
    outer->addLayout(right, 1);

    auto* header = new QLabel(Utf8ToQString(StrCaption), &window);
    header->setObjectName("header");
    QFont headerFont = header->font();
    headerFont.setPointSize(12);
    header->setFont(headerFont);
    right->addWidget(header);
    right->addSpacing(14);
    // With no known file count (0, as in the search), no bar is built and the status shows only
    // the running number.
    if (fileCount_ > 0) {
        bar_ = new QProgressBar(&window);
        bar_->setObjectName("progress");
        bar_->setRange(0, fileCount_);
        bar_->setValue(0);
        right->addWidget(bar_);
    }

    // One row per information kind, in a fixed order; the captions share a column.
    struct TRow {
        bool Shown;
        const std::string& Caption;
        QLabel** Value;
        const char* Name;
        bool Elided;
    };
    // The current-file row is captioned with StrSourceFile when the target row is shown too. Each
    // built value label is stored into its member through the Value pointer, and a row that is not
    // shown leaves its member null.
    const TRow rows[] = {
        {ShowLabelStatus, StrStatus, &status_, "status", false},
        {ShowLabelCurrentFile, ShowLabelTargetFile ? StrSourceFile : StrCurrentFile, &currentFileLabel_,
         "currentfile", true},
        {ShowLabelTargetFile, StrTargetFile, &targetFileLabel_, "targetfile", true},
        {ShowLabelSearchedFiles, StrSearchedFiles, &searchedFilesLabel_, "searchedfiles", false},
        {ShowLabelCurrentFolder, StrCurrentFolder, &currentFolderLabel_, "currentfolder", true},
        {ShowLabelSearchedFolders, StrSearchedFolders, &searchedFoldersLabel_, "searchedfolders", false},
    };
    // The widest shown caption plus 20 pixels becomes every caption's minimum width, so the values
    // start in one column: captions of 90 and 110 px give 130 px.
    int captionWidth = 0;
    for (const TRow& row : rows)
        if (row.Shown)
            captionWidth = std::max(captionWidth, window.fontMetrics().horizontalAdvance(Utf8ToQString(row.Caption)));
    captionWidth += 20;
    for (const TRow& row : rows) {
        if (!row.Shown)
            continue;
        auto* line = new QHBoxLayout();
        auto* caption = new QLabel(Utf8ToQString(row.Caption), &window);
        caption->setObjectName(QString(row.Name) + "caption");
        caption->setMinimumWidth(captionWidth);
        auto* value = new QLabel(&window);
        value->setObjectName(row.Name);
        // Path labels get an ignored horizontal size policy so a long path cannot widen the
        // window; SetElided then shortens the text to whatever width the layout assigns.
        if (row.Elided) {
            value->setMinimumWidth(1);
            value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        }
        line->addWidget(caption);
        line->addWidget(value, 1);
        right->addLayout(line);
        *row.Value = value;
    }

    // The question, its description and the remember box are built hidden and get no object names,
    // so Relabel never reaches them.
    auto* question = new QLabel(Utf8ToQString(StrQuestionHeader), &window);
    QFont bold = question->font();
    bold.setBold(true);
    question->setFont(bold);
    auto* description = new QLabel(Utf8ToQString(StrQuestionDesc), &window);
    description->setWordWrap(true);
    auto* remember = new QCheckBox(Utf8ToQString(StrRememberDecisionForFurtherConflicts), &window);
    for (QWidget* widget : {static_cast<QWidget*>(question), static_cast<QWidget*>(description),
                            static_cast<QWidget*>(remember)}) {
        widget->hide();
        right->addWidget(widget);
    }

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 15, 0, 0);
    auto* cancel = new QPushButton(Utf8ToQString(StrCancel), &window);
    cancel->setObjectName("cancel");
    // Cancel only sets the flag; the operation learns of it by polling IsCanceled.
    QObject::connect(cancel, &QPushButton::clicked, &window, [this] { canceled_ = true; });
    buttons->addWidget(cancel);
    // Each answer button is created hidden and ends the window's modal loop through done() with
    // its own result code.
    const std::tuple<const std::string*, int, const char*> answers[] = {
        {&StrYes, 6, "yes"}, {&StrYesToAll, 10, "yestoall"}, {&StrNo, 7, "no"}, {&StrNoToAll, 9, "notoall"}};
    for (const auto& [text, answer, name] : answers) {
        auto* button = new QPushButton(Utf8ToQString(*text), &window);
        button->setObjectName(name);
        // A copy: older compilers refuse a structured binding in a capture.
        const int result = answer;
        QObject::connect(button, &QPushButton::clicked, &window, [&window, result] { window.done(result); });
        button->hide();
        buttons->addWidget(button);
    }
    // This applies to every push button built so far: Cancel and the hidden answer buttons alike.
    for (QPushButton* button : window.findChildren<QPushButton*>())
        button->setMinimumWidth(80);
    buttons->addStretch();
    right->addLayout(buttons);
}

// Widgets are found by the object names Build gave them. A row that was not built has no such
// label and is skipped, so this list may name captions that do not exist.
void TBaseProgressDialogObj::Relabel()
{
    if (!window_)
        return;
    QDialog& window = *window_;
    window.setWindowTitle(Utf8ToQString(StrCaption));
    const std::pair<const char*, const std::string*> texts[] = {
        {"header", &StrCaption},
        {"statuscaption", &StrStatus},
        {"currentfilecaption", ShowLabelTargetFile ? &StrSourceFile : &StrCurrentFile},
        {"targetfilecaption", &StrTargetFile},
        {"searchedfilescaption", &StrSearchedFiles},
        {"currentfoldercaption", &StrCurrentFolder},
        {"searchedfolderscaption", &StrSearchedFolders},
    };
    for (const auto& [name, text] : texts)
        if (auto* label = window.findChild<QLabel*>(name))
            label->setText(Utf8ToQString(*text));
    const std::pair<const char*, const std::string*> buttons[] = {
        {"cancel", &StrCancel}, {"yes", &StrYes}, {"yestoall", &StrYesToAll}, {"no", &StrNo}, {"notoall", &StrNoToAll}};
    for (const auto& [name, text] : buttons)
        if (auto* button = window.findChild<QPushButton*>(name))
            button->setText(Utf8ToQString(*text));
}

void TBaseProgressDialogObj::ShowWindow()
{
    if (!window_)
        Build();
    // The size is measured from the content and fixed only while the window is hidden, so long
    // paths shown later cannot make it grow.
    if (!window_->isVisible()) {
        window_->adjustSize();
        window_->setFixedSize(window_->size());
    }
    window_->show();
    // The value labels shorten their texts to their widths: lay them out now.
    window_->layout()->activate();
}

void TBaseProgressDialogObj::RefreshGUI()
{
    if (!window_)
        return;
    const int64_t now = Clock();
    // Labels are written on the first refresh and afterwards once RefreshGUIInterval ms have
    // passed since the last write; otherwise events are still processed once EventInterval ms have
    // passed since the last pass ended. With the defaults and calls at 0, 30, 60 and 210 ms, where
    // the pass at 0 ends at 2 ms: 0 writes and processes, 30 returns, 60 only processes, and 210
    // writes again.
    const bool labels = !refreshed_ || now - lastRefresh_ >= RefreshGUIInterval;
    if (!labels && now - lastEvents_ < EventInterval)
        return;
    if (labels) {
        ++refreshCount_;
        WriteLabels();
        refreshed_ = true;
        lastRefresh_ = now;
    }
    // A refresh from inside the pass (a handler of the operation) waits its turn.
    lastEvents_ = now;
    QCoreApplication::processEvents();
    // Measuring after the pass keeps a long pass from letting the very next call process events
    // again at once.
    lastEvents_ = Clock();
}

// The bar value is capped at fileCount_, so surplus SetCurrentFile calls keep the bar full while
// the status text shows the real count, such as 12 / 10.
void TBaseProgressDialogObj::WriteLabels()
{
    SetElided(currentFileLabel_, currentFile_);
    SetElided(targetFileLabel_, targetFile_);
    if (status_) {
        if (fileCount_ > 0) {
            if (bar_)
                bar_->setValue(std::min(currentFileNumber_, fileCount_));
            status_->setText(QString::number(currentFileNumber_) + " / " + QString::number(fileCount_));
        } else {
            status_->setText(QString::number(currentFileNumber_));
        }
    } else if (bar_) {
        bar_->setValue(std::min(currentFileNumber_, fileCount_));
    }
    if (searchedFilesLabel_)
        searchedFilesLabel_->setText(QString::number(searchedFiles_));
    if (searchedFoldersLabel_)
        searchedFoldersLabel_->setText(QString::number(searchedFolders_));
    SetElided(currentFolderLabel_, currentFolder_);
}

// A file count of 0 means no bar, and the status shows only the number found so far.
TFileSearchProgressObj::TFileSearchProgressObj() : TBaseProgressDialogObj(0)
{
    ShowLabelStatus = true;
    ShowLabelCurrentFile = true;
    ShowLabelCurrentFolder = true;
    ShowLabelSearchedFiles = true;
    ShowLabelSearchedFolders = true;
    ShowLabelTargetFile = false;
    // Both copies of these texts get the same values, because Relabel copies the interface's texts
    // over the base's before every Show.
    TBaseProgressDialogObj::StrStatus = "Found:";
    TBaseProgressDialogObj::StrCurrentFile = "Last found:";
    // The store sets its texts on the interface before Show.
    TFileSearchProgress::StrCaption = TBaseProgressDialogObj::StrCaption;
    TFileSearchProgress::StrStatus = "Found:";
    TFileSearchProgress::StrCurrentFile = "Last found:";
    TFileSearchProgress::StrCurrentFolder = TBaseProgressDialogObj::StrCurrentFolder;
    TFileSearchProgress::StrSearchedFiles = TBaseProgressDialogObj::StrSearchedFiles;
    TFileSearchProgress::StrSearchedFolders = TBaseProgressDialogObj::StrSearchedFolders;
    TFileSearchProgress::StrCancel = TBaseProgressDialogObj::StrCancel;
}

// Copies the interface's texts into the base, then writes them into the window if it has been
// built.
void TFileSearchProgressObj::Relabel()
{
    TBaseProgressDialogObj::StrCaption = TFileSearchProgress::StrCaption;
    TBaseProgressDialogObj::StrStatus = TFileSearchProgress::StrStatus;
    TBaseProgressDialogObj::StrCurrentFile = TFileSearchProgress::StrCurrentFile;
    TBaseProgressDialogObj::StrCurrentFolder = TFileSearchProgress::StrCurrentFolder;
    TBaseProgressDialogObj::StrSearchedFiles = TFileSearchProgress::StrSearchedFiles;
    TBaseProgressDialogObj::StrSearchedFolders = TFileSearchProgress::StrSearchedFolders;
    TBaseProgressDialogObj::StrCancel = TFileSearchProgress::StrCancel;
    TBaseProgressDialogObj::Relabel();
}

void TFileSearchProgressObj::Show()
{
    // A window kept for the next search of an update bracket takes the
    // texts as they are now.
    Relabel();
    if (!Window()) {
        // The refresh mode is taken from the interface only when the window is first built; later
        // changes to it do not reach a window that is kept.
        TBaseProgressDialogObj::AutoRefreshGUIOnValueChange = TFileSearchProgress::AutoRefreshGUIOnValueChange;
        Build();
        // Only Cancel takes input while the search appends to the list.
        Window()->setWindowModality(Qt::ApplicationModal);
    }
    ShowWindow();
}

void TFileSearchProgressObj::SetCurrentFile(const std::string& APath) { TBaseProgressDialogObj::SetCurrentFile(APath); }

void TFileSearchProgressObj::SetCurrentFolder(const std::string& AFolder)
{
    TBaseProgressDialogObj::SetCurrentFolder(AFolder);
}

// The interface passes 64-bit counts; ClampCount fits them into the base's 32-bit fields.
void TFileSearchProgressObj::SetSearchedFiles(int64_t ACount)
{
    TBaseProgressDialogObj::SetSearchedFiles(ClampCount(ACount));
}

void TFileSearchProgressObj::SetSearchedFolders(int64_t ACount)
{
    TBaseProgressDialogObj::SetSearchedFolders(ClampCount(ACount));
}
