// The main window's commands: the copy buttons and their texts, resizing, the
// colour, open and save dialogs, the colour-list commands and the Online menu
// (its pages: OnlinePages.h). The window-free parts come first.

#include "u_progParts.h"

#include "QorScreenFit.h"

#include "AdvancedColorListBox.h"
#include "DialogRunner.h"
#include "LanguageStrings.h"
#include "PickerControls.h"
#include "QorBasic.h"
#include "QorDialogs.h"
#include "QorRegional.h"
#include "QtBridge.h"
#include "RawPanel.h"
#include "ZebProgObj.h"
#include "u_prog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QCloseEvent>
#include <QFileDialog>
#include <QScreen>
#include <QScrollArea>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QLineEdit>
#include <QMenu>
#include <QResizeEvent>
#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>

// ---------------------------------------------------------------------------
// Copy texts
// ---------------------------------------------------------------------------

std::string CopyTextOfColor(TValueRow ARow, TColor AColor, int32_t ADecimals, bool AWithUnits, bool AYxy,
                            const std::function<std::string(const std::string& AKey)>& AUnit)
{
    TStrArray units;
    if (AWithUnits)
        for (const std::string& key : UnitKeysOfRow(ARow, AYxy))
            units.push_back(AUnit ? AUnit(key) : std::string());
    return JoinCopyText(RowFieldTexts(ARow, AColor, ADecimals, AYxy), units, AWithUnits);
}

// ---------------------------------------------------------------------------
// Resizing
// ---------------------------------------------------------------------------

TResizeWidths ResizeWidths(int32_t AHexEditWidth, int32_t AFormWidth)
{
    TResizeWidths w;
    // Integer division in C++ cuts toward zero, as the layout wants.
    w.ThreeValueEdit = (AHexEditWidth - 14) / 3;
    w.FourValueEdit = (AHexEditWidth - 21) / 4;
    w.ColorListGroup = static_cast<int32_t>(std::trunc(kColorListShare * AFormWidth));
    return w;
}

// ---------------------------------------------------------------------------
// Dialogs
// ---------------------------------------------------------------------------

std::optional<TColor> RunColorDialog(QColorDialog& ADialog, TColor AInitial)
{
    ADialog.setCurrentColor(ColorToQColor(AInitial & 0xFFFFFF));
    if (RunModalDialog(ADialog) != QDialog::Accepted)
        return std::nullopt;
    const QColor chosen = ADialog.selectedColor().isValid() ? ADialog.selectedColor() : ADialog.currentColor();
    return QColorToColor(chosen) & 0xFFFFFF;
}

std::optional<std::string> RunOpenDialog(QFileDialog& ADialog)
{
    if (RunModalDialog(ADialog) != QDialog::Accepted || ADialog.selectedFiles().isEmpty())
        return std::nullopt;
    std::string path = QStringToUtf8(ADialog.selectedFiles().first());
    if (path.empty())
        return std::nullopt;
    return path;
}

std::optional<std::string> RunSaveDialog(QFileDialog& ADialog, const std::string& AFolder)
{
    // Qt's own question would open outside the dialog runner; this one asks through it.
    ADialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!AFolder.empty())
        ADialog.setDirectory(Utf8ToQString(AFolder));
    for (;;) {
        if (RunModalDialog(ADialog) != QDialog::Accepted || ADialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString chosen = ADialog.selectedFiles().first();
        const std::string path = QStringToUtf8(chosen);
        if (path.empty())
            return std::nullopt;
        if (!QFileInfo::exists(chosen))
            return path;
        if (AskYesNo(LanguageStrings[122], LanguageStrings[123] + "\n" + path + "\n" + LanguageStrings[124],
                     LanguageStrings[150], LanguageStrings[151], TButtonIcons::None))
            return path;
        ADialog.selectFile(chosen);
    }
}

// ---------------------------------------------------------------------------
// The main window's commands
// ---------------------------------------------------------------------------

namespace {

// Calls AAction whenever the watched widget changes its size.
class TResizeWatcher : public QObject {
public:
    TResizeWatcher(QWidget* AWatched, std::function<void()> AAction) : QObject(AWatched), FAction(std::move(AAction))
    {
        AWatched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (AWatched == parent() && AEvent->type() == QEvent::Resize)
            FAction();
        return false;
    }

private:
    std::function<void()> FAction;
};

} // namespace

void Tprog::WireCommands()
{
    const auto onTrigger = [this](QAction* AItem, void (Tprog::*AHandler)(QObject*)) {
        if (AItem)
            connect(AItem, &QAction::triggered, this,
                    [this, AItem, AHandler] { Guarded("menu", [&] { (this->*AHandler)(AItem); }); });
    };
    onTrigger(m_colload, &Tprog::m_colloadClick);
    onTrigger(m_colsave, &Tprog::m_colsaveClick);
    onTrigger(m_coldel, &Tprog::m_coldelClick);
    onTrigger(m_create_random_color, &Tprog::m_create_random_colorClick);
    onTrigger(m_close, &Tprog::m_closeClick);
    onTrigger(pm_colorlist_load, &Tprog::m_colloadClick);
    onTrigger(pm_colorlist_save, &Tprog::m_colsaveClick);
    onTrigger(pm_colorlist_remove_selected, &Tprog::pm_colorlist_remove_selectedClick);
    onTrigger(pm_colorlist_remove_not_selected, &Tprog::pm_colorlist_remove_not_selectedClick);
    onTrigger(pm_colorlist_remove_all, &Tprog::pm_colorlist_remove_allClick);
    connect(pm_colorlist, &QMenu::aboutToShow, this,
            [this] { Guarded("pop-up menu", [&] { pm_colorlistPopup(pm_colorlist); }); });

    for (const char* name : {"m_onl_cl1", "m_onl_cm1", "m_onl_cc1", "m_onl1", "m_onl2", "m_onl3", "m_onl4", "m_onl5",
                             "m_onl6", "m_onl7", "m_onl8"})
        onTrigger(MenuItem(name), &Tprog::BrowseToMenuCaption);
    const std::pair<const char*, int> lists[] = {{"m_onl_cl", 24}, {"m_onl_cm", 6}, {"m_onl_cc", 7}};
    for (const auto& [prefix, last] : lists)
        for (int i = 2; i <= last; ++i)
            onTrigger(MenuItem(QString::fromLatin1(prefix) + QString::number(i)), &Tprog::BrowseToColors);

    const auto onClick = [this](TSpeedButton* AButton, void (Tprog::*AHandler)(QObject*)) {
        AButton->OnClick = [this, AHandler](QObject* Sender) { Guarded("button", [&] { (this->*AHandler)(Sender); }); };
    };
    onClick(ColorDialogShow, &Tprog::ColorDialogShowClick);
    for (const TRowWidgets& row : FRows)
        row.Copy->OnClick = [this, &row](QObject*) { Guarded("button", [&] { CopyRow(row); }); };
    // The window's resize comes before its layout has placed e_hex; the edits
    // follow e_hex's own resize as well.
    new TResizeWatcher(e_hex, [this] { Guarded("resize", [&] { FormResize(); }); });
    ColorList->OnSelectColor = [this](QObject* Sender, int32_t AIndex, TColor AColor) {
        Guarded("colour list", [&] { ColorListSelectColor(Sender, AIndex, AColor); });
    };

    SP->OnLanguageChange = [this](int32_t ALanguage) { SPLanguageChange(ALanguage); };
    SP->OnSettingsCustomInputChange = [this](int32_t AID, const std::string& AValue, int32_t AValueInt) {
        SPSettingsCustomInputChange(AID, AValue, AValueInt);
    };
    SP->OnSettingsWriteValues = [this](TConfigSaver& ASettings) {
        ASettings.WriteString("main", "initial_dir", FInitialDir);
    };
    SP->OnSettingsSave = [this](TConfigSaver&) { SPSettingsSave(); };
    SP->OnSettingsLoad = [this](TConfigSaver& ASettings) { SPSettingsLoad(ASettings); };
    SP->OnSettingsReset = [this](TSettingsObj&) { SPSettingsReset(); };
}

void Tprog::resizeEvent(QResizeEvent* AEvent)
{
    QMainWindow::resizeEvent(AEvent);
    if (AEvent->size().width() != FState.FittedWidth)
        FState.WidthBeforeWidening = 0;
    Guarded("resize", [&] { FormResize(); });
}

void Tprog::FormResize()
{
    // The client's width: the window's, or more where it scrolls.
    const TResizeWidths widths =
        ResizeWidths(e_hex->width(), static_cast<const QScrollArea*>(centralWidget())->widget()->width());
    for (const TRowWidgets& row : FRows) {
        // A row of one field fills the width; the others share it. Upper
        // bounds, not fixed widths: fixed ones would keep the window from
        // shrinking; never below what the field's longest value needs.
        if (row.Fields.size() > 1) {
            const int32_t each = row.Fields.size() == 4 ? widths.FourValueEdit : widths.ThreeValueEdit;
            for (QWidget* field : row.Fields)
                field->setMaximumWidth(std::max(each, field->minimumSizeHint().width()));
        }
        if (row.Fields.front() != e_hex)
            row.Copy->setFixedHeight(FRows.front().Copy->height());
    }
    gb_farbliste->setFixedWidth(std::max(widths.ColorListGroup, 0));
}

void Tprog::FitMinimumSize()
{
    // The rows' captions share one column, as wide as the widest of them
    // needs in its font: each shows whole, and the fields stay aligned.
    std::vector<QLabel*> captions;
    int captionWidth = kRowLabelWidth;
    for (const TRowWidgets& row : FRows)
        if (auto* caption = row.Panel->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            captions.push_back(caption);
            captionWidth = std::max(captionWidth, caption->sizeHint().width());
        }
    for (QLabel* caption : captions)
        caption->setFixedWidth(captionWidth);

    // The hex text's widest form: six of the font's widest hex digit.
    const QFontMetrics hexMetrics(e_hex->font());
    QChar widestDigit = u'0';
    for (const QChar digit : QStringLiteral("0123456789ABCDEF"))
        if (hexMetrics.horizontalAdvance(digit) > hexMetrics.horizontalAdvance(widestDigit))
            widestDigit = digit;
    const QString widestHex = QStringLiteral("#") + QString(6, widestDigit);

    for (const TRowWidgets& row : FRows) {
        if (row.Row->Kind == TValueFieldKind::HexText) {
            e_hex->setMinimumWidth(LineEditTextWidth(*e_hex, widestHex) + e_hex->width() -
                                   LineEditTextRect(*e_hex).width());
            continue;
        }
        // Every field's longest text is its upper limit's: no value has more digits.
        TValueArray limits;
        for (const TValueField& field : row.Row->Fields)
            limits.push_back(field.Max);
        const int32_t decimals =
            row.Row->Kind == TValueFieldKind::Decimal ? static_cast<TFloatSpinEdit*>(row.Fields.front())->DecimalPlaces() : 0;
        const TStrArray longest = ValueTexts(*row.Row, limits, decimals);
        for (size_t i = 0; i < row.Fields.size() && i < longest.size(); ++i) {
            auto* field = static_cast<TValueSpinEdit*>(row.Fields[i]);
            field->SetWidestText(Utf8ToQString(longest[i]));
            field->setMaximumWidth(std::max(field->maximumWidth(), field->minimumSizeHint().width()));
        }
    }

    // The window's own minimum stands, unless the captions and values need
    // more. The colour list takes its share of the width (FormResize), so the
    // top needs the swatch group's minimum over the rest.
    const auto minimumOf = [](const QWidget* AWidget) {
        return AWidget->layout() ? AWidget->layout()->totalMinimumSize() : AWidget->minimumSizeHint();
    };
    // Layouts and their items learn of changed hints only in their next pass;
    // this measure is taken now.
    for (QWidget* widget : centralWidget()->findChildren<QWidget*>())
        widget->updateGeometry();
    const int swatchShare = minimumOf(gb_tinkola->parentWidget()).width() + 2 * kGroupMargin;
    const int topWidth = static_cast<int>(std::ceil(swatchShare / (1.0L - kColorListShare)));
    // The list's group gets its share of the width, cut: one pixel more
    // keeps a whole item (swatch and text beside the scroll bar) in it.
    const int listWidth = static_cast<int>(std::ceil(minimumOf(gb_farbliste).width() / kColorListShare)) + 1;
    const int valuesWidth = minimumOf(gb_systeme->parentWidget()).width();
    auto* scroller = static_cast<QScrollArea*>(centralWidget());
    QWidget* client = scroller->widget();
    const int menuHeight = menuBar()->sizeHint().height();
    const int height = menuHeight + minimumOf(client).height();
    const QSize needed(std::max({kProgMinWidth, topWidth, listWidth, valuesWidth}), std::max(kProgMinHeight, height));
    // The client never gets less than that: a smaller window scrolls it.
    client->setMinimumSize(needed.width(), needed.height() - menuHeight);
    QCoreApplication::postEvent(scroller, new QEvent(QEvent::LayoutRequest));
    // Never more than the screen holds (its frame included): what does not
    // fit then scrolls inside the window.
    QSize room(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (const QScreen* shown = screen())
        room = shown->availableGeometry().size() -
            (isVisible() ? (frameGeometry().size() - size()).expandedTo(QSize(0, 0)) : QSize(0, 0));
    const QSize minimum = needed.boundedTo(room);

    // A window that longer values widened narrows again as they shrink, back
    // to the width it had, never below what the values need.
    // A window held at its minimum (or below it, by a small screen) follows
    // it down.
    const int before = width();
    int target = std::max(before, minimum.width());
    if (before < minimum.width()) {
        if (FState.WidthBeforeWidening == 0)
            FState.WidthBeforeWidening = before;
    } else if (FState.WidthBeforeWidening > 0) {
        target = std::max(FState.WidthBeforeWidening, minimum.width());
        if (target == FState.WidthBeforeWidening)
            FState.WidthBeforeWidening = 0;
    } else if (before <= minimumWidth()) {
        target = minimum.width();
    }
    target = std::min(target, room.width());
    FState.FittedWidth = target;
    setMinimumSize(minimum);
    if (width() != target)
        resize(target, QMainWindow::height());
    // A shown window that grew stays on its screen, as at its show (the
    // fit moves it only where its frame went past the screen's edge).
    if (isVisible())
        FitWindowOntoScreen(*this);
}

void Tprog::m_closeClick(QObject*) { close(); }

void Tprog::ColorDialogShowClick(QObject*)
{
    const std::optional<TColor> chosen = RunColorDialog(ColorChooser(), farbfeld->BrushColor());
    if (!chosen)
        return;
    SetColorAll(*chosen);
    farbfeld->SetBrushColor(*chosen);
    AddColorToList(*chosen);
}

std::vector<std::string> Tprog::RowTexts(const TRowWidgets& ARow, bool AYxy) const
{
    const TValueUnitLine& line = CopyUnitLine(*ARow.Row, AYxy);
    std::vector<QWidget*> fields = ARow.Fields;
    if (!line.CopyFields.empty()) {
        fields.clear();
        for (const char* name : line.CopyFields)
            fields.push_back(ValueField(name));
    }
    std::vector<std::string> texts;
    for (const QWidget* field : fields) {
        std::string text = field ? FieldText(field) : std::string();
        // The hex text is copied without its "#".
        if (ARow.Row->Kind == TValueFieldKind::HexText)
            std::erase(text, '#');
        texts.push_back(text);
    }
    return texts;
}

void Tprog::CopyRow(const TRowWidgets& ARow)
{
    const bool withUnits = SettingBool(FState.SettingIDs.CopyUnits);
    const bool yxy = SettingBool(FState.SettingIDs.Yxy);
    TStrArray units;
    if (withUnits)
        for (const std::string& key : UnitKeysOfRow(ARow.Row->Row, yxy))
            units.push_back(SettingString(FState.SettingIDs.UnitID(key)));
    QApplication::clipboard()->setText(Utf8ToQString(JoinCopyText(RowTexts(ARow, yxy), units, withUnits)));
}

void Tprog::BrowseToMenuCaption(QObject* Sender) { SP->OpenMenuItemURL(Sender); }

void Tprog::BrowseToColors(QObject* Sender)
{
    const auto* item = qobject_cast<QAction*>(Sender);
    if (!item)
        return;
    const std::string address = BrowseToColorsAddress(QStringToUtf8(item->objectName()), QStringToUtf8(item->text()),
                                                      SP->GetLanguage(), PickerSitesOf(*SP));
    if (!address.empty())
        SP->OpenURL(address, "m");
}

void Tprog::m_colloadClick(QObject*)
{
    if (const std::optional<std::string> path = RunOpenDialog(OpenDialog()))
        LoadColorListFiles({*path}, false);
}

void Tprog::m_colsaveClick(QObject*)
{
    const std::optional<std::string> path = RunSaveDialog(SaveDialog(), FInitialDir);
    if (!path)
        return;
    // Saving over a colors.txt the start refused is the user's choice: from
    // then on it is the list's file again.
    std::error_code error;
    errno = 0;
    const bool saved = ColorList->SaveToFile(*path);
    const int saveError = errno;
    if (saved && !FState.RefusedColorsPath.empty() &&
        std::filesystem::equivalent(*path, FState.RefusedColorsPath, error)) {
        FState.RefusedColorsPath.clear();
        KeepColorList();
    }
    // A save that went nowhere (a folder, pipe or device by that name, no
    // right to write) is told, so the user saves the list elsewhere.
    if (!saved)
        ShowOKDialog(LanguageStrings[7], ColorListNotSavedText(*path, saveError), "OK");
    // Remembered also when writing failed: the folder was the user's choice.
    FInitialDir = path->substr(0, path->rfind(kPathDelim) + 1);
}

void Tprog::m_coldelClick(QObject*) { ColorList->ClearColors(); }

void Tprog::m_create_random_colorClick(QObject*) { AddRandomColor(); }

void Tprog::pm_colorlistPopup(QObject*)
{
    const bool hasItems = ColorList->Count() > 0;
    bool hasSelection = false;
    for (int32_t i = 0; i < ColorList->Count() && !hasSelection; ++i)
        hasSelection = ColorList->Selected(i);
    pm_colorlist_save->setVisible(hasItems);
    pm_colorlist_divider1->setVisible(hasItems || hasSelection);
    pm_colorlist_remove_selected->setVisible(hasSelection);
    pm_colorlist_remove_not_selected->setVisible(hasSelection);
    pm_colorlist_remove_all->setVisible(hasItems);
}

void Tprog::pm_colorlist_remove_selectedClick(QObject*) { ColorList->DeleteSelectedColors(); }

void Tprog::pm_colorlist_remove_not_selectedClick(QObject*) { ColorList->DeleteNotSelected(); }

void Tprog::pm_colorlist_remove_allClick(QObject*) { ColorList->ClearColors(); }

void Tprog::ColorListSelectColor(QObject*, int32_t, TColor AColor)
{
    farbfeld->SetBrushColor(AColor);
    SetColorAll(AColor);
}
