#include "TestGeometry.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

namespace {

QString Escaped(QString AText)
{
    AText.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    AText.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    AText.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    AText.remove(QLatin1Char('\r'));
    return AText;
}

QString TextOf(const QWidget* AWidget)
{
    if (AWidget->isWindow())
        return AWidget->windowTitle();
    if (auto* b = qobject_cast<const QAbstractButton*>(AWidget))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(AWidget))
        return l->text();
    if (auto* e = qobject_cast<const QLineEdit*>(AWidget))
        return e->text();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(AWidget)) {
        // The text the line edit holds: a value field may hold a value
        // without laying it out, which the spin box's text() does not see.
        if (auto* e = s->findChild<const QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
            return e->text();
        return s->text();
    }
    if (auto* g = qobject_cast<const QGroupBox*>(AWidget))
        return g->title();
    return {};
}

// What the tests check of a widget besides its place: the window it belongs
// to, whether it lies in a scroll area (where it may reach past what shows),
// and for a label with a text the size its whole text needs at its width.
struct TFacts {
    QString window;
    bool label = false, button = false, scrolled = false;
    QSize needed{0, 0};
};

QString Line(const QString& AName, const QRect& AGlobal, const QString& AText, const TFacts& AFacts = {})
{
    QString flags;
    if (AFacts.label)
        flags += QLatin1Char('l');
    if (AFacts.button)
        flags += QLatin1Char('b');
    if (AFacts.scrolled)
        flags += QLatin1Char('s');
    return QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%9\t%10\n")
        .arg(Escaped(AName))
        .arg(AGlobal.x())
        .arg(AGlobal.y())
        .arg(AGlobal.width())
        .arg(AGlobal.height())
        .arg(Escaped(AText))
        .arg(Escaped(AFacts.window))
        .arg(flags)
        .arg(AFacts.needed.width())
        .arg(AFacts.needed.height());
}

QString WindowName(const QWidget* AWindow)
{
    return AWindow->objectName().isEmpty() ? QLatin1String("~") + QLatin1String(AWindow->metaObject()->className())
                                           : AWindow->objectName();
}

TFacts FactsOf(const QWidget* AWidget)
{
    // A dialog's widgets are also among its parent window's children: the
    // window named is the one they show in.
    const QWidget* window = AWidget->window();
    TFacts facts{WindowName(window)};
    for (const QWidget* p = AWidget->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            facts.scrolled = true;
    facts.button = qobject_cast<const QAbstractButton*>(AWidget) != nullptr;
    if (const auto* label = qobject_cast<const QLabel*>(AWidget); label && !label->text().isEmpty()) {
        facts.label = true;
        // A wrapping label needs the height of its lines at its width; any
        // other its one-line size.
        facts.needed = label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : label->sizeHint();
    }
    return facts;
}

void AppendActions(QString& AOut, const QWidget* AOwner)
{
    const auto* menu = qobject_cast<const QMenu*>(AOwner);
    const auto* bar = qobject_cast<const QMenuBar*>(AOwner);
    if (!menu && !bar)
        return;
    for (QAction* a : AOwner->actions()) {
        if (a->objectName().isEmpty() || !a->isVisible())
            continue;
        const QRect local = menu ? menu->actionGeometry(a) : bar->actionGeometry(a);
        if (local.isEmpty())
            continue;
        AOut += Line(a->objectName(), QRect(AOwner->mapToGlobal(local.topLeft()), local.size()), a->text());
    }
}

// The window with its name (its class after "~" when it has none), each named
// widget, and each label and button without a name (named "~", its class and
// its number among them in the window).
void AppendWindow(QString& AOut, const QWidget* AWindow)
{
    int unnamed = 0;
    auto add = [&](const QWidget* w) {
        const bool counted = qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w);
        QString name = w == AWindow ? WindowName(w) : w->objectName();
        if (name.isEmpty() && counted)
            name = QLatin1String("~") + QLatin1String(w->metaObject()->className()) + QLatin1Char('#') +
                QString::number(++unnamed);
        if (!name.isEmpty())
            AOut += Line(name, QRect(w->mapToGlobal(QPoint(0, 0)), w->size()), TextOf(w), FactsOf(w));
        AppendActions(AOut, w);
    };
    add(AWindow);
    for (const QWidget* w : AWindow->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(AWindow))
            continue;
        add(w);
    }
}

class TTestGeometryFilter : public QObject {
public:
    TTestGeometryFilter(QString AFileName, QObject* AParent) : QObject(AParent), FFileName(std::move(AFileName)) {}

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override
    {
        if (AEvent->type() != QEvent::Show || !AObject->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(AObject);
        if (!w->isWindow())
            return false;
        // Written once the show has settled: menus and windows take their
        // final place while the show event is still being delivered.
        QPointer<QWidget> shown(w);
        QTimer::singleShot(0, this, [this, shown] {
            if (shown && shown->isVisible())
                WriteTestGeometry(FFileName, shown);
        });
        return false;
    }

private:
    QString FFileName;
};

} // namespace

bool WriteTestGeometry(const QString& AFileName, const QWidget* AShown)
{
    QString out = QStringLiteral("show\t%1\n").arg(Escaped(AShown ? AShown->objectName() : QString()));
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            AppendWindow(out, w);
    out += QLatin1String("end\n");
    QFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = out.toUtf8();
    return file.write(bytes) == bytes.size() && file.flush();
}

void InstallTestGeometry()
{
    const char* name = std::getenv(kTestGeometryVariable);
    if (!name || !*name || !qApp)
        return;
    qApp->installEventFilter(new TTestGeometryFilter(QString::fromLocal8Bit(name), qApp));
}
