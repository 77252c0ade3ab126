#pragma once
// The picker's main window: the colour swatch with the eyedropper button, the
// colour list, and the nine value rows of the colour models, one per model,
// every row following an edit of any other at once.
//
// Tprog is the view: it builds its components in code (the value rows from
// the table of ValueRows.h), keeps them private and holds what it edits in
// one TPickerState. Every component carries its form name as its objectName,
// so tests and the end-to-end run find it by that name.

#include "EventGuard.h"
#include "AdvancedColorListBox.h"
#include "PickerControls.h"
#include "PickerState.h"
#include "QorColorFuncs.h"
#include "QorTypes.h"
#include "SpinEdits.h"
#include "u_progParts.h"

#include <QMainWindow>
#include <QPointF>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QColorDialog;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class TRawPanel;
class TZebProgObj;
class TConfigSaver;
class Tfullscreen;

class Tprog : public QMainWindow {
    Q_OBJECT

public:
    // Builds the components, lets AConfigure adjust them (tests replace the
    // program object's outside services there), then runs FormCreate.
    explicit Tprog(QWidget* AParent = nullptr, const std::function<void(Tprog&)>& AConfigure = {});
    ~Tprog() override;

    // The program object (settings, language, links) the window runs on.
    TZebProgObj& Program() const { return *SP; }
    // What the window edits: the colour, the pick, the update guard, the mode.
    TPickerState& State() { return FState; }
    const TPickerState& State() const { return FState; }
    // The picking overlay, created once by CreatePicking and hidden until a
    // click-move-click pick shows it; null before.
    Tfullscreen* Overlay() const { return fullscreen; }

    // The 19 decimal fields (RGB %, CMYK, CMY, HSV, XYZ and xyz) and the four
    // whole-number fields, in row order.
    std::vector<TFloatSpinEdit*> DecimalFields() const;
    std::vector<TSpinEdit*> WholeNumberFields() const;

    // --- Start-up ---
    void FormCreate();
    // Declares every setting of the two pages and the save-colour-list option.
    void DeclareSettings();
    void SetLanguage(int32_t ALanguage);
    void ApplySettings();
    // A stored value that none of its setting's choices has (a hand-edited
    // settings file) becomes the setting's default, for the window and the
    // next save alike.
    void SettleStoredChoices();

    // --- Value fields ---
    void SetColorAll(TColor AColor);
    // Writes every row but the source row, and the swatch.
    void SetColorAllAusnahme(const TValueRowRecord& ASource, TRGBBytes ARGB);
    void CopySpinEditValueToClipboard(QObject* Sender, int& AKey, Qt::KeyboardModifiers AShift);
    void farbfeldMouseDown(QObject* Sender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int AX, int AY);
    void AddColorToList(TColor AColor);
    void FormDropFiles(QObject* Sender, const std::vector<std::string>& AFileNames);
    // Adds the colours of list files the user chose (File > Load, a drop),
    // saying which ones are too large to be read; a drop's message shows
    // once the drop was answered (AAfterwards).
    void LoadColorListFiles(const std::vector<std::string>& AFileNames, bool AAfterwards);
    void AddRandomColor();

    const std::string& InitialDir() const { return FInitialDir; }

    // --- Settings, captions and commands (u_progSettings.cpp, u_progCaptions.cpp, u_progCommands.cpp) ---
    void SetDecimalPlaces(int32_t ACount);
    void SetIncrement(long double AStep);
    void SetTinkMode();
    void SPLanguageChange(int32_t ANewLanguage);
    void SPSettingsCustomInputChange(int32_t AControlID, const std::string& ANewValue, int32_t ANewValueInt);
    void SPSettingsSave();
    void SPSettingsLoad(TConfigSaver& ASettings);
    void SPSettingsReset();
    // Saves the list into colors.txt in the settings folder, merged with what
    // another picker wrote there since; a failure is said (see
    // ColorListNotSaved). True when the file holds the list.
    bool SaveColorListWithSettings();
    // The save of SaveColorListWithSettings without saying a failure: empty
    // when the file holds the list, else why not (the colours that were to be
    // written in AColors). Without AWait, another picker's lock is waited
    // for only briefly, with no window.
    std::string TrySaveColorListWithSettings(const std::string& APath, std::vector<TColor>& AColors,
                                             bool AWait = true);
    // Colours kept beside APath (colors.txt) by an earlier run that could not
    // save them, and the temporary file a run that ended mid-save left: added
    // to the list, saved into APath, then removed, and said. Where APath
    // cannot take them (also while another picker holds its lock: the start
    // does not wait), they stay in the list and their files stay, as said,
    // until a later save of the list succeeds.
    void TakeBackKeptColors(const std::string& APath);
    // Notes the list as colors.txt now holds it.
    void KeepColorList();
    // Tells the user, once the window runs, that colors.txt was refused and
    // kept (AOtherLines: because it holds lines that are not colours;
    // ANotRegular: it is a pipe, device or socket, which is said).
    void TellColorListRefused(const std::string& APath, bool AOtherLines, const std::string& AReason);
    // Tells the user, before the window goes, that the colours could not be
    // saved in APath and why, and keeps them beside it when the folder lets it.
    // At exit, where nothing could keep them, the user is asked instead: Save
    // As, closing without them, or Cancel (also Escape and the question's
    // close button: the window stays open with them).
    void ColorListNotSaved(const std::string& APath, const std::string& AReason, const std::vector<TColor>& AColors);
    // The question of a save at exit that kept the colours nowhere; AText
    // says what failed.
    void OfferToKeepColors(const std::string& AText, const std::vector<TColor>& AColors);
    void FormResize();
    // Sizes every value field for its longest value in its font and the
    // window's minimum for them and the captions; again whenever either changes.
    void FitMinimumSize();
    void m_closeClick(QObject* Sender);
    void ColorDialogShowClick(QObject* Sender);
    void BrowseToMenuCaption(QObject* Sender);
    void BrowseToColors(QObject* Sender);
    void m_colloadClick(QObject* Sender);
    void m_colsaveClick(QObject* Sender);
    void m_coldelClick(QObject* Sender);
    void m_create_random_colorClick(QObject* Sender);
    void pm_colorlistPopup(QObject* Sender);
    void pm_colorlist_remove_selectedClick(QObject* Sender);
    void pm_colorlist_remove_not_selectedClick(QObject* Sender);
    void pm_colorlist_remove_allClick(QObject* Sender);
    void ColorListSelectColor(QObject* Sender, int32_t AIndex, TColor AColor);
    // A menu item by its form name ("m_onl_cl5"), or null.
    QAction* MenuItem(const QString& AName) const;
    // The colour dialog and the colour list's open and save dialogs, made at the first call.
    QColorDialog& ColorChooser();
    QFileDialog& OpenDialog();
    QFileDialog& SaveDialog();

    // --- Picking ---
    // Creates the overlay and hooks the eyedropper button's mouse events.
    void CreatePicking();
    void bt_tinkolaMouseDown(QObject* Sender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int AX, int AY);
    void bt_tinkolaMouseMove(QObject* Sender, Qt::KeyboardModifiers AShift, int AX, int AY);
    void bt_tinkolaMouseUp(QObject* Sender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int AX, int AY);

protected:
    void resizeEvent(QResizeEvent* AEvent) override;
    void dragEnterEvent(QDragEnterEvent* AEvent) override;
    void dragMoveEvent(QDragMoveEvent* AEvent) override;
    void dropEvent(QDropEvent* AEvent) override;

private:
    // The widgets of one value row, made from its record.
    struct TRowWidgets {
        const TValueRowRecord* Row = nullptr;
        TRawPanel* Panel = nullptr;
        TSpeedButton* Copy = nullptr;
        // A QLineEdit for the hex text, else TSpinEdit or TFloatSpinEdit by the row's kind.
        std::vector<QWidget*> Fields;
    };

    // Binds the menus, buttons and program-object events of the commands and settings.
    void WireCommands();
    void CreateComponents();
    void CreateMenus();
    void CreateValueRows(QWidget* AParent);
    void ConfigureProgramObject();
    // Titles, filter and default name of the dialogs made so far.
    void SetDialogCaptions();
    // Writes the rows of the colour but ASkip (none: every row).
    void WriteRows(TColor AColor, const TValueRowRecord* ASkip);
    // A typed change in a row's field: the other rows follow when the row reads as a colour.
    void RowChange(const TRowWidgets& ARow);
    // The text a value field shows, whatever its kind.
    static std::string FieldText(const QWidget* AField);
    // A value field of any row by its name, or null.
    QWidget* ValueField(const char* AName) const;
    // The row's values as the fields show them, for its copy button.
    std::vector<std::string> RowTexts(const TRowWidgets& ARow, bool AYxy) const;
    void CopyRow(const TRowWidgets& ARow);
    // Stored settings, read with the default their declaration gives.
    bool SettingBool(int32_t AID) const;
    int32_t SettingInt(int32_t AID) const;
    std::string SettingString(int32_t AID) const;
    // Adds the colour when the add rule of the setting holds and the colour
    // is not the one added last; the release steps of a click-hold-release
    // pick.
    void ApplyAddRule(int32_t ASettingID, TColor AColor);
    void EndLivePick();
    // Sources that answer later (the desktop's portal): ask them, and take
    // their answer as the end of the pick. False when the source reads the
    // screen itself.
    bool AskDesktopForColor();
    bool AskDesktopForCapture();

    // --- Components ---
    QMenu* m_file = nullptr;
    QAction* m_colload = nullptr;
    QAction* m_colsave = nullptr;
    QAction* m_coldel = nullptr;
    QAction* N1 = nullptr;
    QAction* m_create_random_color = nullptr;
    QAction* MenuItem3 = nullptr;
    QAction* m_close = nullptr;
    QMenu* m_settings = nullptr;
    QMenu* m_online = nullptr;
    QMenu* m_onl_cl = nullptr;
    QMenu* m_onl_cm = nullptr;
    QMenu* m_onl_cc = nullptr;

    TRawPanel* pa_top = nullptr;
    QGroupBox* gb_tinkola = nullptr;
    TShape* farbfeld = nullptr;
    TRawPanel* RawPanel10 = nullptr;
    TSpeedButton* bt_tinkola = nullptr;
    TSpeedButton* ColorDialogShow = nullptr;
    QGroupBox* gb_farbliste = nullptr;
    TAdvancedColorListBox* ColorList = nullptr;
    QMenu* pm_colorlist = nullptr;
    QAction* pm_colorlist_load = nullptr;
    QAction* pm_colorlist_save = nullptr;
    QAction* pm_colorlist_divider1 = nullptr;
    QAction* pm_colorlist_remove_selected = nullptr;
    QAction* pm_colorlist_remove_not_selected = nullptr;
    QAction* pm_colorlist_remove_all = nullptr;

    QGroupBox* gb_systeme = nullptr;
    // One entry per record of ValueRows(), in its order.
    std::vector<TRowWidgets> FRows;
    // The HEX edit, whose width the other fields follow.
    QLineEdit* e_hex = nullptr;
    QLabel* la_donate = nullptr;

    // Made by ColorChooser, OpenDialog and SaveDialog when first used; null before.
    QColorDialog* ColorDialog = nullptr;
    QFileDialog* od = nullptr;
    QFileDialog* sd = nullptr;
    TZebProgObj* SP = nullptr;
    Tfullscreen* fullscreen = nullptr;

    TPickerState FState;
    std::string FInitialDir;
    // Whether the pick's cross cursor is pushed.
    bool FPickCursorSet = false;
    // The buttons held in the last move that reached the eyedropper button,
    // and its global position.
    Qt::MouseButtons FMoveButtons;
    QPointF FMovePosition;
};
