#include "u_prog.h"

#include "AdvancedColorListBox.h"
#include "EventGuard.h"
#include "QorBasic.h"
#include "QorDialogs.h"
#include "QtBridge.h"
#include "ValueLineEdit.h"
#include "ZebProgObj.h"
#include "u_progParts.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTimer>
#include <cmath>
#include <random>

namespace {

std::mt19937& RandomColors()
{
    static std::mt19937 generator;
    return generator;
}

// Written quietly: the window's change handlers ignore its own writes, and
// the signals, the spin box's re-reading of the text and its frame's repaint
// would cost every move of a live pick 24 times over.
void WriteField(QWidget* AField, TValueFieldKind AKind, const TValueField& ADeclared, long double AValue)
{
    switch (AKind) {
    case TValueFieldKind::HexText: {
        // An unchanged text is not written again: a line edit repaints on every setText.
        auto* edit = static_cast<TValueLineEdit*>(AField);
        const QString text = Utf8ToQString("#" + ColorToHex(static_cast<TColor>(AValue)));
        if (edit->text() != text)
            edit->ShowValue(text);
        break;
    }
    case TValueFieldKind::Whole: {
        // A value beyond the field's limit shows the limit.
        auto* spin = static_cast<TSpinEdit*>(AField);
        const TQuietFieldWrite quiet(*spin);
        spin->SetValue(static_cast<int32_t>(std::min(AValue, ADeclared.Max)));
        break;
    }
    case TValueFieldKind::Decimal: {
        auto* spin = static_cast<TFloatSpinEdit*>(AField);
        const TQuietFieldWrite quiet(*spin);
        spin->SetValue(AValue);
        break;
    }
    }
}

} // namespace

void SeedRandomColors(uint64_t ASeed) { RandomColors().seed(static_cast<std::mt19937::result_type>(ASeed)); }

// --- Writing the rows ---

std::string Tprog::FieldText(const QWidget* AField)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(AField))
        return QStringToUtf8(edit->text());
    return static_cast<const TValueSpinEdit*>(AField)->Text();
}

void Tprog::WriteRows(TColor AColor, const TValueRowRecord* ASkip)
{
    for (const TRowWidgets& row : FRows) {
        if (row.Row == ASkip)
            continue;
        const TValueArray values = row.Row->Values(AColor, false);
        for (size_t i = 0; i < row.Fields.size() && i < values.size(); ++i)
            WriteField(row.Fields[i], row.Row->Kind, row.Row->Fields[i], values[i]);
    }
}

void Tprog::SetColorAll(TColor AColor)
{
    FState.Updating = true;
    WriteRows(AColor, nullptr);
    FState.Updating = false;
}

void Tprog::SetColorAllAusnahme(const TValueRowRecord& ASource, TRGBBytes ARGB)
{
    FState.Updating = true;
    const TColor c = RGBBytesToColor(ARGB);
    WriteRows(c, &ASource);
    farbfeld->SetBrushColor(c);
    FState.Updating = false;
}

// --- Change handlers ---

void Tprog::RowChange(const TRowWidgets& ARow)
{
    if (FState.Updating)
        return;
    TStrArray texts;
    for (const QWidget* field : ARow.Fields)
        texts.push_back(FieldText(field));
    if (const std::optional<TRGBBytes> rgb = ColorOfFieldTexts(*ARow.Row, texts))
        SetColorAllAusnahme(*ARow.Row, *rgb);
}

// --- Clipboard, swatch, list ---

void Tprog::CopySpinEditValueToClipboard(QObject* Sender, int& AKey, Qt::KeyboardModifiers AShift)
{
    if (!(AShift & Qt::ControlModifier) || AKey != 67)
        return;
    if (auto* field = qobject_cast<TValueSpinEdit*>(Sender))
        QGuiApplication::clipboard()->setText(Utf8ToQString(field->Text()));
}

void Tprog::farbfeldMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    ApplyAddRule(FState.SettingIDs.AddClick, farbfeld->BrushColor());
}

void Tprog::AddColorToList(TColor AColor)
{
    ColorList->AddColor(AColor);
    FState.LastAddedColor = AColor;
}

void Tprog::FormDropFiles(QObject*, const std::vector<std::string>& AFileNames)
{
    LoadColorListFiles(AFileNames, true);
}

void Tprog::LoadColorListFiles(const std::vector<std::string>& AFileNames, bool AAfterwards)
{
    // In the order given; the list reads only regular files of a size a
    // colour list can have, and skips the others (folders, pipes). One too
    // large for it is said, as the list stays as it was.
    std::string refused;
    for (const std::string& name : AFileNames)
        if (ColorList->LoadListFile(name, false) == TColorListFileResult::TooLarge)
            refused += (refused.empty() ? "" : "\r\n") + ColorListTooLargeText(name);
    if (refused.empty())
        return;
    if (!AAfterwards) {
        ShowOKDialog(SP->GetProgName(), refused, "OK");
        return;
    }
    // A drop's source waits until the drop was answered: said after it.
    QTimer::singleShot(0, this, [this, refused] {
        Guarded("color list message", [&] { ShowOKDialog(SP->GetProgName(), refused, "OK"); });
    });
}

void Tprog::AddRandomColor()
{
    std::uniform_int_distribution<TColor> colours(0, 0xFFFFFF);
    const TColor c = colours(RandomColors());
    AddColorToList(c);
    SetColorAll(c);
    farbfeld->SetBrushColor(c);
}

// --- Drops on the window and its fields ---

void Tprog::dragEnterEvent(QDragEnterEvent* AEvent) { AcceptFilesAsCopy(AEvent); }

void Tprog::dragMoveEvent(QDragMoveEvent* AEvent) { AcceptFilesAsCopy(AEvent); }

void Tprog::dropEvent(QDropEvent* AEvent)
{
    if (!AcceptFilesAsCopy(AEvent))
        return;
    const std::vector<std::string> names = LocalFileNamesOf(AEvent->mimeData());
    Guarded("drop", [&] { FormDropFiles(this, names); });
}
