#pragma once
// What the options pages' windows share: the exact text of a memo, and
// handlers that fall silent once the object behind them is gone.

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

class QDialog;
class QPlainTextEdit;
class TVirtualListView;

// The text of an id of LanguageStrings.
QString LanguageText(int32_t AId);

// A caption followed by one colon: a text that already ends in one (some
// translations bring their own, ":" or the full-width "\uFF1A") gets none.
std::string CaptionWithColon(const std::string& ACaption);
QString CaptionWithColon(const QString& ACaption);

// The options pages' windows: top-level, above other windows, with only the
// system menu and the close box, not modal, freed when closed; their boxes
// that hold a value take the wheel only with the focus, and their views that
// hold none scroll under it (OptionsWheel.h).
void SetToolWindowFlags(QDialog& AForm);
// Centred on the main form, shown and brought forward.
void ShowToolWindow(QDialog& AForm);

// Room for ARows rows in a list view, before they are added in one update.
// The rows' records are one block, written in order at once: it is asked to
// come in huge pages, so filling it does not take a page fault every 4 KiB
// (in a fresh process those faults were most of what showing 10^5 rows cost
// over reading them).
void ReserveListRows(TVirtualListView& AView, size_t ARows);

// The memo's text with its lines joined by LF. Unlike toPlainText, no-break
// spaces stay what they are, so a file passing through the editor keeps them.
QString PlainTextOf(const QPlainTextEdit& AMemo);
// Appends a line below the last one (at its end when the text ends in a
// line break), keeping the memo's undo history.
void AppendLine(QPlainTextEdit& AMemo, const QString& ALine);

// The handler, called only while AReceiver lives; with no receiver the
// handler itself.
template <typename... Args>
std::function<void(Args...)> GuardedByReceiver(QObject* AReceiver, std::function<void(Args...)> AHandler)
{
    if (!AReceiver || !AHandler)
        return AHandler;
    return [receiver = QPointer<QObject>(AReceiver), handler = std::move(AHandler)](Args... AArgs) {
        if (receiver)
            handler(AArgs...);
    };
}
