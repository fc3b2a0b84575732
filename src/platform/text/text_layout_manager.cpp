#include "platform/text/text_layout_manager.h"

#include <algorithm>
#include <cmath>

namespace tallowmere::platform {

namespace {

// Layouts kept: several screens of lines, whatever the text's length.
constexpr std::size_t keptLayouts = 512;

// A paragraph's width in narrow characters: Chinese, Japanese, Korean and
// emoji count two. Only for estimates.
double narrowCharacters(std::string_view text) {
    double count = 0;
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c & 0xC0) == 0x80) continue;
        count += c >= 0xE3 ? 2 : 1;
    }
    return count;
}

}  // namespace

TextLayoutManager::TextLayoutManager(const TextStorage& storage) : storage_(storage) {}

void TextLayoutManager::setFont(const Font& font) {
    font_ = font;
    fontMeasured_ = estimated_ = false;
    laid_.clear();
}

void TextLayoutManager::setWrapWidth(double width) {
    width = std::isfinite(width) ? std::max(0.0, width) : 0;
    if (width == wrapWidth_) return;
    wrapWidth_ = width;
    estimated_ = false;
    laid_.clear();
}

void TextLayoutManager::setAlignment(TextAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    laid_.clear();
}

ParagraphHeights& TextLayoutManager::heights() {
    if (!fontMeasured_) {
        lineHeight_ = TextLayout::make("", font_)->size().height;
        static constexpr std::string_view sample = "abcdefghijklmnopqrstuvwxyz0123456789";
        characterWidth_ = TextLayout::make(sample, font_)->size().width / double(sample.size());
        fontMeasured_ = true;
    }
    if (!estimated_) {
        heights_.assign(storage_.paragraphCount(), [this](std::size_t paragraph) { return estimatedHeight(paragraph); });
        estimated_ = true;
    }
    return heights_;
}

double TextLayoutManager::estimatedHeight(std::size_t paragraph) const {
    if (wrapWidth_ <= 0) return lineHeight_;
    const std::string_view text = storage_.paragraph(paragraph);
    // No character is wider than two narrow ones, nor takes fewer than
    // two bytes for that: most paragraphs are known to fit from their length.
    if (double(text.size()) * characterWidth_ <= wrapWidth_) return lineHeight_;
    return std::max(1.0, std::ceil(narrowCharacters(text) * characterWidth_ / wrapWidth_)) * lineHeight_;
}

void TextLayoutManager::textDidChange(const ParagraphChange& change) {
    // A new text is estimated when it is first asked about.
    if (change.first == 0 && change.removed == heights_.count()) estimated_ = false;
    movedWhatFollows_ = true;
    const double before = estimated_ ? heights_.top(change.first + change.removed) - heights_.top(change.first) : 0;
    if (estimated_) {
        heights_.replace(change.first, change.removed, change.inserted,
                         [this](std::size_t paragraph) { return estimatedHeight(paragraph); });
    }
    std::unordered_map<std::size_t, Laid> kept;
    for (auto& [paragraph, laid] : laid_) {
        if (paragraph < change.first) kept.emplace(paragraph, std::move(laid));
        else if (paragraph >= change.first + change.removed)
            kept.emplace(paragraph - change.removed + change.inserted, std::move(laid));
    }
    laid_ = std::move(kept);
    // An edit's few paragraphs are drawn next anyway: laid out now, their
    // real heights say whether the text below them moves.
    static constexpr std::size_t fewParagraphs = 8;
    if (!estimated_ || change.inserted > fewParagraphs) return;
    for (std::size_t i = 0; i < change.inserted; ++i) layout(change.first + i);
    movedWhatFollows_ = heights_.top(change.first + change.inserted) - heights_.top(change.first) != before;
}

void TextLayoutManager::forgetOldLayouts() {
    if (laid_.size() < keptLayouts) return;
    std::vector<std::uint64_t> uses;
    uses.reserve(laid_.size());
    for (const auto& [paragraph, laid] : laid_) uses.push_back(laid.used);
    auto middle = uses.begin() + std::ptrdiff_t(uses.size() / 2);
    std::nth_element(uses.begin(), middle, uses.end());
    std::erase_if(laid_, [&](const auto& entry) { return entry.second.used < *middle; });
}

const TextLayout& TextLayoutManager::layout(std::size_t paragraph) {
    if (auto found = laid_.find(paragraph); found != laid_.end()) {
        found->second.used = ++uses_;
        return *found->second.layout;
    }
    auto made = TextLayout::make(storage_.paragraph(paragraph), font_,
                                 wrapWidth_ > 0 ? std::optional(wrapWidth_) : std::nullopt, alignment_);
    heights().set(paragraph, made->size().height);
    forgetOldLayouts();
    auto& entry = laid_[paragraph];
    entry = {std::move(made), ++uses_};
    return *entry.layout;
}

std::pair<std::size_t, TextPosition> TextLayoutManager::local(TextPosition position) const {
    const std::size_t paragraph = storage_.paragraphIndex(position.offset);
    const TextRange range = storage_.paragraphRange(paragraph);
    const std::size_t offset = std::min(position.offset, range.end()) - range.location;
    return {paragraph, {offset, position.upstream}};
}

TextPosition TextLayoutManager::global(std::size_t paragraph, TextPosition position) const {
    return {storage_.paragraphStart(paragraph) + position.offset, position.upstream};
}

CaretPlace TextLayoutManager::caret(TextPosition position) {
    const auto [paragraph, inParagraph] = local(position);
    CaretPlace place = layout(paragraph).caret(inParagraph);
    place.top += paragraphTop(paragraph);
    return place;
}

TextPosition TextLayoutManager::positionAt(Point point) {
    // Below the last line is the end of the text, as a click there puts it.
    if (point.y >= height()) return {storage_.length(), false};
    const std::size_t paragraph = paragraphAt(point.y);
    const TextLayout& laid = layout(paragraph);
    return global(paragraph, laid.positionAt({point.x, point.y - paragraphTop(paragraph)}));
}

std::optional<TextPosition> TextLayoutManager::positionOnAdjacentLine(TextPosition position, int direction, double x) {
    const auto [paragraph, inParagraph] = local(position);
    const TextLayout& laid = layout(paragraph);
    const std::size_t line = laid.lineIndex(inParagraph);
    if (direction < 0) {
        if (line > 0) return global(paragraph, laid.positionOnLine(line - 1, x));
        if (paragraph == 0) return std::nullopt;
        const TextLayout& above = layout(paragraph - 1);
        return global(paragraph - 1, above.positionOnLine(above.lines().size() - 1, x));
    }
    if (line + 1 < laid.lines().size()) return global(paragraph, laid.positionOnLine(line + 1, x));
    if (paragraph + 1 >= storage_.paragraphCount()) return std::nullopt;
    return global(paragraph + 1, layout(paragraph + 1).positionOnLine(0, x));
}

TextPosition TextLayoutManager::lineBoundary(TextPosition position, bool end) {
    const auto [paragraph, inParagraph] = local(position);
    const TextLayout& laid = layout(paragraph);
    const std::size_t index = laid.lineIndex(inParagraph);
    const TextLayout::Line& line = laid.lines()[index];
    if (!end) return global(paragraph, {line.range.location, false});
    const bool lastLine = index + 1 == laid.lines().size();
    return global(paragraph, {line.range.end(), !lastLine});
}

std::optional<TextPosition> TextLayoutManager::movedVisually(TextPosition position, bool right) {
    const auto [paragraph, inParagraph] = local(position);
    if (auto moved = layout(paragraph).movedVisually(inParagraph, right)) return global(paragraph, *moved);
    // Off the paragraph's edge: on to the next paragraph's start, or back
    // to the previous one's end.
    if (right) {
        if (paragraph + 1 >= storage_.paragraphCount()) return std::nullopt;
        return TextPosition{storage_.paragraphStart(paragraph + 1), false};
    }
    if (paragraph == 0) return std::nullopt;
    return TextPosition{storage_.paragraphRange(paragraph - 1).end(), false};
}

std::vector<Rect> TextLayoutManager::selectionRects(TextRange range, double top, double bottom) {
    std::vector<Rect> rects;
    if (range.length == 0) return rects;
    const std::size_t first = std::max(storage_.paragraphIndex(range.location), paragraphAt(top));
    const std::size_t last = std::min(storage_.paragraphIndex(range.end()), paragraphAt(bottom));
    const std::optional<double> lineEnd = wrapWidth_ > 0 ? std::optional(wrapWidth_) : std::nullopt;
    for (std::size_t paragraph = first; paragraph <= last; ++paragraph) {
        const TextRange characters = storage_.paragraphRange(paragraph);
        const std::size_t start = std::max(range.location, characters.location) - characters.location;
        // Past the characters: the separator is selected too.
        const std::size_t end = range.end() > characters.end() ? characters.length + 1 : range.end() - characters.location;
        if (end <= start && end <= characters.length) continue;
        const TextLayout& laid = layout(paragraph);
        const double paragraphY = paragraphTop(paragraph);
        for (Rect rect : laid.selectionRects({start, end - start}, lineEnd)) {
            rect.origin.y += paragraphY;
            rects.push_back(rect);
        }
    }
    return rects;
}

}  // namespace tallowmere::platform
