/*
 * Forwards C-style graphics calls to the Graphics object of the current machine and adapts
 * argument types on the way: pointers become references, int flags become bool. The wrappers keep
 * no state, so what one call sets, such as a colour or a viewport, is held beyond them for the
 * next.
 */
#pragma once

// The graphics library's calls, with the names programs use. Each reaches the
// current machine's graphics.

#include "pc/machine.h"

namespace pc {

// Looked up at each call and not cached, so the wrappers follow whichever machine is current at
// that moment.
inline Graphics& gfx() { return Machine::current().graphics(); }

inline int registerbgidriver(LinkedDriver driver) { return gfx().registerDriver(driver); }
inline int registerbgifont(LinkedFont font) { return gfx().registerFont(font); }
// Both pointers are dereferenced here, so neither may be null.
inline void initgraph(int* driver, int* mode) { gfx().initgraph(*driver, *mode); }
inline int graphresult() { return gfx().graphresult(); }
// The only wrapper that does not go through gfx(): the text depends on `result` alone, so no
// current machine is needed.
inline const char* grapherrormsg(int result) { return Graphics::grapherrormsg(result); }
inline void setgraphmode(int mode) { gfx().setgraphmode(mode); }
inline int getgraphmode() { return gfx().getgraphmode(); }
inline void closegraph() { gfx().closegraph(); }
inline int getmaxx() { return gfx().getmaxx(); }
inline int getmaxy() { return gfx().getmaxy(); }
inline int getmaxcolor() { return gfx().getmaxcolor(); }
inline void setactivepage(int page) { gfx().setactivepage(page); }
inline void setvisualpage(int page) { gfx().setvisualpage(page); }
// Any nonzero `clip` turns clipping on, so 1 and -1 mean the same.
inline void setviewport(int left, int top, int right, int bottom, int clip) {
  gfx().setviewport(left, top, right, bottom, clip != 0);
}
// Overwrites the caller's whole structure, which must not be null.
inline void getviewsettings(ViewPort* viewport) { *viewport = gfx().getviewsettings(); }
inline void clearviewport() { gfx().clearviewport(); }
inline void cleardevice() { gfx().cleardevice(); }
inline void setcolor(int colour) { gfx().setcolor(colour); }
inline int getcolor() { return gfx().getcolor(); }
inline void setbkcolor(int colour) { gfx().setbkcolor(colour); }
inline void setfillstyle(int pattern, int colour) { gfx().setfillstyle(pattern, colour); }
// The cast lets the pattern's bytes be read as unsigned: a full row 0xFF is 255 even where plain
// char is signed.
inline void setfillpattern(const char* pattern, int colour) {
  gfx().setfillpattern(reinterpret_cast<const std::uint8_t*>(pattern), colour);
}
// Only the low 16 bits of `pattern` survive the cast: 0x1F0F0 arrives as 0xF0F0.
inline void setlinestyle(int style, unsigned pattern, int thickness) {
  gfx().setlinestyle(style, static_cast<std::uint16_t>(pattern), thickness);
}
inline void setwritemode(int mode) { gfx().setwritemode(mode); }
inline void moveto(int x, int y) { gfx().moveto(x, y); }
inline void lineto(int x, int y) { gfx().lineto(x, y); }
inline void putpixel(int x, int y, int colour) { gfx().putpixel(x, y, colour); }
inline int getpixel(int x, int y) { return gfx().getpixel(x, y); }
inline void line(int x1, int y1, int x2, int y2) { gfx().line(x1, y1, x2, y2); }
inline void rectangle(int left, int top, int right, int bottom) { gfx().rectangle(left, top, right, bottom); }
inline void bar(int left, int top, int right, int bottom) { gfx().bar(left, top, right, bottom); }
inline void settextstyle(int font, int direction, int size) { gfx().settextstyle(font, direction, size); }
inline void settextjustify(int horizontal, int vertical) { gfx().settextjustify(horizontal, vertical); }
inline int textwidth(const char* text) { return gfx().textwidth(text); }
inline int textheight(const char* text) { return gfx().textheight(text); }
inline void outtextxy(int x, int y, const char* text) { gfx().outtextxy(x, y, text); }
inline void outtext(const char* text) { gfx().outtext(text); }
inline unsigned imagesize(int left, int top, int right, int bottom) {
  return gfx().imagesize(left, top, right, bottom);
}
// No buffer size is passed, so `block` must already have room for the rectangle; imagesize with
// the same corners gives the bytes to allocate.
inline void getimage(int left, int top, int right, int bottom, void* block) {
  gfx().getimage(left, top, right, bottom, block);
}
// Only the top left corner is given, so the image's extent has to come from `block` itself, as
// getimage filled it.
inline void putimage(int left, int top, const void* block, int op) { gfx().putimage(left, top, block, op); }

}  // namespace pc
