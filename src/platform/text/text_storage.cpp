/*
 * Holds the text as a vector of chunks of whole paragraphs, each about a page long, with the
 * offset of every paragraph start within its chunk and running totals of the paragraphs and bytes
 * that come before each chunk. Lookups by paragraph index or byte offset binary-search those
 * totals first and then the chunk's starts. An edit inside one paragraph rewrites that chunk's
 * bytes in place; any other edit recuts the chunks that the touched paragraphs lie in, and the
 * totals are summed again from the first changed chunk. Each edit reports a ParagraphChange
 * through `onChange` and widens the span touched since the last mark.
 */
#include "platform/text/text_storage.h"

#include <algorithm>

#include "platform/base/text.h"

namespace tallowmere::platform {

namespace {

// About a memory page of text to a chunk: an edit rewrites a few of them,
// and the totals over all of them stay a short walk.
constexpr std::size_t chunkTarget = 4096;
constexpr std::size_t noSeparator = std::string_view::npos;

// Where the paragraph that holds `from` ends, after its separator; none
// when it runs to the end of `bytes`.
std::size_t afterSeparator(std::string_view bytes, std::size_t from) {
    // Recognizes LF, CR, CRLF and U+2029 (three UTF-8 bytes) as one separator each; for example,
    // "ab\r\ncd" scanned from 0 returns 4.
    for (std::size_t i = from; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\n') return i + 1;
        // A CR followed by LF is one two-byte separator, and a lone CR ends its paragraph by
        // itself.
        if (c == '\r') return i + 1 < bytes.size() && bytes[i + 1] == '\n' ? i + 2 : i + 1;
        if (c == 0xE2 && i + 2 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) == 0x80 &&
            static_cast<unsigned char>(bytes[i + 2]) == 0xA9)
            return i + 3;
    }
    return noSeparator;
}

// True for a UTF-8 continuation byte (10xxxxxx), which never begins a character.
bool continuesSequence(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

bool holdsParagraphSeparator(std::string_view bytes) {
    // Used on both inserted and replaced bytes: any CR, LF or U+2029 can change the paragraph
    // count, so the in-place path refuses it.
    return bytes.find_first_of("\r\n") != std::string_view::npos || bytes.find("\u2029") != std::string_view::npos;
}

}  // namespace

std::size_t paragraphSeparatorLength(std::string_view bytes) {
    // CRLF is checked before the single bytes so that it counts as 2 and not 1.
    if (bytes.ends_with("\r\n")) return 2;
    if (bytes.ends_with('\n') || bytes.ends_with('\r')) return 1;
    if (bytes.ends_with("\u2029")) return 3;
    return 0;
}

// Leaves one empty paragraph in one empty chunk, so `chunks_` is not empty afterwards and the
// back() calls in paragraphCount have an element.
TextStorage::TextStorage() { setString({}); }

std::vector<TextStorage::Chunk> TextStorage::chunksOf(std::string_view bytes, bool last) {
    std::vector<Chunk> chunks;
    // Empty bytes inside the text add no paragraph; only at the end of the text do they still make
    // one empty paragraph.
    if (bytes.empty() && !last) return chunks;
    Chunk current;
    std::size_t chunkStart = 0;
    for (std::size_t start = 0;;) {
        // The cut is checked before each paragraph is added, so a chunk ends on a paragraph
        // boundary and a paragraph is never split between chunks; a chunk can exceed chunkTarget
        // by its last paragraph.
        if (start - chunkStart >= chunkTarget) {
            current.bytes.assign(bytes.substr(chunkStart, start - chunkStart));
            chunks.push_back(std::move(current));
            current = {};
            chunkStart = start;
        }
        // For "ab\n" with `last` set, starts become [0, 3]: "ab" and the empty paragraph after its
        // separator.
        current.starts.push_back(static_cast<std::uint32_t>(start - chunkStart));
        const std::size_t next = afterSeparator(bytes, start);
        if (next == noSeparator || next == bytes.size()) {
            // A text that ends with a separator ends with an empty paragraph.
            if (next == bytes.size() && last) current.starts.push_back(static_cast<std::uint32_t>(next - chunkStart));
            break;
        }
        start = next;
    }
    if (!current.starts.empty()) {
        current.bytes.assign(bytes.substr(chunkStart));
        chunks.push_back(std::move(current));
    }
    return chunks;
}

void TextStorage::setString(std::string_view text) {
    // `chunks_` is empty only during construction, when paragraphCount cannot be read.
    const std::size_t oldCount = chunks_.empty() ? 0 : paragraphCount();
    const std::size_t oldLength = length_;
    // Invalid UTF-8 is repaired before it is stored, which replace relies on when it steps over
    // continuation bytes.
    const std::string repaired = Text::isValidUtf8(text) ? std::string() : Text::repairUtf8(text);
    const std::string_view valid = repaired.empty() ? text : std::string_view(repaired);
    chunks_ = chunksOf(valid, true);
    length_ = valid.size();
    markUnchanged();
    updateTotalsFrom(0);
    // Reported as every old paragraph and byte replaced by every new one, from paragraph 0 and
    // byte 0.
    if (onChange) onChange({0, oldCount, paragraphCount(), 0, oldLength, length_});
}

void TextStorage::updateTotalsFrom(std::size_t chunk) {
    // Entries before `chunk` are kept because the chunks before it did not change; each later
    // entry is the previous one plus the previous chunk's counts, so chunks of 3 and 4 paragraphs
    // give firstParagraph_ [0, 3, 7].
    firstParagraph_.resize(chunks_.size());
    firstByte_.resize(chunks_.size());
    for (std::size_t i = chunk; i < chunks_.size(); ++i) {
        firstParagraph_[i] = i == 0 ? 0 : firstParagraph_[i - 1] + chunks_[i - 1].starts.size();
        firstByte_[i] = i == 0 ? 0 : firstByte_[i - 1] + chunks_[i - 1].bytes.size();
    }
}

std::string TextStorage::string() const {
    std::string text;
    text.reserve(length_);
    for (const auto& chunk : chunks_) text += chunk.bytes;
    return text;
}

bool TextStorage::equals(std::string_view text) const {
    // Checking the size first keeps every substr inside `text`, and the loop compares chunk by
    // chunk without building the whole string.
    if (text.size() != length_) return false;
    std::size_t offset = 0;
    for (const auto& chunk : chunks_) {
        if (text.substr(offset, chunk.bytes.size()) != chunk.bytes) return false;
        offset += chunk.bytes.size();
    }
    return true;
}

bool TextStorage::unchangedSinceMark(std::string_view marked, std::size_t comparedAtMost) const {
    if (!touchedSinceMark_) return true;
    if (marked.size() != length_) return false;
    // head + tail is never past the length: an edit keeps no more than what lies around it.
    const auto [head, tail] = *touchedSinceMark_;
    // Only the bytes between the untouched head and tail can differ: with a length of 100, head 40
    // and tail 50, it compares 10 bytes at 40. A span longer than `comparedAtMost` is reported as
    // changed without comparing.
    const std::size_t touched = length_ - head - tail;
    return touched <= comparedAtMost && substring({head, touched}) == marked.substr(head, touched);
}

std::string TextStorage::substring(TextRange range) const {
    // Clamped, so a range past the end yields only the part inside the text, or nothing.
    const std::size_t start = std::min(range.location, length_);
    const std::size_t end = start + std::min(range.length, length_ - start);
    std::string result;
    result.reserve(end - start);
    // Starts at the chunk that holds `start` and stops at the first chunk that begins at or after
    // `end`.
    for (std::size_t chunk = chunkOfOffset(start); chunk < chunks_.size() && firstByte_[chunk] < end; ++chunk) {
        const std::string_view bytes = chunks_[chunk].bytes;
        const std::size_t from = std::max(start, firstByte_[chunk]) - firstByte_[chunk];
        const std::size_t to = std::min(end - firstByte_[chunk], bytes.size());
        result += bytes.substr(from, to - from);
    }
    return result;
}

std::size_t TextStorage::paragraphCount() const { return firstParagraph_.back() + chunks_.back().starts.size(); }

TextStorage::Place TextStorage::placeOfParagraph(std::size_t index) const {
    // An index past the end gives the last paragraph.
    index = std::min(index, paragraphCount() - 1);
    // upper_bound finds the first chunk that starts after `index`, and the chunk before it holds
    // the paragraph: with firstParagraph_ [0, 5, 9], index 5 is paragraph 0 of chunk 1.
    const auto after = std::upper_bound(firstParagraph_.begin(), firstParagraph_.end(), index);
    const auto chunk = static_cast<std::size_t>(after - firstParagraph_.begin()) - 1;
    return {chunk, index - firstParagraph_[chunk]};
}

std::size_t TextStorage::chunkOfOffset(std::size_t offset) const {
    const auto after = std::upper_bound(firstByte_.begin(), firstByte_.end(), offset);
    return static_cast<std::size_t>(after - firstByte_.begin()) - 1;
}

std::string_view TextStorage::paragraphBytes(const Place& place) const {
    const Chunk& chunk = chunks_[place.chunk];
    const std::size_t start = chunk.starts[place.index];
    // The chunk's last paragraph runs to the chunk's end. The bytes include the separator, which
    // paragraph() strips.
    const std::size_t end = place.index + 1 < chunk.starts.size() ? chunk.starts[place.index + 1] : chunk.bytes.size();
    return std::string_view(chunk.bytes).substr(start, end - start);
}

std::string_view TextStorage::paragraph(std::size_t index) const {
    const std::string_view bytes = paragraphBytes(placeOfParagraph(index));
    return bytes.substr(0, bytes.size() - paragraphSeparatorLength(bytes));
}

std::size_t TextStorage::paragraphStart(std::size_t index) const {
    const Place place = placeOfParagraph(index);
    return firstByte_[place.chunk] + chunks_[place.chunk].starts[place.index];
}

TextRange TextStorage::paragraphRange(std::size_t index) const {
    return {paragraphStart(index), paragraph(index).size()};
}

// An offset just after a separator belongs to the next paragraph. The end of a text that ends in a
// separator falls in the final empty paragraph, whose start equals its chunk's size.
std::size_t TextStorage::paragraphIndex(std::size_t offset) const {
    offset = std::min(offset, length_);
    const std::size_t chunk = chunkOfOffset(offset);
    const auto& starts = chunks_[chunk].starts;
    const auto local = static_cast<std::uint32_t>(offset - firstByte_[chunk]);
    const auto after = std::upper_bound(starts.begin(), starts.end(), local);
    return firstParagraph_[chunk] + static_cast<std::size_t>(after - starts.begin()) - 1;
}

// Returns false with nothing changed unless the edit stays inside one chunk and one paragraph, so
// the paragraph count stays the same.
bool TextStorage::replaceWithinParagraph(std::size_t start, std::size_t end, std::string_view inserted) {
    if (holdsParagraphSeparator(inserted)) return false;
    const std::size_t index = chunkOfOffset(start);
    Chunk& chunk = chunks_[index];
    const std::size_t from = start - firstByte_[index], to = end - firstByte_[index];
    // `to` past the chunk's size means the range runs into the next chunk.
    if (to > chunk.bytes.size() || holdsParagraphSeparator(std::string_view(chunk.bytes).substr(from, to - from)))
        return false;
    // A CR and a LF on either side would make one separator, or stop being one.
    const auto byteAt = [&](std::size_t offset) {
        const std::size_t at = chunkOfOffset(offset);
        return chunks_[at].bytes[offset - firstByte_[at]];
    };
    // For example, inserting at offset 2 of "a\r\nb" would split one CRLF into two separators.
    if (start > 0 && end < length_ && byteAt(start - 1) == '\r' && byteAt(end) == '\n') return false;
    const std::size_t grown = chunk.bytes.size() - (to - from) + inserted.size();
    // A chunk of several paragraphs grown large is cut again.
    if (chunk.starts.size() > 1 && grown > 2 * chunkTarget) return false;

    chunk.bytes.replace(from, to - from, inserted);
    // Paragraphs that start after `from` shift by the change in size. A paragraph that starts at
    // `from` is the edited one, and its start stays.
    for (auto& paragraphStart : chunk.starts) {
        if (paragraphStart > from) paragraphStart = static_cast<std::uint32_t>(paragraphStart - (to - from) + inserted.size());
    }
    length_ = length_ - (end - start) + inserted.size();
    // This chunk's own totals entry does not change; only the byte offsets of later chunks move.
    updateTotalsFrom(index + 1);
    return true;
}

ParagraphChange TextStorage::replace(TextRange range, std::string_view text) {
    std::size_t start = std::min(range.location, length_);
    std::size_t end = start + std::min(range.length, length_ - start);
    const auto byteAt = [&](std::size_t offset) {
        const std::size_t chunk = chunkOfOffset(offset);
        return chunks_[chunk].bytes[offset - firstByte_[chunk]];
    };
    while (start > 0 && start < length_ && continuesSequence(byteAt(start))) --start;
    while (end < length_ && continuesSequence(byteAt(end))) ++end;
    const std::string repaired = Text::isValidUtf8(text) ? std::string() : Text::repairUtf8(text);
    const std::string_view inserted = repaired.empty() ? text : std::string_view(repaired);
    // What lies before `start` and after `end` stays, and moves with the ends of the text.
    const Untouched untouched{start, length_ - end};
    // Keeps the smallest head and tail over all edits since the mark, so the touched span covers
    // each of them: head 10 and tail 30, then head 20 and tail 5, gives head 10 and tail 5.
    touchedSinceMark_ = touchedSinceMark_ ? Untouched{std::min(touchedSinceMark_->head, untouched.head),
                                                      std::min(touchedSinceMark_->tail, untouched.tail)}
                                          : untouched;
    if (replaceWithinParagraph(start, end, inserted)) {
        // Exactly one paragraph is replaced by one.
        const ParagraphChange change{paragraphIndex(start), 1, 1, start, end - start, inserted.size()};
        if (onChange) onChange(change);
        return change;
    }

    // The paragraphs the edit touches. A lone CR before the edit may join
    // a line feed that comes in, and so the paragraph it ends.
    std::size_t first = paragraphIndex(start);
    // Only a lone CR qualifies, because after CRLF the byte before a paragraph start is LF.
    if (first > 0 && start == paragraphStart(first) && byteAt(start - 1) == '\r') --first;
    const std::size_t last = paragraphIndex(end);
    const std::size_t firstChunk = placeOfParagraph(first).chunk;
    std::size_t lastChunk = placeOfParagraph(last).chunk;

    // The chunks they lie in, rewritten as one run of whole paragraphs; a
    // run left small takes in the next chunk, so chunks do not crumble.
    std::string run;
    std::size_t oldParagraphs = 0;
    for (std::size_t chunk = firstChunk; chunk <= lastChunk; ++chunk) {
        run += chunks_[chunk].bytes;
        oldParagraphs += chunks_[chunk].starts.size();
    }
    run.replace(start - firstByte_[firstChunk], end - start, inserted);
    // A run under 1024 bytes takes in one more chunk.
    if (run.size() < chunkTarget / 4 && lastChunk + 1 < chunks_.size()) {
        ++lastChunk;
        run += chunks_[lastChunk].bytes;
        oldParagraphs += chunks_[lastChunk].starts.size();
    }
    // `last` is set only when the run reaches the end of the text: a trailing separator there
    // makes an empty final paragraph, while elsewhere the next chunk's first paragraph follows it.
    auto rewritten = chunksOf(run, lastChunk + 1 == chunks_.size());
    chunksRewritten_ += lastChunk - firstChunk + 1;
    std::size_t newParagraphs = 0;
    for (const auto& chunk : rewritten) newParagraphs += chunk.starts.size();
    chunks_.erase(chunks_.begin() + std::ptrdiff_t(firstChunk), chunks_.begin() + std::ptrdiff_t(lastChunk + 1));
    chunks_.insert(chunks_.begin() + std::ptrdiff_t(firstChunk), std::make_move_iterator(rewritten.begin()),
                   std::make_move_iterator(rewritten.end()));
    length_ = length_ - (end - start) + inserted.size();
    updateTotalsFrom(firstChunk);

    const std::size_t removed = last - first + 1;
    // The run also holds untouched paragraphs of the same chunks, counted in both old and new, so
    // they cancel: chunks holding 10 paragraphs, and an edit over paragraphs 3 and 4 that adds a
    // line break to make 11, give 2 + 11 - 10 = 3 inserted.
    const ParagraphChange change{first, removed, removed + newParagraphs - oldParagraphs, start, end - start,
                                 inserted.size()};
    if (onChange) onChange(change);
    return change;
}

}  // namespace tallowmere::platform
