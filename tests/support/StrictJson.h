#pragma once

#include <string_view>

namespace Norvane::Testing
{

/** True when the text is exactly one JSON value as RFC 8259 defines it and
    as browsers' JSON.parse reads it: no raw control characters in strings,
    only the standard escapes, valid UTF-8, nothing trailing. */
bool isStrictJson (std::string_view text);

} // namespace Norvane::Testing
