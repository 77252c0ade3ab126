#pragma once
// Captions cut short: every label and button under a widget that does not
// show its whole text (too narrow for it, or reaching past its parent), one
// line each; empty when every caption is whole. The measure is the widget's
// own font and style, so the check holds with whatever font the test brings.

#include <QAbstractButton>
#include <QLabel>
#include <QString>
#include <QTextDocument>
#include <QWidget>
#include <string>

namespace tktest {

inline std::string CutCaptions(const QWidget& ARoot)
{
    std::string faults;
    const auto note = [&faults](const QWidget* AWidget, const QString& AText, const char* AWhy) {
        faults += AWidget->objectName().toStdString() + " \"" + AText.left(40).toStdString() + "\": " + AWhy + "\n";
    };
    for (const QWidget* widget : ARoot.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&ARoot) || widget->isWindow())
            continue;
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
        } else if (button->sizeHint().width() > button->width()) {
            note(widget, text, "narrower than its text");
        }
    }
    return faults;
}

} // namespace tktest
