#pragma once

#include <cstdint>

// The marks and layout of the dictionary section of a word base: an int32
// description count, the descriptions, an int32 headword count, then per
// headword its int32 description index and its caption ending in NUL. A
// description is lines of a justify flag byte and elements, each line ending in
// LineFollows or, for the last, EndOfDescription. A link is LinkMark, the int32
// word id, the text, LinkMark; Indent and Space are elements of their own; any
// other run of bytes is text. Integers are little-endian.
namespace sectionformat {

inline constexpr uint8_t LineFollows = 0x0A;
inline constexpr uint8_t EndOfDescription = 0x00;
inline constexpr uint8_t Indent = 0x09;
inline constexpr uint8_t Space = 0x20;
inline constexpr char LinkMark = '~';
inline constexpr uint8_t EndOfCaption = 0x00;

// Smallest encodings: a description is at least one line (flag and
// terminator), a headword at least its description index and the caption's NUL.
inline constexpr int MinDescriptionBytes = 2;
inline constexpr int MinHeadwordBytes = 5;

} // namespace sectionformat
