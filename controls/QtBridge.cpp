/*
 * Converts between UTF-8 std::string and QString and between TColor and QColor, and switches
 * combo-box editing on without a completer.
 */
#include "QtBridge.h"

#include "QorBasic.h"

#include <QComboBox>
#include <QGuiApplication>

QString Utf8ToQString(const std::string& AText)
{
    // Passing the size keeps embedded nul bytes as part of the text.
    return QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
}

std::string QStringToUtf8(const QString& AText)
{
    const QByteArray bytes = AText.toUtf8();
    // The size is passed, so nul bytes in the QString survive into the std::string.
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QColor ColorToQColor(TColor AColor) { return ColorToQColor(AColor, QGuiApplication::palette()); }

QColor ColorToQColor(TColor AColor, const QPalette& APalette)
{
    // Only the four special values are mapped. Any other value keeps its low 24 bits as red, green
    // and blue, so 0x000080FF gives red 255, green 128 and blue 0.
    switch (AColor) {
    case clDefault:
        return QColor();
    case clNone:
        return QColor(Qt::transparent);
    case clBtnShadow:
        return APalette.color(QPalette::Dark);
    case clHighlight:
        return APalette.color(QPalette::Highlight);
    default:
        return QColor(static_cast<int>(AColor & 0xFF), static_cast<int>((AColor >> 8) & 0xFF),
                      static_cast<int>((AColor >> 16) & 0xFF));
    }
}

TColor QColorToColor(const QColor& AColor)
{
    if (!AColor.isValid())
        return clDefault;
    // Full transparency maps to clNone before any RGB read; partial alpha is simply dropped.
    if (AColor.alpha() == 0)
        return clNone;
    // toRgb converts a colour held in another spec, such as HSV, so that red, green and blue are
    // read as RGB.
    const QColor rgb = AColor.toRgb();
    return static_cast<TColor>(rgb.red()) | (static_cast<TColor>(rgb.green()) << 8) |
        (static_cast<TColor>(rgb.blue()) << 16);
}

void SetComboEditable(QComboBox& ABox, bool AEditable)
{
    ABox.setEditable(AEditable);
    // The completer is removed only when editing is switched on, right after setEditable has given
    // the new line edit one.
    if (AEditable)
        ABox.setCompleter(nullptr);
}
