#pragma once

namespace vesk {

// Leaves the web-format copies (WOFF, WOFF2) of installed fonts out of the fonts the interface
// chooses from. Debian installs the Material Icons font as TrueType and as WOFF and WOFF2 under
// one family name, and Qt may take any of them; FreeType has to decompress a WOFF2 font each
// time it opens it, once per thread that draws text, which is some 10 ms of every start.
// Call before the first text is laid out. Where fonts do not come from fontconfig it does
// nothing.
void skipWebFontFormats();

}  // namespace vesk
