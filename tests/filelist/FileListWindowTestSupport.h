#pragma once
// What the window tests do to a shown file list as its user does: pick an
// entry of its popup menu, check columns in its columns dialog, read what its
// rows show. A test that
// wants mouse input through the window system defines
// QTEST_QPA_MOUSE_HANDLING before including this.

#include "FileListView.h"
#include "ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace filelisttest {

// What a row shows in the column of the kind; "(not shown)" without one.
inline std::string CellText(const TFileListView& AList, int ARow, TFileListViewColumnType AKind)
{
    for (int column = 0; column < AList.model()->columnCount(); ++column) {
        const int32_t info = AList.Store().ShownColumns[static_cast<size_t>(column)];
        if (AList.Store().ColumnInfos[static_cast<size_t>(info)].ColumnType == AKind)
            return AList.model()->index(ARow, column).data().toString().toStdString();
    }
    return "(not shown)";
}

// The row whose name is AName, -1 when none shows it.
inline int RowOfName(const TFileListView& AList, const std::string& AName)
{
    for (int row = 0; row < AList.model()->rowCount(); ++row)
        if (CellText(AList, row, TFileListViewColumnType::flvColName) == AName)
            return row;
    return -1;
}

// Right-clicks the list at AAt (in its viewport) and picks the popup entry
// whose caption starts with ACaption.
inline void PopUp(TFileListView& AList, const QPoint& AAt, const std::string& ACaption)
{
    QTest::mouseClick(AList.viewport(), Qt::RightButton, {}, AAt);
    QMenu* menu = AList.PopUpMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 3000)) << "no popup menu";
    QAction* entry = nullptr;
    for (QAction* action : menu->actions())
        if (action->isVisible() && action->text().toStdString().starts_with(ACaption))
            entry = action;
    ASSERT_NE(entry, nullptr) << ACaption;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
}

// Adds the columns dialog's step to AScript: checks the columns of the kinds
// with the mouse and the space key, and confirms with OK.
inline void CheckColumnsAndConfirm(tktest::DialogScript& AScript, TFileListView& AList,
                                   std::vector<TFileListViewColumnType> AKinds)
{
    AScript.Then([list = &AList, AKinds](QDialog& ADialog) {
        auto* tree = qobject_cast<QTreeWidget*>(tktest::FindDialogWidget(ADialog, "columns"));
        ASSERT_NE(tree, nullptr);
        for (const TFileListViewColumnType kind : AKinds) {
            const int32_t index = list->Store().FindColumnInfo(kind, 0);
            QTreeWidgetItem* found = nullptr;
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                if (tree->topLevelItem(i)->data(0, Qt::UserRole).toInt() == index)
                    found = tree->topLevelItem(i);
            ASSERT_NE(found, nullptr) << "column " << static_cast<int>(kind) << " not offered";
            tree->scrollToItem(found);
            QApplication::processEvents();
            // On the caption, right of the check box.
            const QRect row = tree->visualItemRect(found);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 80, row.center().y()));
            QTest::keyClick(tree, Qt::Key_Space);
            EXPECT_EQ(found->checkState(0), Qt::Checked);
        }
        QTest::mouseClick(tktest::FindDialogWidget(ADialog, "ok"), Qt::LeftButton);
    });
}

} // namespace filelisttest
