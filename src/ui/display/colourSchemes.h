#pragma once

#include <array>
#include <cstdint>

namespace ui {

// The 24 colour slots of a scheme: what each colour is used for. Every
// drawing names the slot it takes its colour from.
namespace slot {
constexpr int buttonLabel = 0;
constexpr int buttonFace = 1;
constexpr int disabledLabel = 2;
constexpr int shadow = 3;
constexpr int highlight = 4;
constexpr int titleBand = 5;  // the box behind the desktop title and the title bar's lower edge
constexpr int titlePattern = 6;
constexpr int titleText = 7;
constexpr int menuText = 8;
constexpr int menuBackground = 9;
constexpr int disabledMenuText = 10;
constexpr int menuHotKey = 11;
constexpr int windowTitleBar = 12;
constexpr int window = 13;
constexpr int focus = 14;
constexpr int windowLine = 15;
constexpr int dialogText = 16;
constexpr int dialogBackground = 17;
constexpr int valueText = 18;
constexpr int statusText = 19;
constexpr int statusBackground = 20;
constexpr int unused = 21;
constexpr int moveOutline = 22;  // the outline drawn while a window is moved or resized
constexpr int desktop = 23;
}  // namespace slot

constexpr int colourSlotCount = 24;
constexpr int colourSchemeCount = 4;
// Scheme 0 is the monochrome one; several drawings differ when it is in use.
constexpr int monochromeScheme = 0;

using ColourScheme = std::array<std::uint8_t, colourSlotCount>;

// The four fixed schemes, by slot; values are colour numbers 0 to 15.
inline constexpr std::array<ColourScheme, colourSchemeCount> colourSchemes = {{
    {0, 15, 15, 0, 0, 0, 15, 15, 0, 15, 0, 0, 0, 15, 15, 15, 0, 15, 0, 0, 15, 0, 15, 0},
    {0, 7, 8, 8, 15, 0, 15, 15, 0, 15, 7, 4, 7, 15, 14, 0, 0, 15, 4, 4, 15, 4, 15, 8},
    {0, 7, 8, 8, 15, 0, 1, 15, 15, 1, 7, 14, 7, 15, 14, 0, 0, 15, 4, 15, 1, 4, 15, 3},
    {0, 7, 8, 8, 15, 0, 4, 15, 15, 4, 7, 14, 7, 15, 14, 0, 0, 15, 4, 15, 4, 4, 15, 8},
}};

}  // namespace ui
