// Runs the window test classes in one QApplication on the offscreen platform.
// `gui_tests ClassName [Qt Test options]` runs one class only.
#include <QApplication>
#include <QTest>
#include <vector>

#include "gui_test_classes.hpp"

namespace {

template <class Test>
int run(const char* name, const QString& only, std::vector<char*> args) {
    if (!only.isEmpty() && only != QLatin1String(name)) return 0;
    Test test;
    return QTest::qExec(&test, static_cast<int>(args.size()), args.data());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::vector<char*> args(argv, argv + argc);
    QString only;
    if (args.size() > 1 && QByteArray(args[1]).endsWith("Test")) {
        only = QString::fromLatin1(args[1]);
        args.erase(args.begin() + 1);
    }
    using namespace skyquilt::gui::testing;
    int failures = 0;
    failures += run<WindowComponentsTest>("WindowComponentsTest", only, args);
    failures += run<StationFlowTest>("StationFlowTest", only, args);
    failures += run<MessagesTest>("MessagesTest", only, args);
    failures += run<NewUserTest>("NewUserTest", only, args);
    failures += run<FirstLookTest>("FirstLookTest", only, args);
    return failures == 0 ? 0 : 1;
}
