#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/attributed_string.h"

namespace tallowmere::platform {

// Which paragraphs an edit replaced: [first, first + removed) of the old
// text became [first, first + inserted) of the new one; those after moved
// along unchanged. Within them, `removedBytes` at `location` became
// `insertedBytes`.
struct ParagraphChange {
    std::size_t first = 0;
    std::size_t removed = 0;
    std::size_t inserted = 0;
    std::size_t location = 0;
    std::size_t removedBytes = 0;
    std::size_t insertedBytes = 0;
    bool operator==(const ParagraphChange&) const = default;
};

// A plain text held by paragraphs, as an editor needs it: finding a
// paragraph by number or by offset and replacing a few characters cost the
// same however long the text is. Paragraphs end at a line feed, a carriage
// return, CR LF or U+2029; a text that ends with one has an empty last
// paragraph, and an empty text has one empty paragraph. Offsets are UTF-8
// bytes of the whole text. The text is always valid UTF-8: what comes in
// broken is repaired.
//
// Kept as chunks of whole paragraphs, a few kilobytes each (a longer
// paragraph is a chunk of its own), with the paragraph starts of each chunk:
// an edit within a paragraph changes its chunk in place, one that adds or
// takes line breaks rewrites the one or two chunks it touches; and the
// running totals of the chunks after it.
class TextStorage {
public:
    TextStorage();
    explicit TextStorage(std::string_view text) : TextStorage() { setString(text); }

    // Told of every change, after it is made.
    std::function<void(const ParagraphChange&)> onChange;

    void setString(std::string_view text);
    std::string string() const;
    std::size_t length() const { return length_; }
    bool equals(std::string_view text) const;
    std::string substring(TextRange range) const;

    std::size_t paragraphCount() const;
    // A paragraph's characters, without its separator.
    std::string_view paragraph(std::size_t index) const;
    std::size_t paragraphStart(std::size_t index) const;
    // Its characters' range in the whole text.
    TextRange paragraphRange(std::size_t index) const;
    // The paragraph whose characters or separator hold `offset` (the start
    // of a paragraph belongs to it; the end of the text to the last one).
    std::size_t paragraphIndex(std::size_t offset) const;

    // Puts `text` in place of `range` (cut to the text and widened to whole
    // UTF-8 sequences) and says which paragraphs changed.
    ParagraphChange replace(TextRange range, std::string_view text);

    // Whether the text is still `marked`, the text it held at the last mark
    // (setting the text marks it, as does `markUnchanged`). Known from where
    // the edits since then fell: only the bytes they touched are compared,
    // so a keystroke costs the same however long the text. Edits spread over
    // more than `comparedAtMost` bytes count as a change.
    bool unchangedSinceMark(std::string_view marked, std::size_t comparedAtMost = 64 * 1024) const;
    void markUnchanged() { touchedSinceMark_.reset(); }
    // Counts the whole text as edited since the mark (text put back that
    // differs from the marked one): the next comparison reads all of it.
    void markAllChanged() { touchedSinceMark_ = Untouched{0, 0}; }

    // How many chunks edits have rewritten whole: what an edit cost beyond
    // its own bytes. One within a paragraph rewrites none.
    std::size_t chunksRewritten() const { return chunksRewritten_; }

private:
    struct Chunk {
        std::string bytes;
        // Where each paragraph starts in `bytes`. The last chunk also lists
        // an empty last paragraph at its end.
        std::vector<std::uint32_t> starts;
    };
    struct Place {
        std::size_t chunk;
        std::size_t index;  // of the paragraph within the chunk
    };

    Place placeOfParagraph(std::size_t index) const;
    std::size_t chunkOfOffset(std::size_t offset) const;
    std::string_view paragraphBytes(const Place& place) const;  // separator included
    // Cuts `bytes` (whole paragraphs) into chunks; `last` when the text ends there.
    static std::vector<Chunk> chunksOf(std::string_view bytes, bool last);
    // Replaces [start, end) with `inserted` in place when that keeps every
    // paragraph as it is; false when it would not.
    bool replaceWithinParagraph(std::size_t start, std::size_t end, std::string_view inserted);
    void updateTotalsFrom(std::size_t chunk);

    std::vector<Chunk> chunks_;
    // Per chunk: its first paragraph's number and its first byte's offset.
    std::vector<std::size_t> firstParagraph_;
    std::vector<std::size_t> firstByte_;
    std::size_t length_ = 0;
    // How many bytes at the start and at the end no edit since the mark
    // has touched; none while there was no edit.
    struct Untouched {
        std::size_t head;
        std::size_t tail;
    };
    std::optional<Untouched> touchedSinceMark_;
    std::size_t chunksRewritten_ = 0;
};

// The length of the paragraph separator `bytes` ends with (0 when none).
std::size_t paragraphSeparatorLength(std::string_view bytes);

}  // namespace tallowmere::platform
