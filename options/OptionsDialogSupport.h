#pragma once
// What the options pages' windows share: the exact text of a memo, and
// handlers that fall silent once the object behind them is gone.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>
#include <utility>

class QPlainTextEdit;

// The memo's text with its lines joined by LF. Unlike toPlainText, no-break
// spaces stay what they are, so a file passing through the editor keeps them.
QString PlainTextOf(const QPlainTextEdit& AMemo);
// Shows a text whose lines may end in CR LF, LF or CR, without any event.
void SetPlainTextOf(QPlainTextEdit& AMemo, const std::string& AText);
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
