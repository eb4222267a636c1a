/*
 * Tests the Qt-backed graphics layer: colour conversion, rectangle intersection, canvas
 * primitives, clipping, invalidation, inverted drawing, bitmaps, image lists, masked drawing and
 * the screen font cache. Coordinates count y upward, with row 0 at the bottom, and a TRect is
 * {left, bottom, right, top} with both ends inclusive. A TPaintProbe records the update rect and
 * entry clip of each Paint, fills it white, then runs the test's Drawing lambda. RenderControl
 * returns the painted control as a TTestImage and GrabControl returns what is currently shown.
 * ExpectPixels then checks labelled points.
 */
#include "platform/core/SysUtils.h"
#include "platform/graphics/Graphics.h"
#include "platform/testing/TestHooks.h"
#include "platform/widgets/Controls.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A custom-painted control whose Paint runs the test's drawing after a white fill.
class TPaintProbe : public TControl {
public:
    using TControl::TControl;
    // If this is empty, Paint only fills the update rect white.
    std::function<void(TCanvas&, const TRect&)> Drawing;
    // One entry is added per Paint call; tests clear these lists to count later paints.
    std::vector<TRect> UpdateRects;
    std::vector<TRect> ClipAtEntry;

protected:
    void Paint(const TRect& updateRect) override
    {
        UpdateRects.push_back(updateRect);
        ClipAtEntry.push_back(Canvas().ClipRect());
        // The white fill comes before the test's drawing, so any pixel the drawing leaves
        // untouched reads clWhite.
        Canvas().FillRect(updateRect, clWhite);
        if (Drawing)
            Drawing(Canvas(), updateRect);
    }
};

// With a null owner the unique_ptr is the only owner; bounds 20 by 10 give pixels x 0..19 and y
// 0..9.
std::unique_ptr<TPaintProbe> MakeProbe(int width, int height)
{
    std::unique_ptr<TPaintProbe> probe(Create<TPaintProbe>(nullptr));
    probe->SetBounds(0, 0, width, height);
    return probe;
}

struct PixelCase {
    const char* what;
    int x;
    int y;
    TColor expected;
};

void ExpectPixels(const TTestImage& image, const std::vector<PixelCase>& cases)
{
    // Each mismatch is reported with its label and coordinates, and checking continues with the
    // remaining cases.
    for (const PixelCase& c : cases)
        EXPECT_EQ(image.Pixel(c.x, c.y), c.expected) << c.what << " at (" << c.x << ", " << c.y << ")";
}

// Plain colours keep their low 24 bits, so 0x12345678 becomes 0x345678. The system colours map to
// roles of the active palette, masked to 24 bits because a QRgb carries alpha in its top byte. An
// unlisted system value gives clBlack.
TEST(GraphicsTest, PlainColoursPassAndSystemColoursComeFromThePalette)
{
    QPalette palette = QApplication::palette();
    struct Case {
        const char* what;
        TColor color;
        TColor expected;
    } cases[] = {
        { "blue", clBlue, 0x0000FF },
        { "grey", clGray, 0x808080 },
        { "a stray high byte on a plain colour", 0x12345678, 0x345678 },
        { "dialog window", clDlgWindow, palette.color(QPalette::Active, QPalette::Window).rgb() & 0xFFFFFFu },
        { "highlight", clHighLight, palette.color(QPalette::Active, QPalette::Highlight).rgb() & 0xFFFFFFu },
        { "window text", clWindowText, palette.color(QPalette::Active, QPalette::Text).rgb() & 0xFFFFFFu },
        { "entry field", clEntryField, palette.color(QPalette::Active, QPalette::Base).rgb() & 0xFFFFFFu },
        { "unknown system colour", 0x80000040, clBlack },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorToRGB(c.color), c.expected) << c.what;
}

TEST(GraphicsTest, IntersectRectOfInclusiveRectangles)
{
    TRect r { 9, 9, 9, 9 };
    // Inclusive intersection takes the larger low edges and the smaller high edges: left
    // max(0,50)=50, bottom max(0,10)=10, right min(99,200)=99, top min(21,30)=21.
    EXPECT_TRUE(IntersectRect(r, { 0, 0, 99, 21 }, { 50, 10, 200, 30 }));
    EXPECT_EQ(r, (TRect { 50, 10, 99, 21 }));
    EXPECT_TRUE(IntersectRect(r, { 0, 0, 10, 10 }, { 10, 10, 20, 20 })) << "sharing one pixel";
    EXPECT_EQ(r, (TRect { 10, 10, 10, 10 }));
    // Right edge 10 and left edge 11 leave no shared pixel, so the call returns false and r keeps
    // the previous result.
    EXPECT_FALSE(IntersectRect(r, { 0, 0, 10, 10 }, { 11, 0, 20, 10 })) << "side by side";
    EXPECT_EQ(r, (TRect { 10, 10, 10, 10 })) << "left alone when they do not meet";
}

TEST(GraphicsTest, FillRectIncludesRightAndTop)
{
    auto probe = MakeProbe(20, 10);
    probe->Drawing = [](TCanvas& canvas, const TRect&) { canvas.FillRect({ 2, 3, 5, 6 }, clRed); };
    TTestImage image = RenderControl(*probe);
    // The sizes are asserted first, so the pixel reads below stay inside the image.
    ASSERT_EQ(image.Width(), 20);
    ASSERT_EQ(image.Height(), 10);
    // {2,3,5,6} covers columns 2..5 and rows 3..6 inclusive, so (5,6) is red while (6,6) and (5,7)
    // stay white.
    ExpectPixels(image, {
                            { "lower-left corner", 2, 3, clRed },
                            { "upper-right corner", 5, 6, clRed },
                            { "left of it", 1, 3, clWhite },
                            { "below it", 2, 2, clWhite },
                            { "right of it", 6, 6, clWhite },
                            { "above it", 5, 7, clWhite },
                        });
}

TEST(GraphicsTest, LinesIncludeBothEndPoints)
{
    auto probe = MakeProbe(20, 20);
    probe->Drawing = [](TCanvas& canvas, const TRect&) {
        canvas.SetPenColor(clBlack);
        canvas.Line(2, 1, 8, 1);
        canvas.Line(1, 2, 1, 9);
        canvas.MoveTo(10, 10);
        canvas.LineTo(15, 15);
    };
    TTestImage image = RenderControl(*probe);
    // Line(2,1,8,1) colours x 2..8 with both end pixels; the diagonal from (10,10) to (15,15)
    // passes (12,12) but not its neighbour (13,12).
    ExpectPixels(image, {
                            { "horizontal start", 2, 1, clBlack },
                            { "horizontal end", 8, 1, clBlack },
                            { "past the horizontal end", 9, 1, clWhite },
                            { "vertical start", 1, 2, clBlack },
                            { "vertical end", 1, 9, clBlack },
                            { "past the vertical end", 1, 10, clWhite },
                            { "diagonal start", 10, 10, clBlack },
                            { "diagonal middle", 12, 12, clBlack },
                            { "diagonal end", 15, 15, clBlack },
                            { "beside the diagonal", 13, 12, clWhite },
                        });
}

TEST(GraphicsTest, PolygonFillsItsBoundaryInThePenColour)
{
    // The top-left band of a two-pixel bevel around (0, 0, 19, 9).
    auto probe = MakeProbe(20, 10);
    probe->Drawing = [](TCanvas& canvas, const TRect&) {
        canvas.SetPenColor(clGray);
        // The outline traces a left band two columns wide (x 0..1) and a top band two rows high (y
        // 8..9). The polygon is filled in the pen colour, boundary included. (19,8) lies right of
        // the edge from (18,8) to (19,9), so it stays white.
        canvas.Polygon({ { 0, 0 }, { 1, 1 }, { 1, 8 }, { 18, 8 }, { 19, 9 }, { 0, 9 } });
    };
    TTestImage image = RenderControl(*probe);
    ExpectPixels(image, {
                            { "bottom-left corner", 0, 0, clGray },
                            { "inner corner", 1, 1, clGray },
                            { "left band, outer column", 0, 5, clGray },
                            { "left band, inner column", 1, 5, clGray },
                            { "inside the frame", 2, 5, clWhite },
                            { "top band, inner line", 10, 8, clGray },
                            { "top band, outer line", 10, 9, clGray },
                            { "below the top band", 10, 7, clWhite },
                            { "top-right corner", 19, 9, clGray },
                            { "right of the diagonal", 19, 8, clWhite },
                            { "bottom right", 10, 0, clWhite },
                        });
}

TEST(GraphicsTest, TextBoxHasItsLowerLeftCornerAtThePoint)
{
    auto probe = MakeProbe(80, 40);
    int width = 0;
    int height = 0;
    // The measurements are taken inside Drawing, where the canvas and its font are available; the
    // lambda captures width and height by reference.
    probe->Drawing = [&](TCanvas& canvas, const TRect&) {
        width = canvas.TextWidth("Wg");
        height = canvas.TextHeight("Wg");
        canvas.SetBrushColor(clYellow);
        canvas.SetPenColor(clBlack);
        // The point (10,5) is the text box's lower-left pixel, so the box spans x 10..10+width-1
        // and y 5..5+height-1. The yellow brush makes the whole box non-white.
        canvas.TextOut(10, 5, "Wg");
    };
    TTestImage image = RenderControl(*probe);
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    EXPECT_EQ(height, probe->Font()->Height());
    EXPECT_NE(image.Pixel(10, 5), clWhite) << "lower-left pixel of the box";
    EXPECT_NE(image.Pixel(10 + width - 1, 5 + height - 1), clWhite) << "upper-right pixel of the box";
    EXPECT_EQ(image.Pixel(9, 5), clWhite);
    EXPECT_EQ(image.Pixel(10, 4), clWhite);
    EXPECT_EQ(image.Pixel(10 + width, 5), clWhite);
    EXPECT_EQ(image.Pixel(10, 5 + height), clWhite);
    int black = 0;
    // Each box pixel must be exactly pen black or brush yellow, so no antialiased blends are
    // allowed, and at least one black pixel shows that glyphs were drawn.
    for (int x = 10; x < 10 + width; ++x)
        for (int y = 5; y < 5 + height; ++y) {
            TColor pixel = image.Pixel(x, y);
            EXPECT_TRUE(pixel == clBlack || pixel == clYellow) << "no antialiased pixel at " << x << ", " << y;
            black += pixel == clBlack;
        }
    EXPECT_GT(black, 0);
}

TEST(GraphicsTest, TransparentTextLeavesTheBackground)
{
    auto probe = MakeProbe(60, 30);
    int width = 0;
    probe->Drawing = [&](TCanvas& canvas, const TRect&) {
        canvas.SetBrushColor(clYellow);
        canvas.SetPenColor(clBlack);
        // In transparent mode the brush does not paint the box, so no yellow may appear. The mode
        // is set back to opaque before the drawing ends.
        canvas.SetBackMix(bmTransparent);
        canvas.TextOut(2, 2, "ii");
        canvas.SetBackMix(bmOpaque);
        width = canvas.TextWidth("ii");
    };
    TTestImage image = RenderControl(*probe);
    for (int x = 2; x < 2 + width; ++x)
        for (int y = 2; y < 2 + probe->Font()->Height(); ++y)
            EXPECT_NE(image.Pixel(x, y), clYellow);
}

TEST(GraphicsTest, ClipRegionLimitsDrawing)
{
    auto probe = MakeProbe(30, 10);
    TRect clipAfterSet;
    TRect clipAfterDelete;
    probe->Drawing = [&](TCanvas& canvas, const TRect&) {
        canvas.SetClipRect({ 5, 0, 24, 9 });
        clipAfterSet = canvas.ClipRect();
        // The excluded columns 10..14 are cut out of the clip 5..24, so the blue fill lands only
        // in columns 5..9 and 15..24 of rows 0..4.
        canvas.ExcludeClipRect({ 10, 0, 14, 9 });
        canvas.FillRect({ 0, 0, 29, 4 }, clBlue);
        // Removing the clip region restores the whole control rect {0,0,29,9}, so the red row then
        // spans every column.
        canvas.DeleteClipRegion();
        clipAfterDelete = canvas.ClipRect();
        canvas.FillRect({ 0, 9, 29, 9 }, clRed);
    };
    TTestImage image = RenderControl(*probe);
    EXPECT_EQ(clipAfterSet, (TRect { 5, 0, 24, 9 }));
    EXPECT_EQ(clipAfterDelete, (TRect { 0, 0, 29, 9 }));
    ExpectPixels(image, {
                            { "left of the clip", 4, 2, clWhite },
                            { "clip start", 5, 2, clBlue },
                            { "excluded part", 10, 2, clWhite },
                            { "excluded part end", 14, 2, clWhite },
                            { "after the excluded part", 15, 2, clBlue },
                            { "clip end", 24, 2, clBlue },
                            { "right of the clip", 25, 2, clWhite },
                            { "after removing the clip", 0, 9, clRed },
                            { "after removing the clip, far end", 29, 9, clRed },
                        });
}

TEST(GraphicsTest, InvalidateRectHasExclusiveEdgesAndUpdatePaintsAtOnce)
{
    auto probe = MakeProbe(40, 20);
    // The first render consumes the pending initial paint, so the cleared lists afterwards record
    // only the repaint caused here.
    RenderControl(*probe);
    probe->UpdateRects.clear();
    probe->ClipAtEntry.clear();
    // The right and top edges given to InvalidateRect are exclusive, so {10,2,20,7} becomes the
    // inclusive update rect {10,2,19,6}. Paint receives that rect and also finds it as the canvas
    // clip.
    probe->InvalidateRect({ 10, 2, 20, 7 });
    probe->Update();
    ASSERT_EQ(probe->UpdateRects.size(), 1u) << "Update repaints before it returns";
    EXPECT_EQ(probe->UpdateRects[0], (TRect { 10, 2, 19, 6 }));
    EXPECT_EQ(probe->ClipAtEntry[0], (TRect { 10, 2, 19, 6 }));
    // With nothing left invalid, a second Update must not call Paint.
    probe->Update();
    EXPECT_EQ(probe->UpdateRects.size(), 1u) << "nothing left to repaint";
}

TEST(GraphicsTest, InvertedLineDrawnTwiceRestoresThePicture)
{
    auto probe = MakeProbe(30, 12);
    probe->Drawing = [](TCanvas& canvas, const TRect&) { canvas.FillRect({ 0, 0, 14, 11 }, clGray); };
    RenderControl(*probe);
    size_t paints = probe->UpdateRects.size();
    auto drawLine = [&] {
        TCanvas& canvas = probe->Canvas();
        // pmNot inverts each pixel's 24 bits, so grey 0x808080 becomes 0xFFFFFF-0x808080 =
        // 0x7F7F7F, and a second pass restores it. The line runs from y 0 to 12, but the control
        // only has rows 0..11.
        canvas.SetMode(pmNot);
        canvas.Line(5, 0, 5, 12);
        canvas.SetMode(pmCopy);
    };
    drawLine();
    // Drawing directly on the canvas outside Paint changes what is shown without adding an entry
    // to UpdateRects.
    TTestImage shown = GrabControl(*probe);
    EXPECT_EQ(shown.Pixel(5, 0), 0x7F7F7Fu) << "grey inverted";
    EXPECT_EQ(shown.Pixel(5, 11), 0x7F7F7Fu);
    EXPECT_EQ(shown.Pixel(4, 5), clGray);
    EXPECT_EQ(probe->UpdateRects.size(), paints) << "direct drawing does not go through Paint";
    drawLine();
    shown = GrabControl(*probe);
    EXPECT_EQ(shown.Pixel(5, 0), clGray);
    EXPECT_EQ(shown.Pixel(5, 11), clGray);

    drawLine();
    // The repaint runs Paint again: the white fill and then the grey fill of columns 0..14 cover
    // the line at (5,5).
    probe->Invalidate();
    probe->Update();
    EXPECT_EQ(GrabControl(*probe).Pixel(5, 5), clGray) << "an invalidation repaints over the line";
}

TEST(GraphicsTest, ImageListDrawsThroughItsMask)
{
    TBitmap image(4, 3);
    TBitmap mask(4, 3);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 3; ++y) {
            image.SetPixels(x, y, clRed);
            // Mask column 0 is white, so that column keeps the canvas; the other columns are black
            // and take the red picture.
            mask.SetPixels(x, y, x == 0 ? clWhite : clBlack);
        }
    EXPECT_EQ(image.Pixels(1, 1), clRed);
    // Reading outside the bitmap answers clBlack.
    EXPECT_EQ(image.Pixels(9, 9), clBlack) << "outside the picture";

    std::unique_ptr<TImageList> images(Create<TImageList>(nullptr));
    // Add answers the index of the new image, counting from 0.
    EXPECT_EQ(images->Add(image, &mask), 0);
    EXPECT_EQ(images->Add(image, nullptr), 1);
    auto probe = MakeProbe(20, 10);
    probe->Drawing = [&](TCanvas& canvas, const TRect&) {
        images->Draw(canvas, 2, 1, 0);
        images->Draw(canvas, 10, 1, 1);
    };
    TTestImage shown = RenderControl(*probe);
    // The image is placed with its lower-left pixel at (2,1), so the 4 by 3 picture covers x 2..5
    // and y 1..3; (5,4) lies just above it.
    ExpectPixels(shown, {
                            { "masked column stays", 2, 1, clWhite },
                            { "unmasked pixel, lower-left row", 3, 1, clRed },
                            { "unmasked pixel, top row", 5, 3, clRed },
                            { "above the image", 5, 4, clWhite },
                            { "unmasked image, lower-left corner", 10, 1, clRed },
                        });
    TCanvas& canvas = probe->Canvas();
    // The list holds two images, so index 2 and index -1 are out of range, and Draw throws for
    // both.
    EXPECT_THROW(images->Draw(canvas, 0, 0, 2), EListError);
    EXPECT_THROW(images->Draw(canvas, 0, 0, -1), EListError);
}

TEST(GraphicsTest, BitmapCanvasDrawsInTheBitmapsCoordinates)
{
    TBitmap bitmap(8, 8);
    bitmap.Canvas().FillRect({ 0, 0, 7, 0 }, clWhite);
    // FillRect {0,0,7,0} fills only row 0, and (0,1) shows that a new bitmap starts black.
    EXPECT_EQ(bitmap.Pixels(0, 0), clWhite) << "row 0 is the bottom row";
    EXPECT_EQ(bitmap.Pixels(7, 0), clWhite);
    EXPECT_EQ(bitmap.Pixels(0, 1), clBlack);
}

TEST(GraphicsTest, ScreenFontsAreSharedPerFaceAndSize)
{
    TFont* a = Screen().GetFontFromPointSize("DejaVu Sans", 10);
    // The lookup ignores the case of the face name and returns the same font object for the same
    // face and size; a different size gives a different object.
    TFont* b = Screen().GetFontFromPointSize("dejavu sans", 10);
    TFont* c = Screen().GetFontFromPointSize("DejaVu Sans", 14);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a->PointSize(), 10);
    EXPECT_GT(c->Height(), a->Height());
    // A font's height is its ascent plus its descent.
    EXPECT_EQ(a->Height(), a->Ascent() + a->Descent());
    EXPECT_NE(Screen().DefaultFont(), nullptr);
    EXPECT_GT(Screen().Fonts().Count(), 0);
    // A missing face gives nullptr rather than a substitute font.
    EXPECT_EQ(Screen().GetFontFromPointSize("No Such Face At All", 10), nullptr)
        << "a face the desktop lacks answers nothing, so callers can fall through";
    for (int refused : { 0, -3 })
        EXPECT_EQ(Screen().GetFontFromPointSize("DejaVu Sans", refused), nullptr)
            << refused << " points is a size the toolkit refuses";
    EXPECT_EQ(Screen().GetFontFromPointSize("DejaVu Sans", 500)->PointSize(), 500) << "a large size is kept";
}

} // namespace

TEST(GraphicsTest, BitmapCopyIsIndependentAndCountsFromTheLowerLeft)
{
    TBitmap original(3, 2);
    original.SetPixels(0, 0, clRed);
    original.SetPixels(2, 1, clBlue);
    std::unique_ptr<TBitmap> copy = original.Copy();
    ASSERT_EQ(copy->Width(), 3);
    ASSERT_EQ(copy->Height(), 2);
    EXPECT_EQ(copy->Pixels(0, 0), clRed);
    EXPECT_EQ(copy->Pixels(2, 1), clBlue);
    original.SetPixels(0, 0, clLime);
    // The copy has its own pixels, so a later change to the original does not reach it.
    EXPECT_EQ(copy->Pixels(0, 0), clRed) << "the copy keeps its own pixels";
    // Its canvas draws on the copy, in the same coordinates.
    copy->Canvas().FillRect({ 1, 0, 1, 0 }, clYellow);
    EXPECT_EQ(copy->Pixels(1, 0), clYellow);
    // The copy's canvas draws only on the copy; the original's pixel keeps the black that a new
    // bitmap starts with.
    EXPECT_EQ(original.Pixels(1, 0), clBlack);
}

TEST(GraphicsTest, BitmapFileDataReadsBackTheSamePixels)
{
    TBitmap original(5, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            original.SetPixels(x, y, static_cast<TColor>(0x0A1B2C * (x + 1) + 0x300000 * y) & 0xFFFFFFu);
    std::string data = BitmapFileData(original);
    std::unique_ptr<TBitmap> back = BitmapFromFileData(data.data(), data.size());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->Width(), 5);
    ASSERT_EQ(back->Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(back->Pixels(x, y), original.Pixels(x, y)) << x << "," << y;
    // A bitmap with zero width produces no file data.
    EXPECT_TRUE(BitmapFileData(TBitmap(0, 3)).empty());
    // Dropping the final byte leaves the data too short, so the read gives nullptr instead of a
    // partial bitmap.
    EXPECT_EQ(BitmapFromFileData(data.data(), data.size() - 1), nullptr) << "the last row cut";
    EXPECT_EQ(BitmapFromFileData(nullptr, 0), nullptr);
}

TEST(GraphicsTest, ImageListHandsOutTemporaryCopies)
{
    TImageList list(nullptr);
    TBitmap image(2, 2);
    image.SetPixels(1, 1, clRed);
    TBitmap mask(2, 2);
    mask.SetPixels(0, 0, clWhite);
    list.Add(image, &mask);
    list.Add(image, nullptr);
    // GetBitmap hands out a separate copy through a unique_ptr, so changes to it stay out of the
    // list.
    std::unique_ptr<TBitmap> got = list.GetBitmap(0);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->Pixels(1, 1), clRed);
    got->SetPixels(1, 1, clBlue);
    EXPECT_EQ(list.GetBitmap(0)->Pixels(1, 1), clRed) << "changing a copy leaves the list's image";
    ASSERT_NE(list.GetMask(0), nullptr);
    EXPECT_EQ(list.GetMask(0)->Pixels(0, 0), clWhite);
    EXPECT_EQ(list.GetMask(1), nullptr) << "no mask";
    // Unlike Draw, which throws on a bad index, GetBitmap and GetMask answer nullptr for -1 and
    // for 2, one past the two added images.
    for (int bad : { -1, 2 }) {
        EXPECT_EQ(list.GetBitmap(bad), nullptr) << bad;
        EXPECT_EQ(list.GetMask(bad), nullptr) << bad;
    }
}

// AND with the mask, then OR with the picture: black mask pixels take the picture,
// white ones keep the canvas, and a picture pixel that is not black under a white mask
// pixel adds its bits to the canvas.
TEST(GraphicsTest, DrawMaskedImageCombinesByAndThenOr)
{
    TBitmap canvasBitmap(4, 1);
    canvasBitmap.Canvas().FillRect({ 0, 0, 3, 0 }, 0x00FF00);
    TBitmap image(4, 1);
    image.SetPixels(0, 0, 0xFF0000);
    image.SetPixels(1, 0, 0x000000);
    image.SetPixels(2, 0, 0x0000FF);
    image.SetPixels(3, 0, 0xFF0000);
    TBitmap mask(4, 1);
    mask.SetPixels(0, 0, clBlack);
    mask.SetPixels(1, 0, clWhite);
    mask.SetPixels(2, 0, clWhite);
    mask.SetPixels(3, 0, clBlack);
    DrawMaskedImage(canvasBitmap.Canvas(), 0, 0, image, &mask);
    // Traced with the green canvas 0x00FF00: a black mask at 0 and 3 leaves the picture 0xFF0000;
    // at 1 the black picture adds nothing to green; at 2 the result is 0x00FF00|0x0000FF =
    // 0x00FFFF.
    EXPECT_EQ(canvasBitmap.Pixels(0, 0), 0xFF0000u);
    EXPECT_EQ(canvasBitmap.Pixels(1, 0), 0x00FF00u);
    EXPECT_EQ(canvasBitmap.Pixels(2, 0), 0x00FFFFu);
    EXPECT_EQ(canvasBitmap.Pixels(3, 0), 0xFF0000u);
    // Without a mask the picture is copied.
    DrawMaskedImage(canvasBitmap.Canvas(), 1, 0, image, nullptr);
    EXPECT_EQ(canvasBitmap.Pixels(1, 0), 0xFF0000u);
    EXPECT_EQ(canvasBitmap.Pixels(2, 0), 0x000000u);
}

TEST(GraphicsTest, DrawPartCopiesAPieceCountedFromTheLowerLeft)
{
    TBitmap source(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            source.SetPixels(x, y, static_cast<TColor>(0x100000 * (x + 1) + 0x10 * (y + 1)));
    TBitmap target(4, 4);
    // The 2 by 2 piece at source (1,0) goes to target (2,1), so source columns 1..2 and rows 0..1
    // land on target columns 2..3 and rows 1..2.
    target.Canvas().DrawPart(2, 1, source, 1, 0, 2, 2);
    EXPECT_EQ(target.Pixels(2, 1), source.Pixels(1, 0));
    EXPECT_EQ(target.Pixels(3, 1), source.Pixels(2, 0));
    EXPECT_EQ(target.Pixels(2, 2), source.Pixels(1, 1));
    EXPECT_EQ(target.Pixels(3, 2), source.Pixels(2, 1));
    // (1,1) lies just left of the copied piece and (2,3) just above it, so both keep the new
    // bitmap's black.
    EXPECT_EQ(target.Pixels(1, 1), clBlack);
    EXPECT_EQ(target.Pixels(2, 3), clBlack);
}
