#include "support/FontAndPointerUnit.h"

#include "platform/core/ExitChain.h"
#include "platform/core/Nls.h"
#include "platform/core/Process.h"
#include "platform/core/SysUtils.h"
#include "platform/graphics/ResourceBlocks.h"
#include "platform/widgets/Controls.h"
#include "resources/LinkPointerResource.h"

#include <cassert>

TPointer* LinkPointerImage = nullptr;
int LinkPointerCursor = 0;

namespace {

TExitProcedure SavedExitProcedure = nullptr;

// The empty text for a variable that is not set.
BoundedString EnvironmentValue(const char* name)
{
    const char* value = nullptr;
    return DosScanEnv(name, &value) == NO_ERROR ? BoundedString(value) : BoundedString();
}

TFont* ScreenFont(const BoundedString& faceName, int pointSize)
{
    return Screen().GetFontFromPointSize(faceName, pointSize);
}

// The override size: the text as the platform converts it, or the default for an
// empty text. Raises EConvertError for a text that is not a number; blanks alone are
// set but hold no number. Any number is handed on: the screen refuses the sizes the
// toolkit cannot show, and the choice then goes on as for a text that is not a number.
int OverridePointSize(const BoundedString& sizeText)
{
    if (sizeText.Empty())
        return DefaultOverridePointSize;
    return StrToInt(sizeText.View());
}

TFont* OverrideFont(const TDialogFontSources& sources)
{
    if (sources.OverrideName.Empty())
        return nullptr;
    try {
        return sources.FindFont(sources.OverrideName, OverridePointSize(sources.OverrideSize));
    } catch (...) {
        // A bad override is dropped without a word; the usual faces follow.
        return nullptr;
    }
}

} // namespace

TFont* ChooseDialogFont(const TDialogFontSources& sources)
{
    if (TFont* font = OverrideFont(sources))
        return font;
    if (sources.DoubleByte) {
        if (TFont* font = sources.FindFont("WarpSans Combined", 9))
            return font;
    }
    if (TFont* font = sources.FindFont("WarpSans", 9))
        return font;
    if (TFont* font = sources.FindFont("Helv", 8))
        return font;
    return sources.DefaultFont();
}

TFont* GetDefaultDialogFont()
{
    TDialogFontSources sources;
    sources.OverrideName = EnvironmentValue("RVK_OVERRIDE_FONT_NAME");
    sources.OverrideSize = EnvironmentValue("RVK_OVERRIDE_FONT_SIZE");
    sources.DoubleByte = CurrentCodePageIsDoubleByte();
    sources.FindFont = ScreenFont;
    sources.DefaultFont = [] { return Screen().DefaultFont(); };
    return ChooseDialogFont(sources);
}

void FontAndPointerUnitInitialization()
{
    const std::span<const std::uint8_t> block = LinkPointerResource();
    [[maybe_unused]] const TResourceBlockError registered = RegisterPointerResources(block.data(), block.size());
    assert(registered == TResourceBlockError::None);

    SavedExitProcedure = ExitProcedureChain;
    ExitProcedureChain = FontAndPointerUnitExitProcedure;

    // The registry compares names in upper case, so this finds "LINKPOINTER".
    LinkPointerImage = new TPointer();
    [[maybe_unused]] const bool loaded = LinkPointerImage->LoadFromResourceName("LinkPointer");
    assert(loaded);
    LinkPointerCursor = Screen().AddCursor(LinkPointerImage->Handle());
}

void FontAndPointerUnitExitProcedure()
{
    ExitProcedureChain = SavedExitProcedure;
    // The cursor made from the pointer stays registered with the screen: pointer
    // handles live as long as the program.
    delete LinkPointerImage;
    LinkPointerImage = nullptr;
}
