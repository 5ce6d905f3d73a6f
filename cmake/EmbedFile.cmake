file(READ "${INPUT}" bytes HEX)
string(LENGTH "${bytes}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${bytes}")
string(REGEX REPLACE "(([^,]*,){24})" "\\1\n        " body "${body}")
file(WRITE "${OUTPUT}"
"#include <string_view>\n\nnamespace Norvane::Resources\n{\n    static const unsigned char ${SYMBOL}_data[] = {\n        ${body} 0x00 };\n\n    extern const std::string_view ${SYMBOL};\n    const std::string_view ${SYMBOL} { reinterpret_cast<const char*> (${SYMBOL}_data), ${size} };\n}\n")
