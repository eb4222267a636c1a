// Saves a picture of the whole screen of the display the environment names as a PNG
// file, for tests that look at a program on a virtual display from outside it, as a user
// looks at the screen. Prints "saved" or "failed".
//   screen_picture <file.png>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: screen_picture <file.png>\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    // The toolkit is told nothing but the helper's name.
    int toolkitArgc = 1;
    QGuiApplication toolkit(toolkitArgc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    const bool saved = screen && screen->grabWindow(0).save(file, "PNG");
    std::printf("%s\n", saved ? "saved" : "failed");
    return saved ? 0 : 1;
}
