// The installed helper's absolute path, in an archive member of its own: a
// program linked with the installed static library asks for it by name (the
// package's link flags do), one linked in the build tree never gets it.
extern "C" const char prozel_box_installed_helper[] = PROZEL_BOX_INSTALLED;
