/*
 * Draws the pictures, passes them to the encoder for their format and returns the finished files
 * in memory under fixed names. GIF pictures are first reduced to a palette with one reserved
 * colour, the button states become JPEGs straight from their RGB pixels, and the icon is gathered
 * from several sizes and depths.
 */
#include "tools/pictures/pictures.h"

#include "tools/pictures/artwork.h"
#include "tools/pictures/gif_writer.h"
#include "tools/pictures/ico_writer.h"
#include "tools/pictures/jpeg_writer.h"
#include "tools/pictures/quantize.h"

namespace tools::pictures {
namespace {

constexpr int kGifColours = 256;
constexpr Rgb8 kWhite{255, 255, 255};

// One reserved entry leaves 255 for the colours of the drawing.
std::vector<std::uint8_t> backgroundGif(const Picture& p) {
    // The key colour gets an entry of its own that no drawn pixel may share.
    return encodeGif(quantize(p.width, p.height, p.pixels, {kKeyColour}, kGifColours));
}

std::vector<std::uint8_t> magnifierGif(const Picture& p) {
    // Index 0 is white and transparent: the background of the picture.
    return encodeGif(quantize(p.width, p.height, p.pixels, {kWhite}, kGifColours), 0);
}

// Each size is drawn once and its pixels serve all three depths, giving twelve images; encodeIco
// does the reduction to 4 and 8 bits.
std::vector<std::uint8_t> programIco() {
    std::vector<IconImage> images;
    for (int size : {16, 24, 32, 48}) {
        std::vector<Rgba8> px = drawProgramIcon(size).pixels8();
        for (int bits : {4, 8, 32}) images.push_back({size, bits, px});
    }
    return encodeIco(images);
}

}  // namespace

std::vector<PictureFile> makeAllPictures() {
    Picture close = drawCloseButton(false), closeHot = drawCloseButton(true);
    return {
        {"main_background.gif", backgroundGif(drawMainBackground())},
        {"about_background.gif", backgroundGif(drawAboutBackground())},
        {"close_normal.jpg", encodeJpeg(close.width, close.height, close.pixels)},
        {"close_hot.jpg", encodeJpeg(closeHot.width, closeHot.height, closeHot.pixels)},
        {"search_magnifier.gif", magnifierGif(drawSearchMagnifier())},
        {"program.ico", programIco()},
    };
}

}  // namespace tools::pictures
