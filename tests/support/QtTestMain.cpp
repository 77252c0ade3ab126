#include "TestEnvironment.h"

#ifdef TK_TEST_SCRIPTED_DIALOGS
#include "ScriptedDialogs.h"
#endif

#include <QApplication>
#include <QFont>
#include <QStyleFactory>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The offscreen platform warns on every top-level window that it cannot pass
// size hints on; that says nothing about the code under test.
QtMessageHandler gStandardHandler = nullptr;

void FilterPlatformNoise(QtMsgType AType, const QMessageLogContext& AContext, const QString& AMessage)
{
    if (AMessage.contains(QLatin1String("does not support propagateSizeHints")))
        return;
    if (gStandardHandler)
        gStandardHandler(AType, AContext, AMessage);
}

#ifdef TK_TEST_SCRIPTED_DIALOGS
// Steps a test queued without a DialogScript and never used must not answer
// the next test's dialogs.
class DropStaleDialogSteps : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { tktest::ClearDialogSteps(); }
};
#endif

} // namespace

int main(int argc, char** argv)
{
    tktest::PrepareTestEnvironment();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Pixel positions in the tests are the screen's own pixels.
    setenv("QT_SCALE_FACTOR", "1", 1);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new tktest::TFreshRuntimeFolderPerTest);
    gStandardHandler = qInstallMessageHandler(FilterPlatformNoise);
    int result;
    {
        QApplication app(argc, argv);
        // One style and one font on every machine, so measured layouts agree.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
#ifdef TK_TEST_SCRIPTED_DIALOGS
        tktest::InstallScriptedDialogRunner();
        testing::UnitTest::GetInstance()->listeners().Append(new DropStaleDialogSteps);
#endif
        result = RUN_ALL_TESTS();
    }
    tktest::CleanTestEnvironment();
    return result;
}
