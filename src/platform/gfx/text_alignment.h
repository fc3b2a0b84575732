#pragma once

namespace tallowmere::platform {

// How the lines of a text stand across their box. Drawing treats justified
// and natural (left-to-right text) as left.
enum class TextAlignment { left, right, center, justified, natural };

}  // namespace tallowmere::platform
