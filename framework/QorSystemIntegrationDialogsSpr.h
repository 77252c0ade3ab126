#pragma once
// The autostart and file-association dialogs, built in code, and the
// routines that show them. Both run modally through the dialog runner and
// are freed before their routine returns; every text comes from
// LanguageStrings.
//
// Only autostart "For all Users" needs root: associations are the user's
// own, so neither dialog asks for rights before it opens. On Save, the
// all-users changes are made first, in one go (EnsureAdminRights): in this
// process when it runs as root, else, after the question whether to go on
// as administrator, by the autostart helper through pkexec; the program
// itself never restarts, so nothing unsaved is lost. When that fails or is
// declined nothing is changed and the failure message shows.
//
// Object names for tests and tools: rb_autostart_off, rb_autostart_normal,
// rb_autostart_tray, rb_current_user, rb_all_users, bt_save, bt_cancel;
// la_status_<row>, bt_associate_<row>, bt_delete_<row>, bt_close.

#include "QorArrayObjects.h"
#include "QorSystemAutostart.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QPushButton;
class QRadioButton;
class TColumnLabel;
class TRawPanel;

enum TSystemIntegrationAutoStartOption { siAutoStartOff = 0, siAutoStartNormal = 1, siAutoStartTray = 2 };

struct TSystemIntegrationAutostartState {
    TSystemIntegrationAutoStartOption Option = siAutoStartOff;
    bool AllUsers = false;
};

// Autostart methods and offered options (bits).
inline constexpr int32_t kAutostartMethodRun = 0;
inline constexpr int32_t kAutostartMethodShortcut = 1;
inline constexpr int32_t kAutostartOfferOff = 1;
inline constexpr int32_t kAutostartOfferNormal = 2;
inline constexpr int32_t kAutostartOfferTray = 4;

// Makes the all-users autostart changes with root's rights (see above);
// True when every one was made.
bool EnsureAdminRights(const TSystemAutostartChanges& AChanges);

TSystemIntegrationAutostartState GetAutostartState(const std::string& AProgName, const std::string& AProgramPath,
                                                   int32_t AMethod);
void ShowAutostartDialog(const std::string& AProgName, const std::string& AProgramPath, int32_t AOptions,
                         int32_t AMethod);
// AFileTypes: key = extension without dot, value = description.
void ShowFileAssociationsDialog(const std::string& AProgName, const std::string& AProgramPath,
                                const TKeyValueArrayObj& AFileTypes);

// The entry name of a program (blanks removed, trimmed) and of its tray variant.
std::string AutostartEntryName(const std::string& AProgName);
std::string AutostartTrayName(const std::string& AProgName);

class TSystemIntegrationAutostartDialog : public QDialog {
    Q_OBJECT

public:
    TSystemIntegrationAutostartDialog(const std::string& AProgName, int32_t AMethod, int32_t AOptions,
                                      const std::string& AProgramPath, QWidget* AParent = nullptr);

    TSystemIntegrationAutoStartOption SelectedAutoStartOption() const;
    bool ForAllUsers() const;

private:
    QRadioButton* FOff = nullptr;
    QRadioButton* FNormal = nullptr;
    QRadioButton* FTray = nullptr;
    QRadioButton* FCurrentUser = nullptr;
    QRadioButton* FAllUsers = nullptr;
    TRawPanel* FOptionsPanel = nullptr;
    TRawPanel* FScopePanel = nullptr;
    TRawPanel* FButtonPanel = nullptr;
};

struct TSystemIntegrationFileAssociationsRec {
    std::string Extension;
    std::string Description;
    QPushButton* AssociateButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    TColumnLabel* StatusLabel = nullptr;
};
using TSystemIntegrationFileAssociationsRecArray = std::vector<TSystemIntegrationFileAssociationsRec>;

class TSystemIntegrationFileAssociationsDialog : public QDialog {
    Q_OBJECT

public:
    TSystemIntegrationFileAssociationsDialog(const std::string& AProgName, const TKeyValueArrayObj& AFileTypes,
                                             const std::string& AProgramPath, QWidget* AParent = nullptr);
    ~TSystemIntegrationFileAssociationsDialog() override;

    void FormShowProc();
    void FormDestroyProc();
    // Sender is a row button: a tag of 1 or more associates row tag - 1, a
    // tag below 1 deletes the association of row ~tag.
    void AssociateButtonClick(QObject* Sender);

    const TSystemIntegrationFileAssociationsRecArray& Rows() const { return FRows; }
    QPushButton* CloseButton() const { return FCloseButton; }

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    std::string FProgName;
    std::string FProgramPath;
    TSystemIntegrationFileAssociationsRecArray FRows;
    QPushButton* FCloseButton = nullptr;

    void UpdateRow(size_t ARow);
};
