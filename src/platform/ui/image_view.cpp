/*
 * An image view draws an optional Image into its bounds, using the chosen scaling and tint, and
 * dims it while disabled. The image's size is the view's intrinsic size. Changing the image asks
 * for new layout; the other setters ask only for a redraw.
 */
#include "platform/ui/image_view.h"

namespace tallowmere::platform {

std::shared_ptr<ImageView> ImageView::make(std::optional<Image> image) {
    // The view is built with an empty frame and given its image through setImage, so its intrinsic
    // size is invalidated just as a later change would invalidate it.
    auto view = std::shared_ptr<ImageView>(new ImageView({}));
    view->setImage(std::move(image));
    return view;
}

ImageView::ImageView(Rect frame) : View(frame) {}

// A new image can change the intrinsic size, so layout is asked to measure again.
void ImageView::setImage(std::optional<Image> image) {
    image_ = std::move(image);
    invalidateIntrinsicContentSize();
}

void ImageView::setImageScaling(ImageScaling scaling) {
    imageScaling_ = scaling;
    setNeedsDisplay();
}

void ImageView::setContentTintColor(std::optional<Color> color) {
    // Set again to the same (a view that follows its button's tint as it
    // draws), nothing needs drawing again.
    if (color == contentTintColor_) return;
    contentTintColor_ = std::move(color);
    setNeedsDisplay();
}

void ImageView::setEnabled(bool enabled) {
    enabled_ = enabled;
    setNeedsDisplay();
}

// With no image, neither dimension has an intrinsic metric, so layout alone sizes the view.
Size ImageView::intrinsicContentSize() const {
    return image_ ? image_->size() : Size{noIntrinsicMetric, noIntrinsicMetric};
}

void ImageView::draw(Canvas& canvas, Rect dirty) {
    (void)dirty;
    if (!image_) return;
    // A disabled view draws its image at 0.45 opacity; an enabled one draws it at full opacity.
    ControlDrawing::drawImage(canvas, *image_, bounds(), imageScaling_, contentTintColor_, enabled_ ? 1.0 : 0.45);
}

}  // namespace tallowmere::platform
