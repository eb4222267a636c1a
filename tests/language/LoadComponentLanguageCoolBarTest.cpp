// The cool bar's row of the texts walk: "Item" + i sets the text of section i.
#include "controls/coolbar2.h"
#include "language/RVKLanguageUnitComponents.h"
#include "platform/widgets/Forms.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Creates the bar under the given owner and names it, so the walk reaches its sections under the
// owner's prefix and the bar's name.
TCoolBar2* AddBar(TComponent* owner, const char* name)
{
    auto* bar = Create<TCoolBar2>(owner);
    bar->SetName(name);
    for (const char* text : { "Open", "Save", "Print" })
        bar->Sections()->Items(bar->Sections()->Add()->Index())->SetText(text);
    return bar;
}

std::string SectionText(TCoolBar2* bar, int index) { return bar->Sections()->Items(index)->Text().Str(); }

TEST(LoadComponentLanguageCoolBar, SectionTextsUnderTheBarsName)
{
    TempDir dir;
    // The keys mix cases because lookups are case-blind; Item3 names a section the bar does not
    // have, and Caption is a key the walk never asks for on a bar.
    TLanguageFile language(BoundedString(dir.Write("l.lng",
        "MainForm.Tools.Item0 Oeffnen\nmainform.tools.ITEM2 \"\"\nMainForm.Tools.Item3 Extra\nMainForm.Tools.Caption Nein\n")
                                                 .string()));
    std::unique_ptr<TForm> form(Create<TForm>(nullptr));
    form->SetName("MainForm");
    TCoolBar2* bar = AddBar(form.get(), "Tools");

    LoadComponentLanguage(language, form.get(), false);
    EXPECT_EQ(SectionText(bar, 0), "Open") << "Apply False changes nothing";
    int index = -1;
    ASSERT_TRUE(language.Items().Find("MAINFORM.TOOLS.ITEM0", index));
    EXPECT_TRUE(language.Items().Used(index)) << "but the key found is marked used";

    // Runs on the same file, so the key marked used by the first walk stays marked.
    LoadComponentLanguage(language, form.get(), true);
    EXPECT_EQ(SectionText(bar, 0), "Oeffnen");
    EXPECT_EQ(SectionText(bar, 1), "Save");
    EXPECT_EQ(SectionText(bar, 2), "") << "an empty text empties the section";
    ASSERT_TRUE(language.Items().Find("MAINFORM.TOOLS.ITEM3", index));
    EXPECT_FALSE(language.Items().Used(index)) << "no fourth section";
    ASSERT_TRUE(language.Items().Find("MAINFORM.TOOLS.CAPTION", index));
    EXPECT_FALSE(language.Items().Used(index)) << "a bar has no caption in the walk";
    EXPECT_EQ(language.Prefix, "MainForm.");
}

} // namespace
