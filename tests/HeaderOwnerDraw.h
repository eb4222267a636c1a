#pragma once
// What the platform's header and the project's header share when an owner-draw handler
// destroys what it draws: both paint their sections through the same steps.
#include "platform/core/Components.h"
#include "platform/testing/TestHooks.h"
#include "platform/widgets/ComCtrls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A header that logs the sections it draws itself and its own end.
template <class THeader>
class TDrawLoggingHeader : public THeader {
public:
    using THeader::THeader;
    ~TDrawLoggingHeader() override
    {
        if (Log)
            Log->push_back("destroyed");
    }
    std::vector<std::string>* Log = nullptr;

protected:
    void DrawSection(THeaderSection* section, const TRect& rect, bool pressed) override
    {
        if (Log)
            Log->push_back("draw " + section->Text().Str() + " at " + std::to_string(rect.Left));
        THeader::DrawSection(section, rect, pressed);
    }
};

// An OnDrawSection handler may delete the section it draws, whose place the next section
// takes in the same paint, or the header, which ends the paint; the header is destroyed
// once the paint is over. ThirdLeft is where the header puts its third section of 60
// pixels once the first is gone.
template <class THeader>
void ExpectAnOwnerDrawHandlerMayDeleteItsSectionOrTheHeader(int thirdLeft)
{
    struct Case {
        const char* What;
        bool DeletesHeader;
        std::vector<std::string> Painted;
    } cases[] = {
        { "its section", false, { "owner A at 0", "draw B at 0", "draw C at " + std::to_string(thirdLeft) } },
        { "the header", true, { "owner A at 0" } },
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        auto* header = Create<TDrawLoggingHeader<THeader>>(nullptr);
        header->SetBounds(0, 0, 300, 50);
        for (const char* text : { "A", "B", "C" }) {
            auto* section = header->Sections()->Add();
            section->SetText(text);
            section->SetWidth(60);
        }
        header->Sections()->Items(0)->SetStyle(1);
        RenderControl(*header);
        header->Log = &log;
        header->OnDrawSection = [&c, &log, header](TObject*, auto* section, const TRect& r, bool) {
            log.push_back("owner " + section->Text().Str() + " at " + std::to_string(r.Left));
            if (c.DeletesHeader)
                delete header;
            else
                delete section;
        };
        RenderControl(*header);
        // What one paint did; the removal repaints the header later.
        std::vector<std::string> painted = log;
        TestProcessEvents();
        EXPECT_EQ(painted, c.Painted) << c.What;
        if (c.DeletesHeader)
            EXPECT_EQ(log.back(), "destroyed") << c.What << ": the header goes once the paint is over";
        else
            delete header;
    }
}
