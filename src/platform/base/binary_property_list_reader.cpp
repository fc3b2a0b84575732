#include "platform/base/binary_property_list_reader.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/text.h"

namespace tallowmere::platform {

namespace {

// One pass over a list's object graph, from its top object down. The
// objects lie between the magic and the offset table; the trailer (the last
// 32 bytes) says how wide offsets and references are and where the table
// starts.
class BinaryPropertyListParser {
public:
    BinaryPropertyListParser(std::span<const std::uint8_t> bytes, std::size_t mostBytes)
        : bytes_(bytes), mostBytes_(mostBytes) {}

    Result<PropertyValue> parse() {
        if (bytes_.size() < magicSize + trailerSize) return malformed("The binary property list is truncated.");
        const std::size_t trailer = bytes_.size() - trailerSize;
        offsetSize_ = bytes_[trailer + 6];
        referenceSize_ = bytes_[trailer + 7];
        objectCount_ = bigEndian(trailer + 8, 8);
        const std::uint64_t topObject = bigEndian(trailer + 16, 8);
        tableOffset_ = bigEndian(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || referenceSize_ < 1 || referenceSize_ > 8 || objectCount_ == 0 ||
            topObject >= objectCount_ || tableOffset_ < magicSize || tableOffset_ > trailer ||
            objectCount_ > (trailer - tableOffset_) / offsetSize_) {
            return malformed("The binary property list has a damaged trailer.");
        }
        return object(topObject, 1);
    }

private:
    static constexpr std::size_t magicSize = 8;
    static constexpr std::size_t trailerSize = 32;
    // Reading and freeing a value recurses once per level, and shared
    // references can make a small file name a huge tree: a million values,
    // or one long text a million times.
    static constexpr int deepestNesting = 512;
    static constexpr std::size_t mostValues = std::size_t{1} << 20;

    static Error malformed(std::string message) { return Error{ErrorCode::parseFailed, std::move(message)}; }
    static Error misshapen(std::string message) { return Error{ErrorCode::wrongShape, std::move(message)}; }

    // Callers have checked that `width` bytes from `at` lie in the file.
    std::uint64_t bigEndian(std::size_t at, std::size_t width) const {
        std::uint64_t value = 0;
        for (std::size_t index = 0; index < width; ++index) value = (value << 8) | bytes_[at + index];
        return value;
    }

    // Where an object's marker is.
    Result<std::size_t> offsetOf(std::uint64_t object) const {
        if (object >= objectCount_) return malformed("A binary reference points outside the file.");
        const std::uint64_t offset = bigEndian(static_cast<std::size_t>(tableOffset_ + object * offsetSize_), offsetSize_);
        if (offset < magicSize || offset >= tableOffset_) return malformed("A binary object lies outside the file.");
        return static_cast<std::size_t>(offset);
    }

    // The payload of the object whose marker is at `offset`: its element
    // count (the low nibble, or an integer object after the marker when the
    // nibble is 0xF) and the `unit`-byte elements that follow, all before
    // the offset table.
    struct Payload {
        std::size_t count;
        std::size_t start;
    };
    Result<Payload> payloadOf(std::size_t offset, std::size_t unit) const {
        std::uint64_t count = bytes_[offset] & 0x0F;
        std::size_t start = offset + 1;
        if (count == 0x0F) {
            if (start >= tableOffset_) return malformed("A binary object is truncated.");
            const std::uint8_t countMarker = bytes_[start];
            const std::size_t width = std::size_t{1} << (countMarker & 0x0F);
            if ((countMarker >> 4) != 0x1 || width > 8 || start + 1 + width > tableOffset_) {
                return malformed("A binary object has a damaged count.");
            }
            count = bigEndian(start + 1, width);
            start += 1 + width;
        }
        if (count > (tableOffset_ - start) / unit) return malformed("A binary object is truncated.");
        return Payload{static_cast<std::size_t>(count), start};
    }

    // A fixed-size scalar's bytes (1 << the low nibble of them).
    Result<std::size_t> scalarWidth(std::size_t offset) const {
        const std::size_t width = std::size_t{1} << (bytes_[offset] & 0x0F);
        if (width > 16 || offset + 1 + width > tableOffset_) return malformed("A binary number is truncated.");
        return width;
    }

    Result<PropertyValue> object(std::uint64_t reference, int depth) {
        if (depth > deepestNesting) return malformed("The property list is nested too deeply.");
        if (++values_ > mostValues) return malformed("The property list expands to too many values.");
        auto offset = offsetOf(reference);
        if (!offset) return offset.error();
        const std::uint8_t marker = bytes_[*offset];
        switch (marker >> 4) {
        case 0x0:
            if (marker == 0x08 || marker == 0x09) return PropertyValue(marker == 0x09);
            return malformed("The property list holds a null or a filler, which has no value here.");
        case 0x1: return integer(*offset);
        case 0x2: return real(*offset);
        case 0x3: return date(*offset);
        case 0x4: return data(*offset);
        case 0x5:
        case 0x6: return textValue(*offset);
        case 0x8:
            return misshapen("The property list holds a keyed-archive reference, which has no value here.");
        case 0xA:
        case 0xC: return array(*offset, depth);
        case 0xD: return dictionary(*offset, depth);
        default: return malformed("The property list holds an object of unknown type.");
        }
    }

    Result<PropertyValue> integer(std::size_t offset) const {
        auto width = scalarWidth(offset);
        if (!width) return width.error();
        // Sixteen bytes hold a 128-bit integer; its low 64 bits are the value.
        // Every integer is 64 bits taken as signed, as the Mac reads them.
        const std::size_t kept = std::min<std::size_t>(*width, 8);
        return PropertyValue(static_cast<std::int64_t>(bigEndian(offset + 1 + *width - kept, kept)));
    }

    Result<double> floatingPoint(std::size_t offset) const {
        auto width = scalarWidth(offset);
        if (!width) return width.error();
        if (*width == 4) return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bigEndian(offset + 1, 4))));
        if (*width == 8) return std::bit_cast<double>(bigEndian(offset + 1, 8));
        return malformed("A binary real has a width of its own.");
    }

    Result<PropertyValue> real(std::size_t offset) const {
        auto value = floatingPoint(offset);
        if (!value) return value.error();
        return PropertyValue(*value);
    }

    Result<PropertyValue> date(std::size_t offset) const {
        auto seconds = floatingPoint(offset);
        if (!seconds) return seconds.error();
        if (!std::isfinite(*seconds)) return malformed("A binary date is not a number.");
        return PropertyValue(Date::fromTimeIntervalSinceReferenceDate(*seconds));
    }

    // Counts `count` more bytes of texts and data against the bound.
    Result<void> take(std::size_t count) {
        if (count > mostBytes_ - bytesTaken_) {
            return malformed("The property list expands to more than " + std::to_string(mostBytes_ >> 20) +
                             " MB of texts and data.");
        }
        bytesTaken_ += count;
        return {};
    }

    Result<PropertyValue> data(std::size_t offset) {
        auto payload = payloadOf(offset, 1);
        if (!payload) return payload.error();
        if (auto taken = take(payload->count); !taken) return taken.error();
        const auto* first = bytes_.data() + payload->start;
        return PropertyValue(Data(first, first + payload->count));
    }

    // The text whose marker (0x5: ASCII, 0x6: UTF-16) is at `offset`, all
    // of it: a U+0000 inside is kept.
    Result<std::string> text(std::size_t offset) {
        const bool wide = (bytes_[offset] >> 4) == 0x6;
        auto payload = payloadOf(offset, wide ? 2 : 1);
        if (!payload) return payload.error();
        if (!wide) {
            if (auto taken = take(payload->count); !taken) return taken.error();
            return std::string(reinterpret_cast<const char*>(bytes_.data()) + payload->start, payload->count);
        }
        // Each unit gives at least a byte; the rest is counted once known.
        if (auto taken = take(payload->count); !taken) return taken.error();
        // Room for the longest it can be at once: what is not written is
        // never touched.
        std::string utf8;
        utf8.reserve(payload->count * 3);
        for (std::size_t index = 0; index < payload->count; ++index) {
            const auto unit = static_cast<char32_t>(bigEndian(payload->start + 2 * index, 2));
            char32_t scalar = unit;
            if (unit >= 0xD800 && unit <= 0xDBFF && index + 1 < payload->count) {
                const auto low = static_cast<char32_t>(bigEndian(payload->start + 2 * (index + 1), 2));
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    scalar = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    ++index;
                }
            }
            if (scalar >= 0xD800 && scalar <= 0xDFFF) scalar = 0xFFFD;
            Text::appendUtf8(utf8, scalar);
        }
        if (auto taken = take(utf8.size() - payload->count); !taken) return taken.error();
        return utf8;
    }

    Result<PropertyValue> textValue(std::size_t offset) {
        auto read = text(offset);
        if (!read) return read.error();
        return PropertyValue(std::move(read).value());
    }

    std::uint64_t referenceAt(const Payload& payload, std::size_t index) const {
        return bigEndian(payload.start + index * referenceSize_, referenceSize_);
    }

    Result<PropertyValue> array(std::size_t offset, int depth) {
        auto payload = payloadOf(offset, referenceSize_);
        if (!payload) return payload.error();
        PropertyValue::Array items;
        items.reserve(payload->count);
        for (std::size_t index = 0; index < payload->count; ++index) {
            auto item = object(referenceAt(*payload, index), depth + 1);
            if (!item) return item.error();
            items.push_back(std::move(item).value());
        }
        return PropertyValue(std::move(items));
    }

    // A dictionary's key: a text without U+0000.
    Result<std::string> key(std::uint64_t reference) {
        auto offset = offsetOf(reference);
        if (!offset) return offset.error();
        const std::uint8_t kind = bytes_[*offset] >> 4;
        if (kind != 0x5 && kind != 0x6) return misshapen("A dictionary key is not a string.");
        const std::size_t unit = kind == 0x6 ? 2 : 1;
        auto payload = payloadOf(*offset, unit);
        if (!payload) return payload.error();
        for (std::size_t index = 0; index < payload->count; ++index) {
            const std::size_t at = payload->start + index * unit;
            if (bytes_[at] == 0 && (unit == 1 || bytes_[at + 1] == 0)) {
                return misshapen("A dictionary key contains U+0000.");
            }
        }
        return text(*offset);
    }

    Result<PropertyValue> dictionary(std::size_t offset, int depth) {
        auto payload = payloadOf(offset, 2 * referenceSize_);
        if (!payload) return payload.error();
        PropertyValue::Dictionary entries;
        for (std::size_t index = 0; index < payload->count; ++index) {
            if (++values_ > mostValues) return malformed("The property list expands to too many values.");
            auto name = key(referenceAt(*payload, index));
            if (!name) return name.error();
            auto item = object(referenceAt(*payload, payload->count + index), depth + 1);
            if (!item) return item.error();
            // The last of equal keys wins.
            entries.insert_or_assign(std::move(name).value(), std::move(item).value());
        }
        return PropertyValue(std::move(entries));
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t mostBytes_;
    std::size_t offsetSize_ = 0;
    std::size_t referenceSize_ = 0;
    std::uint64_t objectCount_ = 0;
    std::uint64_t tableOffset_ = 0;
    std::size_t values_ = 0;
    std::size_t bytesTaken_ = 0;
};

}  // namespace

Result<PropertyValue> readBinaryPropertyList(std::span<const std::uint8_t> bytes, std::size_t mostBytes) {
    return BinaryPropertyListParser(bytes, mostBytes).parse();
}

}  // namespace tallowmere::platform
