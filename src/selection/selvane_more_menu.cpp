// The bar's "more" menu: the typography of the selection and the tools the
// bar does not carry.
#include "selection/selvane_action_panel.h"

#include <cmath>
#include <regex>

#include "platform/base/decimal_number.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/screen.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/path.h"
#include "platform/ui/desktop_link.h"
#include "screen/color_picker_controller.h"
#include "screen/screen_ruler_controller.h"
#include "screen/screenshot_toast.h"
#include "selection/clip_toolbar_glyph.h"
#include "selection/selvane_preferences.h"

namespace tallowmere {

namespace {

// Picks the Chinese or English text by selvaneReadsChinese at each call, so the menu text follows
// the current reading language whenever the menu is rebuilt.
std::string pick(const char* chinese, const char* english) { return selvaneReadsChinese() ? chinese : english; }

// "字号：" or "字号 2：": numbered only when there are several.
std::string numberedLabel(const char* chinese, const char* english, std::size_t index, std::size_t count) {
    std::string label = pick(chinese, english);
    // With count 3 and index 0 the label reads "Font Size 1: "; with count 1 the number is left
    // off and it reads "Font Size: ".
    if (count > 1) {
        label += ' ';
        label += std::to_string(index + 1);
    }
    return label + pick("：", ": ");
}

// Builds an item that carries no action; enabled only sets whether it shows as active or grey.
std::shared_ptr<platform::MenuItem> infoItem(std::string title, bool enabled) {
    auto item = platform::MenuItem::make(std::move(title));
    item->setEnabled(enabled);
    return item;
}

}  // namespace

// Starts the auto-hide once the menu has closed: popping up returns at once here.
class SelvaneActionPanel::MoreMenuDelegate final : public platform::MenuDelegate {
public:
    explicit MoreMenuDelegate(std::weak_ptr<SelvaneActionPanel> bar) : bar_(std::move(bar)) {}
    // The auto-hide starts only when the bar is still shown and the pointer is outside it, so a
    // bar the pointer still rests on is not hidden from under it.
    void menuDidClose(platform::Menu&) override {
        auto bar = bar_.lock();
        if (bar && bar->isVisible() && !bar->isPointerInside()) bar->scheduleAutoHide();
    }

private:
    // Weak so that the delegate, which the bar keeps in moreMenuDelegate_, does not keep the bar
    // alive; once the bar is gone, menuDidClose does nothing.
    std::weak_ptr<SelvaneActionPanel> bar_;
};

void SelvaneActionPanel::showMoreMenu(const platform::View& sender) {
    // The auto-hide is cancelled first so the bar does not vanish while the menu is open; the
    // delegate restarts it when the menu closes.
    cancelAutoHide();
    // A new menu is built each time, so the font, size, weight and colour rows show the selection
    // as it is now.
    moreMenu_ = platform::Menu::make();
    // Auto-enabling is off, so the explicit setEnabled calls below decide which rows are grey.
    moreMenu_->autoenablesItems = false;
    appendFontInfoItems(*moreMenu_);
    appendAdditionalToolItems(*moreMenu_);
    // The delegate is made once and reused by every later menu.
    if (!moreMenuDelegate_) moreMenuDelegate_ = std::make_shared<MoreMenuDelegate>(weak_from_this());
    moreMenu_->setDelegate(moreMenuDelegate_);
    moreMenu_->popUp(nullptr, platform::Point{0, 0}, sender);
}

void SelvaneActionPanel::appendFontInfoItems(platform::Menu& menu) {
    // The optional style note goes first, as a disabled row with a separator under it.
    if (selectionStyleNote_) {
        menu.addItem(infoItem(*selectionStyleNote_, false));
        menu.addSeparator();
    }
    menu.addItem(infoItem(pick("字体：", "Font: ") + selectionFontNameDescription_, true));

    const auto& sizes = selectionFontSizeDescriptions_;
    // An empty list gives one disabled "Unavailable" row instead of no row at all; the loop below
    // then adds nothing.
    if (sizes.empty()) menu.addItem(infoItem(pick("字号：无法获取", "Font Size: Unavailable"), false));
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Each size string goes through dualUnitFontSize, so "16px" alone shows as "Font Size: 16
        // px (CSS original) / 12 pt (CSS conversion)".
        auto item = infoItem(numberedLabel("字号", "Font Size", i, sizes.size()) +
                                 dualUnitFontSize(sizes[i], selectionBackingScale_),
                             true);
        item->setToolTip(pick("保留来源字号；CSS 按 96 px = 72 pt 换算，原生应用按屏幕倍率换算物理像素。换算值不是实际字形高度。",
                              "Preserves the source font size. CSS uses 96 px = 72 pt; native apps use the screen backing "
                              "scale to calculate rendering pixels, not physical panel pixels. Converted values are not "
                              "actual glyph heights."));
        menu.addItem(item);
    }

    const auto& weights = selectionFontWeightDescriptions_;
    if (weights.empty()) menu.addItem(infoItem(pick("粗细：无法获取", "Font Weight: Unavailable"), false));
    for (std::size_t i = 0; i < weights.size(); ++i) {
        menu.addItem(infoItem(numberedLabel("粗细", "Font Weight", i, weights.size()) + weights[i], true));
    }

    const auto& colors = selectionColors_;
    if (colors.empty()) menu.addItem(infoItem(pick("颜色：无法获取", "Color: Unavailable"), false));
    // Captured weakly so that an item kept by the menu does not keep the panel alive after the
    // panel is gone.
    std::weak_ptr<SelvaneActionPanel> weak = weak_from_this();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        auto item = platform::MenuItem::make(numberedLabel("颜色", "Color", i, colors.size()) + colors[i].hex,
                                             [weak](platform::MenuItem& sender) {
                                                 if (auto self = weak.lock()) self->copySelectedTextColor(sender);
                                             });
        // The hex text rides on the item itself; copySelectedTextColor reads it back from the
        // sender, so each row copies its own colour.
        item->setRepresentedObject(colors[i].hex);
        item->setImage(colorSwatch(colors[i].color));
        item->setToolTip(pick("点击复制颜色值", "Click to copy the color value"));
        item->setEnabled(true);
        menu.addItem(item);
    }
}

void SelvaneActionPanel::appendAdditionalToolItems(platform::Menu& menu) {
    // Colour picker and ruler are offered here only when they are absent from
    // SelvanePreferences::enabledTools.
    const auto enabled = SelvanePreferences::enabledTools();
    auto missing = [&](SelvaneTool tool) { return std::find(enabled.begin(), enabled.end(), tool) == enabled.end(); };
    // The separator is added only when at least one of the two tools follows it.
    if (missing(SelvaneTool::colorPicker) || missing(SelvaneTool::screenRuler)) menu.addSeparator();
    if (missing(SelvaneTool::colorPicker)) {
        auto item = platform::MenuItem::make(pick("取色器", "Color Picker"),
                                             [](platform::MenuItem& sender) { ColorPickerController::shared().pickFromMenu(sender); });
        item->setImage(ClipToolbarGlyph::image("colorPicker"));
        item->setEnabled(true);
        menu.addItem(item);
    }
    if (missing(SelvaneTool::screenRuler)) {
        auto item = platform::MenuItem::make(pick("测量标尺", "Screen Ruler"),
                                             [](platform::MenuItem&) { ScreenRulerController::shared().showFromMenu(); });
        item->setImage(ClipToolbarGlyph::image("screenRuler"));
        item->setEnabled(true);
        menu.addItem(item);
    }
    menu.addSeparator();
    std::weak_ptr<SelvaneActionPanel> weak = weak_from_this();
    auto exclude = platform::MenuItem::make(pick("排除此应用", "Exclude This App"), [weak](platform::MenuItem&) {
        if (auto self = weak.lock()) self->excludeSourceApplication();
    });
    // Excluding needs the source application's bundle ID, so the row is grey when none was
    // recorded; the tooltip names the application.
    exclude->setEnabled(sourceBundleID_.has_value());
    exclude->setToolTip(sourceApplicationName_);
    menu.addItem(exclude);
}

std::string SelvaneActionPanel::formatted(double value) {
    // Prints two decimals and strips trailing zeros, then any trailing point: 13.5 gives "13.50"
    // and then "13.5", 12 gives "12." and then "12", and 0 gives "0".
    std::string text = std::regex_replace(platform::formatTemplate("%.2f", value), std::regex("0+$"), "");
    while (!text.empty() && text.front() == '.') text.erase(text.begin());
    while (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

std::string SelvaneActionPanel::dualUnitFontSize(const std::string& size, double backingScale) {
    const std::string t = platform::Text::trimmingWhitespaceAndNewlines(size);
    std::string s = t;
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The suffix test runs on a lower-cased copy, so "16PX" is read like "16px", while every early
    // return gives back the trimmed text t with its case kept.
    const bool pixels = s.ends_with("px");
    if (!pixels && !s.ends_with("pt")) return t;
    const std::string number = platform::Text::trimmingWhitespaceAndNewlines(s.substr(0, s.size() - 2));
    const auto parsed = platform::decimalNumber(number);
    // A number that does not parse, or is infinite, NaN or negative, returns the trimmed input
    // unchanged.
    if (!parsed || !std::isfinite(*parsed) || *parsed < 0) return t;
    const double v = *parsed;
    const bool chinese = selvaneReadsChinese();
    if (pixels) {
        // CSS fixes 96 px to 72 pt, so points are pixels times 0.75: 16 px gives 12 pt.
        const double points = v * 0.75;
        return chinese ? formatted(v) + " px（CSS 原始） / " + formatted(points) + " pt（CSS 换算）"
                       : formatted(v) + " px (CSS original) / " + formatted(points) + " pt (CSS conversion)";
    }
    // Only the pt branch needs the backing scale; a scale that is not finite or not above zero
    // returns the input as it is.
    if (!std::isfinite(backingScale) || backingScale <= 0) return t;
    // For example, 13 pt at scale 2 gives "13 pt (original) / 26 px (2x backing scale)".
    const double rendered = v * backingScale;
    if (!std::isfinite(rendered)) return t;
    return chinese ? formatted(v) + " pt（原始） / " + formatted(rendered) + " px（屏幕 " + formatted(backingScale) + "× 换算）"
                   : formatted(v) + " pt (original) / " + formatted(rendered) + " px (" + formatted(backingScale) +
                         "x backing scale)";
}

platform::Image SelvaneActionPanel::colorSwatch(const platform::Color& color) {
    // The fill is inset by one point and the outline is stroked on a half-point inset path, so the
    // one-point separator-coloured ring stays inside the 14-point image around the colour.
    auto image = platform::Image::withHandler({14, 14}, [color](platform::Canvas& canvas, platform::Rect) {
        canvas.setFillColor(color);
        canvas.fill(platform::Path::roundedRect({1, 1, 12, 12}, 3));
        canvas.setStrokeColor(platform::Color::system(platform::SystemColor::separator));
        canvas.setLineWidth(1);
        canvas.stroke(platform::Path::roundedRect({0.5, 0.5, 13, 13}, 3.5));
        return true;
    });
    // Not a template image, so the menu shows the swatch in its own colour instead of tinting it.
    image.setTemplate(false);
    return image;
}

void SelvaneActionPanel::copySelectedTextColor(const platform::MenuItem& item) {
    const auto* hex = item.representedObjectAs<std::string>();
    // An item without a string as its represented object copies nothing.
    if (!hex) return;
    auto& pasteboard = platform::DesktopLink::desktop().pasteboard();
    pasteboard.clearContents();
    // The change count is stored and the toast shown only after a successful write; a failed write
    // leaves the pasteboard cleared and shows nothing.
    if (!pasteboard.setString(*hex)) return;
    clipboardChangeCount_ = pasteboard.changeCount();
    ScreenshotToast::shared().show();
}

}  // namespace tallowmere
