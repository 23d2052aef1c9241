// The test programs' own choice of box helper: the one this build made. The
// library asks for it by this name; nothing installed defines it.
extern "C" const char* prozel_box_helper_override() { return PROZEL_BUILT_BOX_HELPER; }
