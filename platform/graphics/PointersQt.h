#pragma once

// For the platform's own window code only: turns the project's decoded pictures and
// pointer handles into the toolkit's types. Nothing above platform/ includes this.

#include "platform/graphics/Pointers.h"

#include <QCursor>
#include <QImage>

// The picture as a 32-bit ARGB image (not premultiplied), top row first.
QImage ToQImage(const TDecodedImage& image);
// The cursor for a pointer handle, with the hotspot converted to the toolkit's top-left
// origin; the default arrow for 0 or an unknown handle. A new cursor is made on every
// call, so no toolkit object outlives the toolkit.
QCursor PointerHandleCursor(HPOINTER handle);
