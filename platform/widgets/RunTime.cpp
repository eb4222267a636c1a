#include "platform/widgets/RunTime.h"

#include "platform/core/ExitChain.h"
#include "platform/widgets/ControlsPrivate.h"
#include "platform/widgets/Toolkit.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

namespace {

int GExitCode = 0;

TLastResortHook& LastResortHook()
{
    static TLastResortHook hook;
    return hook;
}

void ShowLastResort(const std::string& message)
{
    const BoundedString title(LastResortTitle);
    const std::string text = LastResortText(message);
    if (LastResortHook()) {
        LastResortHook()(title, text);
        return;
    }
    // Also on the error stream: with no display there is nobody to read the box.
    std::fprintf(stderr, "%s\n", text.c_str());
    if (!QApplication::instance())
        return;
    QMessageBox box(QMessageBox::Critical, ToQString(title.View()), ToQString(text), QMessageBox::Ok);
    box.exec();
}

// Watches for the first paint of a top-level window, for tests that start the program
// the way a user does.
class TFirstPaintProbe : public QObject {
public:
    TFirstPaintProbe(bool report, std::string screenshot)
        : FReport(report)
        , FScreenshot(std::move(screenshot))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!FSeen && event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->isWindow() && widget->isVisible()) {
                FSeen = true;
                // After the paint has run, so the line means "on the screen".
                QTimer::singleShot(0, this, [this] { FirstPaintDone(); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void FirstPaintDone()
    {
        if (FReport) {
            std::printf("first-paint\n");
            std::fflush(stdout);
        }
        if (!FScreenshot.empty())
            // The children paint in the same pass, but give late layouts a moment.
            QTimer::singleShot(300, this, [this] { TakeScreenshot(); });
    }

    void TakeScreenshot()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        bool saved = screen && screen->grabWindow(0).save(ToQString(FScreenshot), "PNG");
        std::printf("screenshot %s\n", saved ? "saved" : "failed");
        std::fflush(stdout);
    }

    bool FReport;
    std::string FScreenshot;
    bool FSeen = false;
};

std::unique_ptr<TFirstPaintProbe> MakeProbe()
{
    const char* report = std::getenv("BRELVANITE_REPORT_FIRST_PAINT");
    const char* screenshot = std::getenv("BRELVANITE_SCREENSHOT");
    bool wantsReport = report && *report;
    bool wantsScreenshot = screenshot && *screenshot;
    if (!wantsReport && !wantsScreenshot)
        return nullptr;
    auto probe = std::make_unique<TFirstPaintProbe>(wantsReport, wantsScreenshot ? screenshot : "");
    qApp->installEventFilter(probe.get());
    return probe;
}

// The toolkit has something to connect to when a platform is asked for or a display is
// named; without either it could only fail, or run where nobody sees it.
bool DisplayNamed()
{
    for (const char* name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" }) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

std::string ProgramName(int argc, char** argv)
{
    std::string path = argc > 0 && argv[0] ? argv[0] : "";
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string LastResortText(const std::string& message)
{
    return std::string(LastResortPrefix) + message + "\n" + LastResortClosing;
}

bool LoadToolkitTranslations(const std::string& locale)
{
    static QPointer<QTranslator> loaded;
    if (loaded) {
        QCoreApplication::removeTranslator(loaded);
        delete loaded;
    }
    auto* translator = new QTranslator(qApp);
    if (!translator->load(QLocale(ToQString(locale)), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    loaded = translator;
    return true;
}

int ExitCode() noexcept { return GExitCode; }

void SetExitCode(int code) noexcept { GExitCode = code; }

TLastResortHook SetLastResortHook(TLastResortHook hook)
{
    TLastResortHook previous = std::move(LastResortHook());
    LastResortHook() = std::move(hook);
    return previous;
}

int RunMainBlock(int& argc, char** argv, const std::function<void()>& block)
{
    // Brings the toolkit up unless it is up already (a test's); the scope takes down
    // only a toolkit it brought up itself.
    const bool bringsUp = !ToolkitReady();
    if (bringsUp && !DisplayNamed()) {
        std::fprintf(stderr, "%s: no display could be opened: DISPLAY is not set\n", ProgramName(argc, argv).c_str());
        return 1;
    }
    ToolkitScope toolkit(argc, argv);
    // Without translations for the locale the toolkit speaks English, as before.
    if (bringsUp) {
        [[maybe_unused]] bool translated = LoadToolkitTranslations(FromQString(QLocale::system().name()));
    }
    std::unique_ptr<TFirstPaintProbe> probe = MakeProbe();
    int exitCode = 0;
    GExitCode = 0;
    try {
        block();
        exitCode = GExitCode;
    } catch (...) {
        ShowLastResort(MessageOf(std::current_exception()));
        exitCode = 1;
    }
    if (probe)
        qApp->removeEventFilter(probe.get());
    RunExitProcedures();
    return exitCode;
}
