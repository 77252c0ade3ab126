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
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace filelisttest {

// Records the texts a widget draws, each with the point it starts at (in the
// widget's own pixels): what a user sees, after the style's eliding, in any
// font.
class TDrawnTexts : public QPaintDevice {
public:
    struct TText {
        QPointF At;
        QString Text;
    };
    explicit TDrawnTexts(QWidget& AWidget) : widget_(AWidget)
    {
        AWidget.render(this, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    const std::vector<TText>& Texts() const { return engine_.Texts; }
    // The texts drawn inside ARect, in the order drawn.
    QString In(const QRect& ARect) const
    {
        QString text;
        for (const TText& drawn : engine_.Texts)
            if (ARect.contains(drawn.At.toPoint()))
                text += drawn.Text;
        return text;
    }
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric AMetric) const override
    {
        switch (AMetric) {
        case PdmWidth: return widget_.width();
        case PdmHeight: return widget_.height();
        case PdmDpiX:
        case PdmPhysicalDpiX: return widget_.logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY: return widget_.logicalDpiY();
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        case PdmDepth: return 32;
        case PdmNumColors: return std::numeric_limits<int>::max();
        default: return widget_.width() / 4; // the millimetres
        }
    }

private:
    class TEngine : public QPaintEngine {
    public:
        std::vector<TText> Texts;
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override { }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
        void drawPath(const QPainterPath&) override { }
        void drawRects(const QRectF*, int) override { }
        void drawLines(const QLineF*, int) override { }
        void drawEllipse(const QRectF&) override { }
        void drawTextItem(const QPointF& AAt, const QTextItem& AItem) override
        {
            Texts.push_back({painter()->combinedTransform().map(AAt), AItem.text()});
        }
        Type type() const override { return QPaintEngine::User; }
    };
    QWidget& widget_;
    mutable TEngine engine_;
};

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
