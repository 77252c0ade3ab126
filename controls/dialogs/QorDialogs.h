#pragma once
// Small modal dialogs built in code: a message with an OK button, input
// dialogs (edit, drop-down list, editable combo box, memo, grouped radio
// buttons) and a question with Yes, No, an optional third button and an
// optional "to all" check box.
//
// Every routine builds its dialog on the stack, places the controls with fixed
// pixel constants and the measured text of the dialog's font (margin 14, gap 8,
// button height 27, buttons as wide as their widest caption + 40), shows it
// through RunModalDialog and has destroyed it when it returns.
//
// The text of every message, question and prompt is laid out by one rule
// (MessageText.h): sized by the lines it draws, whatever its line breaks, and
// wrapped so the dialog is no wider than the screen leaves room for (a line's
// width + 50 at most). A dialog that would still be taller than that room
// shows its text in a scroll area (sa_text) as tall as fits, so its buttons
// stay inside it. Captions come
// from the caller; the only texts of the unit are "OK" and "String".
//
// Results are the platform numbers of DialogRunner.h. Esc presses the cancel
// button (a dialog without one ignores Esc); closing the window answers 2.
// In a memo Enter and Tab belong to the text: Ctrl+Enter confirms, Tab moves
// on and Ctrl+Tab types a tab. A long message shown in the memo is read-only
// and closes with Enter or Esc as well.
// A cancelled input dialog leaves kAbsentText (the one-character text of the
// byte 0) in its result: an empty answer is a valid answer.
//
// Widgets carry object names for tests and tools: la_text, bt_ok, bt_cancel,
// bt_yes, bt_no, bt_third, cb_toall, e_input, cb_input, m_input, rb<k>,
// la_group<g>, la_description<g>, sa_text; the dialog itself RunTimeDialog.

#include "DialogRunner.h"
#include "QorTypes.h"

#include <cstdint>
#include <string>

// Input kinds of ShowInputDialog.
inline constexpr int32_t kInputKindEdit = 1;
inline constexpr int32_t kInputKindList = 2;  // drop-down list, choice only
inline constexpr int32_t kInputKindCombo = 3; // editable combo box
inline constexpr int32_t kInputKindMemo = 4;
inline constexpr int32_t kInputKindRadio = 5;

// Whether question buttons show the small OK and cancel pictures. A type of
// its own, so a call that swaps it with a caption does not compile.
enum class TButtonIcons { None, Shown };
// The button of a question that Enter presses and that has the focus.
enum class TDefaultAnswer { Yes, No };

// The text and one OK button, centred on the screen.
void ShowOKDialog(const std::string& ACaption, const std::string& AText, const std::string& AOKCaption);

// The platform's message: the standard information or error icon (la_icon_information,
// la_icon_error), the text and one OK button with Qt's own caption, centred
// over AOver (over the main form without one). Enter, Esc and OK close it.
enum class TMessageKind { Information, Error };
void ShowPlatformMessage(TMessageKind AKind, const std::string& ACaption, const std::string& AText,
                         QWidget* AOver = nullptr);

// Below ALengthLimit bytes the text in double quotes in ShowOKDialog; from the
// limit on in a resizable, read-only memo whose only button shows just its
// picture.
void ShowMessageDialog(const std::string& ACaption, const std::string& AText, int32_t ALengthLimit);

// ShowMessageDialog with the caption "String" and the limit 400.
void ShowTextMessage(const std::string& AText);

// The generic input dialog. AItems serves kinds 2, 3 and 5; for kind 5 an item
// is a caption or "group || caption", and AGroupDescriptions gives each new
// group, in order of appearance, a description line. AResult is kAbsentText
// unless the dialog is confirmed with OK: then the edit's, combo box's or
// memo's text (the memo's lines joined by CR LF), or the whole item text of
// the first checked radio button (still kAbsentText when none is checked). An
// empty cancel caption leaves out the cancel button.
void ShowInputDialog(const std::string& ACaption, const std::string& APrompt, const std::string& AOKCaption,
                     const std::string& ACancelCaption, const std::string& ADefault, const TStrArray& AItems,
                     int32_t AKind, bool APassword, const TStrArray& AGroupDescriptions, std::string& AResult);

void ShowInputEditDialog(const std::string& ACaption, const std::string& APrompt, const std::string& AOKCaption,
                         const std::string& ACancelCaption, const std::string& ADefault, bool APassword,
                         std::string& AResult);
// Kind 2; the default text is not used.
void ShowInputComboDialog(const std::string& ACaption, const std::string& APrompt, const std::string& AOKCaption,
                          const std::string& ACancelCaption, const std::string& ADefault, const TStrArray& AItems,
                          std::string& AResult);
void ShowInputMemoDialog(const std::string& ACaption, const std::string& APrompt, const std::string& AOKCaption,
                         const std::string& ACancelCaption, const std::string& ADefault, std::string& AResult);

// Yes (6), No (7) and, when AThirdCaption is not kAbsentText, a third button
// (3). When ACheckBoxCaption is not kAbsentText a check box turns Yes into 10
// and No into 9. A window closed without a button gives 2.
int ShowQuestionDialog(const std::string& ACaption, const std::string& AText, const std::string& AYesCaption,
                       const std::string& ANoCaption, const std::string& AThirdCaption,
                       const std::string& ACheckBoxCaption, TButtonIcons AIcons,
                       TDefaultAnswer ADefault = TDefaultAnswer::Yes);

// True exactly when the answer is Yes. A question whose Yes cannot be undone
// makes No the default.
bool AskYesNo(const std::string& ACaption, const std::string& AText, const std::string& AYesCaption,
              const std::string& ANoCaption, TButtonIcons AIcons, TDefaultAnswer ADefault = TDefaultAnswer::Yes);
