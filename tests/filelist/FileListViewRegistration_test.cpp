// The file list view as a registered control of the settings object: saved,
// loaded into a second list, reset, and its columns dialog opened from the
// settings window's columns button.

#include "FileListViewTestAccess.h"
#include "FileListView.h"

#include "../framework/SettingsTestSupport.h"
#include "DialogRunner.h"
#include "QorSettingsObjectControls.h"
#include "QorSettingsObjectWindow.h"
#include "ScriptedDialogs.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using C = TFileListViewColumnType;

namespace {

// Gives each case the settings folders of its base fixture and one settings object that both the
// lists and the settings window use.
class FileListViewRegistration : public settingstest::SettingsFolders {
protected:
    void SetUp() override
    {
        SettingsFolders::SetUp();
        FSettings.ProgName = "Tinkola";
    }

    // Name, Ext and Size offered to the user, Name and Ext shown.
    static void OfferColumns(TFileListView& AList, bool AShow)
    {
        EditStore(AList).SetAllowColumnCustomization(true);
        // Three columns of the host's choice instead of every built-in one.
        TFileListViewColumnVisInfoArray columns;
        // Size gets a false visible flag, so two columns (Name, Ext) are shown while three are
        // offered.
        for (const C kind : {C::flvColName, C::flvColExt, C::flvColSize})
            columns.push_back({EditStore(AList).FindColumnInfo(kind, 0, false), kind != C::flvColSize});
        EditStore(AList).SetDefaultColumnSet(columns);
        // Without AShow the list keeps the columns it already had, so any shown set must come from
        // elsewhere, such as a load.
        if (AShow)
            EditStore(AList).SetColumns(true, false, columns);
    }

    TSettingsObj FSettings;
};

} // namespace

TEST_F(FileListViewRegistration, SavedLoadedAndReset)
{
    const std::string path = CurrentFolder() + "lists.cfg";
    {
        TSettingsObjControls controls(FSettings);
        TFileListView list{"d/M/yy", "HH:mm:ss"};
        OfferColumns(list, true);
        // A value other than the one reset leaves, so the load and the reset can each be seen
        // changing it.
        EditStore(list).SetSearchSubDirectories(false);
        controls.RegisterControl(rcFileListView, &list, "FileList", "");
        ASSERT_TRUE(FSettings.SaveSettings(2, path, false));
    }
    TSettingsObjControls controls(FSettings);
    TFileListView second{"d/M/yy", "HH:mm:ss"};
    OfferColumns(second, false);
    controls.RegisterControl(rcFileListView, &second, "FileList", "");
    ASSERT_TRUE(FSettings.LoadSettings(path, false));
    // Two header columns means the loaded file, not OfferColumns, decided what is shown.
    EXPECT_EQ(second.horizontalHeader()->count(), 2);
    EXPECT_FALSE(EditStore(second).Options().SearchSubDirectories);
    controls.ResetRegisteredControls();
    EXPECT_TRUE(EditStore(second).Options().SearchSubDirectories);
}

TEST_F(FileListViewRegistration, ColumnsButtonOpensTheListsDialog)
{
    TFileListView list{"d/M/yy", "HH:mm:ss"};
    OfferColumns(list, true);
    const int32_t page = FSettings.AddPage(14, "lists");
    const int32_t button = FSettings.AddFileListColumnsButton(page, 19, &list, false, 0);
    TSettingsWindow window(FSettings);
    window.ShowSettingsWindow(page);
    // The button is found by the object name "bt" followed by the id AddFileListColumnsButton
    // returned.
    auto* pushButton = window.Window()->findChild<QPushButton*>("bt" + QString::number(button));
    ASSERT_NE(pushButton, nullptr);
    int rows = 0;
    tktest::DialogScript script;
    // Counts the dialog's column rows and cancels, so the list's columns stay as they were.
    script.Then([&](QDialog& ADialog) {
        rows = qobject_cast<QTreeWidget*>(tktest::FindDialogWidget(ADialog, "columns"))->topLevelItemCount();
        ADialog.done(kModalCancel);
    });
    pushButton->click();
    // All three offered columns are listed, the hidden Size among them.
    EXPECT_EQ(rows, 3);
}
