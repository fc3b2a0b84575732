/*
 * Builds the main status item's pictures, one per icon style, mostly from PNGs in the bundle.
 * `menuBarImage` wraps a source picture in a 22 × 22 image whose handler draws it again at draw
 * time, clipped and with the given interpolation. A picture missing from the bundle falls back to
 * the colour icon. The outline style instead turns the picture's dark strokes into an alpha mask,
 * which is tinted unless it is a template. `statusBarIconImage` picks the builder for a style, and
 * the large preview returns the bundle picture untouched.
 */
#include "shell/status_bar_icon_images.h"

#include <string>

#include "localization/interface_language.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/image_filters.h"
#include "platform/gfx/path.h"
#include "platform/ui/bundle_image.h"
#include "shell/application_icon.h"

namespace tallowmere {

using namespace platform;
using StatusBarIconPreference::Style;

namespace {

// Put in front of the colour and outline icons' accessibility descriptions.
constexpr std::string_view productPrefix = "塔洛梅百宝箱 ";

// The two rounded radii are in points of the 22-point rect: 4 for the pixel icon, 5 for the mascot
// icons.
enum class Clip { none, oval, roundedRect4, roundedRect5 };

// A 22 × 22 picture that draws `source` over its whole rect.
Image menuBarImage(Image source, Clip clip, ImageInterpolation interpolation, bool isTemplate,
                   std::string description) {
    // The handler captures `source` by value and draws only when the image is drawn, so it renders
    // at whatever scale shows it. Returning true reports that the drawing succeeded.
    Image image = Image::withHandler(StatusBarIconImages::menuBarSize, [source, clip, interpolation](Canvas& canvas,
                                                                                                      Rect rect) {
        // The save and restore pair keeps the clip and interpolation from leaking into the
        // caller's canvas.
        canvas.save();
        canvas.setImageInterpolation(interpolation);
        switch (clip) {
            case Clip::none: break;
            case Clip::oval: canvas.clip(Path::ellipse(rect)); break;
            case Clip::roundedRect4: canvas.clip(Path::roundedRect(rect, 4)); break;
            case Clip::roundedRect5: canvas.clip(Path::roundedRect(rect, 5)); break;
        }
        canvas.drawImage(source, rect);
        canvas.restore();
        return true;
    });
    image.setTemplate(isTemplate);
    image.setAccessibilityDescription(std::move(description));
    return image;
}

// None when the bundle has no PNG of that name.
std::optional<Image> bundlePicture(std::string_view name) { return bundleImage(name, "png"); }

Image mascotIcon(std::string_view resource, std::string description) {
    auto picture = bundlePicture(resource);
    // The fallback carries the colour icon's own description, not `description`.
    if (!picture) return StatusBarIconImages::makeColorStatusBarIcon();
    return menuBarImage(*picture, Clip::roundedRect5, ImageInterpolation::high, false, std::move(description));
}

// Colour has no resource of its own, because its picture is the program's icon. The value after
// the switch covers values outside the enum.
std::string_view resourceOf(Style style) {
    switch (style) {
        case Style::color: return {};
        case Style::pixel: return "StatusPixelTallowmere";
        case Style::outline: return "StatusOutline";
        case Style::cartoonInkpaw: return "StatusCartoonInkpaw";
        case Style::gentleInkpaw: return "StatusGentleInkpaw";
    }
    return {};
}

}  // namespace

Image StatusBarIconImages::applicationIcon() { return ApplicationIcon::image(); }

Image StatusBarIconImages::makeColorStatusBarIcon() {
    return menuBarImage(applicationIcon(), Clip::oval, ImageInterpolation::high, false,
                        std::string(productPrefix) + L("小猫头像"));
}

Image StatusBarIconImages::makePixelStatusBarIcon() {
    auto picture = bundlePicture("StatusPixelTallowmere");
    if (!picture) return makeColorStatusBarIcon();
    return menuBarImage(*picture, Clip::roundedRect4, ImageInterpolation::none, false,
                        StatusBarIconPreference::title(Style::pixel));
}

// This description is passed as it stands: it is not looked up through `L` and gets no product
// prefix.
Image StatusBarIconImages::makeCartoonInkpawStatusBarIcon() { return mascotIcon("StatusCartoonInkpaw", "虎头虎脑墨爪"); }

Image StatusBarIconImages::makeGentleInkpawStatusBarIcon() { return mascotIcon("StatusGentleInkpaw", "温柔墨爪"); }

std::optional<Image> StatusBarIconImages::makeInkStatusBarIcon(std::string_view resourceName, bool isTemplate,
                                                               bool pixelated, const Color& tintColor) {
    auto picture = bundlePicture(resourceName);
    if (!picture) return std::nullopt;
    // Rendered at the bitmap's own scale, or 1 when there is no bitmap, so the mask keeps every
    // pixel of the source.
    auto pixels = picture->render(picture->bitmap() ? picture->bitmap()->scale() : 1);
    if (!pixels) return std::nullopt;
    Bitmap mask = ImageFilters::darkStrokesToAlpha(*pixels);
    Image maskImage = Image::fromBitmap(Bitmap(mask));
    // Setting the point size to the pixel count makes the mask's size match its pixels. The
    // handler then scales it into the 22 × 22 rect.
    maskImage.setSize({static_cast<double>(mask.pixelsWide()), static_cast<double>(mask.pixelsHigh())});
    const ImageInterpolation interpolation = pixelated ? ImageInterpolation::none : ImageInterpolation::high;
    Image image = Image::withHandler(menuBarSize, [maskImage, interpolation, isTemplate, tintColor](Canvas& canvas,
                                                                                                     Rect rect) {
        canvas.save();
        canvas.setImageInterpolation(interpolation);
        canvas.drawImage(maskImage, rect);
        // A template is left as a plain mask. Otherwise the fill below replaces its colour.
        if (!isTemplate) {
            canvas.setFillColor(tintColor);
            // With source-atop the fill lands only where the mask already has alpha, so the tint
            // takes the shape of the strokes.
            canvas.setCompositingOperation(CompositingOperation::sourceAtop);
            canvas.fillRect(rect);
        }
        canvas.restore();
        return true;
    });
    image.setTemplate(isTemplate);
    image.setAccessibilityDescription(std::string(productPrefix) + L("原图线框猫头像"));
    return image;
}

Image StatusBarIconImages::statusBarIconImage(Style style) {
    switch (style) {
        case Style::color: return makeColorStatusBarIcon();
        case Style::pixel: return makePixelStatusBarIcon();
        case Style::outline: {
            // Outline is a template, so `tintColor` is never drawn for it.
            auto ink = makeInkStatusBarIcon("StatusOutline", true, false, Color::system(SystemColor::label));
            return ink ? *ink : makeColorStatusBarIcon();
        }
        case Style::cartoonInkpaw: return makeCartoonInkpawStatusBarIcon();
        case Style::gentleInkpaw: return makeGentleInkpawStatusBarIcon();
    }
    // Reached only for a value outside the enum.
    return makeColorStatusBarIcon();
}

Image StatusBarIconImages::statusBarIconLargePreviewImage(Style style) {
    // The colour preview is the program's icon unclipped, not the circle cut from it.
    if (style == Style::color) return applicationIcon();
    auto picture = bundlePicture(resourceOf(style));
    // When the bundle lacks the picture, the menu-bar picture stands in for the preview.
    return picture ? *picture : statusBarIconImage(style);
}

}  // namespace tallowmere
