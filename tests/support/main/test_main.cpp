// The main() of every test executable: a Qt application object (widgets only where the
// test needs them; offscreen either way), then GoogleTest.
#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>
#include <gtest/gtest.h>

#ifdef VUZUVEVA_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

namespace {

QtMessageHandler qtHandler = nullptr;

// Qt's offscreen platform warns about every window with a fixed or limited size, which says
// nothing about a test; every other message goes on to Qt's handler.
void quietOffscreenHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (message == QLatin1StringView("This plugin does not support propagateSizeHints()")) {
        return;
    }
    qtHandler(type, context, message);
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A runtime folder of the process's own (Qt asks for one, and the tools the tests start
    // inherit it), removed at the end.
    const QTemporaryDir runtime;
    if (runtime.isValid()) {
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    qtHandler = qInstallMessageHandler(quietOffscreenHandler);
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
