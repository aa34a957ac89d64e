// The main() of every test executable: a Qt application object (widgets only where the
// test needs them; offscreen either way), then GoogleTest.
#include <gtest/gtest.h>

#ifdef VUZUVEVA_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
