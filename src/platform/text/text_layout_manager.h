#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/gfx/text_alignment.h"
#include "platform/gfx/text_layout.h"
#include "platform/text/paragraph_heights.h"
#include "platform/text/text_geometry.h"
#include "platform/text/text_storage.h"

namespace tallowmere::platform {

// Lays out a TextStorage paragraph by paragraph, stacked from the top, each
// wrapped to one width: a paragraph is laid out when it is first drawn or
// asked about, and again only when it or the width changes. The height of a
// paragraph not laid out yet is estimated from its length and replaced by
// the real one when it is, so the text's height is known at once and gets
// exact where the person looks. Only the layouts of recently used
// paragraphs are kept.
class TextLayoutManager final : public TextGeometry {
public:
    explicit TextLayoutManager(const TextStorage& storage);

    // What the paragraphs are laid out with; a change lays them out anew.
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    double wrapWidth() const { return wrapWidth_; }
    void setWrapWidth(double width);
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment alignment);

    // The storage changed (its `onChange`). The paragraphs it brings are
    // laid out at once when they are few, as an edit's are.
    void textDidChange(const ParagraphChange& change);
    // Whether that change moved the paragraphs after it (their heights
    // together are not what they were), so they must be drawn again too.
    bool lastChangeMovedWhatFollows() const { return movedWhatFollows_; }

    // Of all paragraphs, estimated where not laid out.
    double height() { return heights().total(); }
    double paragraphTop(std::size_t paragraph) { return heights().top(paragraph); }
    std::size_t paragraphAt(double y) { return heights().paragraphAt(y); }
    // The paragraph laid out (its height now exact). Good until the next
    // call that lays out another paragraph or a change.
    const TextLayout& layout(std::size_t paragraph);

    // The boxes that highlight `range` between `top` and `bottom`.
    std::vector<Rect> selectionRects(TextRange range, double top, double bottom);

    // TextGeometry
    CaretPlace caret(TextPosition position) override;
    TextPosition positionAt(Point point) override;
    std::optional<TextPosition> positionOnAdjacentLine(TextPosition position, int direction, double x) override;
    TextPosition lineBoundary(TextPosition position, bool end) override;
    std::optional<TextPosition> movedVisually(TextPosition position, bool right) override;

private:
    struct Laid {
        std::unique_ptr<TextLayout> layout;
        std::uint64_t used = 0;
    };

    // The heights, estimated anew first when the font, width or text was
    // replaced (no font is opened before something is measured or drawn).
    ParagraphHeights& heights();
    double estimatedHeight(std::size_t paragraph) const;
    // The paragraph of a position and the position within it.
    std::pair<std::size_t, TextPosition> local(TextPosition position) const;
    TextPosition global(std::size_t paragraph, TextPosition position) const;
    void forgetOldLayouts();

    const TextStorage& storage_;
    Font font_ = Font::systemFont(Font::systemFontSize);
    double wrapWidth_ = 0;
    TextAlignment alignment_ = TextAlignment::left;
    // The font's measures that estimates use.
    double lineHeight_ = 0;
    double characterWidth_ = 0;
    bool fontMeasured_ = false;
    bool estimated_ = false;
    bool movedWhatFollows_ = true;

    ParagraphHeights heights_;
    std::unordered_map<std::size_t, Laid> laid_;
    std::uint64_t uses_ = 0;
};

}  // namespace tallowmere::platform
