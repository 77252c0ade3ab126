// The main window's commands: the copy buttons and their texts, resizing, the
// colour, open and save dialogs, the colour-list commands and the pages of the
// Online menu with the colour lexicon's sorted captions. The window-free parts
// come first.

#include "u_progParts.h"

#include "AdvancedColorListBox.h"
#include "DialogRunner.h"
#include "LanguageStrings.h"
#include "PickerControls.h"
#include "QorBasic.h"
#include "QorDialogs.h"
#include "QorRegional.h"
#include "QtBridge.h"
#include "ZebProgObj.h"
#include "u_prog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

namespace {

// ---- Online pages ----

struct TItemPages {
    const char* Item;
    std::array<const char*, 4> Pages; // main, German, Spanish, French site
};

constexpr TItemPages kModelChartPages[] = {
    {"m_onl_cm2", {"colormodel-cmyk", "farbmodelle-cmyk", "modelo-de-color-cmyk", "modele-de-couleur-cmyk"}},
    {"m_onl_cm3", {"colormodel-hsv", "farbmodelle-hsv", "modelo-de-color-hsv", "modele-de-couleur-hsv"}},
    {"m_onl_cm4", {"colormodel-rgb", "farbmodelle-rgb", "modelo-de-color-rgb", "modele-de-couleur-rgb"}},
    {"m_onl_cm5", {"colormodel-tcolor", "farbmodelle-tcolor", "modelo-de-color-tcolor", "modele-de-couleur-tcolor"}},
    {"m_onl_cm6", {"colormodel-xyz", "farbmodelle-xyz", "modelo-de-color-xyz", "modele-de-couleur-xyz"}},
    {"m_onl_cc2", {"colorchart", "farbtabelle", "tablas-de-colores", "tables-de-couleurs"}},
    {"m_onl_cc3",
     {"colorchart-lightness", "farbtabelle-hellwert", "carta-de-colores-luminosidad", "charte-de-couleurs-luminosite"}},
    {"m_onl_cc4",
     {"colorchart-saturation", "farbtabelle-saettigung", "carta-de-colores-saturacion",
      "charte-de-couleurs-saturation"}},
    {"m_onl_cc5", {"colorchart-grey", "farbtabelle-grauwerte", "carta-de-colores-gris", "charte-de-couleurs-gris"}},
    {"m_onl_cc6", {"colornames", "farbnamen", "nombres-de-color", "noms-de-couleur"}},
    {"m_onl_cc7", {"webcolors", "webfarben", "colores-web", "couleurs-du-web"}},
};

// A lexicon entry's text: program text Prog, or shared text Shared, or
// program text 47 with Model, or the word Literal.
struct TLexiconEntry {
    int32_t Prog;
    int32_t Shared;
    const char* Model;
    const char* Literal;
    std::array<const char*, 4> Pages;
};

constexpr TLexiconEntry kLexicon[] = {
    {38,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon1#Additive_Mixture_of_Color", "farblexikon1#additive_farbmischung",
      "glosario-de-colores3#mezcla-aditiva-de-color", "glossaire-des-couleurs3#melange-additif-de-coleur"}},
    {39,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon1#Autotypical_Mixture_of_Color", "farblexikon1#autotypische_farbmischung",
      "glosario-de-colores3#mezcla-autotipica-de-color", "glossaire-des-couleurs3#melange-autotypique-de-coleur"}},
    {40,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon1#Blackness_Value", "farblexikon1#dunkelstufe", "glosario-de-colores4#valor-de-negrura",
      "glossaire-des-couleurs4#valeur-de-noirceur"}},
    {41,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon1#CIE_Norm_Valent_System", "farblexikon1#cie-normvalenzsystem",
      "glosario-de-colores1#espacio-de-color-cie", "glossaire-des-couleurs4#systeme-cie-norm-valent"}},
    {-1,
     -1,
     "CMY",
     nullptr,
     {"colorlexicon1#CMY_Farbmodell", "farblexikon1#cmy-farbmodell", "glosario-de-colores1#modelo-de-color-cmy",
      "glossaire-des-couleurs1#modele-de-coleur-cmy"}},
    {-1,
     -1,
     "CMYK",
     nullptr,
     {"colorlexicon1#CMYK_Farbmodell", "farblexikon1#cmyk-farbmodell", "glosario-de-colores1#modelo-de-color-cmyk",
      "glossaire-des-couleurs1#modele-de-coleur-cmyk"}},
    {-1,
     524,
     nullptr,
     nullptr,
     {"colorlexicon2#Colors", "farblexikon2#farben", "glosario-de-colores1#colores",
      "glossaire-des-couleurs1#couleurs"}},
    {-1,
     557,
     nullptr,
     nullptr,
     {"colorlexicon2#Color_Depth", "farblexikon2#farbtiefe", "glosario-de-colores4#profundidad-de-color",
      "glossaire-des-couleurs3#profondeur-de-couleur"}},
    {44,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon2#Color_Mixture", "farblexikon2#farbmischung", "glosario-de-colores3#mezcla-de-colores",
      "glossaire-des-couleurs3#melange-de-couleur"}},
    {45,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon2#Color_Model", "farblexikon2#farbmodell", "glosario-de-colores3#modelo-de-color",
      "glossaire-des-couleurs3#modele-de-coleur"}},
    {48,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon2#Color_Space", "farblexikon2#farbraum", "glosario-de-colores1#espacio-de-color",
      "glossaire-des-couleurs2#espace-de-coleur"}},
    {49,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon3#Hue", "farblexikon2#farbton", "glosario-de-colores3#tono", "glossaire-des-couleurs4#teinte"}},
    {-1,
     -1,
     "HSV",
     nullptr,
     {"colorlexicon3#HSV_Color_Model", "farblexikon3#hsv-farbmodell", "glosario-de-colores2#modelo-de-color-hsv",
      "glossaire-des-couleurs2#modele-de-coleur-hsv"}},
    {50,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon3#Light", "farblexikon3#licht", "glosario-de-colores2#Luz", "glossaire-des-couleurs2#lumiere"}},
    {51,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon3#Lightness", "farblexikon3#hellwert", "glosario-de-colores2#luminosidad",
      "glossaire-des-couleurs2#luminosite"}},
    {54,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon3#Process-Color_Printing", "farblexikon4#vierfarbdruck",
      "glosario-de-colores2#impresion-en-cuatricromia", "glossaire-des-couleurs2#impression-couleur-process"}},
    {-1,
     -1,
     "RGB",
     nullptr,
     {"colorlexicon3#RGB_Color_Model", "farblexikon3#rgb-farbmodell", "glosario-de-colores4#modelo-de-color-rgb",
      "glossaire-des-couleurs4#modele-de-coleur-rgb"}},
    {52,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon4#Saturation", "farblexikon4#saettigung", "glosario-de-colores4#saturation",
      "glossaire-des-couleurs4#Saturation"}},
    {55,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon4#Spectral_Composition", "farblexikon4#spektrale_zusammensetzung",
      "glosario-de-colores1#composicion-espectral", "glossaire-des-couleurs1#composition-spectrale"}},
    {56,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon4#Subtractive_Mixture_of_Color", "farblexikon4#subtraktive_farbmischung",
      "glosario-de-colores3#mezcla-sustractiva-de-color", "glossaire-des-couleurs3#melange-soustractif-de-coleur"}},
    {-1,
     -1,
     nullptr,
     "TColor",
     {"colorlexicon4#TColor", "farblexikon4#tcolor", "glosario-de-colores4#tcolor", "glossaire-des-couleurs4#tcolor"}},
    {57,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon4#Web_Colors", "farblexikon4#websichere_farben", "glosario-de-colores1#colores-web",
      "glossaire-des-couleurs1#couleurs-du-web"}},
    {37,
     -1,
     nullptr,
     nullptr,
     {"colorlexicon4#XYZ", "farblexikon4#xyz", "glosario-de-colores4#xyz", "glossaire-des-couleurs4#xyz"}},
};

std::string LexiconText(const TLexiconEntry& AEntry)
{
    if (AEntry.Prog >= 0)
        return ProgText(AEntry.Prog);
    if (AEntry.Shared >= 0)
        return LanguageStrings[AEntry.Shared];
    if (AEntry.Model)
        return ColorModelText(AEntry.Model);
    return AEntry.Literal;
}

} // namespace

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
    w.ColorListGroup = static_cast<int32_t>(std::trunc(0.45L * AFormWidth));
    return w;
}

// ---------------------------------------------------------------------------
// Online pages
// ---------------------------------------------------------------------------

TStrArray LexiconCaptions()
{
    // Every entry of the page table but "TColor", which keeps an item of its own.
    TStrArray list;
    for (const TLexiconEntry& entry : kLexicon)
        if (!entry.Literal)
            list.push_back(LexiconText(entry));
    SortStrArray(list);
    return list;
}

std::string ModelChartPage(const std::string& AItemName, int32_t ASite)
{
    if (ASite < 0 || ASite > 3)
        ASite = 0;
    for (const TItemPages& entry : kModelChartPages)
        if (AItemName == entry.Item)
            return entry.Pages[static_cast<size_t>(ASite)];
    return {};
}

std::string LexiconPage(const std::string& ACaption, int32_t ASite)
{
    if (ASite < 0 || ASite > 3)
        ASite = 0;
    std::string page;
    // A table whose texts are missing would match an empty caption everywhere.
    if (ACaption.empty())
        return page;
    for (const TLexiconEntry& entry : kLexicon)
        if (ACaption == LexiconText(entry))
            page = entry.Pages[static_cast<size_t>(ASite)];
    return page;
}

std::string BrowseToColorsAddress(const std::string& AItemName, const std::string& ACaption, int32_t ALanguage,
                                  const TPickerSites& ASites)
{
    const int32_t site = SiteOfLanguage(ALanguage);
    std::string page = ModelChartPage(AItemName, site);
    if (page.empty())
        page = LexiconPage(ACaption, site);
    if (page.empty())
        return {};
    return SiteHost(ASites, site) + "/" + page;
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
    SP->OnSettingsSave = [this](TConfigSaver& ASettings) { SPSettingsSave(ASettings); };
    SP->OnSettingsLoad = [this](TConfigSaver& ASettings) { SPSettingsLoad(ASettings); };
    SP->OnSettingsReset = [this](TSettingsObj&) { SPSettingsReset(); };
}

void Tprog::resizeEvent(QResizeEvent* AEvent)
{
    QMainWindow::resizeEvent(AEvent);
    Guarded("resize", [&] { FormResize(); });
}

void Tprog::FormResize()
{
    const TResizeWidths widths = ResizeWidths(e_hex->width(), width());
    for (const TRowWidgets& row : FRows) {
        // A row of one field fills the width; the others share it. Upper
        // bounds, not fixed widths: fixed ones would keep the window from shrinking.
        if (row.Fields.size() > 1) {
            const int32_t each = row.Fields.size() == 4 ? widths.FourValueEdit : widths.ThreeValueEdit;
            for (QWidget* field : row.Fields)
                field->setMaximumWidth(std::max(each, 0));
        }
        if (row.Fields.front() != e_hex)
            row.Copy->setFixedHeight(FRows.front().Copy->height());
    }
    gb_farbliste->setFixedWidth(std::max(widths.ColorListGroup, 0));
}

void Tprog::m_closeClick(QObject*) { close(); }

void Tprog::ColorDialogShowClick(QObject*)
{
    const std::optional<TColor> chosen = RunColorDialog(*ColorDialog, farbfeld->BrushColor());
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
        if (const auto* edit = qobject_cast<const QLineEdit*>(field)) {
            std::string text = QStringToUtf8(edit->text());
            std::erase(text, '#');
            texts.push_back(text);
        } else if (field) {
            texts.push_back(static_cast<const TValueSpinEdit*>(field)->Text());
        }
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
    if (const std::optional<std::string> path = RunOpenDialog(*od))
        ColorList->LoadFromFile(*path, false);
}

void Tprog::m_colsaveClick(QObject*)
{
    const std::optional<std::string> path = RunSaveDialog(*sd, FInitialDir);
    if (!path)
        return;
    ColorList->SaveToFile(*path);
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
