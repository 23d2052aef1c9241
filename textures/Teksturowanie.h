/// @file
/// Unit Teksturowanie: reads a Windows bitmap or a JPEG file into RGBA pixels
/// for OpenGL, and shows the form library's box when it cannot. A program
/// that wants the reason instead of a box, or no window system at all, uses
/// the decoder underneath (TextureDecoder.h).
#pragma once

#include <cstdint>
#include <string>

/// Reads the image file Plik; ".jpg", ".jpe" and ".jpeg" (exactly, case
/// sensitive) are read as JPEG, every other name as a Windows bitmap.
/// Returns Szerokosc x Wysokosc pixels allocated with new[], each the bytes
/// R, G, B, 255, the top row first and no padding between rows; the caller
/// releases them with delete[]. On any failure it shows
/// "Brak pliku tekstury " + Plik, leaves Szerokosc and Wysokosc untouched and
/// returns null.
///
/// Why it failed goes to standard error as one line before the box shows:
/// @code{.txt}
///   prozel: texture "Plik": REASON
/// @endcode
/// with '"', '\\' and control bytes of the name escaped (`\"`, `\\`,
/// `\xNN`). REASON is one of:
/// @verbatim
/// not found; not readable: <the system's error>; not a regular
/// file: a FIFO | a socket | a character device | a block device | a
/// directory; not a Windows bitmap: <what it looks like, e.g. it is a PNG
/// file>; unsupported bitmap kind: <e.g. 2 bits per pixel, compression 4
/// (embedded JPEG)>; bad bitmap: <the contradiction>; cut short: <where>;
/// bad JPEG: <libjpeg's message>; unsupported JPEG kind: <colour space>; bad
/// JPEG progression: <libjpeg's message>; JPEG scans too costly: <which
/// scan>; JPEG without scan data; too large: <size and caps>; too large for
/// its file: <size, bytes needed, file size>; out of memory: <what>.
/// @endverbatim
///
/// What a file may cost, whatever it holds:
/// - Opening never blocks: the file is opened non-blocking, and anything but a
///   regular file (FIFO, socket, device, directory) fails at once.
/// - At most 65535 pixels a side and 2^28 pixels in all.
/// - Memory is bounded by content. An RLE bitmap or a JPEG may claim (output
///   plus the JPEG library's coefficient buffers) 16 MiB, or 1000 bytes for
///   each of its first 64 KiB and 4096 for each byte beyond, when that is
///   more: no file under 64 KiB makes the loader allocate more than 64 MiB.
///   Measured on 964 files of real content (screenshots, plots, icons,
///   wallpapers as cjpeg and an RLE8 encoder write them, the bitmap suite):
///   above 16 MiB the most any claimed was 1036 bytes a byte (a 4096 x 4096
///   wallpaper in 97 KB), 1.9 times within the rule; all of them load. An
///   uncompressed bitmap must hold all its pixels before any are allocated.
///   The JPEG library's own memory is capped at that claim plus 16 MiB.
/// - CPU is bounded by content. Progressive scans that break the progression
///   rules fail, as do more than 500 scans, and all scans together may cost
///   at most 5 full passes over the picture (libjpeg's own scripts cost 4 to
///   4.5), or about 20 ms of work for small pictures.
/// - A JPEG whose first scan has no data fails; one cut short after some scan
///   data loads what it has.
///
/// Measured with bench/textures on this project's machine: the 12-megapixel
/// photo loads in 0.98 to 1.03 times djpeg's time and the bitmap in 0.13
/// times stb_image's, each with 1.01 times its output in peak memory; every
/// hostile file of the benchmark (special files, RLE and JPEG bombs, scan
/// bombs padded to any size) fails within 1.1 s of CPU and files under
/// 64 KiB peak at 58.5 MiB. The largest legitimate load, a 2^28-pixel
/// progressive file, takes 2.3 to 2.9 s, most of it the kernel providing
/// its 1.5 GiB.
std::uint32_t* WczytajTeksture(std::string Plik, int& Szerokosc, int& Wysokosc);
