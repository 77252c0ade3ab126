#pragma once
// Captions cut short: every label, button, group box title, menu bar item and
// tab under a widget that does not show its whole text (too narrow for it,
// reaching past its parent, or hidden behind a menu bar's overflow), one line
// each; empty when every caption is whole. The measure is the widget's own
// font and style, so the check holds with whatever font the test brings.

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QString>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextDocument>
#include <QWidget>
#include <algorithm>
#include <string>

namespace tktest {

// The width a push button needs to show its text and picture whole: what
// its style adds around them, without the least width some styles give every
// button with a text (a short "OK" shows whole in a button below it).
inline int PushButtonTextWidth(const QPushButton& AButton)
{
    QStyleOptionButton option;
    option.initFrom(&AButton);
    option.features = QStyleOptionButton::None;
    if (AButton.autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    if (AButton.isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    const QSize text = AButton.fontMetrics().size(Qt::TextShowMnemonic, AButton.text());
    int width = text.width();
    int height = text.height();
    if (!AButton.icon().isNull()) {
        width += AButton.iconSize().width() + 4;
        height = std::max(height, AButton.iconSize().height());
    }
    option.rect.setSize(QSize(width, height));
    return AButton.style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(width, height), &AButton).width();
}

inline std::string CutCaptions(const QWidget& ARoot)
{
    std::string faults;
    const auto note = [&faults](const QWidget* AWidget, const QString& AText, const char* AWhy) {
        faults += AWidget->objectName().toStdString() + " \"" + AText.left(40).toStdString() + "\": " + AWhy + "\n";
    };
    for (const QWidget* widget : ARoot.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&ARoot) || widget->isWindow())
            continue;
        if (const auto* box = qobject_cast<const QGroupBox*>(widget); box && !box->title().isEmpty()) {
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            option.lineWidth = 1;
            option.textAlignment = box->alignment();
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            if (box->isFlat())
                option.features |= QStyleOptionFrame::Flat;
            const QRect label =
                box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
            const int need = box->fontMetrics().horizontalAdvance(box->title());
            // The title is drawn from its place on (from its end, right to
            // left); only the box's edges cut it.
            const bool cut = box->layoutDirection() == Qt::RightToLeft
                ? label.right() + 1 - need < 0 || label.right() >= box->width()
                : label.left() < 0 || label.left() + need > box->width();
            if (cut)
                note(widget, box->title(), "group title wider than its box");
            continue;
        }
        if (const auto* bar = qobject_cast<const QMenuBar*>(widget)) {
            for (QAction* action : bar->actions()) {
                if (!action->isVisible() || action->isSeparator() || action->text().isEmpty())
                    continue;
                const QRect item = bar->actionGeometry(action);
                QString shown = action->text();
                shown.remove(QLatin1Char('&'));
                if (item.isEmpty() || !bar->rect().contains(item))
                    note(widget, shown, "menu item behind the menu bar's end");
                else if (item.width() < bar->fontMetrics().horizontalAdvance(shown))
                    note(widget, shown, "menu item narrower than its text");
            }
            continue;
        }
        if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i))
                    continue;
                const QRect tab = tabs->tabRect(i);
                const int need = tabs->fontMetrics().horizontalAdvance(tabs->tabText(i));
                if (tab.isEmpty() || !tabs->rect().contains(tab))
                    note(widget, tabs->tabText(i), "tab beyond its bar");
                else if (tab.width() < need)
                    note(widget, tabs->tabText(i), "tab narrower than its text");
            }
            continue;
        }
        const auto* label = qobject_cast<const QLabel*>(widget);
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        if (!label && !button)
            continue;
        const QString text = label ? label->text() : button->text();
        if (text.trimmed().isEmpty())
            continue;
        if (const QWidget* parent = widget->parentWidget();
            parent && (widget->x() < 0 || widget->geometry().right() > parent->rect().right())) {
            note(widget, text, "reaches past its parent");
            continue;
        }
        if (label) {
            const QRect room = label->contentsRect();
            if (label->wordWrap()) {
                if (label->heightForWidth(label->width()) > label->height())
                    note(widget, text, "wrapped lower than its height");
            } else if (label->sizeHint().width() > label->width() || room.width() <= 0) {
                note(widget, text, "narrower than its text");
            }
        } else if (const auto* push = qobject_cast<const QPushButton*>(button)) {
            if (PushButtonTextWidth(*push) > push->width())
                note(widget, text, "narrower than its text");
        } else if (button->sizeHint().width() > button->width()) {
            note(widget, text, "narrower than its text");
        }
    }
    return faults;
}

} // namespace tktest
