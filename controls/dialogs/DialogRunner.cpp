#include "DialogRunner.h"

#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <algorithm>

namespace {

TDialogRunner& InstalledRunner()
{
    static TDialogRunner runner;
    return runner;
}

const TDialogRunner& DefaultRunner()
{
    static const TDialogRunner runner = [](QDialog& ADialog) { return ADialog.exec(); };
    return runner;
}

QPointer<QWidget>& MainForm()
{
    static QPointer<QWidget> form;
    return form;
}

void CenterOnRect(QWidget& AWidget, const QRect& AArea)
{
    const QSize size = AWidget.frameGeometry().size();
    AWidget.move(AArea.center() - QPoint(size.width() / 2, size.height() / 2));
}

} // namespace

int RunModalDialog(QDialog& ADialog)
{
    // A copy, so a runner that installs another one while it runs stays alive.
    const TDialogRunner runner = GetDialogRunner();
    return runner(ADialog);
}

void SetDialogRunner(TDialogRunner ARunner) { InstalledRunner() = std::move(ARunner); }

const TDialogRunner& GetDialogRunner() { return InstalledRunner() ? InstalledRunner() : DefaultRunner(); }

void SetMainForm(QWidget* AForm) { MainForm() = AForm; }

QWidget* GetMainForm() { return MainForm().data(); }

void CenterOnScreen(QWidget& ADialog)
{
    QScreen* screen = nullptr;
    if (QWidget* form = GetMainForm())
        screen = form->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        CenterOnRect(ADialog, screen->availableGeometry());
}

void CenterOnMainForm(QWidget& ADialog)
{
    QWidget* form = GetMainForm();
    if (!form) {
        CenterOnScreen(ADialog);
        return;
    }
    CenterOnRect(ADialog, form->frameGeometry());
}

void FitIntoScreen(QWidget& AWindow)
{
    const QScreen* screen = QGuiApplication::screenAt(AWindow.frameGeometry().center());
    if (!screen)
        screen = AWindow.screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize frameExtra = AWindow.frameGeometry().size() - AWindow.size();
    const QSize room = available.size() - frameExtra;
    // A minimum larger than the screen (a designed one, scaled up, or a
    // layout's with a wide font) gives way: what no longer fits scrolls.
    if (room.isValid() && !room.isEmpty()) {
        const QSize minimum = AWindow.minimumSize().boundedTo(room);
        if (minimum != AWindow.minimumSize())
            AWindow.setMinimumSize(minimum);
        if (const QLayout* layout = AWindow.layout(); layout && layout->sizeConstraint() == QLayout::SetDefaultConstraint) {
            const QSize wanted = layout->totalMinimumSize();
            if (wanted.width() > room.width() || wanted.height() > room.height())
                AWindow.setMinimumSize(wanted.boundedTo(room));
        }
    }
    const QSize size = AWindow.size().boundedTo(room).expandedTo(AWindow.minimumSize());
    if (size != AWindow.size())
        AWindow.resize(size);
    const QRect frame(AWindow.frameGeometry().topLeft(), size + frameExtra);
    const int x = std::max(available.left(), std::min(frame.left(), available.right() + 1 - frame.width()));
    const int y = std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - frame.height()));
    if (QPoint(x, y) != frame.topLeft())
        AWindow.move(x, y);
}
