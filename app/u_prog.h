#pragma once
// The picker's main window: the colour swatch with the eyedropper button, the
// colour list, and the nine value rows of the colour models, one per model,
// every row following an edit of any other at once.
//
// The window is built in code; every component carries its form name as its
// objectName, so tests and the end-to-end run find it by that name.

#include "EventGuard.h"
#include "AdvancedColorListBox.h"
#include "PickerControls.h"
#include "PickerState.h"
#include "QorColorFuncs.h"
#include "QorTypes.h"
#include "SpinEdits.h"
#include "u_progParts.h"

#include <QMainWindow>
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

// Files dropped on the window larger than this are skipped.
inline constexpr int64_t kMaxDroppedListFileSize = 16 * 1024 * 1024;

class Tprog : public QMainWindow {
    Q_OBJECT

public:
    // Builds the components, lets AConfigure adjust them (tests replace the
    // program object's outside services there), then runs FormCreate.
    explicit Tprog(QWidget* AParent = nullptr, const std::function<void(Tprog&)>& AConfigure = {});
    ~Tprog() override;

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
    TRawPanel *pa_hex = nullptr, *pa_rgb = nullptr, *pa_rgb_p = nullptr, *pa_cmyk = nullptr, *pa_cmy = nullptr,
              *pa_hsv = nullptr, *pa_tcolor = nullptr, *pa_xyz = nullptr, *pa_xyzk = nullptr;
    QLineEdit* e_hex = nullptr;
    TSpinEdit *e_rgb_r = nullptr, *e_rgb_g = nullptr, *e_rgb_b = nullptr;
    TFloatSpinEdit *e_rgb_rp = nullptr, *e_rgb_gp = nullptr, *e_rgb_bp = nullptr;
    TFloatSpinEdit *e_cmyk_c = nullptr, *e_cmyk_m = nullptr, *e_cmyk_y = nullptr, *e_cmyk_k = nullptr;
    TFloatSpinEdit *e_cmy_c = nullptr, *e_cmy_m = nullptr, *e_cmy_y = nullptr;
    TFloatSpinEdit *e_hsv_h = nullptr, *e_hsv_s = nullptr, *e_hsv_v = nullptr;
    TSpinEdit* e_tcolor = nullptr;
    TFloatSpinEdit *e_xyz_x = nullptr, *e_xyz_y = nullptr, *e_xyz_z = nullptr;
    TFloatSpinEdit *e_xyz_xk = nullptr, *e_xyz_yk = nullptr, *e_xyz_zk = nullptr;
    TSpeedButton *copy_hex = nullptr, *copy_rgb = nullptr, *copy_rgbp = nullptr, *copy_cmyk = nullptr,
                 *copy_cmy = nullptr, *copy_hsv = nullptr, *copy_tcol = nullptr, *copy_xyz = nullptr,
                 *copy_xyzk = nullptr;
    QLabel* la_donate = nullptr;

    QColorDialog* ColorDialog = nullptr;
    QFileDialog* od = nullptr;
    QFileDialog* sd = nullptr;
    TZebProgObj* SP = nullptr;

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

    // --- Value fields ---
    void SetColorAll(TColor AColor);
    void SetColorAllAusnahme(const std::string& ASource, TRGBBytes ARGB);
    void e_hexChange(QObject* Sender);
    void e_rgb_rChange(QObject* Sender);
    void e_rgb_rpChange(QObject* Sender);
    void e_cmyk_cChange(QObject* Sender);
    void e_cmy_cChange(QObject* Sender);
    void e_hsv_hChange(QObject* Sender);
    void e_tcolorChange(QObject* Sender);
    void e_xyz_xChange(QObject* Sender);
    void CopySpinEditValueToClipboard(QObject* Sender, int& AKey, Qt::KeyboardModifiers AShift);
    void farbfeldMouseDown(QObject* Sender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int AX, int AY);
    void AddColorToList(TColor AColor);
    void FormDropFiles(QObject* Sender, const std::vector<std::string>& AFileNames);
    void AddRandomColor();

    const std::string& InitialDir() const { return FInitialDir; }
    // What the window edits: the colour, the pick, the update guard, the mode.
    TPickerState& State() { return FState; }
    const TPickerState& State() const { return FState; }

    // --- Settings, captions and commands (u_progSettings.cpp, u_progCaptions.cpp, u_progCommands.cpp) ---
    void SetDecimalPlaces(int32_t ACount);
    void SetIncrement(long double AStep);
    void SetTinkMode();
    void SPLanguageChange(int32_t ANewLanguage);
    void SPSettingsCustomInputChange(int32_t AControlID, const std::string& ANewValue, int32_t ANewValueInt);
    void SPSettingsSave(TConfigSaver& ASettings);
    void SPSettingsLoad(TConfigSaver& ASettings);
    void SPSettingsReset();
    void FormResize();
    void m_closeClick(QObject* Sender);
    void ColorDialogShowClick(QObject* Sender);
    void copy_hexClick(QObject* Sender);
    void copy_rgbClick(QObject* Sender);
    void copy_rgbpClick(QObject* Sender);
    void copy_cmykClick(QObject* Sender);
    void copy_cmyClick(QObject* Sender);
    void copy_hsvClick(QObject* Sender);
    void copy_tcolClick(QObject* Sender);
    void copy_xyzClick(QObject* Sender);
    void copy_xyzkClick(QObject* Sender);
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
    // --- Picking ---
    // The picking overlay, created once after the window and hidden until a
    // click-move-click pick shows it.
    Tfullscreen* fullscreen = nullptr;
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
    // Binds the menus, buttons and program-object events of the commands and settings.
    void WireCommands();
    // The row's values as the fields show them, for its copy button.
    std::vector<std::string> RowTexts(int32_t ARow) const;
    void CopyRow(int32_t ARow);
    void CreateComponents();
    void CreateMenus();
    void CreateValueRows(QWidget* AParent);
    void ConfigureProgramObject();
    // Writes the rows of the colour; ASkip names the source row to leave alone.
    void WriteRows(TColor AColor, TRGBBytes ARGB, const std::string& ASkip);

    TPickerState FState;
    std::string FInitialDir;
    // Adds the colour when the add rule of the setting holds and the colour
    // is not the one added last; the release steps of a click-hold-release
    // pick; whether the pick's cross cursor is pushed.
    void ApplyAddRule(int32_t ASettingID, TColor AColor);
    void EndLivePick();
    bool FPickCursorSet = false;
    // The buttons held in the last move that reached the eyedropper button.
    Qt::MouseButtons FMoveButtons;
};
