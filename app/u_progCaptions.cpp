// Captions of the picker's main window that follow the language: hints, the
// list-file filter and the layout direction; then SetLanguage, which applies
// them (and the Online menu's captions of OnlinePages.h) to the window.

#include "u_progParts.h"

#include "LanguageStrings.h"
#include "PickerControls.h"
#include "QorBasic.h"
#include "QorFileExtensions.h"
#include "QorTextFiles.h"
#include "QtBridge.h"
#include "RawPanel.h"
#include "SprConsts.h"
#include "ZebProgObj.h"
#include "u_prog.h"

#include <QAction>
#include <QColorDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QMenu>
#include <QWidget>
#include <cerrno>

// Program strings sit after the library's strings in LanguageStrings, so program index 0 reads
// LanguageStrings[kLibraryStringCount].
std::string ProgText(int32_t AIndex) { return LanguageStrings[kLibraryStringCount + AIndex]; }

std::string ReplaceFirst(const std::string& AText, const std::string& AOld, const std::string& ANew)
{
    // An empty AOld matches nothing, so the text comes back unchanged instead of ANew being put in
    // front. Only the first match is replaced: ReplaceFirst("<X> or <X>", "<X>", "HSV") gives "HSV
    // or <X>".
    const size_t at = AOld.empty() ? std::string::npos : AText.find(AOld);
    if (at == std::string::npos)
        return AText;
    std::string result = AText;
    result.replace(at, AOld.size(), ANew);
    return result;
}

// Puts the model's name, such as "RGB", in place of the first "<X>" of program text 47.
std::string ColorModelText(const std::string& AModel) { return ReplaceFirst(ProgText(47), "<X>", AModel); }

std::string CopyButtonHint(TValueRow ARow)
{
    // A one-field row takes string 468 and any other row takes 469. The row's name fills the first
    // "<X>", and program text 62 follows on its own line.
    const bool single = ValueRowOf(ARow).Fields.size() == 1;
    return ReplaceFirst(LanguageStrings[single ? 468 : 469], "<X>", ValueRowName(ARow)) + " \r\n" + ProgText(62);
}

std::optional<std::string> TinkModeHint(int32_t APickMode)
{
    // Only these two pick modes have a hint. Any other mode yields nullopt, and SetTinkMode then
    // leaves the tooltip as it was.
    if (APickMode == kPickModeClickHoldRelease)
        return ProgText(63) + " \r\n" + ProgText(64);
    if (APickMode == kPickModeClickMoveClick)
        return ProgText(65) + " \r\n" + ProgText(66);
    return std::nullopt;
}

// The filter is written as "description|pattern". The dialogs turn it into Qt's form with
// DialogFilterToQtFilter.
std::string ColorListFileFilter() { return LanguageStrings[486] + " (*.txt)|*.txt"; }

std::string ColorListTooLargeText(const std::string& AFileName)
{
    // Unlike ReplaceFirst, this replaces every "<X>", so each mention of the file name is filled
    // in.
    return StringReplaceAll(ProgText(105), "<X>", AFileName);
}

std::string ColorListNotSavedText(const std::string& AFileName, int AError)
{
    // EFBIG gets program text 90, and any other error is worded by SaveTextFileFailure. If that
    // wording is empty, the message ends at the file name, with no colon.
    const std::string reason = AError == EFBIG ? ProgText(90) : SaveTextFileFailure(AFileName, AError);
    return LanguageStrings[128] + "\r\n" + AFileName + (reason.empty() ? "" : ":\r\n" + reason);
}

// ---------------------------------------------------------------------------
// Direction
// ---------------------------------------------------------------------------

void SetMirrored(const std::vector<QWidget*>& AContainers, bool ARightToLeft)
{
    // Set on each container, not inherited: the application's direction may
    // differ (the program object sets it too), and the rows must follow the
    // language alone.
    const Qt::LayoutDirection direction = ARightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    // A container is set only when it has no direction of its own or a different one, so repeating
    // the same language changes nothing. Null containers are skipped.
    for (QWidget* container : AContainers)
        if (container &&
            (!container->testAttribute(Qt::WA_SetLayoutDirection) || container->layoutDirection() != direction))
            container->setLayoutDirection(direction);
}

// ---------------------------------------------------------------------------
// The main window's captions
// ---------------------------------------------------------------------------

namespace {

void SetCaption(QAction* AItem, const std::string& AText)
{
    // A null item is skipped, so a caption can be given by name without checking that the item
    // exists.
    if (AItem)
        AItem->setText(Utf8ToQString(AText));
}

void SetCaption(QMenu* AMenu, const std::string& AText)
{
    if (AMenu)
        AMenu->setTitle(Utf8ToQString(AText));
}

} // namespace

// findChild searches all of the window's descendants by objectName and returns the first match, or
// null.
QAction* Tprog::MenuItem(const QString& AName) const { return findChild<QAction*>(AName); }

// FitMinimumSize comes last because the new captions change the widths it measures. ALanguage
// picks the addresses and the direction; the texts come from LanguageStrings as currently loaded.
void Tprog::SetLanguage(int32_t ALanguage)
{
    bt_tinkola->setText(Utf8ToQString(ProgText(0)));
    gb_systeme->setTitle(Utf8ToQString(ProgText(27)));
    gb_tinkola->setTitle(Utf8ToQString(ProgText(28)));
    gb_farbliste->setTitle(Utf8ToQString(ProgText(29)));
    SetCaption(m_file, LanguageStrings[9]);
    SetCaption(m_close, LanguageStrings[182]);
    SetCaption(m_online, LanguageStrings[674]);
    SetCaption(m_colsave, ProgText(31) + "...");
    SetCaption(m_colload, ProgText(32) + "...");
    SetCaption(m_coldel, ProgText(33));
    SetCaption(m_create_random_color, ProgText(34));
    SetCaption(m_onl_cl, ProgText(35));

    setWindowTitle(QStringLiteral("Tinkola - Vendaro Media"));
    // These are the three texts the program object shows while it waits for another picker's lock.
    SP->LockWaitTexts = {ProgText(99), ProgText(100), ProgText(104)};

    // m_onl_cl22 keeps "TColor"; the sorted texts go around it.
    const TStrArray lexicon = LexiconCaptions();
    for (size_t i = 0; i < lexicon.size(); ++i) {
        // Lexicon captions fill m_onl_cl2 onward and skip 22. For example, i = 19 gives item 21,
        // and i = 20 gives item 23, because 20 + 2 is not below 22.
        const int item = static_cast<int>(i) + 2 < 22 ? static_cast<int>(i) + 2 : static_cast<int>(i) + 3;
        SetCaption(MenuItem(QStringLiteral("m_onl_cl%1").arg(item)), lexicon[i]);
    }

    SetCaption(m_onl_cm, ProgText(46));
    SetCaption(MenuItem("m_onl_cm2"), ProgText(36));
    SetCaption(MenuItem("m_onl_cm3"), ColorModelText("HSV"));
    SetCaption(MenuItem("m_onl_cm4"), ColorModelText("RGB"));
    SetCaption(MenuItem("m_onl_cm6"), ColorModelText("XYZ"));
    SetCaption(m_onl_cc, ProgText(58));
    SetCaption(MenuItem("m_onl_cc2"), ProgText(53));
    SetCaption(MenuItem("m_onl_cc3"), ProgText(51));
    SetCaption(MenuItem("m_onl_cc4"), ProgText(52));
    SetCaption(MenuItem("m_onl_cc5"), ProgText(59));
    SetCaption(MenuItem("m_onl_cc6"), ProgText(60));
    SetCaption(MenuItem("m_onl_cc7"), ProgText(57));
    SetCaption(MenuItem("m_onl_cl22"), ProgText(7));
    SetCaption(MenuItem("m_onl_cm5"), ProgText(7));

    // Each site item's caption depends on the language and on the program object's sites.
    const TPickerSites sites = PickerSitesOf(*SP);
    const std::pair<const char*, TAddressItem> addressItems[] = {
        {"m_onl_cl1", TAddressItem::ColorLexicon}, {"m_onl_cm1", TAddressItem::ColorModels},
        {"m_onl_cc1", TAddressItem::ColorCharts},  {"m_onl1", TAddressItem::ColorNames},
        {"m_onl2", TAddressItem::WebColors},
    };
    for (const auto& [name, item] : addressItems)
        SetCaption(MenuItem(name), AddressItemCaption(item, ALanguage, sites));

    // The link numbers are not consecutive: m_onl7 takes link 7, so links 4 to 6 fill no item
    // here.
    const std::pair<const char*, int32_t> linkItems[] = {{"m_onl3", 0}, {"m_onl4", 1}, {"m_onl5", 2},
                                                         {"m_onl6", 3}, {"m_onl7", 7}, {"m_onl8", 8}};
    for (const auto& [name, link] : linkItems)
        SetCaption(MenuItem(name), SP->GetLink(link));

    SetCaption(pm_colorlist_load, LanguageStrings[179] + "...");
    SetCaption(pm_colorlist_save, LanguageStrings[161] + "...");
    SetCaption(pm_colorlist_remove_all, LanguageStrings[44]);
    SetCaption(pm_colorlist_remove_selected, LanguageStrings[46]);
    SetCaption(pm_colorlist_remove_not_selected, LanguageStrings[49]);

    ColorDialogShow->setToolTip(Utf8ToQString(ProgText(61)));
    // Every row's copy button gets a hint naming its row, worded for one field or for several.
    for (const TRowWidgets& row : FRows)
        row.Copy->setToolTip(Utf8ToQString(CopyButtonHint(row.Row->Row)));

    // Only dialogs already made are captioned; the others are still null at this point.
    SetDialogCaptions();

    SetTinkMode();

    std::vector<QWidget*> mirrored = {pa_top};
    for (const TRowWidgets& row : FRows)
        mirrored.push_back(row.Panel);
    SetMirrored(mirrored, IsRightToLeft(ALanguage));
    FitMinimumSize();

    // repaint draws at once, rather than waiting for a queued update.
    repaint();
}

void CaptionOpenDialog(QFileDialog& ADialog)
{
    ADialog.setNameFilter(Utf8ToQString(DialogFilterToQtFilter(ColorListFileFilter())));
    ADialog.setWindowTitle(Utf8ToQString(ProgText(32)));
}

void CaptionSaveDialog(QFileDialog& ADialog)
{
    ADialog.setNameFilter(Utf8ToQString(DialogFilterToQtFilter(ColorListFileFilter())));
    ADialog.setWindowTitle(Utf8ToQString(ProgText(31)));
    // The save dialog starts with program text 29 as its file name. This is the same text as the
    // colour list group's title.
    ADialog.selectFile(Utf8ToQString(ProgText(29)));
}

void CaptionColorDialog(QColorDialog& ADialog) { ADialog.setWindowTitle(Utf8ToQString(ProgText(30))); }

void Tprog::SetDialogCaptions()
{
    // Each dialog pointer stays null until its dialog is first asked for, and null ones are
    // skipped.
    if (od)
        CaptionOpenDialog(*od);
    if (ColorDialog)
        CaptionColorDialog(*ColorDialog);
    if (sd)
        CaptionSaveDialog(*sd);
}

// A change of language from the program object reapplies every caption through SetLanguage.
void Tprog::SPLanguageChange(int32_t ANewLanguage) { SetLanguage(ANewLanguage); }

void Tprog::SetTinkMode()
{
    // The tooltip is replaced only when the current pick mode has a hint.
    if (const std::optional<std::string> hint = TinkModeHint(FState.PickMode))
        bt_tinkola->setToolTip(Utf8ToQString(*hint));
}
