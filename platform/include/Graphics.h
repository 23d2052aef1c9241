/// @file
/// Colours.
#pragma once

#include <cstdint>

/// Red in the lowest byte, then green, then blue; a nonzero highest byte marks
/// a system colour, which is never resolved here.
using TColor = std::int32_t;

/// @name Colours
/// @{

/// A colour by its name; clBtnFace and clWindowText are system colours.
constexpr TColor clBlack = 0x00000000;
constexpr TColor clRed = 0x000000FF;
constexpr TColor clLime = 0x0000FF00;
constexpr TColor clBlue = 0x00FF0000;
constexpr TColor clWhite = 0x00FFFFFF;
constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000F);
constexpr TColor clWindowText = static_cast<TColor>(0xFF000008);
/// @}
