// The toolkit's floor for start-up timings: a bare window of the main window's size with
// one label, so it loads the fonts a window with text needs, and nothing of the program.
// It reports its first paint the way the program does under
// BRELVANITE_REPORT_FIRST_PAINT (the line "first-paint" once the paint has run).
#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

class TBareWindow : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        if (FSeen)
            return;
        FSeen = true;
        const char* report = std::getenv("BRELVANITE_REPORT_FIRST_PAINT");
        if (!report || !*report)
            return;
        QTimer::singleShot(0, [] {
            std::printf("first-paint\n");
            std::fflush(stdout);
        });
    }

private:
    bool FSeen = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    TBareWindow window(QStringLiteral("floor"));
    window.resize(400, 342);
    window.setWindowTitle(QStringLiteral("bare"));
    window.show();
    return application.exec();
}
