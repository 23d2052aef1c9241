// Which texture names Windows would open as a device: refused by the name
// alone, before anything is opened. The Wine test runs the same names
// through the loader's real open path.
#include <gtest/gtest.h>

#include <string>

#include "device_name.h"

namespace {

constexpr const char* kChar = "a character device";
constexpr const char* kPipe = "a FIFO";
constexpr const char* kDevice = "a device";

TEST(WindowsDeviceNames, ReservedNamesInAnyFolderWithAnyExtension) {
    const struct {
        const char* name;
        const char* kind;
    } cases[] = {
        {"CON", kChar},
        {"con", kChar},
        {"PRN", kChar},
        {"aux", kChar},
        {"Nul", kChar},
        {"CONIN$", kChar},
        {"conout$", kChar},
        {"COM0", kChar},
        {"COM1", kChar},
        {"com9", kChar},
        {"LPT0", kChar},
        {"lpt5", kChar},
        {"COM\xC2\xB9", kChar},  // COM¹
        {"com\xC2\xB2.bmp", kChar},
        {"LPT\xC2\xB3.jpg", kChar},
        {"NUL.bmp", kChar},
        {"nul.tar.gz", kChar},
        {"CON .bmp", kChar},
        {"AUX   ", kChar},
        {"COM1:", kChar},
        {"NUL:strumień", kChar},
        {"C:NUL", kChar},
        {"C:\\tekstury\\AUX.jpg", kChar},
        {"C:/tekstury/com3.bmp", kChar},
        {"tekstury\\żółw\\lpt1.jpeg", kChar},
        {"..\\NUL", kChar},
        {"katalog\\CON\\", kChar},
        {"\\\\?\\C:\\tekstury\\NUL.bmp", kChar},
        {"\\\\serwer\\udział\\PRN.bmp", kChar},
        // Names that only look like them.
        {"CONSOLE.bmp", nullptr},
        {"COM10.bmp", nullptr},
        {"COM.bmp", nullptr},
        {"LPT", nullptr},
        {"NULL", nullptr},
        {"xNUL.bmp", nullptr},
        {" NUL.bmp", nullptr},
        {"COM\xC2\xB4", nullptr},  // COM´: not a superscript digit
        {"COM\xC2\xB9\xC2\xB9", nullptr},
        {"COM\xE2\x81\xB4", nullptr},  // COM⁴
        {"NUL\\tekstura.bmp", nullptr},
        {"tekstura.bmp", nullptr},
        {"plik.bmp:NUL", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const char* got = textures::WindowsDeviceKind(c.name);
        EXPECT_STREQ(got, c.kind) << c.name;
    }
}

TEST(WindowsDeviceNames, DeviceNamespacesAndPipes) {
    const struct {
        const char* name;
        const char* kind;
    } cases[] = {
        {"\\\\.\\NUL", kChar},
        {"\\\\.\\COM1", kChar},
        {"//./con", kChar},
        {"\\\\?\\CON", kChar},
        {"\\\\.\\pipe\\prozel", kPipe},
        {"\\\\?\\PIPE\\prozel", kPipe},
        {"//./pipe/prozel", kPipe},
        {"\\\\serwer\\pipe\\prozel", kPipe},
        {"\\\\127.0.0.1\\Pipe\\x", kPipe},
        {"\\\\?\\UNC\\serwer\\pipe\\prozel", kPipe},
        {"\\\\.\\mailslot\\x", kDevice},
        {"\\\\serwer\\MAILSLOT\\x", kDevice},
        {"\\\\.\\PhysicalDrive0", kDevice},
        {"\\\\.\\C:", kDevice},
        {"\\\\.\\C:\\tekstura.bmp", kDevice},
        {"\\\\?\\GLOBALROOT\\Device\\Null", kDevice},
        {"\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}\\a.bmp", kDevice},
        {"\\??\\C:\\x\\NUL", kChar},
        {"\\??\\GLOBALROOT\\Device\\Serial0", kDevice},
        {"\\\\.\\", kDevice},
        // Files under a long-path prefix or on a share.
        {"\\\\?\\C:\\tekstury\\tekstura1.bmp", nullptr},
        {"\\\\?\\UNC\\serwer\\udział\\tekstura1.bmp", nullptr},
        {"\\\\serwer\\udział\\tekstura1.bmp", nullptr},
        {"\\\\serwer\\pipes\\tekstura1.bmp", nullptr},
        {"\\\\?\\C:tekstura.bmp", kDevice},
    };
    for (const auto& c : cases) {
        const char* got = textures::WindowsDeviceKind(c.name);
        EXPECT_STREQ(got, c.kind) << c.name;
    }
}

}  // namespace
