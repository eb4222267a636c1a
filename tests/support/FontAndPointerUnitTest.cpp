/*
 * Tests how the dialog font is chosen and how the link pointer is set up when the unit starts.
 * ChooseDialogFont is driven through TFontRecorder, whose FindFont callback logs each
 * face-and-size request and answers only for faces in its Present set; the case table fixes both
 * the font chosen and the exact order of requests. GetDefaultDialogFont is then run end to end
 * through the RVK_OVERRIDE_FONT_NAME and RVK_OVERRIDE_FONT_SIZE variables. The last test checks
 * that initialisation puts its exit procedure at the head of ExitProcedureChain, loads the pointer
 * and registers it as a screen cursor, and that the exit procedure puts the chain back.
 */
#include "support/FontAndPointerUnit.h"

#include "platform/core/ExitChain.h"
#include "platform/graphics/Pointers.h"
#include "platform/widgets/Controls.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The system's faces stand for faces this machine has, so that the order can be seen
// with real screen fonts.
const char* LocalFace(const std::string& face)
{
    // A face outside this map yields the empty name. In the cases below, such faces are also
    // absent from Present, so FindFont returns nullptr before the screen is asked.
    static const std::map<std::string, const char*> faces = {
        { "WarpSans Combined", "DejaVu Sans Mono" },
        { "WarpSans", "DejaVu Sans" },
        { "Helv", "DejaVu Serif" },
        { "Override", "DejaVu Math TeX Gyre" },
    };
    const auto found = faces.find(face);
    return found == faces.end() ? "" : found->second;
}

// Answers the faces of Present (by their system names) from the screen and records
// every request.
struct TFontRecorder {
    std::set<std::string> Present;
    std::vector<std::string> Asked;

    // The returned sources hold a lambda that captures this, so the recorder must outlive them;
    // each test keeps it alive on the stack for the whole ChooseDialogFont call.
    TDialogFontSources Sources(const char* name, const char* size, bool doubleByte)
    {
        TDialogFontSources sources;
        sources.OverrideName = name;
        sources.OverrideSize = size;
        sources.DoubleByte = doubleByte;
        sources.FindFont = [this](const BoundedString& face, int pointSize) -> TFont* {
            // The request is logged before the presence check, so Asked also lists the faces that
            // were refused, which is how the cases see the fallback order.
            Asked.push_back(face.Str() + " " + std::to_string(pointSize));
            if (!Present.count(face.Str()))
                return nullptr;
            return Screen().GetFontFromPointSize(LocalFace(face.Str()), pointSize);
        };
        sources.DefaultFont = [] { return Screen().DefaultFont(); };
        return sources;
    }
};

struct FontCase {
    const char* What;
    const char* Name;
    const char* Size;
    bool DoubleByte;
    std::set<std::string> Present;
    const char* Face; // system face expected, or "" for the screen default
    int PointSize;
    // Every request in the order made, each written as face name, a space, then point size.
    std::vector<std::string> Asked;
};

void PrintTo(const FontCase& c, std::ostream* out)
{
    *out << c.What;
}

// With no override and nothing found, the requests are WarpSans at 9 and then Helv at 8; the
// combined face is asked for first only in double-byte mode.
const std::vector<std::string> UsualOrder = { "WarpSans 9", "Helv 8" };
const std::set<std::string> AllFaces = { "WarpSans Combined", "WarpSans", "Helv", "Override" };

// Each row gives the override name and size text, the double-byte flag, the faces present, the
// face and size expected, and the requests expected. For example, " +$0A " is trimmed, the sign is
// taken, and $ reads hexadecimal, giving 10. "12pt" is not a number, so the override is dropped
// without being asked for and only WarpSans 9 is requested. Zero and -12 are asked for, then
// refused, and the usual order follows.
const FontCase FontCases[] = {
    { "single byte takes WarpSans", "", "", false, AllFaces, "WarpSans", 9, { "WarpSans 9" } },
    { "single byte never asks for the combined face", "", "", false, { "WarpSans Combined" }, "", 0, UsualOrder },
    { "double byte takes the combined face", "", "", true, AllFaces, "WarpSans Combined", 9, { "WarpSans Combined 9" } },
    { "double byte without the combined face", "", "", true, { "WarpSans", "Helv" }, "WarpSans", 9,
        { "WarpSans Combined 9", "WarpSans 9" } },
    { "only Helv", "", "", true, { "Helv" }, "Helv", 8, { "WarpSans Combined 9", "WarpSans 9", "Helv 8" } },
    { "no face at all gives the screen default", "", "", false, {}, "", 0, UsualOrder },
    { "override at its size, whatever the code page", "Override", "12", true, AllFaces, "Override", 12,
        { "Override 12" } },
    { "override size with blanks, sign and $", "Override", " +$0A ", false, AllFaces, "Override", 10,
        { "Override 10" } },
    { "override without a size", "Override", "", false, AllFaces, "Override", DefaultOverridePointSize,
        { "Override 9" } },
    { "override size not a number", "Override", "12pt", false, AllFaces, "WarpSans", 9, { "WarpSans 9" } },
    { "override size of blanks only", "Override", "   ", false, AllFaces, "WarpSans", 9, { "WarpSans 9" } },
    { "override size zero is refused by the screen", "Override", "0", false, AllFaces, "WarpSans", 9,
        { "Override 0", "WarpSans 9" } },
    { "override size negative is refused by the screen", "Override", "-12", false, AllFaces, "WarpSans", 9,
        { "Override -12", "WarpSans 9" } },
    { "override size of one point", "Override", "1", false, AllFaces, "Override", 1, { "Override 1" } },
    { "override size beyond the usual sizes", "Override", "100", false, AllFaces, "Override", 100,
        { "Override 100" } },
    { "override size of the largest number", "Override", "2147483647", false, AllFaces, "Override", 2147483647,
        { "Override 2147483647" } },
    { "override face missing", "Missing", "12", false, AllFaces, "WarpSans", 9, { "Missing 12", "WarpSans 9" } },
    { "size without a name is not looked at", "", "not a number", false, { "Helv" }, "Helv", 8, UsualOrder },
};

class ChooseDialogFontTest : public ::testing::TestWithParam<FontCase> { };

TEST_P(ChooseDialogFontTest, FollowsTheFaceOrder)
{
    const FontCase& c = GetParam();
    TFontRecorder recorder;
    recorder.Present = c.Present;
    TFont* font = ChooseDialogFont(recorder.Sources(c.Name, c.Size, c.DoubleByte));
    ASSERT_NE(font, nullptr);
    // An empty expected face means the screen default must come back as the very same object, not
    // just a font with an equal face.
    if (std::string(c.Face).empty()) {
        EXPECT_EQ(font, Screen().DefaultFont());
    } else {
        EXPECT_EQ(font->FaceName(), LocalFace(c.Face));
        EXPECT_EQ(font->PointSize(), c.PointSize);
    }
    EXPECT_EQ(recorder.Asked, c.Asked);
}

// Each instance is named from its What text through TestNameOf.
INSTANTIATE_TEST_SUITE_P(Faces, ChooseDialogFontTest, ::testing::ValuesIn(FontCases),
    [](const auto& info) { return TestNameOf(info.param.What); });

// Used to skip a test whose expectations assume none of the system faces exists on this screen.
bool ScreenHasAnySystemFace()
{
    for (const char* face : { "WarpSans Combined", "WarpSans", "Helv" })
        if (Screen().Fonts().IndexOf(face) >= 0)
            return true;
    return false;
}

struct EnvironmentSizeCase {
    const char* What;
    const char* Size;
    int PointSize; // 0: the override is dropped and the usual choice answers
};

// "$10" shows the $ prefix reading hexadecimal: 16. Sizes the toolkit refuses, and text that is no
// number, expect 0, which the test reads as "the usual font answers".
const EnvironmentSizeCase EnvironmentSizeCases[] = {
    { "a usual size", "12", 12 },
    { "blanks around the number", " 12 ", 12 },
    { "hexadecimal", "$10", 16 },
    { "one point", "1", 1 },
    { "a heading size", "100", 100 },
    { "larger than any screen line", "500", 500 },
    { "zero is refused by the toolkit", "0", 0 },
    { "a negative size is refused by the toolkit", "-3", 0 },
    { "not a number", "twelve", 0 },
};

void PrintTo(const EnvironmentSizeCase& c, std::ostream* out)
{
    *out << c.What;
}

class GetDefaultDialogFontSize : public ::testing::TestWithParam<EnvironmentSizeCase> { };

// The whole way from the environment through the screen's fonts, with a face this
// machine has.
TEST_P(GetDefaultDialogFontSize, OverrideTakesEverySizeTheToolkitTakes)
{
    const EnvironmentSizeCase& c = GetParam();
    // The override must name a face the screen really has, or every case would fall back and prove
    // nothing.
    ASSERT_GE(Screen().Fonts().IndexOf("DejaVu Sans"), 0) << "the test wants a face this machine has";
    TFont* usual = nullptr;
    {
        ScopedEnv name("RVK_OVERRIDE_FONT_NAME", nullptr);
        usual = GetDefaultDialogFont();
    }
    ScopedEnv name("RVK_OVERRIDE_FONT_NAME", "DejaVu Sans");
    ScopedEnv size("RVK_OVERRIDE_FONT_SIZE", c.Size);
    TFont* font = GetDefaultDialogFont();
    ASSERT_NE(font, nullptr);
    if (c.PointSize == 0) {
        // With a refused size the pointer must equal the usual choice, and no error is raised.
        EXPECT_EQ(font, usual) << "the override is dropped without a word";
        return;
    }
    EXPECT_EQ(font->FaceName(), "DejaVu Sans");
    EXPECT_EQ(font->PointSize(), c.PointSize);
    // A second call must return the same pointer, not a newly made font.
    EXPECT_EQ(GetDefaultDialogFont(), font) << "the screen keeps and hands out the same font";
}

INSTANTIATE_TEST_SUITE_P(Sizes, GetDefaultDialogFontSize, ::testing::ValuesIn(EnvironmentSizeCases),
    [](const auto& info) { return TestNameOf(info.param.What); });

TEST(GetDefaultDialogFont, WithoutTheSystemFacesTheScreenDefaultAnswers)
{
    // On a machine with a system face, the usual choice would not be the screen default, so the
    // expectation below would not hold.
    if (ScreenHasAnySystemFace())
        GTEST_SKIP() << "this machine has one of the system's own faces";
    struct {
        const char* Name;
        const char* Size;
    } const cases[] = {
        { nullptr, nullptr },
        { "DejaVu Sans", "twelve" },
        { "No Such Face On This Machine", "12" },
        { nullptr, "12" },
    };
    // Every mix is covered: nothing set, an unreadable size, a face the screen lacks, and a size
    // without a name. Each must still give the screen default.
    for (const auto& c : cases) {
        ScopedEnv name("RVK_OVERRIDE_FONT_NAME", c.Name);
        ScopedEnv size("RVK_OVERRIDE_FONT_SIZE", c.Size);
        EXPECT_EQ(GetDefaultDialogFont(), Screen().DefaultFont()) << (c.Name ? c.Name : "(unset)");
    }
}

// Its address is the chain head before initialisation, so the test can see that the exit procedure
// restores exactly that value.
void RecordingExitProcedure() { }

TEST(FontAndPointerUnit, InitialisationLoadsTheLinkPointerAndExitPutsTheChainBack)
{
    // The real chain is saved here and put back at the end, so later tests see the chain as it
    // was.
    const TExitProcedure before = ExitProcedureChain;
    ExitProcedureChain = RecordingExitProcedure;

    FontAndPointerUnitInitialization();
    // Initialisation must leave its own exit procedure at the head of the chain.
    EXPECT_EQ(ExitProcedureChain, FontAndPointerUnitExitProcedure);
    ASSERT_NE(LinkPointerImage, nullptr);
    EXPECT_NE(LinkPointerImage->Handle(), 0u);
    EXPECT_EQ(LinkPointerImage->Image().HotspotX, 4);
    EXPECT_EQ(LinkPointerImage->Image().HotspotY, 30);
    const HPOINTER handle = LinkPointerImage->Handle();
    // LinkPointerCursor is a cursor index registered with the screen, and it must resolve to the
    // same handle as the loaded image.
    EXPECT_GT(LinkPointerCursor, 0) << "the pointer is a further cursor of the screen";
    EXPECT_EQ(Screen().CursorHandle(LinkPointerCursor), handle);

    // After start-up the registry answers the name in any mix of cases.
    for (const char* name : { "LinkPointer", "LINKPOINTER", "linkpointer", "lINKpOINTER" }) {
        TPointer pointer;
        EXPECT_TRUE(pointer.LoadFromResourceName(name)) << name;
        EXPECT_EQ(pointer.Handle(), handle) << name;
    }

    // Running the exit procedure must restore the previous head and free the image object. The
    // pointer handle stays queryable and the cursor stays registered.
    FontAndPointerUnitExitProcedure();
    EXPECT_EQ(ExitProcedureChain, RecordingExitProcedure);
    EXPECT_EQ(LinkPointerImage, nullptr);
    TDecodedImage image;
    EXPECT_TRUE(QueryPointerHandle(handle, image)) << "the handle outlives the pointer";
    EXPECT_EQ(Screen().CursorHandle(LinkPointerCursor), handle) << "the cursor stays registered";

    ExitProcedureChain = before;
}

} // namespace
