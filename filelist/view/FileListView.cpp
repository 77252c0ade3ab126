#include "FileListView.h"

#include "FileListViewCellTexts.h"
#include "FileListViewFilter.h"
#include "FileListViewSort.h"
#include "DialogRunner.h"
#include "EventGuard.h"
#include "FontFuncs.h"
#include "QorConfig.h"
#include "FileListViewProperties.h"
#include "QorFileListViewColumnsDialog.h"
#include "QorProgressDialogs.h"
#include "QorSysIcons.h"
#include "QorRegional.h"
#include "QtBridge.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <set>

namespace {

constexpr char16_t kLeftToRightIsolate = 0x2066;
constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kRightToLeftIsolate = 0x2067;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

// The view toggles check boxes itself (any button, the first 18 pixels), so
// the delegate must not toggle them a second time. A cell of a column that
// keeps numbers whole (KeepsNumbersWhole, by its kind) never shows part of
// its number; every other cell is left to the style's eliding.
class TNoToggleDelegate : public QStyledItemDelegate {
public:
    TNoToggleDelegate(const TFileListViewStore& AStore, QObject* AParent) : QStyledItemDelegate(AParent), store_(AStore)
    {
    }
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override
    {
        return false;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const override
    {
        QStyledItemDelegate::initStyleOption(AOption, AIndex);
        const bool numbers = KeepsNumbersWhole(AIndex.column());
        if (AOption->text.isEmpty() || (!numbers && !AOption->text.contains(QChar(kFirstStrongIsolate))))
            return;
        // The room the style draws the text in, less its margins on both sides.
        const QWidget* widget = AOption->widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const int width = style->subElementRect(QStyle::SE_ItemViewItemText, AOption, widget).width() - 2 * margin;
        AOption->text = numbers ? WholeNumberCellText(AOption->text, AOption->fontMetrics, width)
                                : IsolatedCellText(AOption->text, AOption->fontMetrics, width);
    }

private:
    bool KeepsNumbersWhole(int AColumn) const
    {
        if (AColumn < 0 || static_cast<size_t>(AColumn) >= store_.ShownColumns.size())
            return false;
        const int32_t info = store_.ShownColumns[static_cast<size_t>(AColumn)];
        if (info < 0 || static_cast<size_t>(info) >= store_.ColumnInfos.size())
            return false;
        const TFileListViewColumnInfo& column = store_.ColumnInfos[static_cast<size_t>(info)];
        return ::KeepsNumbersWhole(column.ColumnType, column.FormatType);
    }

    const TFileListViewStore& store_;
};

// A caption wider than its section shows its beginning and an ellipsis,
// whatever the column's alignment: drawn whole, a right-aligned caption
// would lose its beginning to the section's left edge.
class TElidingHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* AOption, int ALogicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(AOption, ALogicalIndex);
        // The room the style leaves the label: its margins, and the sort
        // indicator's beside it.
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        int room = sectionSize(ALogicalIndex) - 2 * margin;
        if (isSortIndicatorShown() && sortIndicatorSection() == ALogicalIndex)
            room -= style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, this) + margin;
        AOption->text = AOption->fontMetrics.elidedText(AOption->text, Qt::ElideRight, std::max(room, 0));
    }
};

bool IsDirectionMark(QChar AChar)
{
    const char16_t code = AChar.unicode();
    return code == 0x200E || code == 0x200F || code == 0x061C || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

constexpr int kCheckBoxHitWidth = 18;
constexpr int kRowHeight = 20;

} // namespace

QString WholeNumberCellText(const QString& AText, const QFontMetrics& AMetrics, int AWidth)
{
    // Measured as the style measures a text it may elide: a text it would
    // cut does not fit.
    const auto fits = [&](const QString& APart) { return AMetrics.elidedText(APart, Qt::ElideRight, AWidth) == APart; };
    if (fits(AText))
        return AText;
    qsizetype first = 0;
    while (first < AText.size() && IsDirectionMark(AText[first]))
        ++first;
    if (first == AText.size() || !AText[first].isDigit())
        return AText;
    // The number: digits, and the separators between them.
    qsizetype end = first;
    while (end < AText.size() &&
           (AText[end].isDigit() || (end + 1 < AText.size() && AText[end + 1].isDigit() && !AText[end].isLetter())))
        ++end;
    // Closing direction marks stay with it.
    QString number = AText.left(end);
    for (qsizetype i = end; i < AText.size(); ++i)
        if (AText[i].unicode() == 0x2069 || AText[i].unicode() == 0x202C)
            number += AText[i];
    if (end < AText.size() && fits(number))
        return number;
    return QString(QChar(0x2026));
}

QString IsolatedCellText(const QString& AText, const QFontMetrics& AMetrics, int AWidth)
{
    const QString elided = AMetrics.elidedText(AText, Qt::ElideRight, AWidth);
    const qsizetype cut = elided.lastIndexOf(QChar(0x2026));
    if (elided == AText || cut < 0)
        return elided;
    // The isolates open where the text was cut, innermost last.
    const QString kept = elided.left(cut);
    QString open;
    for (const QChar character : kept) {
        const char16_t code = character.unicode();
        if (code >= kLeftToRightIsolate && code <= kFirstStrongIsolate)
            open += character;
        else if (code == kPopDirectionalIsolate && !open.isEmpty())
            open.chop(1);
    }
    // The elements' isolates close before the ellipsis; one of the whole
    // text (left to right in a right-to-left list) keeps it inside.
    QString text = kept;
    while (!open.isEmpty() && (open.back() == QChar(kFirstStrongIsolate) || open.back() == QChar(kRightToLeftIsolate))) {
        text += QChar(kPopDirectionalIsolate);
        open.chop(1);
    }
    text += QChar(0x2026);
    text += QString(open.size(), QChar(kPopDirectionalIsolate));
    return text;
}

TLocaleDatePatterns LocaleDatePatterns(const QLocale& ALocale)
{
    return {QStringToUtf8(ALocale.dateFormat(QLocale::ShortFormat)),
            QStringToUtf8(ALocale.timeFormat(QLocale::LongFormat))};
}

void TakeRegionalSettings(const QLocale& ALocale)
{
    TRegionalSettings settings;
    const std::string decimal = QStringToUtf8(ALocale.decimalPoint());
    const std::string group = QStringToUtf8(ALocale.groupSeparator());
    if (!decimal.empty())
        settings.DecimalSeparator = decimal;
    // A locale that groups with nothing keeps a visible separator distinct
    // from the decimal one, as the foundation's own reading does.
    settings.ThousandsSeparator =
        !group.empty() && group != settings.DecimalSeparator ? group : (settings.DecimalSeparator == "," ? "." : ",");
    SetUserRegionalSettings(settings);
}

TFileListView::TFileListView(QWidget* AParent) : TFileListView(QLocale::system(), AParent) { }

TFileListView::TFileListView(const QLocale& ALocale, QWidget* AParent)
    : TFileListView(LocaleDatePatterns(ALocale).ShortDate, LocaleDatePatterns(ALocale).LongTime, AParent)
{
    TakeRegionalSettings(ALocale);
}

TFileListView::TFileListView(const std::string& ALocaleShortDate, const std::string& ALocaleLongTime, QWidget* AParent)
    : QTableView(AParent), storeOwner_(std::make_shared<TFileListViewStore>(ALocaleShortDate, ALocaleLongTime)),
      store_(*storeOwner_)
{
    Init();
}

// The view's frames and the end they put off (see life_ in the header).
class TFileListView::TLife : public TFileListViewOwnerFrames {
public:
    explicit TLife(TFileListView& AView) : View(&AView), filter_(*this) { }
    ~TLife() override
    {
        if (Depth > 0 && QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(&filter_);
    }
    TLife(const TLife&) = delete;
    TLife& operator=(const TLife&) = delete;

    void Enter() override
    {
        // Only while a frame runs does every deferred deletion of the
        // program pass the filter.
        if (Depth++ == 0 && QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(&filter_);
    }

    void Leave() override
    {
        if (--Depth > 0)
            return;
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(&filter_);
        // The outermost frame is returning to the loop that called it: what
        // was put off is freed there. A fresh event, as the one held back
        // counts as delivered.
        for (const QPointer<QObject>& object : std::exchange(PutOff, {}))
            if (object)
                QCoreApplication::postEvent(object, new QDeferredDeleteEvent());
        for (const QPointer<QObject>& object : std::exchange(LeftOver, {}))
            if (object)
                object->deleteLater();
    }

    int Depth = 0;
    bool Ending = false;
    QPointer<TFileListView> View;
    // Objects the view let go while a frame ran, freed by the outermost.
    std::vector<QPointer<QObject>> LeftOver;
    // The view and the widgets holding it whose freeing was put off.
    std::vector<QPointer<QObject>> PutOff;

private:
    // Holds back the deferred deletion of the view and of every widget
    // holding it, and ends the view at the first.
    class TFilter : public QObject {
    public:
        explicit TFilter(TLife& ALife) : life_(ALife) { }

    protected:
        bool eventFilter(QObject* AObject, QEvent* AEvent) override
        {
            if (AEvent->type() != QEvent::DeferredDelete || !life_.View)
                return false;
            TFileListView* view = life_.View;
            QObject* holder = view;
            while (holder && holder != AObject)
                holder = holder->parent();
            if (!holder)
                return false;
            if (std::find(life_.PutOff.begin(), life_.PutOff.end(), AObject) == life_.PutOff.end())
                life_.PutOff.emplace_back(AObject);
            if (!life_.Ending) {
                life_.Ending = true;
                Guarded("ending the file list", [&] { view->BeginEnd(AObject); });
            }
            return true;
        }

    private:
        TLife& life_;
    };
    TFilter filter_;
};

TFileListView::TFrame::TFrame(const TFileListView& AView) : life_(AView.life_)
{
    if (life_)
        life_->Enter();
}

TFileListView::TFrame::~TFrame()
{
    if (life_)
        life_->Leave();
}

bool TFileListView::Ending() const { return life_ && life_->Ending; }

TFileListView::TOwnDialog::TOwnDialog(TFileListView& AView, std::function<QDialog*()> AWindow)
    : frame_(AView), view_(&AView), window_(std::move(AWindow))
{
    AView.ownDialogs_.push_back(this);
}

TFileListView::TOwnDialog::~TOwnDialog()
{
    if (view_)
        std::erase(view_->ownDialogs_, this);
}

void TFileListView::TOwnDialog::End()
{
    QDialog* window = window_();
    if (!window)
        return;
    window->reject();
    // Its owner in the opening call frees it, after its runner has let go.
    if (window->parentWidget() && view_ && (window->parentWidget() == view_ || view_->isAncestorOf(window)))
        window->setParent(nullptr);
}

TFileListView::~TFileListView()
{
    // Freed at last (normally with no frame of its own on the stack): the
    // end's own steps, then what only freeing does.
    life_->View = nullptr;
    life_->Ending = true;
    // Destroyed while one of its dialogs is open (the window closed by a
    // host's timer, another instance or a logout): each ends as Cancel.
    for (TOwnDialog* dialog : std::vector<TOwnDialog*>(ownDialogs_))
        dialog->End();
    ownDialogs_.clear();
    CloseCellEditor();
    // A popup entry's command or an editor's commit may be what runs the
    // loop this end came from: their objects outlive the view until it returns.
    FreeWhenIdle(popUpMenu_.release());
    if (life_->Depth > 0)
        for (const QPointer<QObject>& object : life_->LeftOver)
            if (auto* widget = qobject_cast<QWidget*>(object.data()); widget && isAncestorOf(widget))
                widget->setParent(nullptr);
    spr_.OnSetPopUpMenuCaptions = nullptr;
    // The readers deliver into the store and the model: stop them first.
    readers_.reset();
    // Closed or destroyed during an adding (a host's timer, the window's
    // close while the progress window lets events through): the adding ends
    // as Cancel ends it, and nothing it still does reaches this view.
    store_.DetachFromOwner();
}

void TFileListView::BeginEnd(QObject* AGoing)
{
    store_.OwnerEnding();
    for (TOwnDialog* dialog : std::vector<TOwnDialog*>(ownDialogs_))
        dialog->End();
    CloseCellEditor();
    // The questions open over the going widget end as its freeing would end them.
    for (QDialog* dialog : AGoing->findChildren<QDialog*>())
        if (dialog->isVisible())
            dialog->reject();
}

bool TFileListView::event(QEvent* AEvent)
{
    // The view's own freeing is no frame of its.
    if (AEvent->type() == QEvent::DeferredDelete)
        return QTableView::event(AEvent);
    const TFrame frame(*this);
    return QTableView::event(AEvent);
}

bool TFileListView::viewportEvent(QEvent* AEvent)
{
    const TFrame frame(*this);
    return QTableView::viewportEvent(AEvent);
}

void TFileListView::RunHandler(const char* AWhere, const std::function<void()>& AHandler)
{
    const TFrame frame(*this);
    Guarded(AWhere, AHandler);
}

void TFileListView::FreeWhenIdle(QObject* AObject)
{
    if (!AObject)
        return;
    if (life_->Depth == 0) {
        delete AObject;
        return;
    }
    if (auto* widget = qobject_cast<QWidget*>(AObject))
        widget->hide();
    life_->LeftOver.emplace_back(AObject);
}

bool TFileListView::Change(std::function<void(TFileListViewStore& AStore)> AChange)
{
    const TFrame frame(*this);
    return store_.Change([this, AChange = std::move(AChange)] {
        const TFrame running(*this);
        AChange(store_);
    });
}

void TFileListView::Init()
{
    life_ = std::make_shared<TLife>(*this);
    store_.OwnerFrames = life_;
    // The header hook is the view's: its refresh tells the model too.
    ForwardStoreHooks(store_, Model, false);
    setHorizontalHeader(new TElidingHeader(Qt::Horizontal, this));
    setModel(&Model);
    setItemDelegate(new TNoToggleDelegate(store_, this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setShowGrid(false);
    setWordWrap(false);
    setDragEnabled(store_.Options().AllowItemRearranging);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);

    OpenDocumentFunc = [](const std::string& APath) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(Utf8ToQString(APath)));
    };

    ShowPropertiesFunc = [this](const std::string& APath) { ShowFileProperties(APath, this); };

    store_.OnRefreshColumns = [this](bool ACaptions, bool AWidths, bool AStructure) {
        RefreshColumns(ACaptions, AWidths, AStructure);
    };
    store_.OnReadHeaderWidths = [this] {
        TIntArray widths;
        for (int i = 0; i < horizontalHeader()->count(); ++i)
            widths.push_back(horizontalHeader()->sectionSize(i) - (i == 0 ? CheckBoxRoom() : 0));
        return widths;
    };
    // The cell editor sits on cells that scrolling or a header change moves.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { CloseCellEditor(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { CloseCellEditor(); });
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this] { CloseCellEditor(); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { CloseCellEditor(); });
    horizontalHeader()->setSectionsClickable(true);
    // The indicator follows the sorts of header clicks (ColClick), not the
    // header's own flipping: no section shows it until a click sorts.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    horizontalHeader()->setSortIndicatorShown(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int ASection) {
        RunHandler("sorting by a column", [&] { ColClick(ASection); });
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& ASelected, const QItemSelection& ADeselected) {
                RunHandler("selecting rows", [&] { SelectionChanged(ASelected, ADeselected); });
            });
    // Rows removed at the end leave no selection behind on them.
    connect(&Model, &QAbstractItemModel::modelReset, this, [this] { CloseCellEditor(); });

    spr_.OnSetPopUpMenuCaptions = [this] { SetPopUpMenuCaptions(); };
    // Said once the import is over and its rows show.
    store_.OnImportLimitReached = [this](const std::string& AFileName, int64_t ARefused) {
        QTimer::singleShot(0, this, [this, AFileName, ARefused] {
            RunHandler("reporting a refused import", [&] { ReportImportLimit(AFileName, ARefused); });
        });
    };
    store_.OnImportCanceled = [this](const std::string& AFileName, int64_t AAdded, int64_t ALines) {
        QTimer::singleShot(0, this, [this, AFileName, AAdded, ALines] {
            RunHandler("reporting a cancelled import", [&] { ReportImportCanceled(AFileName, AAdded, ALines); });
        });
    };
    store_.SearchProgressFactory = [] { return std::make_unique<TFileSearchProgressObj>(); };

    sysIcons_ = new TSysIconsImageList(this);
    store_.IconIndexFunc = [this](const std::string& APath, bool AIsFolder) {
        return AIsFolder ? sysIcons_->GetFolderIconIndex(APath) : sysIcons_->GetIconIndex(APath);
    };
    SetShowFileIcons(true);

    store_.OfferBuiltInColumns();
    FitDateColumns();
    store_.ExportFormatInfo.MonospaceFontName =
        GetMonospaceFontName(QStringToUtf8(QFontDatabase::systemFont(QFontDatabase::FixedFont).family()));

    readers_ = std::make_unique<TFileListViewReaderOwner>(store_);
    Readers().OnInvalidate = [this] { InvalidateVisibleRows(); };
    shownCheckSums_ = ShownCheckSums(store_);
    RefreshColumns(true, true, true);
    // In the program's language from the start: the status captions of the
    // readers among them.
    spr_.SetLanguage();
}

void TFileListView::FitDateColumns()
{
    // A late day and month and hours with two digits each: as wide as a
    // date of a format gets in any digits.
    TDateTime sample = 0, time = 0;
    if (!TryEncodeDate(2028, 12, 28, sample) || !TryEncodeTime(23, 58, 58, 0, time))
        return;
    const auto advance = [&](const std::string& AFormat) {
        return fontMetrics().horizontalAdvance(Utf8ToQString(FormatListDateTime(sample + time, AFormat)));
    };
    // The designed widths fit a date of the C locale's patterns; a locale
    // whose date is longer (letters between the numbers) widens them by the
    // difference.
    const int extra =
        advance(store_.Options().DateFormat) - advance(DateFormatFromLocalePatterns("d/M/yy", "HH:mm:ss t"));
    if (extra <= 0)
        return;
    for (const TFileListViewColumnKind& row : ColumnKinds())
        if (ShowsListDate(row.Kind))
            store_.WidenColumn(row.Kind, row.Width + extra);
}

void TFileListView::Loaded()
{
    loaded_ = true;
    Readers().Loaded();
}

void TFileListView::showEvent(QShowEvent* AEvent)
{
    QTableView::showEvent(AEvent);
    if (!loaded_)
        Loaded();
}

void TFileListView::InvalidateVisibleRows()
{
    const int rows = Model.rowCount();
    if (rows == 0)
        return;
    int first = rowAt(0);
    int last = rowAt(viewport()->height() - 1);
    if (first < 0)
        first = 0;
    if (last < 0)
        last = rows - 1;
    Model.RowsChanged(first, last);
}

// ---- options ----

bool TFileListView::MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }

void TFileListView::SetMultiSelect(bool AValue)
{
    setSelectionMode(AValue ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TFileListView::SetCheckboxes(bool AValue)
{
    Change([this, AValue](TFileListViewStore& AStore) {
        if (AStore.Checkboxes == AValue)
            return;
        AStore.SetCheckboxes(AValue);
        // The first column's values keep their room beside the check box.
        RefreshColumns(false, true, false);
        viewport()->update();
    });
}

int TFileListView::CheckBoxRoom() const
{
    if (!store_.Checkboxes)
        return 0;
    // As the style lays out an item: the indicator with a margin each side.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 2 * margin;
}

void TFileListView::SetAllowItemRearranging(bool AValue)
{
    Change([this, AValue](TFileListViewStore& AStore) {
        if (AStore.Options().AllowItemRearranging == AValue)
            return;
        AStore.SetAllowItemRearranging(AValue);
        setDragEnabled(AValue);
    });
}

void TFileListView::SetShowFileIcons(bool AValue)
{
    Change([this, AValue](TFileListViewStore& AStore) {
        AStore.SetShowFileIcons(AValue);
        if (AValue)
            Model.IconForIndex = [icons = sysIcons_](int32_t AImageIndex) { return QIcon(icons->Image(AImageIndex)); };
        else
            Model.IconForIndex = nullptr;
        Model.Repaint();
    });
}

void TFileListView::SetFileLimit(int32_t AValue)
{
    Change([=, this](TFileListViewStore&) { SetFileLimitNow(AValue); });
}

void TFileListView::SetFileLimitNow(int32_t AValue)
{
    if (store_.FileLimit == AValue)
        return;
    // The store cuts a longer list: the editor and the selection go first.
    if (AValue > 0 && store_.GetItemCount() > AValue) {
        CloseCellEditor();
        ClearRowSelection();
    }
    store_.SetFileLimit(AValue);
}

void TFileListView::SetColumnAutoSize(bool AValue) { store_.SetColumnAutoSize(AValue); }

void TFileListView::SetFilterOn(bool AValue)
{
    Change([=, this](TFileListViewStore&) { SetFilterOnNow(AValue); });
}

void TFileListView::SetFilterOnNow(bool AValue)
{
    ClearRowSelection();
    ::SetFilterOn(store_, AValue);
}

// ---- header ----

void TFileListView::RefreshColumns(bool ACaptions, bool AWidths, bool AStructure)
{
    if (store_.ColumnRefreshSuspended)
        return;
    Model.ColumnsChanged(ACaptions, AWidths, AStructure);
    // Columns shown anew may stand where the sorted one stood.
    if (AStructure) {
        sortSection_ = -1;
        ShowSortIndicator();
    }
    const auto shown = static_cast<int>(store_.ShownColumns.size());
    const int count = std::min(shown, horizontalHeader()->count());
    auto widthOf = [this](int AColumn) {
        return store_.ColumnInfos[static_cast<size_t>(store_.ShownColumns[static_cast<size_t>(AColumn)])].Width;
    };
    // A model reset gives every section Qt's default width: the stored widths
    // come back with it.
    if (AWidths || AStructure) {
        TIntArray widths;
        for (int i = 0; i < count; ++i)
            widths.push_back(widthOf(i));
        if (store_.ColumnAutoSize && AWidths)
            AutoSizeColumnWidths(widths, width());
        else if (!widths.empty())
            widths.front() += CheckBoxRoom();
        QSignalBlocker blocker(horizontalHeader());
        for (int i = 0; i < count; ++i)
            horizontalHeader()->resizeSection(i, widths[static_cast<size_t>(i)]);
    }
    viewport()->update();
    horizontalHeader()->viewport()->update();
    // Only a newly shown checksum column has texts to compute: a refresh of
    // captions or widths leaves a running checksum reader alone.
    const uint32_t checkSums = ShownCheckSums(store_);
    const bool added = (checkSums & ~shownCheckSums_) != 0;
    shownCheckSums_ = checkSums;
    if (added && store_.Options().ReadOutCheckSums && readers_)
        Readers().StartCheckSumReader(true);
}

void TFileListView::ColClick(int32_t AColumn)
{
    if (!Change([=, this](TFileListViewStore&) { ColClickNow(AColumn); }))
        ShowSortIndicator(); // the header flipped its own on the click
}

void TFileListView::ColClickNow(int32_t AColumn)
{
    ClearRowSelection();
    const bool descending = store_.HeaderSortDescending;
    SortByHeaderClick(store_, AColumn);
    // The click sorted when it took the direction.
    if (store_.HeaderSortDescending != descending) {
        sortSection_ = AColumn;
        sortOrder_ = descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
    ShowSortIndicator();
}

void TFileListView::ShowSortIndicator()
{
    horizontalHeader()->setSortIndicator(sortSection_, sortOrder_);
}

void TFileListView::resizeEvent(QResizeEvent* AEvent)
{
    QTableView::resizeEvent(AEvent);
    if (store_.ColumnAutoSize)
        RefreshColumns(false, true, false);
}

// ---- cell information and editor ----

void TFileListView::ClearCellInfo(TFileListViewCellInfo& ACellInfo) { ACellInfo = TFileListViewCellInfo(); }

void TFileListView::GetCellInfoAt(int32_t AX, int32_t AY, TFileListViewCellInfo& ACellInfo) const
{
    ClearCellInfo(ACellInfo);
    const int row = rowAt(AY);
    if (row < 0)
        return;
    ACellInfo.Item = row;
    ACellInfo.ItemIndex = RowToDataIndex(store_, row);
    if (ACellInfo.ItemIndex >= 0 && ACellInfo.ItemIndex < store_.GetItemCount())
        ACellInfo.ID = store_.Items[static_cast<size_t>(ACellInfo.ItemIndex)].ID;
    // Right to left the header is mirrored: the first column starts at the
    // right edge and the distance is counted from there.
    const int x = layoutDirection() == Qt::RightToLeft ? viewport()->width() - 1 - AX : AX;
    int edge = -std::max(horizontalHeader()->offset(), 0);
    const int count = std::min(horizontalHeader()->count(), static_cast<int>(store_.ShownColumns.size()));
    for (int i = 0; i < count; ++i) {
        edge += horizontalHeader()->sectionSize(i);
        if (x < edge) {
            ACellInfo.ColumnIndex = i;
            ACellInfo.ColumnInfoIndex = store_.ShownColumns[static_cast<size_t>(i)];
            const TFileListViewColumnInfo& column = store_.ColumnInfos[static_cast<size_t>(ACellInfo.ColumnInfoIndex)];
            ACellInfo.ColumnID = column.ColumnID;
            ACellInfo.ColumnType = column.ColumnType;
            ACellInfo.EditType = column.EditType;
            ACellInfo.FormatType = column.FormatType;
            ACellInfo.Content = GetCellContent(store_, ACellInfo.ItemIndex, i);
            break;
        }
    }
}

QWidget* TFileListView::CellEditor() const
{
    if (editLine_)
        return editLine_;
    return editCombo_;
}

void TFileListView::CloseCellEditor()
{
    if (!editing_)
        return;
    editing_ = false;
    // Freed later: the editor may be closing from inside its own focus event.
    for (QWidget* editor : {static_cast<QWidget*>(editLine_), static_cast<QWidget*>(editCombo_)}) {
        if (!editor)
            continue;
        editor->disconnect(this);
        editor->removeEventFilter(this);
        if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->lineEdit())
            combo->lineEdit()->removeEventFilter(this);
        editor->hide();
        // Its commit (or its own focus event) may be running: the outermost
        // frame frees it once that has returned.
        if (life_->Depth > 0)
            life_->LeftOver.emplace_back(editor);
        else
            editor->deleteLater();
    }
    editLine_ = nullptr;
    editCombo_ = nullptr;
    ClearCellInfo(editCell_);
}

void TFileListView::OpenCellEditor(const TFileListViewCellInfo& ACell)
{
    CloseCellEditor();
    if (ACell.Item < 0 || ACell.ColumnIndex < 0 || ACell.ItemIndex < 0 || ACell.ItemIndex >= store_.GetItemCount())
        return;
    const QRect rect = visualRect(Model.index(ACell.Item, ACell.ColumnIndex));
    const TFileListViewColumnInfo& column = store_.ColumnInfos[static_cast<size_t>(ACell.ColumnInfoIndex)];
    QWidget* editor = nullptr;
    if (ACell.EditType == TFileListViewEditType::flvEditText) {
        editLine_ = new QLineEdit(viewport());
        editLine_->setText(Utf8ToQString(ACell.Content));
        editLine_->selectAll();
        connect(editLine_, &QLineEdit::returnPressed, this,
                [this] { RunHandler("changing a cell", [this] { CommitCellEditor(); }); });
        editor = editLine_;
    } else {
        editCombo_ = new QComboBox(viewport());
        editCombo_->setEditable(ACell.EditType == TFileListViewEditType::flvEditDropDown);
        if (editCombo_->isEditable())
            editCombo_->setCompleter(nullptr);
        for (const std::string& entry : column.DropDownItems)
            editCombo_->addItem(Utf8ToQString(entry));
        editCombo_->setCurrentText(Utf8ToQString(ACell.Content));
        connect(editCombo_, &QComboBox::activated, this,
                [this] { RunHandler("changing a cell", [this] { CommitCellEditor(); }); });
        editor = editCombo_;
        if (editCombo_->lineEdit())
            editCombo_->lineEdit()->installEventFilter(this);
    }
    editor->installEventFilter(this);
    editCell_ = ACell;
    editing_ = true;
    editor->setGeometry(rect);
    editor->show();
    editor->setFocus();
}

bool TFileListView::eventFilter(QObject* AObject, QEvent* AEvent)
{
    QWidget* editor = CellEditor();
    const bool ofEditor =
        editing_ && editor && (AObject == editor || (editCombo_ && AObject == editCombo_->lineEdit()));
    if (!ofEditor)
        return QTableView::eventFilter(AObject, AEvent);
    if (AEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Escape) {
        // The old text stays, as an in-place rename keeps its name.
        CloseCellEditor();
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (AEvent->type() == QEvent::FocusOut && AObject == editor) {
        // Qt names the new focus before the old one hears of it.
        QWidget* now = QApplication::focusWidget();
        const bool intoTheList = now && now != editor && !editor->isAncestorOf(now) && (now == this || isAncestorOf(now));
        if (intoTheList)
            RunHandler("changing a cell", [this] { CommitCellEditor(); });
    }
    return false;
}

void TFileListView::hideEvent(QHideEvent* AEvent)
{
    // Hidden with its window (closed): nothing the user did not confirm is
    // kept. A minimized window (a hide of the window system's) keeps the
    // editor as it is.
    if (!AEvent->spontaneous())
        CloseCellEditor();
    QTableView::hideEvent(AEvent);
}

void TFileListView::CommitCellEditor()
{
    if (!editing_)
        return;
    const std::string value = QStringToUtf8(editLine_ ? editLine_->text() : editCombo_->currentText());
    const TFileListViewCellInfo cell = editCell_;
    CloseCellEditor();
    if (value == cell.Content || cell.ItemIndex < 0 || cell.ItemIndex >= store_.GetItemCount())
        return;
    bool canChange = true;
    store_.CallEvent(OnCellChange, cell, cell.Content, value, canChange);
    if (!canChange || Ending() || cell.ItemIndex >= store_.GetItemCount() || cell.ColumnInfoIndex < 0 ||
        static_cast<size_t>(cell.ColumnInfoIndex) >= store_.ColumnInfos.size())
        return;
    if (!store_.SetCustomCellValue(cell.ItemIndex, cell.ColumnInfoIndex, value))
        return;
    Model.Repaint();
}

// ---- keys and mouse ----

void TFileListView::keyPressEvent(QKeyEvent* AEvent)
{
    const Qt::KeyboardModifiers modifiers = AEvent->modifiers() & ~Qt::KeypadModifier;
    const bool selectAllKey =
        AEvent->key() == Qt::Key_A && (modifiers == Qt::ControlModifier || modifiers == Qt::MetaModifier);
    if (selectAllKey) {
        SelectAllRows();
    } else if (AEvent->key() == Qt::Key_Delete && store_.Options().AllowDelKey) {
        if (modifiers == Qt::ShiftModifier)
            RemoveNotSelected();
        else if (modifiers == Qt::ControlModifier)
            RemoveAll();
        else
            RemoveSelected();
        // A host's question about an item may have ended the list.
        if (Ending())
            return;
    }
    // Qt's own select-all on the same key would fire one event per row.
    const bool wasBulk = bulkSelection_;
    bulkSelection_ = bulkSelection_ || selectAllKey;
    QTableView::keyPressEvent(AEvent);
    bulkSelection_ = wasBulk;
}

void TFileListView::mousePressEvent(QMouseEvent* AEvent)
{
    CloseCellEditor();
    QTableView::mousePressEvent(AEvent);
    // The selection event's handler may have ended the list.
    if (Ending())
        return;
    const QPoint pos = AEvent->position().toPoint();
    const bool inBox = layoutDirection() == Qt::RightToLeft ? pos.x() >= viewport()->width() - kCheckBoxHitWidth
                                                            : pos.x() < kCheckBoxHitWidth;
    if (store_.Checkboxes && inBox)
        ToggleCheckAt(pos);
}

void TFileListView::ToggleCheckAt(const QPoint& APos)
{
    const int row = rowAt(APos.y());
    if (row < 0)
        return;
    const int32_t index = RowToDataIndex(store_, row);
    if (index < 0 || index >= store_.GetItemCount())
        return;
    const TFileListViewItem& item = store_.Items[static_cast<size_t>(index)];
    store_.SetItemChecked(index, !item.Checked);
    // Copies: the handler may change the list before it reads them.
    const bool checked = item.Checked;
    const int32_t id = item.ID;
    const std::string path = item.Path.str();
    store_.CallEvent(store_.OnCheckItem, row, checked, index, id, path);
    if (!Ending())
        Model.Repaint();
}

void TFileListView::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    CloseCellEditor();
    const QPoint pos = AEvent->position().toPoint();
    TFileListViewCellInfo cell;
    GetCellInfoAt(pos.x(), pos.y(), cell);
    const bool editable = cell.Item >= 0 && cell.EditType != TFileListViewEditType::flvEditNone;
    const int32_t row = SelectedRow();
    const int32_t index = row >= 0 ? RowToDataIndex(store_, row) : -1;
    const bool valid = index >= 0 && index < store_.GetItemCount();
    if (store_.Options().OpenFileOnDoubleClick && valid && !editable) {
        const TFileListViewItem& item = store_.Items[static_cast<size_t>(index)];
        OpenPath(item.Path.str(), item.IsFolder);
    }
    if (valid && !Ending() && index < store_.GetItemCount()) {
        const TFileListViewItem& item = store_.Items[static_cast<size_t>(index)];
        const int32_t id = item.ID;
        const std::string path = item.Path.str();
        store_.CallEvent(store_.OnDblClickItem, row, index, id, path);
    }
    // The handlers above may have ended the list.
    if (Ending())
        return;
    QTableView::mouseDoubleClickEvent(AEvent);
    // After Qt's own handling, which would take the focus from the editor.
    if (editable && cell.ItemIndex >= 0 && cell.ItemIndex < store_.GetItemCount())
        OpenCellEditor(cell);
}

// ---- selection ----

TIntArray TFileListView::SelectedRows() const
{
    // Whole rows are selected, so the ranges name the rows; Qt's selectedRows()
    // tests every row against every range, which is quadratic in the ranges.
    const int count = model()->rowCount();
    std::vector<bool> selected(static_cast<size_t>(count), false);
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = std::max(range.top(), 0); row <= range.bottom() && row < count; ++row)
            selected[static_cast<size_t>(row)] = true;
    TIntArray rows;
    for (int row = 0; row < count; ++row)
        if (selected[static_cast<size_t>(row)])
            rows.push_back(row);
    return rows;
}

int32_t TFileListView::SelectedRow() const
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return current.row();
    const TIntArray rows = SelectedRows();
    return rows.empty() ? -1 : rows.front();
}

void TFileListView::SelectAllRows()
{
    if (!MultiSelect())
        return;
    const bool wasBulk = bulkSelection_;
    bulkSelection_ = true;
    selectAll();
    bulkSelection_ = wasBulk;
    ListSelectItem(-1, true);
}

void TFileListView::ClearRowSelection()
{
    if (!selectionModel()->hasSelection())
        return;
    const bool wasBulk = bulkSelection_;
    bulkSelection_ = true;
    {
        // Nobody needs the deselected ranges one by one: the table would
        // work out the screen region of each (tens of thousands after
        // selecting every second row), and our own handler ignores a bulk
        // change. One repaint of the visible rows shows the same, and the
        // list's own selection event below still fires once.
        const QSignalBlocker quiet(selectionModel());
        clearSelection();
    }
    viewport()->update();
    bulkSelection_ = wasBulk;
    ListSelectItem(-1, false);
}

void TFileListView::SelectionChanged(const QItemSelection& ASelected, const QItemSelection& ADeselected)
{
    if (bulkSelection_)
        return;
    auto rowsOf = [](const QItemSelection& ASelection) {
        std::set<int> rows;
        for (const QItemSelectionRange& range : ASelection)
            for (int row = range.top(); row <= range.bottom(); ++row)
                rows.insert(row);
        return rows;
    };
    for (const int row : rowsOf(ADeselected))
        if (!Ending())
            ListSelectItem(row, false);
    for (const int row : rowsOf(ASelected))
        if (!Ending())
            ListSelectItem(row, true);
}

void TFileListView::ListSelectItem(int32_t ARow, bool ASelected)
{
    int32_t index = ARow;
    if (index != -1 && index < store_.GetItemCount()) {
        if (store_.FilterOn) {
            if (index >= static_cast<int32_t>(store_.FilterIndexMap.size()))
                return;
            index = store_.FilterIndexMap[static_cast<size_t>(index)];
        }
        if (store_.OnSelectFileListItem && index >= 0 && index < store_.GetItemCount()) {
            const TFileListViewItem& item = store_.Items[static_cast<size_t>(index)];
            const int32_t id = item.ID;
            const std::string path = item.Path.str();
            store_.CallEvent(store_.OnSelectFileListItem, ARow, ASelected, index, id, path);
        }
    }
    store_.LastSelectedIndex = index;
}

// ---- rearranging ----

void TFileListView::startDrag(Qt::DropActions AActions)
{
    if (!store_.Options().AllowItemRearranging || store_.FilterOn)
        return;
    CloseCellEditor();
    QTableView::startDrag(AActions);
}

void TFileListView::dragEnterEvent(QDragEnterEvent* AEvent) { dragMoveEvent(AEvent); }

void TFileListView::dragMoveEvent(QDragMoveEvent* AEvent)
{
    if (store_.Options().AllowItemRearranging && AEvent->source() == this) {
        AEvent->setDropAction(Qt::CopyAction);
        AEvent->accept();
    } else {
        AEvent->ignore();
    }
}

void TFileListView::dropEvent(QDropEvent* AEvent)
{
    if (!store_.Options().AllowItemRearranging || AEvent->source() != this) {
        AEvent->ignore();
        return;
    }
    // Only a copy leaves the model alone once the drag ends.
    AEvent->setDropAction(Qt::CopyAction);
    AEvent->accept();
    DropSelectedRows(rowAt(AEvent->position().toPoint().y()));
}

void TFileListView::DropSelectedRows(int32_t ATargetRow)
{
    if (!store_.AddingLetsEventsThrough()) {
        DropSelectedRowsNow(ATargetRow);
        return;
    }
    // Given while an adding lets events through, the drop waits, and then
    // acts on the rows selected now and in the order it makes of the rows
    // now: their items are named by their paths' own texts, which stay the
    // same objects whatever the adding appends. Items added meanwhile follow
    // them in their own order.
    std::vector<bool> selected;
    const TIntArray order = DroppedOrder(ATargetRow, selected);
    if (order.empty())
        return;
    std::vector<TSharedText> named, dropped;
    named.reserve(order.size());
    for (const int32_t item : order)
        named.push_back(store_.Items[static_cast<size_t>(item)].Path);
    for (size_t row = 0; row < selected.size(); ++row)
        if (selected[row])
            dropped.push_back(store_.Items[row].Path);
    Change([this, named = std::move(named), dropped = std::move(dropped)](TFileListViewStore&) {
        if (!store_.Options().AllowItemRearranging || store_.FilterOn)
            return;
        const auto count = static_cast<size_t>(store_.GetItemCount());
        std::unordered_map<const std::string*, size_t> positions;
        positions.reserve(count);
        for (size_t i = 0; i < count; ++i)
            positions.emplace(&store_.Items[i].Path.str(), i);
        TIntArray order;
        order.reserve(count);
        std::vector<bool> placed(count, false);
        for (const TSharedText& path : named)
            if (const auto at = positions.find(&path.str()); at != positions.end() && !placed[at->second]) {
                placed[at->second] = true;
                order.push_back(static_cast<int32_t>(at->second));
            }
        for (size_t i = 0; i < count; ++i)
            if (!placed[i])
                order.push_back(static_cast<int32_t>(i));
        std::vector<bool> selectedNow(count, false);
        for (const TSharedText& path : dropped)
            if (const auto at = positions.find(&path.str()); at != positions.end())
                selectedNow[at->second] = true;
        FinishDrop(order, selectedNow);
    });
}

TIntArray TFileListView::DroppedOrder(int32_t ATargetRow, std::vector<bool>& ASelected) const
{
    if (!store_.Options().AllowItemRearranging || store_.FilterOn)
        return {};
    const int32_t count = std::min(store_.RowCount(), store_.GetItemCount());
    ASelected.assign(static_cast<size_t>(std::max(count, 0)), false);
    for (const int32_t row : SelectedRows())
        if (row < count)
            ASelected[static_cast<size_t>(row)] = true;
    TIntArray order(static_cast<size_t>(store_.GetItemCount()));
    std::iota(order.begin(), order.end(), 0);
    RearrangeDroppedItems(order, ASelected, ATargetRow);
    return order;
}

void TFileListView::DropSelectedRowsNow(int32_t ATargetRow)
{
    std::vector<bool> selected;
    const TIntArray order = DroppedOrder(ATargetRow, selected);
    if (!order.empty())
        FinishDrop(order, selected);
}

void TFileListView::FinishDrop(const TIntArray& AOrder, const std::vector<bool>& ASelected)
{
    const auto count = static_cast<int32_t>(ASelected.size());
    setUpdatesEnabled(false);
    store_.ReorderItems(AOrder);
    store_.UpdateItemCount();
    // The rows are in the user's order now, no column's.
    sortSection_ = -1;
    ShowSortIndicator();
    // The dropped rows stay selected where they landed: the same items, so
    // no selection event fires.
    QItemSelection landed;
    for (int32_t row = 0; row < static_cast<int32_t>(AOrder.size()); ++row) {
        const int32_t item = AOrder[static_cast<size_t>(row)];
        if (item >= count || !ASelected[static_cast<size_t>(item)])
            continue;
        int32_t last = row;
        while (last + 1 < static_cast<int32_t>(AOrder.size()) && AOrder[static_cast<size_t>(last + 1)] < count &&
               ASelected[static_cast<size_t>(AOrder[static_cast<size_t>(last + 1)])])
            ++last;
        landed.select(Model.index(row, 0), Model.index(last, std::max(Model.columnCount() - 1, 0)));
        row = last;
    }
    {
        const QSignalBlocker quiet(selectionModel());
        selectionModel()->select(landed, QItemSelectionModel::ClearAndSelect);
    }
    setUpdatesEnabled(true);
    viewport()->update();
    store_.CallEvent(store_.OnRearrangingDone);
}

// ---- registration ----

void TFileListView::SetLanguage() { spr_.SetLanguage(); }

void TFileListView::SaveSettings(TConfigSaver& ASettings, bool ASaveColumnWidths, const std::string& ASection)
{
    store_.SaveSettings(ASettings, ASaveColumnWidths, ASection);
}

void TFileListView::LoadSettings(TConfigSaver& ASettings, const std::string& ASection)
{
    store_.LoadSettings(ASettings, ASection);
}

void TFileListView::ResetToDefault() { store_.ResetToDefault(); }

void TFileListView::ShowColumnsDialog()
{
    Change([this](TFileListViewStore&) { ShowColumnsDialogNow(); });
}

void TFileListView::ShowColumnsDialogNow()
{
    TFileListViewColumnsDialog dialog(store_);
    const TFileListViewStrRes& texts = store_.TextRes;
    dialog.StrColumns = texts.StrColumns;
    dialog.StrColumn = texts.StrColumn;
    dialog.StrCategory = texts.StrCategory;
    dialog.StrOk = texts.StrOK;
    dialog.StrCancel = texts.StrCancel;
    dialog.StrReset = texts.StrReset;
    dialog.StrResetToDefault = texts.StrResetToDefault;
    store_.MarkShownColumns();
    TFileListViewColumnVisInfoArray columns;
    store_.GetCurrentColumnSet(columns);
    dialog.SetColumns(columns);
    const TOwnDialog own(*this, [&dialog] { return dialog.Window(); });
    if (dialog.Execute() != kModalOK || !own.ViewAlive())
        return;
    dialog.GetColumns(columns);
    store_.StoreColumnWidths();
    store_.SetColumns(true, true, columns);
}
