#pragma once
// A modal font chooser built in code: a font-name edit over a list of the
// installed fonts, each drawn in its own face with a sample text, and a column
// of advanced filters (sample text, name filter, type, character width, line
// weight) that the advanced button opens. The dialog object owns the font
// manager, which measures every font once when the object is created and keeps
// its filter and switches between calls of Execute; every form starts with all
// boxes ticked. InitialFont receives the name edit's text on every close.
//
// Widgets carry object names for tests: e_fontname, lb_fonts, pn_advanced,
// e_sample, e_filter, cb_serif, cb_sansserif, cb_others, cb_fixed,
// cb_variable, cb_thin, cb_average, cb_thick, bt_ok, bt_cancel, bt_advanced.

#include "QorFontManager.h"

#include <QPointer>
#include <memory>
#include <string>

class QCheckBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;
class TFontListBox;

class TFontSelectDialog {
public:
    explicit TFontSelectDialog(bool AShowAdvanced);
    // The same over the given family names instead of the installed ones.
    TFontSelectDialog(bool AShowAdvanced, const TStrArray& AFontNames);
    virtual ~TFontSelectDialog();
    TFontSelectDialog(const TFontSelectDialog&) = delete;
    TFontSelectDialog& operator=(const TFontSelectDialog&) = delete;

    // True when the form closed with OK.
    bool Execute();

    TFontManager& FontManager() { return *fontManager_; }

    std::string InitialFont = "Arial";
    std::string FilterNameStr;
    // Kept for callers; the form has no control for them.
    bool FilterNameMatchCase = true;
    bool FilterNameIsRegEx = false;

    std::string StrCaption = "Select Font";
    std::string StrOk = "OK";
    std::string StrCancel = "Cancel";
    std::string StrFilter = "Filter";
    std::string StrAdvanced = "Advanced";
    std::string StrName = "Name";
    std::string StrExampleText = "Example Text";
    std::string StrCharacterWidth = "Character Width";
    std::string StrFixedWidth = "Fixed Width";
    std::string StrVariableWidth = "Variable Width";
    std::string StrLineWeight = "Line Weight";
    std::string StrThin = "Thin";
    std::string StrAverage = "Average";
    std::string StrThick = "Thick";
    std::string StrType = "Type";
    std::string StrSerif = "Serif";
    std::string StrSansSerif = "Sans Serif";
    std::string StrOthers = "Others";
    std::string StrFilterDesMultiCommaSemicolon;
    std::string StrInterpretAsRegex = "Interpret as Regular Expression";
    std::string StrOptionen = "Options";
    std::string StrFormat = "Format";

private:
    struct TFormControls;

    void BuildForm(QDialog& AForm);
    void ListData(std::string& AFontName, std::string& ATextFont, std::string& ATextSubTitle, TFontStyles& AFontStyles,
                  int32_t AIndex);
    void FontSelected(const std::string& AFontName);
    void SwitchesChanged();
    void FilterChanged();
    // The list shows the manager's visible fonts again, from the top and with
    // nothing selected, even when their number has not changed.
    void RefreshList();

    bool showAdvanced_;
    std::unique_ptr<TFontManager> fontManager_;
    QPointer<QDialog> form_;
    std::unique_ptr<TFormControls> controls_;
};
