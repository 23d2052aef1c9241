// Unit Teksturowanie: reads a Windows bitmap or a JPEG file into RGBA pixels
// for OpenGL.
#pragma once

#include <cstdint>
#include <string>

// Reads the image file Plik; ".jpg", ".jpe" and ".jpeg" (exactly, case
// sensitive) are read as JPEG, every other name as a Windows bitmap.
// Returns Szerokosc x Wysokosc pixels allocated with new[], each the bytes
// R, G, B, 255, the top row first and no padding between rows; the caller
// releases them with delete[]. On any failure it shows
// "Brak pliku tekstury " + Plik, leaves Szerokosc and Wysokosc untouched and
// returns null.
std::uint32_t* WczytajTeksture(std::string Plik, int& Szerokosc, int& Wysokosc);
