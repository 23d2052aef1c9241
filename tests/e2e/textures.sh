# Sourced by the whole-program scripts (valgrind, soak): writes the demo's three texture files.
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
