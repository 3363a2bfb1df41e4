// The system's fonts as the font atlas builder sees them: GDI's font list
// and each font's data (under Wine, the Linux system's fontconfig fonts).
// Windows only; the builder's thread.
#pragma once
#include "render/font_catalog.h"

const FontCatalog& systemFontCatalog();
