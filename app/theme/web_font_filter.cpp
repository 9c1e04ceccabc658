#include "app/theme/web_font_filter.h"

#ifdef VESK_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>

#include "app/utils/print.h"
#endif

namespace vesk {

void skipWebFontFormats() {
#ifdef VESK_HAS_FONTCONFIG
    static const char rules[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <selectfont>
    <rejectfont>
      <glob>*.woff</glob>
      <glob>*.woff2</glob>
    </rejectfont>
  </selectfont>
</fontconfig>
)";
    // The system's configuration with the rule added, in place before the fonts are listed.
    FcConfig* config = FcInitLoadConfig();
    if (!config)
        return;
    const bool ready =
        FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules), FcTrue) &&
        FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
    if (!ready)
        debugPrint(QStringLiteral("Fonts: web font formats stay in the choice"));
    // The current configuration holds a reference of its own.
    FcConfigDestroy(config);
#endif
}

}  // namespace vesk
