#include "OptionsDialogSupport.h"

#include "QtBridge.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>

QString PlainTextOf(const QPlainTextEdit& AMemo)
{
    QString text = AMemo.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void SetPlainTextOf(QPlainTextEdit& AMemo, const std::string& AText)
{
    QString text = Utf8ToQString(AText);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QSignalBlocker blocker(&AMemo);
    AMemo.setPlainText(text);
}

void AppendLine(QPlainTextEdit& AMemo, const QString& ALine)
{
    QTextCursor cursor(AMemo.document());
    cursor.movePosition(QTextCursor::End);
    const QString text = PlainTextOf(AMemo);
    cursor.insertText(text.isEmpty() || text.endsWith(QLatin1Char('\n')) ? ALine : QLatin1Char('\n') + ALine);
}
