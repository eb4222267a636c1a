#include "platform/widgets/RunTime.h"

#include "platform/core/ExitChain.h"
#include "platform/widgets/ControlsPrivate.h"
#include "platform/widgets/Toolkit.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QMessageLogContext>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace {

int GExitCode = 0;

void ShowLastResort(const std::string& message)
{
    const BoundedString title(LastResortTitle);
    const std::string text = LastResortText(message);
    // Also on the error stream: with no display there is nobody to read the box.
    std::fprintf(stderr, "%s\n", text.c_str());
    if (!QApplication::instance())
        return;
    QMessageBox box(QMessageBox::Critical, ToQString(title.View()), ToQString(text), QMessageBox::Ok);
    box.exec();
}

// Watches for the first paint of a top-level window, for the start-up benchmark, which
// times the program from its start to that paint.
class TFirstPaintProbe : public QObject {
public:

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
        std::printf("first-paint\n");
        std::fflush(stdout);
    }

    bool FSeen = false;
};

std::unique_ptr<TFirstPaintProbe> MakeProbe()
{
    const char* report = std::getenv("BRELVANITE_REPORT_FIRST_PAINT");
    if (!report || !*report)
        return nullptr;
    auto probe = std::make_unique<TFirstPaintProbe>();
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

void SayNoDisplay(const std::string& program, const std::string& why)
{
    std::fprintf(stderr, "%s: no display could be opened: %s\n", program.c_str(), why.c_str());
}

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A message the toolkit gave while it was coming up.
struct TToolkitMessage {
    QtMsgType Type;
    std::string Category;
    QString Text;
};

// The toolkit ends the process when none of its platforms can open a display, with
// advice to reinstall the program that would mislead the user. While it comes up its
// messages are therefore held back: should it give up, the program says instead which
// display could not be opened and ends with exit code 1; otherwise they go on as they
// came.
struct TBringUp {
    std::string Program;
    QtMessageHandler Previous = nullptr;
    std::vector<TToolkitMessage> Held;
};
TBringUp* GBringUp = nullptr;

// The name in the first pair of quotes after Phrase in Text, when Text holds Phrase.
std::optional<std::string> QuotedNameAfter(const QString& text, const char* phrase)
{
    qsizetype at = text.indexOf(QLatin1String(phrase));
    if (at < 0)
        return std::nullopt;
    qsizetype open = text.indexOf(QLatin1Char('"'), at);
    qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('"'), open + 1);
    if (close < 0)
        return std::nullopt;
    return FromQString(text.mid(open + 1, close - open - 1));
}

// Why a platform the toolkit tried opened no display, in the terms a user sets it up in.
std::string PlatformFailure(const std::string& platform)
{
    if (platform == "xcb") {
        std::string display = EnvironmentValue("DISPLAY");
        return display.empty() ? "DISPLAY is not set" : "cannot connect to X display " + display;
    }
    if (platform == "wayland") {
        std::string display = EnvironmentValue("WAYLAND_DISPLAY");
        return "cannot connect to Wayland display " + (display.empty() ? std::string("wayland-0") : display);
    }
    return "the toolkit's platform " + platform + " did not start";
}

// The reasons for the toolkit's failure, one for each platform it tried: it names each
// in a message of its own, as missing or as found but failed. Should its wording ever
// change, the reason says no more than that it failed.
std::string NoDisplayReason(const std::vector<TToolkitMessage>& messages)
{
    std::vector<std::string> reasons;
    auto add = [&reasons](std::string reason) {
        if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end())
            reasons.push_back(std::move(reason));
    };
    for (const TToolkitMessage& message : messages) {
        if (auto missing = QuotedNameAfter(message.Text, "Could not find the Qt platform plugin"))
            add("the toolkit's platform " + *missing + " is not installed");
        else if (auto failed = QuotedNameAfter(message.Text, "Could not load the Qt platform plugin"))
            add(PlatformFailure(*failed));
    }
    if (reasons.empty())
        return "the toolkit could not start its platform";
    std::string joined;
    for (const std::string& reason : reasons)
        joined += (joined.empty() ? "" : "; ") + reason;
    return joined;
}

void HoldToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        SayNoDisplay(GBringUp->Program, NoDisplayReason(GBringUp->Held));
        std::fflush(stderr);
        // Nothing of the program has run yet, and the toolkit is half built: there is
        // nothing to clean up, and nothing that could safely be.
        std::_Exit(1);
    }
    GBringUp->Held.push_back({ type, context.category ? context.category : "", text });
}

// Brings the toolkit up with its messages held back as TBringUp says.
std::unique_ptr<ToolkitScope> BringUpToolkit(int argc, char** argv)
{
    TBringUp bringUp { ProgramName(argc, argv), nullptr, {} };
    GBringUp = &bringUp;
    bringUp.Previous = qInstallMessageHandler(HoldToolkitMessage);
    auto toolkit = std::make_unique<ToolkitScope>(argc, argv);
    qInstallMessageHandler(bringUp.Previous);
    GBringUp = nullptr;
    for (const TToolkitMessage& message : bringUp.Held) {
        if (!bringUp.Previous)
            break;
        QMessageLogContext context(nullptr, 0, nullptr, message.Category.c_str());
        bringUp.Previous(message.Type, context, message.Text);
    }
    return toolkit;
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

int RunMainBlock(int& argc, char** argv, const std::function<void()>& block)
{
    // Brings the toolkit up unless it is up already (a test's); the scope takes down
    // only a toolkit it brought up itself.
    const bool bringsUp = !ToolkitReady();
    if (bringsUp && !DisplayNamed()) {
        SayNoDisplay(ProgramName(argc, argv), "DISPLAY is not set");
        return 1;
    }
    std::unique_ptr<ToolkitScope> toolkit = BringUpToolkit(argc, argv);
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
