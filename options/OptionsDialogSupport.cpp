/*
 * Helpers shared by the options windows: the memo's text and appending to it, translated strings,
 * tool-window setup and display, caption colons, and reserving list-view rows with a huge-page
 * hint.
 */
#include "OptionsDialogSupport.h"

#include "OptionsWheel.h"

#include "DialogRunner.h"
#include "LanguageStrings.h"
#include "QtBridge.h"
#include "VirtualListView.h"

#include <QDialog>

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>

#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cstdint>

QString PlainTextOf(const QPlainTextEdit& AMemo)
{
    // Raw text keeps no-break spaces, but it marks paragraph and line breaks with the Unicode
    // separators, which become LF here.
    QString text = AMemo.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void AppendLine(QPlainTextEdit& AMemo, const QString& ALine)
{
    QTextCursor cursor(AMemo.document());
    cursor.movePosition(QTextCursor::End);
    const QString text = PlainTextOf(AMemo);
    // A separating LF goes in only when the text is not empty and does not already end in one, so
    // an empty memo gets no blank first line.
    cursor.insertText(text.isEmpty() || text.endsWith(QLatin1Char('\n')) ? ALine : QLatin1Char('\n') + ALine);
}

QString LanguageText(int32_t AId)
{
    return Utf8ToQString(LanguageStrings[AId]);
}

void SetToolWindowFlags(QDialog& AForm)
{
    AForm.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::WindowStaysOnTopHint);
    AForm.setAttribute(Qt::WA_DeleteOnClose);
    AForm.setModal(false);
    // Its boxes, also those added later, take the wheel only with the focus.
    TOptionsWheelRule::Install(&AForm);
}

void ShowToolWindow(QDialog& AForm)
{
    CenterOnMainForm(AForm);
    AForm.show();
    AForm.raise();
    AForm.activateWindow();
}

QString CaptionWithColon(const QString& ACaption)
{
    const QString trimmed = ACaption.trimmed();
    // Trailing blanks are ignored by the test, but the caption comes back unchanged, blanks
    // included.
    if (trimmed.endsWith(u':') || trimmed.endsWith(QChar(0xFF1A)))
        return ACaption;
    return ACaption + u':';
}

std::string CaptionWithColon(const std::string& ACaption)
{
    return CaptionWithColon(QString::fromUtf8(ACaption)).toStdString();
}

void ReserveListRows(TVirtualListView& AView, size_t ARows)
{
    // Clamped so that a count above INT32_MAX cannot wrap negative in the cast.
    AView.ReserveItems(static_cast<int32_t>(std::min<size_t>(ARows, INT32_MAX)));
    const TVirtualListViewItems& items = AView.GetItems();
    constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<uintptr_t>(items.data());
    const uintptr_t end = begin + items.capacity() * sizeof(TVirtualListViewItem);
    // The whole huge pages inside the block; a refusal only leaves it as it was.
    const uintptr_t from = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t to = end & ~(kHugePage - 1);
    // A block from 0x1F0000 to 0x650000 gives from 0x200000 and to 0x600000, which is two huge
    // pages. A block with no whole aligned page gives to <= from and is left alone.
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}
