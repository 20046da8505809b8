#include "app/program.h"

#include "pc/bgi.h"
#include "pc/dos.h"

namespace app {

// Until the start-up sequence exists: a graphics screen with a title and a
// marker that changes colour at every key; Alt+F10 ends the program.
void runProgram(int, char**) {
  using namespace pc;
  registerbgidriver(LinkedDriver::egaVga);
  registerbgidriver(LinkedDriver::hercules);
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode);
  if (const int result = graphresult(); result != grOk) {
    writeStderr(grapherrormsg(result));
    writeStderr("\n");
    exitProcess(1);
  }
  if (driver == VGA) setgraphmode(VGAMED);

  const int w = getmaxx() + 1, h = getmaxy() + 1;
  setfillstyle(SOLID_FILL, DARKGRAY);
  bar(0, 0, w - 1, h - 1);
  setcolor(WHITE);
  settextjustify(CENTER_TEXT, TOP_TEXT);
  outtextxy(w / 2, 16, "pbxcon");

  bool lit = false;
  for (;;) {
    setfillstyle(SOLID_FILL, lit ? YELLOW : BLUE);
    bar(w / 4, h / 3, w * 3 / 4, h * 2 / 3);
    const int key = getch();
    if (key == 0 && getch() == Keyboard::ALT_F10) {
      closegraph();
      exitProcess(0);
    }
    lit = !lit;
  }
}

}  // namespace app
