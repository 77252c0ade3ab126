#include "TestEnvironment.h"

#ifdef TK_TEST_SCRIPTED_DIALOGS
#include "ScriptedDialogs.h"
#endif

#include <QApplication>
#include <QFont>
#include <QStyleFactory>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    tktest::PrepareTestEnvironment();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    int result;
    {
        QApplication app(argc, argv);
        // One style and one font on every machine, so measured layouts agree.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
#ifdef TK_TEST_SCRIPTED_DIALOGS
        tktest::InstallScriptedDialogRunner();
#endif
        result = RUN_ALL_TESTS();
    }
    tktest::CleanTestEnvironment();
    return result;
}
