// The reference for start-up timings: a bare toolkit window of the main window's size,
// reporting its first paint the way the program does under
// BRELVANITE_REPORT_FIRST_PAINT (the line "first-paint" once the paint has run).
#include <QApplication>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class TBareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        if (FSeen)
            return;
        FSeen = true;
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
    TBareWindow window;
    window.resize(400, 342);
    window.setWindowTitle(QStringLiteral("bare"));
    window.show();
    return application.exec();
}
