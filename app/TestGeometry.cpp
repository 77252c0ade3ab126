#include "TestGeometry.h"

#include <QAbstractButton>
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

QString Line(const QString& AName, const QRect& AGlobal, const QString& AText)
{
    return QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
        .arg(Escaped(AName))
        .arg(AGlobal.x())
        .arg(AGlobal.y())
        .arg(AGlobal.width())
        .arg(AGlobal.height())
        .arg(Escaped(AText));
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

void AppendWindow(QString& AOut, const QWidget* AWindow)
{
    auto add = [&AOut](const QWidget* w) {
        if (!w->objectName().isEmpty())
            AOut += Line(w->objectName(), QRect(w->mapToGlobal(QPoint(0, 0)), w->size()), TextOf(w));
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
