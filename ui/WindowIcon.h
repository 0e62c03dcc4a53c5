#pragma once

#include <QIcon>
#include <cstdint>
#include <span>

namespace zr7 {

// One picture of the window's icon: Size x Size pixels of 32-bit ARGB
// (0xAARRGGBB, not premultiplied), row after row.
struct IconPicture {
    int Size;
    const uint32_t* Argb;
};

// The pictures of the window's own icon, smallest first, at the sizes of
// title bars and task bars up to 64 pixels: the PNG renderings that the
// package installs into the icon theme, built into the program as raw
// pixels by icon_pixels.
std::span<const IconPicture> WindowIconPictures();

// The window's own icon, for the window managers that show that one rather
// than the menu entry's from the theme: made from the built-in pictures
// when something of it is first needed. On X11 that is at start, when every
// size is sent to the server; decoding the PNG files there, through the
// image plugins, cost a start-up 4 million instructions.
QIcon WindowIcon();

}  // namespace zr7
