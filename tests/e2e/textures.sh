# Sourced by the whole-program scripts (valgrind, soak, the texture reasons): writes texture files for the demo.
#   make_textures DIR    tekstura1..3.bmp, 8 x 8, 24-bit, one colour each

le32() {
  local v=$1
  printf "\\x$(printf %02x $((v & 255)))\\x$(printf %02x $(((v >> 8) & 255)))"
  printf "\\x$(printf %02x $(((v >> 16) & 255)))\\x$(printf %02x $(((v >> 24) & 255)))"
}

le16() {
  local v=$1
  printf "\\x$(printf %02x $((v & 255)))\\x$(printf %02x $(((v >> 8) & 255)))"
}

# write_bmp FILE B G R: an 8 x 8 bitmap of one colour, rows of 24 bytes need
# no padding.
write_bmp() {
  local file=$1 px i
  px="\\x$(printf %02x "$2")\\x$(printf %02x "$3")\\x$(printf %02x "$4")"
  {
    printf 'BM'; le32 $((54 + 192)); le32 0; le32 54
    le32 40; le32 8; le32 8; le16 1; le16 24; le32 0; le32 192; le32 2835; le32 2835; le32 0; le32 0
    for i in $(seq 64); do printf "$px"; done
  } >"$file"
}

make_textures() {
  write_bmp "$1/tekstura1.bmp" 0 0 255
  write_bmp "$1/tekstura2.bmp" 0 255 0
  write_bmp "$1/tekstura3.bmp" 255 0 0
}

# make_reason_textures DIR   texture files that fail for three different
#                            reasons: a PNG named tekstura1.bmp, a 2-bit
#                            bitmap, and no tekstura3.bmp at all
make_reason_textures() {
  printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x08\0\0\0\x08\x08\x02\0\0\0' >"$1/tekstura1.bmp"
  {
    printf 'BM'; le32 $((54 + 16 + 8)); le32 0; le32 $((54 + 16))
    le32 40; le32 8; le32 2; le16 1; le16 2; le32 0; le32 8; le32 2835; le32 2835; le32 4; le32 0
    printf '\0\0\0\0\xff\xff\xff\0\0\0\xff\0\0\xff\0\0'
    printf '\x1b\x1b\0\0\xe4\xe4\0\0'
  } >"$1/tekstura2.bmp"
  rm -f "$1/tekstura3.bmp"
}

# make_hostile_textures DIR  texture files made to hang or bloat the demo: a
#                            FIFO with no writer, an RLE8 bitmap of 1080 bytes
#                            that claims 16384 x 16384 pixels, and a link to
#                            /dev/zero
make_hostile_textures() {
  rm -f "$1/tekstura1.bmp" "$1/tekstura2.bmp" "$1/tekstura3.bmp"
  mkfifo "$1/tekstura1.bmp"
  {
    printf 'BM'; le32 $((54 + 1024 + 2)); le32 0; le32 $((54 + 1024))
    le32 40; le32 16384; le32 16384; le16 1; le16 8; le32 1; le32 2; le32 2835; le32 2835; le32 256; le32 0
    head -c 1024 /dev/zero
    printf '\0\1'
  } >"$1/tekstura2.bmp"
  ln -s /dev/zero "$1/tekstura3.bmp"
}
