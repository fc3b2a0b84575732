/*
 * Lays out a settings row by hand: an icon at the left, a text column beside it, and controls
 * flush with the right edge. When keeping the controls beside the text would leave the text
 * narrower than its widest word, the controls drop onto a second line. arrange computes every
 * frame for a given width and serves layout, the height-for-width measure and the wrap decision
 * alike, so the measured height and the placed parts always agree. Controls that show nothing take
 * no width from the text.
 */
#include "mainwindow/setting_row_view.h"

#include <algorithm>
#include <sstream>

#include "platform/gfx/text_measurer.h"
#include "platform/ui/label.h"

namespace tallowmere {

using namespace platform;

namespace {

// A label keeps this much room at either side of its text.
constexpr double labelSideInset = 2;

// The widest run of the label's text between spaces. A language written
// without spaces counts its whole line as one word, so its row keeps the
// line whole rather than breaking it at an arbitrary place.
double widestWord(const Label& label) {
    // The font of the first character of an attributed value, or else the label's font, stands for
    // the whole text; later runs are not measured with their own fonts.
    const auto font = label.attributedStringValue() ? label.attributedStringValue()->attributesAt(0).font.value_or(label.font())
                                                    : label.font();
    // Splits on whitespace: "Launch at login" gives three words, and the width of the widest one
    // is returned. An empty text gives 0.
    std::istringstream words(label.stringValue());
    std::string word;
    double widest = 0;
    while (words >> word) widest = std::max(widest, TextMeasurer::shared().measure(word, font).width);
    return widest;
}

// Hidden, fully transparent, or a stack of such views.
bool showsNothing(const View& view) {
    // Recurses through nested stacks: a stack counts as showing nothing when all of its arranged
    // views show nothing. An empty stack also counts, since all_of is true on an empty range.
    if (view.isHidden() || view.alphaValue() <= 0) return true;
    const auto* stack = dynamic_cast<const StackView*>(&view);
    if (!stack) return false;
    const auto& arranged = stack->arrangedSubviews();
    return std::all_of(arranged.begin(), arranged.end(), [](const auto& each) { return showsNothing(*each); });
}

}  // namespace

std::shared_ptr<SettingRowView> SettingRowView::make(std::shared_ptr<View> icon, std::shared_ptr<StackView> text,
                                                     std::shared_ptr<View> controls, Gaps gaps, double minimumHeight) {
    return std::shared_ptr<SettingRowView>(
        new SettingRowView(std::move(icon), std::move(text), std::move(controls), gaps, minimumHeight));
}

SettingRowView::SettingRowView(std::shared_ptr<View> icon, std::shared_ptr<StackView> text,
                               std::shared_ptr<View> controls, Gaps gaps, double minimumHeight)
    : View({}), icon_(std::move(icon)), text_(std::move(text)), controls_(std::move(controls)), gaps_(gaps),
      minimumHeight_(minimumHeight) {
    addSubview(icon_);
    addSubview(text_);
    // The controls are optional, and every later use checks them for null.
    if (controls_) addSubview(controls_);
}

double SettingRowView::narrowestTextWidth() const {
    double widest = 0;
    for (const auto& view : text_->arrangedSubviews()) {
        if (const auto* label = dynamic_cast<const Label*>(view.get())) widest = std::max(widest, widestWord(*label));
    }
    // For example, a widest word of 48 points gives 52, which leaves room for the 2-point inset at
    // each side.
    return widest + 2 * labelSideInset;
}

bool SettingRowView::wrapsControls(double width) const {
    if (!controls_ || showsNothing(*controls_)) return false;
    // This is the width the text would have with the controls beside it.
    const double besideControls = width - icon_->fittingSize().width - gaps_.afterIcon - gaps_.beforeControls -
                                  controls_->fittingSize().width;
    // Wraps only when that room is below both the widest word and the text's natural width. For
    // example, a width of 300 with an icon of 24, gaps of 10 and 16 and controls of 180 leaves 70;
    // with a widest word of 90, the controls wrap.
    return besideControls < std::min(narrowestTextWidth(), text_->fittingSize().width);
}

SettingRowView::Frames SettingRowView::arrange(double width) const {
    Frames frames;
    // The icon's height is its fitting height at its own fitting width.
    const Size icon{icon_->fittingSize().width, icon_->fittingHeightForWidth(icon_->fittingSize().width)};
    const double textLeft = icon.width + gaps_.afterIcon;
    const bool wraps = wrapsControls(width);
    Size controls;
    if (controls_) {
        controls.width = controls_->fittingSize().width;
        controls.height = controls_->fittingHeightForWidth(controls.width);
    }
    double textRoom = width - textLeft;
    // Wrapped or invisible controls take nothing from the text's room.
    if (controls_ && !wraps && !showsNothing(*controls_)) textRoom -= gaps_.beforeControls + controls.width;
    // The text is never wider than its natural width, and never negative when the room runs out.
    const double textWidth = std::max(0.0, std::min(text_->fittingSize().width, textRoom));
    const double textHeight = text_->fittingHeightForWidth(textWidth);

    // The icon and text share a centre line; so do the controls, beside
    // them or on their own line below.
    const double firstLine = wraps ? std::max(icon.height, textHeight)
                                   : std::max({minimumHeight_, icon.height, textHeight, controls.height});
    // When the row wraps, the first line is only as tall as the icon or the text, and
    // minimumHeight applies to the whole row. Otherwise the first line also covers the minimum
    // height and the controls.
    frames.icon = {0, (firstLine - icon.height) / 2, icon.width, icon.height};
    frames.text = {textLeft, (firstLine - textHeight) / 2, textWidth, textHeight};
    if (wraps) {
        // Wrapped controls sit betweenLines below the first line at the right edge, and the row
        // grows to hold them.
        frames.controls = {width - controls.width, firstLine + gaps_.betweenLines, controls.width, controls.height};
        frames.height = std::max(minimumHeight_, frames.controls.maxY());
    } else {
        frames.controls = {width - controls.width, (firstLine - controls.height) / 2, controls.width, controls.height};
        frames.height = firstLine;
    }
    return frames;
}

Size SettingRowView::measureFittingSize() const {
    // The natural width puts everything on one line and counts the controls even when they show
    // nothing.
    double width = icon_->fittingSize().width + gaps_.afterIcon + text_->fittingSize().width;
    if (controls_) width += gaps_.beforeControls + controls_->fittingSize().width;
    width = sizeConstraints().apply(LayoutAxis::horizontal, width);
    return {width, fittingHeightForWidth(width)};
}

double SettingRowView::measureFittingHeightForWidth(double width) const {
    // The height comes from the same arrange that layout uses, so a parent's measurement matches
    // the frames the parts are given.
    return sizeConstraints().apply(LayoutAxis::vertical, arrange(width).height);
}

void SettingRowView::layout() {
    const auto frames = arrange(bounds().width());
    // A row given more height than it needs keeps its parts on its centre line.
    const double dy = std::max(0.0, (bounds().height() - frames.height) / 2);
    icon_->setFrame(frames.icon.offsetBy(0, dy));
    text_->setFrame(frames.text.offsetBy(0, dy));
    if (controls_) controls_->setFrame(frames.controls.offsetBy(0, dy));
}

}  // namespace tallowmere
