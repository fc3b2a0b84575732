/*
 * Holds an image as a picture that is either a finished bitmap, a drawing handler called with a
 * canvas and a rectangle, or a bitmap made on first request, paired with a size in points. The
 * factory functions build the picture and keep it behind a shared pointer to const, so a deferred
 * bitmap is made at most once per picture. Drawing goes through the canvas's drawImage. render
 * paints onto a fresh cairo canvas and can lay a tint over template images. tinted wraps a copy in
 * a new handler that recolours its shape.
 */
#include "platform/gfx/image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <variant>

#include "platform/gfx/cairo_canvas.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/png.h"

namespace tallowmere::platform {

namespace {

// Width and height from the header: the signature, then the IHDR chunk.
std::optional<std::pair<int, int>> pngHeaderSize(const Data& bytes) {
    // The 16 bytes an accepted header must begin with exactly; the width and height follow as the
    // next two 4-byte fields.
    static constexpr std::array<std::uint8_t, 16> start{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                                         0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // 24 bytes covers the fixed 16 plus both size fields; shorter or differing data gives no size,
    // and fromPngDataOnDemand then returns nullopt.
    if (bytes.size() < 24 || !std::equal(start.begin(), start.end(), bytes.begin())) return std::nullopt;
    auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        // Reads big-endian: bytes 00 00 01 2C at `at` give 0x12C, which is 300.
        for (std::size_t i = 0; i < 4; ++i) value = value << 8 | bytes[at + i];
        return value;
    };
    const std::uint32_t width = word(16), height = word(20);
    // PNG's own limit on either side.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return std::nullopt;
    // The range check above keeps both casts within int.
    return std::pair{static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace

// Holds exactly one of three forms; bitmap() and drawHandler() choose by which alternative the
// variant holds.
struct Image::Picture {
    // A picture made when its pixels are first wanted.
    struct DeferredBitmap {
        mutable std::function<Result<Bitmap>()> make;  // dropped once used
        int pixelsWide = 0;
        int pixelsHigh = 0;
        double scale = 1;
        // The members are mutable because bitmap() is const and the picture is held as const.
        mutable std::once_flag making;
        mutable Bitmap made;

        const Bitmap& bitmap() const {
            // call_once runs make() once even when several callers ask at the same time; the
            // others wait, and later calls return made directly.
            std::call_once(making, [this] {
                auto bitmap = make ? make() : Result<Bitmap>(Error{ErrorCode::internal, "nothing to draw"});
                // A missing or failing maker still yields a Bitmap, built from the promised pixel
                // size and scale, so callers always get a bitmap and the error is dropped.
                made = bitmap ? std::move(bitmap).value() : Bitmap(pixelsWide, pixelsHigh, scale);
                // Releasing the maker frees whatever it captured, such as the bytes held by
                // fromPngDataOnDemand.
                make = nullptr;
            });
            return made;
        }
    };

    std::variant<Bitmap, DrawHandler, DeferredBitmap> content;
};

Image::Image(std::shared_ptr<const Picture> picture, Size size) : picture_(std::move(picture)), size_(size) {}

Image Image::fromBitmap(Bitmap bitmap) {
    const Size size = bitmap.size();
    auto picture = std::make_shared<Picture>();
    picture->content.emplace<Bitmap>(std::move(bitmap));
    return Image(std::move(picture), size);
}

Image Image::withHandler(Size size, DrawHandler handler) {
    auto picture = std::make_shared<Picture>();
    picture->content.emplace<DrawHandler>(std::move(handler));
    return Image(std::move(picture), size);
}

// A decode error is passed on unchanged.
Result<Image> Image::fromPngData(const Data& bytes, double scale) {
    auto bitmap = decodePng(bytes, scale);
    if (!bitmap) return bitmap.error();
    return fromBitmap(std::move(bitmap).value());
}

Image Image::madeOnDemand(int pixelsWide, int pixelsHigh, double scale, std::function<Result<Bitmap>()> make) {
    // NaN fails `scale > 0`, so zero, negative, NaN and infinite scales all fall back to 1.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    auto picture = std::make_shared<Picture>();
    auto& deferred = picture->content.emplace<Picture::DeferredBitmap>();
    deferred.make = std::move(make);
    deferred.pixelsWide = std::max(pixelsWide, 0);
    deferred.pixelsHigh = std::max(pixelsHigh, 0);
    deferred.scale = scale;
    // The size is in points: 200 by 100 pixels at scale 2 gives 100 by 50.
    return Image(std::move(picture), Size{deferred.pixelsWide / scale, deferred.pixelsHigh / scale});
}

// Only the header is read now; the bytes move into the maker and are decoded at `scale` when the
// pixels are first wanted.
std::optional<Image> Image::fromPngDataOnDemand(Data bytes, double scale) {
    const auto pixels = pngHeaderSize(bytes);
    if (!pixels) return std::nullopt;
    return madeOnDemand(pixels->first, pixels->second, scale,
                        [bytes = std::move(bytes), scale] { return decodePng(bytes, scale); });
}

const Bitmap* Image::bitmap() const {
    // Asking a deferred picture triggers its decode; a handler picture yields null.
    if (const auto* deferred = std::get_if<Picture::DeferredBitmap>(&picture_->content)) return &deferred->bitmap();
    return std::get_if<Bitmap>(&picture_->content);
}

const Image::DrawHandler* Image::drawHandler() const { return std::get_if<DrawHandler>(&picture_->content); }

void Image::draw(Canvas& canvas, Rect destination, std::optional<Rect> source, double opacity,
                 CompositingOperation operation) const {
    canvas.drawImage(*this, destination, source, opacity, operation);
}

Result<Bitmap> Image::render(double scale, std::optional<Color> templateTint) const {
    // NaN, infinite or non-positive sides are refused before any canvas is made.
    if (!(size_.width > 0) || !(size_.height > 0) || !std::isfinite(size_.width) || !std::isfinite(size_.height))
        return Error{ErrorCode::invalidArgument, "An image needs a positive size to be rendered"};
    auto made = CairoCanvas::make(size_, scale);
    if (!made) return made.error();
    CairoCanvas& canvas = **made;
    const Rect bounds{0, 0, size_.width, size_.height};
    if (const auto* handler = drawHandler()) {
        // Called directly rather than through drawImage so its failure is seen.
        if (!*handler || !(*handler)(canvas, bounds))
            return Error{ErrorCode::internal, "The image's drawing handler failed"};
    } else {
        // Bitmap and deferred pictures are drawn the way any canvas draws an image.
        canvas.drawImage(*this, bounds);
    }
    // sourceAtop paints the tint only where the image already put pixels and keeps their alpha;
    // without a tint, or for a non-template image, the colours stay as drawn.
    if (template_ && templateTint) {
        canvas.setCompositingOperation(CompositingOperation::sourceAtop);
        canvas.setFillColor(*templateTint);
        canvas.fillRect(bounds);
    }
    return canvas.bitmap();
}

Image Image::tinted(const Color& color) const {
    Image shape = *this;
    shape.template_ = false;
    // Handler images draw in a layer of their own, so sourceIn colours the
    // shape and nothing already on the canvas underneath. The colour's own
    // alpha multiplies the shape's: a translucent tint (secondary label)
    // gives a translucent glyph, not the shape's full ink.
    Image result = withHandler(size_, [shape, color](Canvas& canvas, Rect rect) {
        canvas.drawImage(shape, rect);
        // save and restore keep the sourceIn mode and fill colour from reaching later drawing on
        // the canvas.
        canvas.save();
        canvas.setCompositingOperation(CompositingOperation::sourceIn);
        canvas.setFillColor(color);
        canvas.fillRect(rect);
        canvas.restore();
        // Always reports success, so render never treats a tinted image as failed.
        return true;
    });
    // Only description_ is carried over; the inner copy keeps template_ cleared.
    result.description_ = description_;
    return result;
}

}  // namespace tallowmere::platform
