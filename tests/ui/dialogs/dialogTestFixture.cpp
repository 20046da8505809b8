/*
 * Sets up a toolkit on the simulated machine, runs a dialog call as its program and keeps what
 * comes back. The program stores each answer and its virtual time in the fixture, where the tests
 * read them between inputs. The status line and tick hooks write to globals that outlive a test,
 * so the constructor resets them first.
 */
#include "dialogTestFixture.h"

#include "pc/bgi.h"
#include "pc/dos.h"
#include "ui/windows/popupArea.h"

namespace ui::dialogTest {

namespace {

void recordStatusLine() { statusLog.emplace_back(getStatusText()); }
void countTick() { ++tickCount; }

}  // namespace

DialogTest::DialogTest(int scheme) {
  statusLog.clear();
  tickCount = 0;
  machine();
  const std::pair<int, const char*> entries[] = {
      {118, "Dump name:"}, {224, "Please wait."}, {225, "OK"},      {226, "Yes"},           {227, "No"},
      {228, "Cancel"},     {231, "Read this."},   {232, "Choose."}, {233, "Type a value."}, {238, "Desktop"},
  };
  for (const auto& [n, s] : entries) texts.set(text::Category::text, n, s);

  int driver = pc::DETECT, mode = 0;
  pc::initgraph(&driver, &mode);
  pc::setgraphmode(pc::VGAMED);
  selectColourScheme(scheme);
  applyTextSettings();
  initSaveUnder();
  pc::setfillstyle(pc::SOLID_FILL, schemeColour(slot::desktop));
  pc::bar(0, 0, pc::getmaxx(), pc::getmaxy());
  initMouse();
  showMouseCursor();
  setStatusText(texts.get(text::Category::text, 238));
  // Hooked up only after the "Desktop" text is set, so the log starts empty and a dialog's hint is
  // its first entry.
  kit.statusLine = recordStatusLine;
  kit.tick = countTick;
}

DialogTest::~DialogTest() { freeSaveUnder(); }

sim::Driver& DialogTest::run(std::function<int()> dialog, bool repeat) {
  // The dialog is captured by value because the program goes on running after this call has
  // returned.
  return startProgram([this, dialog, repeat] {
    do {
      const int answer = dialog();
      resultTime_ = machine().now();
      results_.push_back(answer);
    } while (repeat);
    // Keeps the program alive and polling after a single call, so the driver can still send input.
    for (;;) keyAvailable();
  });
}

const PushButton* DialogTest::button(const char* label) const {
  for (const PushButton& b : input.buttons) {
    if (b.label && std::string(b.label) == label) return &b;
  }
  return nullptr;
}

void DialogTest::clickButton(const char* label) {
  const PushButton* b = button(label);
  ASSERT_NE(b, nullptr) << "no button " << label;
  driver().click(b->x + b->width / 2, b->y + b->height / 2);
}

std::vector<std::uint8_t> DialogTest::snapshot() {
  const pc::Graphics& g = machine().machine().graphics();
  const std::uint8_t* p = g.page(g.visualPage());
  return std::vector<std::uint8_t>(p, p + g.width() * g.height());
}

}  // namespace ui::dialogTest
