// drawexport.cpp - limits of bitmaps and copies, the bitmap file writer, text drawings as
// text.
#include "guicore/drawexport.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "guicore/dirhelp.h"
#include "guicore/drawmodel.h"
#include "runtime/whole.h"

DrawSaveForm drawSaveForm(int width, int height)
{
    // A zero or negative side leaves nothing to save, so drawWriteBitmap refuses such sizes.
    if (width <= 0 || height <= 0) return DRAW_SAVE_NOTHING;
    // Each row is 3 bytes a pixel, padded up to a multiple of 4: a width of 5 gives 15 bytes,
    // padded to 16. The row size is held as long long, so the product with the height cannot
    // overflow int.
    long long rowBytes = (3LL * width + 3) / 4 * 4;
    if (width > DRAW_EXPORT_MAX_SIDE || height > DRAW_EXPORT_MAX_SIDE || rowBytes * height > DRAW_EXPORT_MAX_BYTES)
        return DRAW_SAVE_VECTOR;
    return DRAW_SAVE_BITMAP;
}

namespace {

// The bitmap's pixel bytes use the same padded row size as drawSaveForm. drawBitmapViewable and
// the question's megabyte figure both rely on it.
long long draw_bitmapBytes(int width, int height) { return (3LL * width + 3) / 4 * 4 * height; }

}  // namespace

bool drawBitmapViewable(int width, int height)
{
    return width > 0 && height > 0 && width <= DRAW_VIEWER_MAX_SIDE && height <= DRAW_VIEWER_MAX_SIDE &&
           draw_bitmapBytes(width, height) <= DRAW_VIEWER_MAX_BYTES;
}

// Each side is truncated toward zero and kept at least 1, so a tiny factor still gives a 1 x 1
// bitmap.
void drawReducedSize(int width, int height, double factor, int *reducedWidth, int *reducedHeight)
{
    *reducedWidth = std::max(1, static_cast<int>(width * factor));
    *reducedHeight = std::max(1, static_cast<int>(height * factor));
}

double drawViewableFactor(int width, int height)
{
    if (width <= 0 || height <= 0) return 0;
    if (drawBitmapViewable(width, height)) return 1;
    // The factor starts from the side limit, then shrinks so the unpadded byte count fits too.
    // Scaling both sides by sqrt(limit / bytes) scales the area by exactly that ratio. For 20000 x
    // 20000 the side limit gives 0.8192, about 805 million bytes, so the factor becomes about
    // 0.473 and floors to 0.472.
    double factor = std::min({1.0, static_cast<double>(DRAW_VIEWER_MAX_SIDE) / width,
                              static_cast<double>(DRAW_VIEWER_MAX_SIDE) / height});
    double bytes = 3.0 * width * height * factor * factor;
    if (bytes > static_cast<double>(DRAW_VIEWER_MAX_BYTES)) factor *= std::sqrt(DRAW_VIEWER_MAX_BYTES / bytes);
    // Down to a thousandth, then further while rounding or the rows' padding still overflow.
    factor = std::floor(factor * 1000) / 1000;
    int w = 0, h = 0;
    // The loop steps down a thousandth at a time until the reduced size, with its real padding and
    // truncation, is viewable. It stops at 0.001 even if that is still too large.
    for (drawReducedSize(width, height, factor, &w, &h); factor > 0.001 && !drawBitmapViewable(w, h);
         drawReducedSize(width, height, factor, &w, &h))
        factor -= 0.001;
    return factor;
}

std::string drawSaveQuestion(int width, int height, double factor, bool asIs)
{
    int w = 0, h = 0;
    drawReducedSize(width, height, factor, &w, &h);
    char text[512];
    // Megabytes are rounded up, and the percentage is shown as at least 1. A longer text is
    // truncated by snprintf to the 512-byte buffer.
    std::snprintf(text, sizeof text,
                  "The drawing is %d x %d pixels (%lld MB as a bitmap): larger than common image viewers open "
                  "(%d pixels a side, %lld MB).\n\n"
                  "Save it reduced to %d%% (%d x %d pixels), or as a vector drawing (SVG) beside the chosen name%s?",
                  width, height, (draw_bitmapBytes(width, height) + (1 << 20) - 1) >> 20, int(DRAW_VIEWER_MAX_SIDE),
                  DRAW_VIEWER_MAX_BYTES >> 20, std::max(1, static_cast<int>(factor * 100)), w, h,
                  asIs ? ", or at full size all the same" : "");
    return text;
}

double drawCopyFactor(int width, int height)
{
    if (width <= 0 || height <= 0) return 0;
    // The factor is not rounded, unlike drawViewableFactor. For 10000 x 5000 the side limit gives
    // 0.8192, so the copy is 8192 x 4096. That is exactly DRAW_COPY_MAX_AREA, so it is not reduced
    // further.
    double factor = std::min({1.0, static_cast<double>(DRAW_COPY_MAX_SIDE) / width,
                              static_cast<double>(DRAW_COPY_MAX_SIDE) / height});
    double area = static_cast<double>(width) * height * factor * factor;
    if (area > static_cast<double>(DRAW_COPY_MAX_AREA)) factor *= std::sqrt(DRAW_COPY_MAX_AREA / area);
    return factor;
}

std::string drawVectorPath(const std::string &bitmapPath)
{
    std::string path = bitmapPath;
    // Only a lowercase ".bmp" ending is replaced: "a.bmp" gives "a.svg", but "a.BMP" gives
    // "a.BMP.svg".
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".bmp") == 0) path.resize(path.size() - 4);
    return path + ".svg";
}

int drawStripRows(int width, int height)
{
    // The number of rows is 16 Mi divided by the width, clamped to 1 .. height. A 4096-pixel width
    // gives 4096 rows a strip.
    long long rows = (16LL * 1024 * 1024) / std::max(1, width);
    return static_cast<int>(std::clamp(rows, 1LL, static_cast<long long>(std::max(1, height))));
}

namespace {

// Bitmap header fields are little-endian, lowest byte first.
void put16(unsigned char *p, unsigned v)
{
    p[0] = v & 0xff;
    p[1] = (v >> 8) & 0xff;
}
void put32(unsigned char *p, uint32_t v)
{
    put16(p, v & 0xffff);
    put16(p + 2, v >> 16);
}

}  // namespace

bool drawWriteBitmap(const std::string &path, int width, int height, int stripRows, const DrawStripFn &strip,
                     std::string *failure)
{
    if (failure) failure->clear();
    // Only sizes drawSaveForm accepts as a bitmap are written. This keeps the pixel bytes under
    // DRAW_EXPORT_MAX_BYTES, so the 32-bit sizes below cannot wrap.
    if (drawSaveForm(width, height) != DRAW_SAVE_BITMAP || stripRows < 1) return false;
    // Written beside the chosen file and put in its place only once complete: a file the
    // user already had stays as it was until then, and nothing half written ever carries
    // the chosen name.
    std::string refusal;
    const std::string target = fileSaveTarget(path, &refusal);
    if (target.empty()) {
        if (failure) *failure = refusal;
        return false;
    }
    WholeSet set;
    int fd = -1;
    if (wholeOpen(&set, target, &fd) != 0) {
        if (failure) *failure = set.failure;
        return false;
    }
    uint32_t rowBytes = (3u * static_cast<uint32_t>(width) + 3) / 4 * 4;
    uint32_t image = rowBytes * static_cast<uint32_t>(height);
    // Fields follow the bitmap format: file size, pixel offset 54, info header size 40, width,
    // height, 1 plane, 24 bits. Fields left at zero mean no compression.
    unsigned char header[54] = {'B', 'M'};
    put32(header + 2, 54 + image);
    put32(header + 10, 54);
    put32(header + 14, 40);
    put32(header + 18, static_cast<uint32_t>(width));
    put32(header + 22, static_cast<uint32_t>(height));  // positive: rows run bottom-up
    put16(header + 26, 1);
    put16(header + 28, 24);
    put32(header + 34, image);
    put32(header + 38, 2835);  // 72 dots per inch
    put32(header + 42, 2835);
    bool written = wholeWrite(fd, header, sizeof header) == 0, drawn = true;
    std::vector<unsigned char> rgb, row(rowBytes, 0);
    // Strips run from the bottom. For a height of 10 with 4 rows a strip, strips start at rows 6,
    // 2 and 0, the last with 2 rows. rgb is refilled white each time, so pixels a strip leaves
    // unset come out white.
    for (int end = height; written && drawn && end > 0; end -= stripRows) {
        int first = std::max(0, end - stripRows), count = end - first;
        rgb.assign(static_cast<size_t>(count) * width * 3, 255);
        drawn = strip(first, count, rgb);
        // Rows within a strip are written last to first, matching the file's bottom-up order. The
        // padding bytes of row stay zero because only 3 * width bytes are overwritten.
        for (int r = count - 1; written && drawn && r >= 0; r--) {
            const unsigned char *in = rgb.data() + static_cast<size_t>(r) * width * 3;
            for (int x = 0; x < width; x++) {  // the file keeps blue, green, red
                row[3 * x] = in[3 * x + 2];
                row[3 * x + 1] = in[3 * x + 1];
                row[3 * x + 2] = in[3 * x];
            }
            written = wholeWrite(fd, row.data(), row.size()) == 0;
        }
    }
    // A write failure is recorded in set with errno. drawn stays true in that case, so control
    // goes on to wholeCommit and its failure text.
    if (!written) wholeFail(&set, target, WHOLE_WRITE, errno);
    // A failed strip discards the temporary. *failure stays empty, as it was cleared at entry.
    if (!drawn) {
        wholeDiscard(&set);
        return false;
    }
    if (wholeCommit(&set) != 0) {
        if (failure) *failure = set.failure;
        return false;
    }
    return true;
}

std::string drawTextDrawingText(const DrawingModel &model)
{
    std::string out = model.title + "\n";
    if (!model.text.intro.empty()) out += model.text.intro + "\n";
    out += "\n";
    char number[32];
    for (const DrawTextLine &l : model.text.lines) {
        // The line number is padded with blanks to 4 characters, left-justified, so "LINE: 7" is
        // followed by three blanks.
        std::snprintf(number, sizeof number, "LINE: %-4lu", l.line);
        out += "    " + l.kind + "  FILE: " + l.base + "   " + number + "   " + l.entity + "\n";
    }
    return out;
}
