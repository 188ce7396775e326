// Block transfers: raster operations, colour and one-bit conversions, and the masked draw the
// toolkit builds from them.
#include "tests/platform/MaskedBlit.h"
#include "tests/platform/MemoryCanvas.h"

#include <gtest/gtest.h>

namespace {

const COLORREF white = RGB(255, 255, 255);
const COLORREF black = RGB(0, 0, 0);
// These colours have mixed bits in each channel, so AND, OR and XOR of them give colours unlike
// either operand.
const COLORREF source = RGB(0xF0, 0x0F, 0x55);
const COLORREF target = RGB(0x3C, 0xAA, 0x0F);
const COLORREF pattern = RGB(0x81, 0x42, 0x24);

struct RopCase {
    const char* name;
    DWORD rop;
    COLORREF expected;
};

// Lets gtest name a failing case by its operation instead of printing the struct's bytes.
void PrintTo(const RopCase& c, std::ostream* os) {
    *os << c.name;
}

class RasterOperations : public ::testing::TestWithParam<RopCase> {};

TEST_P(RasterOperations, CombineSourceDestinationAndPattern) {
    MemoryCanvas from(2, 2, source);
    MemoryCanvas to(2, 2, target);
    HBRUSH brush = CreateSolidBrush(pattern);
    HGDIOBJ old = SelectObject(to.dc, brush);
    ASSERT_TRUE(BitBlt(to.dc, 0, 0, 2, 2, from.dc, 0, 0, GetParam().rop));
    SelectObject(to.dc, old);
    DeleteObject(brush);
    // The blit covers all four pixels, so reading one pixel gives the combined colour.
    EXPECT_EQ(GetPixel(to.dc, 1, 1), GetParam().expected);
}

// Negates only the 24 colour bits, keeping the top byte zero so the result compares equal to
// GetPixel's values. inv(RGB(0xF0, 0x0F, 0x55)) is RGB(0x0F, 0xF0, 0xAA).
COLORREF inv(COLORREF c) {
    return ~c & 0xFFFFFF;
}

// Each expected colour applies the operation's boolean formula to whole COLORREFs. That works
// because each operation acts bit by bit in every channel; for example, SRCERASE is source AND NOT
// target.
INSTANTIATE_TEST_SUITE_P(
    Blits, RasterOperations,
    ::testing::Values(
        RopCase{"Copy", SRCCOPY, source}, RopCase{"InvertedCopy", NOTSRCCOPY, inv(source)},
        RopCase{"And", SRCAND, source& target}, RopCase{"Or", SRCPAINT, source | target},
        RopCase{"Xor", SRCINVERT, source ^ target}, RopCase{"Erase", SRCERASE, source& inv(target)},
        RopCase{"NotErase", NOTSRCERASE, inv(source | target)},
        RopCase{"MergePaint", MERGEPAINT, inv(source) | target},
        RopCase{"MergeCopy", MERGECOPY, source& pattern}, RopCase{"PatternCopy", PATCOPY, pattern},
        RopCase{"PatternInvert", PATINVERT, pattern ^ target},
        RopCase{"DestinationInvert", DSTINVERT, inv(target)}, RopCase{"Black", BLACKNESS, black},
        RopCase{"White", WHITENESS, white}),
    [](const ::testing::TestParamInfo<RopCase>& info) { return std::string(info.param.name); });

// Pixels equal to the source's background colour become 1 (read back as '.') and all others become
// 0. RGB(254, 255, 255) differs from white in one bit and still becomes 0. Changing the background
// to RGB(10, 20, 30) flips which pixels match.
TEST(Conversions, ColourToOneBitMakesTheSourceBackgroundOne) {
    MemoryCanvas colour(3, 1);
    SetPixel(colour.dc, 0, 0, RGB(10, 20, 30));
    SetPixel(colour.dc, 1, 0, white);
    SetPixel(colour.dc, 2, 0, RGB(254, 255, 255));
    MemoryCanvas mono(3, 1, black, 1);
    SetBkColor(colour.dc, white);
    BitBlt(mono.dc, 0, 0, 3, 1, colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mono.rows(), std::vector<std::string>{"#.#"});
    SetBkColor(colour.dc, RGB(10, 20, 30));
    BitBlt(mono.dc, 0, 0, 3, 1, colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mono.rows(), std::vector<std::string>{".##"});
}

// A 0 bit takes the destination's text colour and a 1 bit its background colour: pixel 0 is black
// in the mono bitmap and comes out red, pixel 1 is white and comes out blue.
TEST(Conversions, OneBitToColourTakesTheDestinationTextAndBackgroundColours) {
    MemoryCanvas mono(2, 1, black, 1);
    SetPixel(mono.dc, 1, 0, white);
    MemoryCanvas colour(2, 1);
    SetTextColor(colour.dc, RGB(255, 0, 0));
    SetBkColor(colour.dc, RGB(0, 0, 255));
    BitBlt(colour.dc, 0, 0, 2, 1, mono.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(colour.rows(), std::vector<std::string>{"RB"});
}

// The first copy starts one row above the target and runs one column past its right edge, leaving
// red only at columns 2-3, rows 0-1. The second reads from (1,1), where the 3x3 source has only
// two rows and columns left, so it fills columns 0-1, rows 2-3.
TEST(Blits, ClipToSourceAndDestination) {
    MemoryCanvas from(3, 3, RGB(255, 0, 0));
    MemoryCanvas to(4, 4);
    BitBlt(to.dc, 2, -1, 3, 3, from.dc, 0, 0, SRCCOPY);
    BitBlt(to.dc, 0, 2, 3, 3, from.dc, 1, 1, SRCCOPY);
    EXPECT_EQ(to.rows(), (std::vector<std::string>{"..RR", "..RR", "RR..", "RR.."}));
}

// Copying R, B, . one place right gives RRB.., showing the block was read before any of it was
// written. Had it been copied pixel by pixel from the left, red would have run along the row.
TEST(Blits, WithinOneBitmapCopyOverlappingBlocksWhole) {
    MemoryCanvas canvas(5, 1);
    SetPixel(canvas.dc, 0, 0, RGB(255, 0, 0));
    SetPixel(canvas.dc, 1, 0, RGB(0, 0, 255));
    BitBlt(canvas.dc, 1, 0, 3, 1, canvas.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(canvas.rows(), std::vector<std::string>{"RRB.."});
}

// BLACKNESS reads no source, so a null source context is accepted for it; SRCCOPY with one fails.
TEST(Blits, NeedASourceWhenTheOperationReadsOne) {
    MemoryCanvas to(2, 2);
    EXPECT_FALSE(BitBlt(to.dc, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(to.dc, 0, 0, 2, 2, nullptr, 0, 0, BLACKNESS));
    EXPECT_EQ(GetPixel(to.dc, 0, 0), black);
}

// The toolkit's masked draw: a one-bit mask of the key colour, then AND, OR and copies between
// five memory contexts, so that the image's key-colour pixels leave the target as it was.
class MaskedDraw : public ::testing::Test {
protected:
    // Size of the image and of the mask made for it.
    static constexpr int w = 4, h = 3;

    // Makes the mask only when the handle is null and stores it there, so later draws reuse it.
    // The caller deletes it.
    void drawMasked(HDC targetDc, HDC imageDc, HBITMAP& mask, int x, int y) {
        if (!mask) {
            HDC maskDc = CreateCompatibleDC(targetDc);
            mask = CreateBitmap(w, h, 1, 1, nullptr);
            HGDIOBJ old = SelectObject(maskDc, mask);
            SetMapMode(imageDc, GetMapMode(targetDc));
            // With white as the image's background, the copy to one bit sets the white pixels to 1
            // in the mask, making white the key colour. The previous background is restored
            // afterwards.
            const COLORREF previous = SetBkColor(imageDc, white);
            BitBlt(maskDc, 0, 0, w, h, imageDc, 0, 0, SRCCOPY);
            SetBkColor(imageDc, previous);
            SelectObject(maskDc, old);
            DeleteDC(maskDc);
        }
        drawThroughMask(targetDc, imageDc, mask, w, h, x, y);
    }
};

TEST_F(MaskedDraw, LeavesKeyPixelsOfTheTargetAndRestoresTheImage) {
    MemoryCanvas target(6, 5, RGB(0, 0, 255));
    SetPixel(target.dc, 2, 2, RGB(0, 255, 0));
    MemoryCanvas image(w, h, RGB(255, 0, 0));
    SetPixel(image.dc, 0, 0, white);
    SetPixel(image.dc, 1, 1, white);
    SetPixel(image.dc, 3, 2, black);
    const auto before = image.rows();
    const int objects = platform::testing::liveObjectCount();
    HBITMAP mask = nullptr;
    drawMasked(target.dc, image.dc, mask, 1, 1);
    // The 4x3 image lands at (1,1) on a blue 6x5 target. Its white pixels (0,0) and (1,1) leave
    // the target's blue at (1,1) and its green at (2,2). Its black pixel (3,2) is drawn at (4,3).
    EXPECT_EQ(target.rows(),
              (std::vector<std::string>{"BBBBBB", "BBRRRB", "BRGRRB", "BRRR#B", "BBBBBB"}));
    // drawThroughMask clears the image's key pixels while it works, so this checks they are put
    // back.
    EXPECT_EQ(image.rows(), before);
    // Drawn again with the kept mask: the same picture, and nothing left behind but the mask.
    drawMasked(target.dc, image.dc, mask, 1, 1);
    EXPECT_EQ(target.rows()[2], "BRGRRB");
    // The one object left over is the mask made on the first call; the second call made no new
    // one.
    EXPECT_EQ(platform::testing::liveObjectCount(), objects + 1);
    DeleteObject(mask);
}

// An all-white image gives a mask of all ones, so none of it reaches the target.
TEST_F(MaskedDraw, OfAnImageAllInTheKeyColourChangesNothing) {
    MemoryCanvas target(5, 4, RGB(0, 0, 255));
    SetPixel(target.dc, 2, 2, RGB(0, 255, 0));
    const auto before = target.rows();
    MemoryCanvas image(w, h, white);
    HBITMAP mask = nullptr;
    drawMasked(target.dc, image.dc, mask, 1, 1);
    EXPECT_EQ(target.rows(), before);
    DeleteObject(mask);
}

} // namespace
