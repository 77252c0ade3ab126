#pragma once
// The Qt half of the settings kinds (QorSettingsKinds.h): one row per control
// class saying how its control is made, written, read, watched and relabelled;
// one row per placement saying how an item's controls go onto their page; one
// row per click saying what a click on the item's button does. The settings
// window walks these rows for every item and names no kind itself.
//
// Writes never report a change: a control that reports code writes is written
// behind the window's guard, and a character box is written without events.

#include "QorControlHelpers.h"
#include "QorSettingsKinds.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QObject;
class QWidget;
class TControlArranger;
class TPaddingButton;

namespace settingskinds {

// A control made for the settings window: named, carrying its setting id or
// code in the property "tag", shown.
template <class T> T* Make(QWidget* AParent, const QString& AName, int32_t ATag)
{
    auto* control = new T(AParent);
    control->setObjectName(AName);
    control->setProperty("tag", ATag);
    control->show();
    return control;
}
TPaddingButton* MakeButton(QWidget* AParent, const QString& AName, int32_t ATag);
QLabel* MakeHeading(QWidget* AParent, const QString& AName);
// Sets the text of a label, button or check box; all but padding buttons then fit their text.
void SetCaption(QWidget* AControl, const std::string& ACaption);

} // namespace settingskinds

// What the settings window offers the rows.
class TSettingsKindWindow {
public:
    virtual ~TSettingsKindWindow() = default;
    virtual TSettingsObj& KindSettings() = 0;
    // The main control of an item, or none.
    virtual QWidget* ItemControl(int32_t AID) const = 0;
    // The control's value is taken as if the user had changed it.
    virtual void ReportChange(QWidget* AControl) = 0;
    // The item's control shows its value again and reports it.
    virtual void RefreshAndReport(int32_t AID) = 0;
};

struct TSettingsControlRow {
    // Makes the main control on ATab named AName, tagged AID; none for a class without control.
    QWidget* (*Make)(QWidget* ATab, const QString& AName, int32_t AID, const TSettingsObjItem& AItem) = nullptr;
    // Shows the item's value; AControl may be none (a group writes its buttons).
    void (*Write)(TSettingsKindWindow& AWindow, const TSettingsObjItem& AItem, QWidget* AControl) = nullptr;
    // The text and number the control shows; AText stays kAbsentText when there is nothing to take.
    void (*Read)(QObject* AControl, const TSettingsObjItem& AItem, std::string& AText, int32_t& AValue) = nullptr;
    // Calls AReport on each change the user makes; none for controls that only show or click.
    void (*Watch)(QWidget* AControl, const std::function<void()>& AReport) = nullptr;
    // The captions of the control's own entries in the current language.
    void (*Relabel)(QWidget* AControl) = nullptr;
};
const TSettingsControlRow& SettingsControl(TSettingsControlClass AClass);

// One item placed by its placement's row.
struct TSettingsPlacing {
    TSettingsPlacing(TControlArranger& AArranger, const TSettingsObjItem& AItem) : Arranger(AArranger), Item(AItem) {}
    TControlArranger& Arranger;
    const TSettingsObjItem& Item;
    QWidget* Control = nullptr;
    QLabel* Caption = nullptr;
    bool FirstOnPage = false;     // a heading gets no space above
    bool FollowingResize = false; // developer messages are not repeated
    TControlArray Joined;         // the controls centred with their row
};
void PlaceSettingsItem(TSettingsPlacement APlacement, TSettingsPlacing& APlacing);

// What a click on item AID's button does.
void ClickSettingsItem(TSettingsClick AClick, TSettingsKindWindow& AWindow, TSettingsObjItem& AItem, int32_t AID);
