/*
 * Answers size and line-metric questions from two caches under one mutex, asking the wrapped
 * measurer only on a miss. Metrics sit in a list searched by font equality; sizes sit in a map
 * keyed by text, wrap width and line limit.
 */
#include "platform/gfx/caching_text_measurer.h"

#include <algorithm>

#include "platform/gfx/text_size_key.h"

namespace tallowmere::platform {

CachingTextMeasurer::CachingTextMeasurer(std::shared_ptr<TextMeasurer> measurer) : measurer_(std::move(measurer)) {}

LineMetrics CachingTextMeasurer::lineMetrics(const Font& font) const {
    std::lock_guard lock(mutex_);
    // Linear search comparing fonts for equality, over at most capacity entries.
    auto known = std::find_if(metrics_.begin(), metrics_.end(), [&](const auto& entry) { return entry.first == font; });
    if (known != metrics_.end()) return known->second;
    // A full cache is emptied whole rather than losing one entry, then refills; the size map below
    // does the same.
    if (metrics_.size() >= capacity) metrics_.clear();
    const LineMetrics metrics = measurer_->lineMetrics(font);
    metrics_.emplace_back(font, metrics);
    return metrics;
}

Size CachingTextMeasurer::measure(const AttributedString& text, std::optional<double> wrapWidth) const {
    return measureLines(text, wrapWidth, 0);
}

Size CachingTextMeasurer::measureLines(const AttributedString& text, std::optional<double> wrapWidth,
                                       int lines) const {
    std::string key = textSizeKey(text);
    // A missing wrap width is written as -1, and the flag byte tells it apart from an explicit
    // width of -1.
    appendToKey(key, wrapWidth.value_or(-1));
    key += wrapWidth ? '\1' : '\0';
    // Negative counts become 0, meaning no line limit and a plain measure call, so -3 and 0 share
    // one entry.
    lines = std::max(0, lines);
    appendToKey(key, lines);
    std::lock_guard lock(mutex_);
    if (auto known = sizes_.find(key); known != sizes_.end()) return known->second;
    if (sizes_.size() >= capacity) sizes_.clear();
    const Size size =
        lines == 0 ? measurer_->measure(text, wrapWidth) : measurer_->measureLines(text, wrapWidth, lines);
    sizes_.emplace(std::move(key), size);
    return size;
}

}  // namespace tallowmere::platform
