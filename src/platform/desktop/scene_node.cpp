/*
 * Reads values of a scene file as checked C++ values, each through a SceneNode that pairs a JSON
 * value with its path and the home folder. Each read checks the JSON type first, then range or
 * shape, and fails with a wrongShape error whose message begins with that path. Objects and arrays
 * hand out child nodes whose paths extend the parent's, so a nested failure names its exact spot.
 * Point, size and rect readers first refuse unknown members, then read the numbers they need.
 */
#include "platform/desktop/scene_node.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/base/url.h"

namespace tallowmere::platform {

namespace {

// The members of a point, a size and a rectangle, all numbers.
Result<double> numberMember(const SceneNode& node, std::string_view name) {
    // The "is missing" message has the same form as the one for a required member that is absent,
    // so both read alike.
    if (!node.value().contains(name)) {
        return Error{ErrorCode::wrongShape, node.jsonPath() + "." + std::string(name) + ": is missing"};
    }
    // Reading through a child node makes a bad value report the member's own path, as in
    // "$.frame.x: should be a number".
    return node.member(name, node.value()[std::string(name)]).number();
}

// Refuses the first key not in `names`. Keys in `names` that are absent are not checked here; the
// member readers catch those.
Result<void> onlyMembers(const SceneNode& node, std::initializer_list<std::string_view> names) {
    if (!node.value().is_object()) return node.error("should be an object");
    for (const auto& [key, value] : node.value().items()) {
        bool known = false;
        for (auto name : names) known = known || name == key;
        if (!known) return node.member(key, value).error("is not a member of this object");
    }
    return {};
}

// A positive width and height.
Result<Size> sizeMembers(const SceneNode& node) {
    Size size;
    // Width is read before height, so when both are bad the error names width.
    for (auto [name, into] : {std::pair{"width", &size.width}, std::pair{"height", &size.height}}) {
        auto read = numberMember(node, name);
        if (!read) return read.error();
        // Zero is refused as well as negatives. numberMember has already found the member, so
        // indexing by name finds it here.
        if (*read <= 0) return node.member(name, node.value()[name]).error("should be greater than 0");
        *into = *read;
    }
    return size;
}

}  // namespace

Result<std::vector<std::pair<std::string, SceneNode>>> SceneNode::objectMembers() const {
    if (!value_.is_object()) return error("should be an object");
    std::vector<std::pair<std::string, SceneNode>> members;
    // Each child gets the path "<parent>.<key>", so its own errors point at it.
    for (const auto& [key, value] : value_.items()) members.emplace_back(key, member(key, value));
    return members;
}

bool SceneNode::hasMember(std::string_view name) const {
    return value_.contains(name);
}

Result<std::vector<SceneNode>> SceneNode::arrayElements() const {
    if (!value_.is_array()) return error("should be an array");
    std::vector<SceneNode> elements;
    // Each element gets the path "<parent>[i]".
    for (std::size_t i = 0; i < value_.size(); ++i) elements.push_back(element(i, value_[i]));
    return elements;
}

Result<bool> SceneNode::boolean() const {
    if (!value_.is_boolean()) return error("should be true or false");
    return value_.get<bool>();
}

Result<double> SceneNode::number() const {
    if (!value_.is_number()) return error("should be a number");
    const double number = value_.get<double>();
    if (!std::isfinite(number)) return error("should be a finite number");
    return number;
}

Result<double> SceneNode::positiveNumber() const {
    auto read = number();
    // A failed number() passes through unchanged, so a non-number reports "should be a number",
    // not the range error.
    if (read && *read <= 0) return error("should be greater than 0");
    return read;
}

Result<double> SceneNode::nonNegativeNumber() const {
    auto read = number();
    if (read && *read < 0) return error("should not be negative");
    return read;
}

// Only integers the JSON library holds as unsigned pass, up to 2147483647. A negative integer gets
// "should not be negative", and any other value, including 2.5 or a JSON "2.0" stored as floating
// point, gets "should be a whole number".
Result<std::int64_t> SceneNode::nonNegativeInteger() const {
    if (value_.is_number_unsigned()) {
        const auto number = value_.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            return static_cast<std::int64_t>(number);
        }
        return error("is too large");
    }
    if (value_.is_number_integer()) return error("should not be negative");
    return error("should be a whole number");
}

Result<std::string> SceneNode::string() const {
    if (!value_.is_string()) return error("should be a string");
    return value_.get<std::string>();
}

Result<std::string> SceneNode::nonEmptyString() const {
    auto read = string();
    if (read && read->empty()) return error("should not be empty");
    return read;
}

Result<std::vector<std::string>> SceneNode::strings() const {
    // Every element must be a non-empty string; the first bad one fails the whole list, as in
    // "$.names[2]: should not be empty".
    return readSceneArray<std::string>(*this, [](const SceneNode& node) { return node.nonEmptyString(); });
}

Result<std::string> SceneNode::filePath(bool mayBeFolder) const {
    auto text = nonEmptyString();
    if (!text) return text;
    std::string expanded;
    // With a home of "/home/u/", the trailing slashes are stripped, so "~/docs" gives
    // "/home/u/docs" and "~" alone gives "/home/u/". Relative text such as "docs" is refused.
    if (*text == "~" || text->starts_with("~/")) {
        std::string home = home_.string();
        while (!home.empty() && home.back() == '/') home.pop_back();
        expanded = home + (*text == "~" ? "/" : text->substr(1));
    } else if (text->starts_with("/")) {
        expanded = *text;
    } else {
        return error("should be an absolute path or start with ~/");
    }
    // A bare "~" expands to a path ending in "/", so it is refused when a folder is not allowed.
    if (!mayBeFolder && expanded.ends_with("/")) return error("should name a file, not a folder");
    return expanded;
}

Result<std::string> SceneNode::fileURL() const {
    auto text = nonEmptyString();
    if (!text) return text;
    // Text that already is a file URL is parsed and written back out by Url, not passed through as
    // given.
    if (text->starts_with("file://")) {
        auto url = Url::parse(*text);
        if (!url || !url->isFileUrl()) return error("is not a file URL");
        return url->string();
    }
    auto expanded = filePath();
    if (!expanded) return expanded;
    // A trailing "/" after expansion marks the URL as a folder.
    const bool folder = expanded->ends_with("/");
    return Url::fileUrl(*expanded, folder).string();
}

template <class Space>
Result<BasicPoint<Space>> SceneNode::point() const {
    // Unknown members are reported before missing ones, and x before y.
    if (auto only = onlyMembers(*this, {"x", "y"}); !only) return only.error();
    auto x = numberMember(*this, "x");
    if (!x) return x.error();
    auto y = numberMember(*this, "y");
    if (!y) return y.error();
    return BasicPoint<Space>{*x, *y};
}

Result<Size> SceneNode::size() const {
    if (auto only = onlyMembers(*this, {"width", "height"}); !only) return only.error();
    return sizeMembers(*this);
}

template <class Space>
Result<BasicRect<Space>> SceneNode::rect() const {
    if (auto only = onlyMembers(*this, {"x", "y", "width", "height"}); !only) return only.error();
    auto x = numberMember(*this, "x");
    if (!x) return x.error();
    auto y = numberMember(*this, "y");
    if (!y) return y.error();
    auto size = sizeMembers(*this);
    if (!size) return size.error();
    // The size members were already checked as positive by sizeMembers.
    return BasicRect<Space>{*x, *y, size->width, size->height};
}

// Explicit instantiations let other files call point and rect for the screen and Accessibility
// spaces, since the template bodies live only here.
template Result<ScreenPoint> SceneNode::point<ScreenSpace>() const;
template Result<AXPoint> SceneNode::point<AXSpace>() const;
template Result<ScreenRect> SceneNode::rect<ScreenSpace>() const;
template Result<AXRect> SceneNode::rect<AXSpace>() const;

}  // namespace tallowmere::platform
